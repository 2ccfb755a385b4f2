// The writer of a tin: its fields and its point and triangle lists as 12d
// text.
#include "parser/tin_writer.h"
#include "parser/attributes.h"
#include "parser/colour.h"
#include "parser/context.h"
#include "parser/keywords.h"
#include "parser/log_codes.h"
#include "parser/objects12d.h"
#include "parser/timestamp_text.h"
#include "parser/writer.h"

#include <brvutils/brv_logging.h>

#include <charconv>
#include <cstring>
#include <functional>

namespace brv::ie {

namespace {

// Room for the rest of a large list of lines, estimated from the lines
// written so far, so the text grows once instead of doubling along.
void reserve_lines(std::string& out, std::size_t lines_left, std::size_t bytes_so_far,
                   std::size_t lines_so_far) {
    // The integer division rounds down, so one byte is added to keep the estimate from falling
    // below the average line. `lines_so_far` is the divisor and must not be 0.
    const std::size_t per_line = bytes_so_far / lines_so_far + 1;
    // `reserve` takes a total capacity, hence the text already there is counted in. For 64 lines
    // of 2000 bytes, `per_line` is 31 + 1 = 32; with 1600 lines left the room added is 51200 bytes
    // plus 100 of slack.
    out.reserve(out.size() + lines_left * per_line + lines_left / 16);
}

constexpr std::size_t k_sample_lines = 64;

// Writes one line per record through `line(record, out)`, and makes room for
// all of them after the first few.
template <class Record, class Line>
void write_lines(const std::vector<Record>& records, std::string& out, Line&& line) {
    // `out` may already hold other text; only bytes after this point count towards the average.
    const std::size_t start = out.size();
    const std::size_t n = records.size();
    for (std::size_t i = 0; i < n; ++i) {
        // True at most once per list, with `i` at 64. A list of 128 records grows as it goes; one
        // of 129 reserves for its last 65.
        if (i == k_sample_lines && n > 2 * k_sample_lines)
            reserve_lines(out, n - i, out.size() - start, i);
        line(records[i], out);
    }
}

// `value` appends the field's value. `add_line_end` is false where the value's own writer is told
// to end the line, as the time stamps are.
bool write_field_line(parse_context_t& context, std::int32_t token, std::string& out,
                      bool add_line_end, const std::function<bool(std::string&)>& value) {
    std::string keyword;
    // The keyword is looked up first, so a token without one fails with `out` untouched.
    if (!keyword_text(token, log_code::tin::source, log_code::tin::missing_keyword, keyword))
        return false;
    return keyword_line(context, keyword, out, value, add_line_end);
}

} // namespace

bool write_tin_points(parse_context_t& context, const std::vector<tin_point_t>& points,
                      std::string& out, bool with_braces) {
    return write_block(context, out, with_braces, closing_t::c, [&] {
        const std::string& indent = context.indent_text;
        write_lines(points, out, [&indent](const tin_point_t& p, std::string& text) {
            text += indent;
            fixed5_real(p.x, text);
            text += ' ';
            fixed5_real(p.y, text);
            text += ' ';
            fixed5_real(p.z, text);
            text += " \n";
        });
        // The body itself has no failing case: an empty list writes no lines and still succeeds.
        return true;
    });
}

bool write_tin_triangles(parse_context_t& context, const std::vector<tin_triangle_t>& triangles,
                         std::string& out, bool with_braces) {
    return write_block(context, out, with_braces, closing_t::c, [&] {
        const std::string& indent = context.indent_text;
        write_lines(triangles, out, [&indent](const tin_triangle_t& t, std::string& text) {
            // Three numbers of at most ten digits, their blanks and the LF.
            char buffer[40];
            // The largest 32-bit number, 4294967295, has ten digits, so each conversion fits its
            // limit and the error code need not be looked at.
            char* p = std::to_chars(buffer, buffer + 10, t.p1).ptr;
            *p++ = ' ';
            p = std::to_chars(p, p + 10, t.p2).ptr;
            *p++ = ' ';
            // This number starts at offset 22 at most, so a line takes no more than 34 of the 40
            // bytes. The triangle 1, 2, 3 gives seven: three digits, three blanks and the LF.
            p = std::to_chars(p, p + 10, t.p3).ptr;
            *p++ = ' ';
            *p++ = '\n';
            text += indent;
            // The buffer has no terminating zero; `p` marks the end of the text.
            text.append(buffer, p);
        });
        return true;
    });
}

bool write_tin(parse_context_t& context, const tin_t& tin, std::string& out, bool with_braces) {
    return write_block(context, out, with_braces, closing_t::a, [&] {
        // The chain fixes the order of the fields and stops at the first that fails. An unset time
        // stamp is passed over and counts as success.
        return write_field_line(context, kw_name, out, true,
                                [&](std::string& text) { return quoted_text(tin.name, text); }) &&
               (timestamp_is_unset(tin.time_created) ||
                write_field_line(context, kw_time_created, out, false,
                                 [&](std::string& text) {
                                     return write_timestamp(context, tin.time_created, text, true);
                                 })) &&
               (timestamp_is_unset(tin.time_updated) ||
                write_field_line(context, kw_time_updated, out, false,
                                 [&](std::string& text) {
                                     return write_timestamp(context, tin.time_updated, text, true);
                                 })) &&
               write_field_line(context, kw_colour, out, false,
                                [&](std::string& text) {
                                    return write_colour(context, tin.colour, text, true);
                                }) &&
               write_field_line(context, kw_points, out, false,
                                [&](std::string& text) {
                                    // Here `true` asks for the braces, without which
                                    // `read_tin_points` would refuse the list.
                                    return write_tin_points(context, tin.points, text, true);
                                }) &&
               write_field_line(context, kw_triangles, out, false, [&](std::string& text) {
                   return write_tin_triangles(context, tin.triangles, text, true);
               });
    });
}

} // namespace brv::ie
