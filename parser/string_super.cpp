/*
 * Reads the fields that a super string adds to those of a plain string. read_string_super hands
 * read_string_block a handler that is called with a keyword's token, gets or creates the matching
 * form inside the string's data variant, and fills it through a block reader. The segments live
 * inside the 2d and 3d forms, so radius, major and geometry data can be stored only once the
 * string holds one of these; before that, or with a polyline, the handler fails. The handler
 * answers done, failed or not_mine, the last for tokens that it has no case for.
 */
#include "parser/string_super.h"
#include "parser/field_readers.h"
#include "parser/geometry_data_reader.h"
#include "parser/kind_readers.h"
#include "parser/string_base.h"
#include "parser/data_blocks.h"
#include "parser/string_records.h"

#include <boost/variant/get.hpp>

namespace brv::ie {

// The values are appended to what `list` already holds, so a caller that wants this block alone
// passes an empty list. The `true` asks for a note when the list ends early: "1 2 x" gives two
// radii, a note and a true result, with `pos` behind the closing brace.
bool read_radius_data(parse_context_t&, text_iterator& pos, text_iterator end,
                      std::vector<double>* list) {
    return string_records::read_block(pos, end, list, true, &string_records::scan_radius_data);
}

// Works as read_radius_data does, with boolean words as the items, so a bad word also cuts the
// list short without making the read fail.
bool read_major_data(parse_context_t&, text_iterator& pos, text_iterator end,
                     std::vector<std::int16_t>* list) {
    return string_records::read_block(pos, end, list, true, &string_records::scan_major_data);
}

// Sets only the fields whose keywords occur, so the caller puts the defaults in `fill` beforehand.
// A block that fails late can leave `fill` partly changed, which is why read_string_super passes a
// local one.
bool read_solid_fill(parse_context_t& context, text_iterator& pos, text_iterator end,
                     solid_fill_t* fill) {
    if (fill == nullptr)
        return false;
    return read_keyword_block(pos, end,
                              [&](std::int32_t token, text_iterator& it, text_iterator e) {
                                  if (token == kw_colour)
                                      return done_if(read_colour(context, it, e, fill->colour));
                                  if (token != kw_blend)
                                      return field_read::not_mine;
                                  value_t value;
                                  // The reference form of boost::get used below throws on another
                                  // type, so the value is asked for as vk_real and touched only
                                  // after a successful read.
                                  if (!read_value(it, e, value, vk_real, no_null_text()))
                                      return field_read::failed;
                                  fill->blend = boost::get<double>(value);
                                  return field_read::done;
                              });
}

// The pointer form of boost::get gives null for a form that is not held, so the tests need no
// exception handling. `out` points into the variant itself and is valid only until string.data is
// given another form.
bool super_segments_of(string_super_t& string, super_segments_t*& out) {
    out = nullptr;
    if (auto* d2 = boost::get<super_data_2d_t>(&string.data))
        out = &d2->segments;
    else if (auto* d3 = boost::get<super_data_3d_t>(&string.data))
        out = &d3->segments;
    return out != nullptr;
}

namespace {
// The data_3d block of a string of few points mostly stands last, with only
// a line end and an indent behind it before the close: taken here, the
// keyword loop ends without reading them as a word that it then passes
// over, which gives the same end. Out of line, so that the loop's code does
// not grow.
[[gnu::noinline]] field_read done_at_close(bool ok, text_iterator& it, text_iterator end) {
    if (!ok)
        return field_read::failed;
    // This bounds the look ahead to 15 characters. With 16 or more left, `it` stays behind the
    // block and the keyword loop goes on from there.
    if (static_cast<std::size_t>(end - it) < 16) {
        text_iterator p = it;
        while (p != end && text_scan::is_white(*p))
            ++p;
        // Only a tail that is all white space is skipped; if anything else follows, `it` must not
        // move, or the loop would miss it.
        if (p == end)
            it = end;
    }
    return field_read::done;
}
} // namespace

bool read_string_super(parse_context_t& context, text_iterator& pos, text_iterator end,
                       string_super_t* string) {
    if (string == nullptr)
        return false;
    return read_string_block(
        context, pos, end, string, [&](std::int32_t token, text_iterator& it, text_iterator e) {
            switch (token) {
            case kw_z: {
                value_t value;
                super_data_2d_t* d2 = nullptr;
                // The value is read first, so a z that does not read creates no 2d form.
                if (!read_value(it, e, value, vk_real, null_text_of(context)) ||
                    !get_or_create(string->data, d2, true))
                    return field_read::failed;
                // The null text gives a blank value, which holds no double to get; it also has to
                // clear a z that was set earlier.
                if (value_is_blank(value))
                    d2->z = boost::none;
                else
                    d2->z = boost::get<double>(value);
                return field_read::done;
            }
            case kw_data_2d: {
                super_data_2d_t* d2 = nullptr;
                if (!get_or_create(string->data, d2, true))
                    return field_read::failed;
                d2->points.clear();
                return done_if(read_data_2d(context, it, e, &d2->points));
            }
            case kw_data_3d: {
                super_data_3d_t* d3 = nullptr;
                if (!get_or_create(string->data, d3, true))
                    return field_read::failed;
                // The block reader appends, so without this the new points would be added to any
                // that the form already holds.
                d3->points.clear();
                // read_data_3d with the null text allowed, without the call between.
                return done_at_close(string_records::read_data_3d_block(
                                         it, e, &d3->points, null_text_of(context)),
                                     it, e);
            }
            case kw_data: {
                super_data_polyline_t* poly = nullptr;
                if (!get_or_create(string->data, poly, true))
                    return field_read::failed;
                poly->vertices.clear();
                return done_if(read_polyline_data(context, it, e, &poly->vertices));
            }
            case kw_geometry_data: {
                super_segments_t* segments = nullptr;
                geometry_data_t* geometry = nullptr;
                // The order matters: `segments` is null until super_segments_of succeeds, and the
                // next call dereferences it.
                if (!super_segments_of(*string, segments) ||
                    !get_or_create(*segments, geometry, true))
                    return field_read::failed;
                return done_if(read_geometry_data(context, it, e, geometry));
            }
            case kw_radius_data:
            case kw_major_data: {
                super_segments_t* segments = nullptr;
                super_arcs_t* arcs = nullptr;
                if (!super_segments_of(*string, segments) || !get_or_create(*segments, arcs, true))
                    return field_read::failed;
                // Each list is read into a local and swapped in only on success, so a failed block
                // leaves the stored list as it was and a good one replaces it whole. The two
                // keywords fill separate members and may come in either order.
                if (token == kw_radius_data) {
                    std::vector<double> list;
                    if (!read_radius_data(context, it, e, &list))
                        return field_read::failed;
                    arcs->radius_data.swap(list);
                } else {
                    std::vector<std::int16_t> list;
                    if (!read_major_data(context, it, e, &list))
                        return field_read::failed;
                    arcs->major_data.swap(list);
                }
                return field_read::done;
            }
            case kw_weight: {
                value_t value;
                if (!read_value(it, e, value, vk_real, no_null_text()))
                    return field_read::failed;
                string->weight = boost::get<double>(value);
                return field_read::done;
            }
            case kw_solid_fill: {
                // The defaults stand for a keyword that the block leaves out: with blend alone,
                // the colour is default_colour(). The string gets its fill only after the whole
                // block has been read.
                solid_fill_t fill;
                fill.colour = default_colour();
                fill.blend = 0.0;
                if (!read_solid_fill(context, it, e, &fill))
                    return field_read::failed;
                string->solid_fill = fill;
                return field_read::done;
            }
            default:
                return field_read::not_mine;
            }
        });
}

} // namespace brv::ie
