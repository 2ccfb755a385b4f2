// Super strings as 12d text, built from the writer frame's lines and blocks.
#include "parser/string_writer.h"
#include "parser/colour.h"
#include "parser/log_codes.h"
#include "parser/timestamp_text.h"
#include "parser/writer.h"

#include <boost/variant/apply_visitor.hpp>

#include <brvutils/brv_logging.h>

#include <utility>

namespace brv::ie {

namespace {

namespace base_codes = log_code::string_base;
namespace super_codes = log_code::string_super;
namespace fill_codes = log_code::objects12d;

// One field: the keyword is looked up first (logged, false, when the table
// lacks it); then, when `present`, the line itself. `value(out)` appends the
// value; with `add_line_end` false the value ends its own line.
template <class Value>
bool field_line(const parse_context_t& context, std::int32_t token, const char* log_source,
                int log_line, bool present, std::string& out, Value&& value,
                bool add_line_end = true) {
    std::string keyword;
    if (!keyword_text(token, log_source, log_line, keyword))
        return false;
    // A field with nothing to write counts as success, so that the && chains of the callers go on
    // to the next field.
    if (!present)
        return true;
    return keyword_line(context, keyword, out, std::forward<Value>(value), add_line_end);
}

} // namespace

// The && chain fixes the order of the lines and stops at the first field that fails. The texts and
// the two times are left out when empty or unset, while colour, closed and chainage are written
// whatever their values.
bool write_string_base(parse_context_t& context, const string_base_t& string, std::string& output,
                       bool with_braces) {
    // An empty text counts as absent, so a string without a model gets no model line rather than
    // an empty pair of quotes.
    const auto text_field = [&](std::int32_t token, const std::string& text) {
        return field_line(context, token, base_codes::source, base_codes::keyword, !text.empty(),
                          output, [&](std::string& out) { return quoted_text(text, out); });
    };
    // The closing `false` leaves the line end to write_timestamp, which ends its own line; with
    // the default, field_line would ask for a second one.
    const auto stamp_field = [&](std::int32_t token, const timestamp_t& stamp) {
        return field_line(
            context, token, base_codes::source, base_codes::keyword, !timestamp_is_unset(stamp),
            output, [&](std::string& out) { return write_timestamp(context, stamp, out, true); },
            false);
    };
    return write_block(context, output, with_braces, closing_t::a, [&] {
        return text_field(kw_model, string.model) && text_field(kw_name, string.name) &&
               text_field(kw_style, string.style) &&
               stamp_field(kw_time_created, string.time_created) &&
               stamp_field(kw_time_updated, string.time_updated) &&
               field_line(
                   context, kw_colour, base_codes::source, base_codes::keyword, true, output,
                   [&](std::string& out) {
                       return write_colour(context, string.colour, out, true);
                   },
                   false) &&
               field_line(
                   context, kw_closed, base_codes::source, base_codes::keyword, true, output,
                   [&](std::string& out) { return flag_char(string.closed, flags_0_1, out); }) &&
               field_line(context, kw_chainage, base_codes::source, base_codes::keyword, true,
                          output,
                          [&](std::string& out) { return auto3_real(string.chainage, out); });
    });
}

// Writes the base fields, then weight, solid fill and the data form. The braces are written by
// hand because the base fields have to run outside the indent guard that the super string's own
// fields need. On false, `output` can already hold part of the string.
bool write_string_super(parse_context_t& context, const string_super_t& string, std::string& output,
                        bool with_braces) {
    if (with_braces) {
        output += opening_bracket();
        output += line_end_text();
    }
    // The base fields indent themselves, so they stand at the same level as
    // the super string's own.
    if (!write_string_base(context, string, output, false)) {
        brv_logging::brv_err_log(super_codes::source, super_codes::base_failed, "");
        return false;
    }
    // Declared outside the inner scope so that the result outlives the indent guard. The guard has
    // to end before close_block runs, or the closing brace would be written at the indent of the
    // fields.
    bool ok;
    {
        indent_guard_t guard(context, 1);
        // The data form comes last; boost::apply_visitor picks the writer by the form that the
        // variant holds at that moment.
        ok = field_line(context, kw_weight, super_codes::source, super_codes::field_keyword,
                        static_cast<bool>(string.weight), output,
                        [&](std::string& out) { return fixed5_real(string.weight, out); }) &&
             field_line(
                 context, kw_solid_fill, super_codes::source, super_codes::field_keyword,
                 static_cast<bool>(string.solid_fill), output,
                 [&](std::string& out) {
                     // The dereference is sound because field_line calls this lambda only when
                     // `present` is true, and that is the test of the same optional.
                     return write_solid_fill(context, *string.solid_fill, out, true);
                 },
                 false) &&
             boost::apply_visitor(super_data_writer_visitor(context, output), string.data);
    }
    // A failed string gets no closing brace, and without `with_braces` there is no opening one to
    // match.
    if (ok && with_braces)
        close_block(context, closing_t::a, false, output);
    return ok;
}

// Writes the two fields that read_solid_fill knows. Both are written even when they equal the
// reader's defaults, so the text does not depend on what those defaults are.
bool write_solid_fill(parse_context_t& context, const solid_fill_t& fill, std::string& output,
                      bool with_braces) {
    return write_block(context, output, with_braces, closing_t::b, [&] {
        return field_line(
                   context, kw_colour, fill_codes::source, fill_codes::fill_keyword, true, output,
                   [&](std::string& out) { return write_colour(context, fill.colour, out, true); },
                   false) &&
               field_line(context, kw_blend, fill_codes::source, fill_codes::fill_keyword, true,
                          output, [&](std::string& out) { return auto3_real(fill.blend, out); });
    });
}

// The segments must follow the points. On reading, read_string_super takes radius, major and
// geometry data only when the string already holds a 2d or 3d form, and it is the z or data_2d
// line that creates it.
bool write_super_data_2d(parse_context_t& context, const super_data_2d_t& data,
                         std::string& output) {
    // What counts is whether z is set, not its value: a z of 0.0 gets its line, while an unset z
    // gets none.
    return field_line(context, kw_z, super_codes::source, super_codes::data_2d_keyword,
                      static_cast<bool>(data.z), output,
                      [&](std::string& out) { return fixed5_real(data.z, out); }) &&
           field_line(
               context, kw_data_2d, super_codes::source, super_codes::data_2d_keyword, true, output,
               [&](std::string& out) {
                   return write_data_2d_block(context, data.points, out, true);
               },
               false) &&
           boost::apply_visitor(segments_writer_visitor(context, output), data.segments);
}

// Keeps the order of write_super_data_2d, points before segments, for the same reason. There is no
// z line, since each point here carries its own height.
bool write_super_data_3d(parse_context_t& context, const super_data_3d_t& data,
                         std::string& output) {
    return field_line(
               context, kw_data_3d, super_codes::source, super_codes::data_3d_keyword, true, output,
               [&](std::string& out) {
                   return write_data_3d_block(context, data.points, out, true);
               },
               false) &&
           boost::apply_visitor(segments_writer_visitor(context, output), data.segments);
}

// No segments follow, because each vertex holds its own radius and major flag. This agrees with
// super_segments_of, which gives false for the polyline form.
bool write_super_data_polyline(parse_context_t& context, const super_data_polyline_t& data,
                               std::string& output) {
    return field_line(
        context, kw_data, super_codes::source, super_codes::polyline_keyword, true, output,
        [&](std::string& out) { return write_polyline_data(context, data.vertices, out, true); },
        false);
}

bool write_super_arcs(parse_context_t& context, const super_arcs_t& arcs, std::string& output) {
    // Arcs need both lists; one without the other is written as neither.
    if (arcs.empty())
        return true;
    // Each list gets a keyword and a block of its own, as read_string_super reads them. The &&
    // keeps major_data from being written once radius_data has failed.
    return field_line(
               context, kw_radius_data, super_codes::source, super_codes::arcs_keyword, true,
               output,
               [&](std::string& out) {
                   return write_radius_data(context, arcs.radius_data, out, true);
               },
               false) &&
           field_line(
               context, kw_major_data, super_codes::source, super_codes::arcs_keyword, true, output,
               [&](std::string& out) {
                   return write_major_data(context, arcs.major_data, out, true);
               },
               false);
}

// The lambda only adds the context that data_2d_record needs; the record's result is handed back
// to write_record_list, and the list's result to write_block.
bool write_data_2d_block(parse_context_t& context, const std::vector<point_2d_t>& points,
                         std::string& output, bool with_braces) {
    return write_block(context, output, with_braces, closing_t::a, [&] {
        return write_record_list(points, output, [&](const point_2d_t& p, std::string& out) {
            return data_2d_record(context, p, out);
        });
    });
}

bool write_data_3d_block(parse_context_t& context, const point_3d_list_t& points,
                         std::string& output, bool with_braces) {
    return write_block(context, output, with_braces, closing_t::a, [&] {
        return write_record_list(points, output, [&](const point_3d_t& p, std::string& out) {
            return data_3d_record(context, p, out);
        });
    });
}

// The fields stand in the order that scan_polyline_data expects: x, y, z, radius, major. They are
// told apart by position alone, so a field added or moved here has to change in the scanner too.
bool write_polyline_data(parse_context_t& context, const std::vector<polyline_vertex_t>& vertices,
                         std::string& output, bool with_braces) {
    return write_block(context, output, with_braces, closing_t::c, [&] {
        return write_record_list(vertices, output,
                                 [&](const polyline_vertex_t& v, std::string& out) {
                                     // The record writes its own indent and line end, since
                                     // write_record_list is not given the context. Single blanks
                                     // separate the fields because the scanner accepts nothing but
                                     // blanks inside a record.
                                     out += context.indent_text;
                                     fixed5_real(v.x, out);
                                     out += ' ';
                                     fixed5_real(v.y, out);
                                     out += ' ';
                                     // The height is the one field that may be unset. It cannot
                                     // simply be left out, since the radius would then be read in
                                     // its place, so real_or_null puts a text there in either
                                     // case.
                                     real_or_null(context, v.z, out);
                                     out += ' ';
                                     auto3_real(v.radius, out);
                                     out += ' ';
                                     flag_char(v.major, flags_f_t, out);
                                     out += line_end_text();
                                     return true;
                                 });
    });
}

// Radii are bare values rather than records, so the layout is left to write_value_list, which
// takes the context for it, and the lambda appends nothing but the number.
bool write_radius_data(parse_context_t& context, const std::vector<double>& radii,
                       std::string& output, bool with_braces) {
    return write_block(context, output, with_braces, closing_t::a, [&] {
        return write_value_list(context, radii, output,
                                [](double r, std::string& out) { return auto3_real(r, out); });
    });
}

// Laid out as write_radius_data does it. The flags use flags_f_t, as in the polyline records, and
// not the flags_0_1 of the closed field; scan_major_data reads them back as boolean words.
bool write_major_data(parse_context_t& context, const std::vector<std::int16_t>& flags,
                      std::string& output, bool with_braces) {
    return write_block(context, output, with_braces, closing_t::a, [&] {
        return write_value_list(context, flags, output, [](std::int16_t f, std::string& out) {
            return flag_char(f, flags_f_t, out);
        });
    });
}

} // namespace brv::ie
