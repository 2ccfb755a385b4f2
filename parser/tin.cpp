#include "parser/tin.h"
#include "parser/attributes.h"
#include "parser/colour.h"
#include "parser/context.h"
#include "parser/datetime.h"
#include "parser/grammar.h"
#include "parser/objects12d.h"
#include "parser/tin_records.h"
#include "parser/writer.h"

#include <boost/fusion/include/adapt_struct.hpp>
#include <boost/spirit/include/qi.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>

BOOST_FUSION_ADAPT_STRUCT(brv::ie::tin_point_t, x, y, z)
BOOST_FUSION_ADAPT_STRUCT(brv::ie::tin_triangle_t, p1, p2, p3)

namespace brv::ie {

namespace {

const char* const k_source = "parser/tin";
constexpr int k_missing_keyword_line = 275;

// ---------------------------------------------------------------------------
// The reference grammars of the two record lists: records after white space
// and comments until one does not match, then the white space and comments
// before that one.

namespace qi = boost::spirit::qi;

struct record_grammars_t {
    qi::rule<text_iterator, tin_point_t()> point;
    qi::rule<text_iterator, tin_triangle_t()> triangle;
    qi::rule<text_iterator, std::vector<tin_point_t>()> points;
    qi::rule<text_iterator, std::vector<tin_triangle_t>()> triangles;

    record_grammars_t() {
        using qi::lit;
        using qi::omit;
        const auto& real = grammar::real_rule();
        const auto& skipper = grammar::skipper();
        const qi::uint_parser<std::uint32_t, 10, 1, -1> number;
        point = real >> omit[+lit(' ')] >> real >> omit[+lit(' ')] >> real;
        triangle = number >> omit[+lit(' ')] >> number >> omit[+lit(' ')] >> number;
        points = *(omit[*skipper] >> point) >> omit[*skipper];
        triangles = *(omit[*skipper] >> triangle) >> omit[*skipper];
    }
};

const record_grammars_t& record_grammars() {
    static const record_grammars_t g;
    return g;
}

// ---------------------------------------------------------------------------
// The hand-written loops.

inline bool is_digit(char c) {
    return static_cast<unsigned char>(c - '0') < 10;
}

inline bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// White space and "//" comments, each comment with its line end (CR LF, CR
// or LF) or up to the end.
inline text_iterator skip_separators(text_iterator it, text_iterator end) {
    while (it != end) {
        const char c = *it;
        if (is_white(c)) {
            ++it;
        } else if (c == '/' && end - it >= 2 && it[1] == '/') {
            it += 2;
            while (it != end && *it != '\n' && *it != '\r')
                ++it;
            if (it != end && *it++ == '\r' && it != end && *it == '\n')
                ++it;
        } else {
            break;
        }
    }
    return it;
}

// Powers of ten that a double holds exactly.
constexpr double k_exact_powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

inline text_iterator slow_real(text_iterator pos, text_iterator end, double& value) {
    const text_iterator stop = scan_real(pos, end);
    if (stop != pos)
        value = convert_real(pos, stop);
    return stop;
}

// The common shape of a coordinate, a plain decimal of few digits, is taken
// here; anything else (an exponent, nan, inf, a bare dot, many digits) goes
// to scan_real. Up to 17 integer digits and 19 digits in all, double_ takes
// exactly the sign, the digits and the dot that stand there, without
// dropping excess digits, unless an exponent follows.
inline text_iterator fast_real(text_iterator pos, text_iterator end, double& value) {
    text_iterator it = pos;
    bool negative = false;
    if (it != end && (*it == '-' || *it == '+')) {
        negative = *it == '-';
        ++it;
    }
    std::uint64_t mantissa = 0;
    const text_iterator int_begin = it;
    while (it != end && is_digit(*it))
        mantissa = mantissa * 10 + static_cast<unsigned>(*it++ - '0');
    const std::ptrdiff_t int_digits = it - int_begin;
    std::ptrdiff_t frac_digits = 0;
    if (it != end && *it == '.') {
        const text_iterator frac_begin = ++it;
        while (it != end && is_digit(*it))
            mantissa = mantissa * 10 + static_cast<unsigned>(*it++ - '0');
        frac_digits = it - frac_begin;
    }
    if (int_digits + frac_digits == 0 || int_digits > 17 || int_digits + frac_digits > 19 ||
        (it != end && (*it == 'e' || *it == 'E')))
        return slow_real(pos, end, value);
    if (mantissa <= (std::uint64_t(1) << 53) && frac_digits <= 22) {
        // Both operands are exact, so the one rounding of the division gives
        // the correctly rounded value.
        const double magnitude = static_cast<double>(mantissa) / k_exact_powers[frac_digits];
        value = negative ? -magnitude : magnitude;
    } else {
        value = convert_real(pos, it);
    }
    return it;
}

// Decimal digits of an unsigned 32-bit number, no sign; more than fits fails.
inline text_iterator fast_u32(text_iterator pos, text_iterator end, std::uint32_t& value) {
    text_iterator it = pos;
    std::uint64_t n = 0;
    while (it != end && is_digit(*it)) {
        n = n * 10 + static_cast<unsigned>(*it++ - '0');
        if (n > 0xFFFFFFFFu)
            return pos;
    }
    if (it != pos)
        value = static_cast<std::uint32_t>(n);
    return it;
}

// One or more blanks.
inline bool blanks(text_iterator& it, text_iterator end) {
    if (it == end || *it != ' ')
        return false;
    do
        ++it;
    while (it != end && *it == ' ');
    return true;
}

// Room for the rest of a list, estimated from the bytes per record so far,
// so a large list is neither doubled past its size nor copied often. The
// growth is held between an eighth and eight times the list, so a block of
// other text after a few records does not reserve for it.
template <class Record>
void make_room(std::vector<Record>& list, std::size_t read, text_iterator begin, text_iterator pos,
               text_iterator end) {
    const std::size_t size = list.size();
    std::size_t want;
    if (read < 64) {
        want = size + std::max<std::size_t>(read, 16);
    } else {
        const double bytes_per_record =
            static_cast<double>(pos - begin) / static_cast<double>(read);
        const double rest = static_cast<double>(end - pos) / bytes_per_record;
        want = size + static_cast<std::size_t>(rest * 1.02) + 16;
        want = std::max(want, size + size / 8 + 16);
        want = std::min(want, 8 * size + 64);
    }
    list.reserve(want);
}

// A list that ended far short of what was reserved gives the room back.
template <class Record> void trim_room(std::vector<Record>& list) {
    if (list.capacity() > list.size() + list.size() / 4 + 64)
        list.shrink_to_fit();
}

} // namespace

namespace tin_records {

text_iterator scan_fast_real(text_iterator pos, text_iterator end, double& value) {
    return fast_real(pos, end, value);
}

text_iterator scan_points(text_iterator pos, text_iterator end, std::vector<tin_point_t>& points) {
    const text_iterator begin = pos;
    const std::size_t start = points.size();
    text_iterator it = pos;
    for (;;) {
        it = skip_separators(it, end);
        const text_iterator record = it;
        tin_point_t p;
        text_iterator next = fast_real(it, end, p.x);
        if (next == it || !blanks(next, end))
            return record;
        it = next;
        next = fast_real(it, end, p.y);
        if (next == it || !blanks(next, end))
            return record;
        it = next;
        next = fast_real(it, end, p.z);
        if (next == it)
            return record;
        it = next;
        if (points.size() == points.capacity())
            make_room(points, points.size() - start, begin, it, end);
        points.push_back(p);
    }
}

text_iterator scan_triangles(text_iterator pos, text_iterator end,
                             std::vector<tin_triangle_t>& triangles) {
    const text_iterator begin = pos;
    const std::size_t start = triangles.size();
    text_iterator it = pos;
    for (;;) {
        it = skip_separators(it, end);
        const text_iterator record = it;
        tin_triangle_t t;
        text_iterator next = fast_u32(it, end, t.p1);
        if (next == it || !blanks(next, end))
            return record;
        it = next;
        next = fast_u32(it, end, t.p2);
        if (next == it || !blanks(next, end))
            return record;
        it = next;
        next = fast_u32(it, end, t.p3);
        if (next == it)
            return record;
        it = next;
        if (triangles.size() == triangles.capacity())
            make_room(triangles, triangles.size() - start, begin, it, end);
        triangles.push_back(t);
    }
}

text_iterator grammar_points(text_iterator pos, text_iterator end,
                             std::vector<tin_point_t>& points) {
    text_iterator it = pos;
    std::vector<tin_point_t> read;
    qi::parse(it, end, record_grammars().points, read);
    points.insert(points.end(), read.begin(), read.end());
    return it;
}

text_iterator grammar_triangles(text_iterator pos, text_iterator end,
                                std::vector<tin_triangle_t>& triangles) {
    text_iterator it = pos;
    std::vector<tin_triangle_t> read;
    qi::parse(it, end, record_grammars().triangles, read);
    triangles.insert(triangles.end(), read.begin(), read.end());
    return it;
}

} // namespace tin_records

// ---------------------------------------------------------------------------
// Reading.

bool read_tin_points(parse_context_t&, text_iterator& pos, text_iterator end,
                     std::vector<tin_point_t>& points) {
    block_range range;
    if (!scan_block(pos, end, range))
        return false;
    points.clear();
    tin_records::scan_points(range.begin, range.end, points);
    trim_room(points);
    pos = range.end + 1;
    return true;
}

bool read_tin_triangles(parse_context_t&, text_iterator& pos, text_iterator end,
                        std::vector<tin_triangle_t>& triangles) {
    block_range range;
    if (!scan_block(pos, end, range))
        return false;
    triangles.clear();
    tin_records::scan_triangles(range.begin, range.end, triangles);
    trim_room(triangles);
    pos = range.end + 1;
    return true;
}

void remove_triangles_beyond(std::vector<tin_triangle_t>& triangles, std::size_t point_count) {
    const std::uint64_t n = point_count;
    triangles.erase(
        std::remove_if(triangles.begin(), triangles.end(),
                       [n](const tin_triangle_t& t) { return t.p1 > n || t.p2 > n || t.p3 > n; }),
        triangles.end());
}

bool read_tin(parse_context_t& context, text_iterator& pos, text_iterator end, tin_t* tin) {
    if (tin == nullptr)
        return false;
    block_range range;
    if (!scan_block(pos, end, range))
        return false;
    text_iterator it = range.begin;
    while (it < range.end) {
        std::int32_t token = tk_end;
        if (!read_keyword(it, range.end, token))
            return false;
        if (token == tk_end)
            break;
        bool ok = true;
        switch (token) {
        case kw_name: {
            value_t name;
            ok = read_value(it, range.end, name, vk_text, std::string());
            if (ok)
                tin->name = boost::get<std::string>(name);
            break;
        }
        case kw_attributes: {
            boost::shared_ptr<attributes_t> set = create_attributes();
            ok = read_attributes(context, it, range.end, set.get());
            if (ok)
                tin->attributes = set;
            break;
        }
        case kw_time_created:
            ok = read_timestamp(context, it, range.end, tin->time_created);
            break;
        case kw_time_updated:
            ok = read_timestamp(context, it, range.end, tin->time_updated);
            break;
        case kw_colour:
            ok = read_colour(context, it, range.end, tin->colour);
            break;
        case kw_points:
            ok = read_tin_points(context, it, range.end, tin->points);
            break;
        case kw_triangles:
            ok = read_tin_triangles(context, it, range.end, tin->triangles);
            break;
        default:
            ok = skip_entry(it, range.end);
            break;
        }
        if (!ok)
            return false;
    }
    pos = range.end + 1;
    // After the whole block, so the order of points and triangles in it does
    // not matter.
    remove_triangles_beyond(tin->triangles, tin->points.size());
    return true;
}

// ---------------------------------------------------------------------------
// Writing.

namespace {

// Room for the rest of a large list of lines, estimated from the lines
// written so far, so the text grows once instead of doubling along.
void reserve_lines(std::string& out, std::size_t lines_left, std::size_t bytes_so_far,
                   std::size_t lines_so_far) {
    const std::size_t per_line = bytes_so_far / lines_so_far + 1;
    out.reserve(out.size() + lines_left * per_line + lines_left / 16);
}

constexpr std::size_t k_sample_lines = 64;

// Writes one line per record through `line(record, out)`, and makes room for
// all of them after the first few.
template <class Record, class Line>
void write_lines(const std::vector<Record>& records, std::string& out, Line&& line) {
    const std::size_t start = out.size();
    const std::size_t n = records.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i == k_sample_lines && n > 2 * k_sample_lines)
            reserve_lines(out, n - i, out.size() - start, i);
        line(records[i], out);
    }
}

bool write_field_line(parse_context_t& context, std::int32_t token, std::string& out,
                      bool add_line_end, const std::function<bool(std::string&)>& value) {
    std::string keyword;
    if (!keyword_text(token, k_source, k_missing_keyword_line, keyword))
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
            char* p = std::to_chars(buffer, buffer + 10, t.p1).ptr;
            *p++ = ' ';
            p = std::to_chars(p, p + 10, t.p2).ptr;
            *p++ = ' ';
            p = std::to_chars(p, p + 10, t.p3).ptr;
            *p++ = ' ';
            *p++ = '\n';
            text += indent;
            text.append(buffer, p);
        });
        return true;
    });
}

bool write_tin(parse_context_t& context, const tin_t& tin, std::string& out, bool with_braces) {
    return write_block(context, out, with_braces, closing_t::a, [&] {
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
                                    return write_tin_points(context, tin.points, text, true);
                                }) &&
               write_field_line(context, kw_triangles, out, false, [&](std::string& text) {
                   return write_tin_triangles(context, tin.triangles, text, true);
               });
    });
}

} // namespace brv::ie
