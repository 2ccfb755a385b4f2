#include "parser/tin.h"
#include "parser/block_reader.h"
#include "parser/field_readers.h"
#include "parser/keywords.h"
#include "parser/context.h"
#include "parser/log_codes.h"
#include "parser/objects12d.h"
#include "parser/read_notes.h"
#include "parser/reals.h"
#include "parser/list_room.h"
#include "parser/tin_records.h"

#include <boost/variant/get.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>

namespace brv::ie {

namespace {

// ---------------------------------------------------------------------------
// The hand-written loops.

using namespace text_scan;

// Where a list loop stopped: at the record that does not match, or, in a
// loop that does not know the block's end, at a record that needs it.
struct stop_t {
    text_iterator at;
    bool needs_end;
};

// A loop that knows the block's end (`Bounded`) reads every record. One that
// does not is held to the common shapes of numbers, which hold no brace, no
// slash, no quote, no backslash and nothing a range end would cut: the
// records it reads, and the record where it stops for a mismatch, lie wholly
// inside the block, wherever its end is, and outside any quoted value. It
// stops with `needs_end` at any other form.
// One real of the common shape (up to seven digits on either side of the
// dot, no exponent) at offset `p` of the window, as common_real reads it;
// `stop` is the offset after it. False for any other text.
[[gnu::always_inline]] inline bool window_real(text_iterator it, const point_window& w, unsigned p,
                                               double& value, unsigned& stop) {
    const bool negative = (w.minus >> p) & 1;
    const unsigned q = p + static_cast<unsigned>((w.signs >> p) & 1);
    const unsigned int_digits = run_length(w.other, q);
    unsigned f = q + int_digits;
    unsigned frac_digits = 0;
    if ((w.dots >> f) & 1) {
        ++f;
        frac_digits = run_length(w.other, f);
    }
    const unsigned e = f + frac_digits;
    if (int_digits > 7 || frac_digits > 7 || int_digits + frac_digits == 0 || e >= 48 ||
        ((w.exponents >> e) & 1))
        return false;
    const std::uint64_t whole = int_digits ? digits_value(it + q, int_digits) : 0;
    const std::uint64_t fraction = frac_digits ? digits_value(it + f, frac_digits) : 0;
    const std::uint64_t mantissa = whole * k_integer_powers[frac_digits] + fraction;
    value = signed_value(negative, static_cast<double>(mantissa) / k_exact_powers[frac_digits]);
    stop = e;
    return true;
}

// A whole point record of reals of the common shape, read from the window
// at `it` in one step; false for any other text, which the general path
// then reads. Needs 56 readable bytes.
[[gnu::always_inline]] inline bool window_point(text_iterator it, tin_point_t& point,
                                                text_iterator& next) {
    const point_window w = classify_point_window(it);
    unsigned x_end = 0, y_end = 0, z_end = 0;
    if (!window_real(it, w, 0, point.x, x_end))
        return false;
    const unsigned y_at = x_end + run_length(w.nonblank, x_end);
    if (y_at == x_end || !window_real(it, w, y_at, point.y, y_end))
        return false;
    const unsigned z_at = y_end + run_length(w.nonblank, y_end);
    if (z_at == y_end || !window_real(it, w, z_at, point.z, z_end))
        return false;
    next = it + z_end;
    return true;
}

// One field of a point; false ends the list at its record, with
// `needs_end` when only a loop that knows the block's end can tell.
template <bool Bounded>
[[gnu::always_inline]] inline bool point_field(text_iterator& it, text_iterator end, double& value,
                                               bool& needs_end) {
    text_iterator next = common_real(it, end, value);
    if (next == nullptr) {
        if (!Bounded) {
            needs_end = true;
            return false;
        }
        next = any_real(it, end, value);
        if (next == it)
            return false;
    }
    it = next;
    return true;
}

template <bool Bounded>
stop_t point_loop(text_iterator it, text_iterator end, std::vector<tin_point_t>& points,
                  room_planner& room) {
    for (;;) {
        it = skip_separators(it, end);
        const text_iterator record = it;
        tin_point_t p;
        bool needs_end = false;
        text_iterator next;
        if (end - it >= 56 && window_point(it, p, next))
            it = next;
        else if (!point_field<Bounded>(it, end, p.x, needs_end) || !blanks(it, end) ||
                !point_field<Bounded>(it, end, p.y, needs_end) || !blanks(it, end) ||
                !point_field<Bounded>(it, end, p.z, needs_end))
            return {record, needs_end};
        if (points.size() == points.capacity())
            room.grow(points, it);
        points.push_back(p);
    }
}

[[gnu::always_inline]] inline bool triangle_field(text_iterator& it, text_iterator end,
                                                  std::uint32_t& value) {
    const text_iterator next = fast_u32(it, end, value);
    if (next == it)
        return false;
    it = next;
    return true;
}

// A whole triangle record of numbers of one to eight digits, read from the
// window at `it` in one step instead of byte by byte; false for any other
// text, which the general path then reads. Needs 40 readable bytes.
[[gnu::always_inline]] inline bool window_triangle(text_iterator it, tin_triangle_t& t,
                                                   text_iterator& next) {
    const window_classes c = classify_window32(it);
    const unsigned n1 = run_length(c.other, 0);
    const unsigned p2 = n1 + run_length(c.nonblank, n1);
    const unsigned n2 = run_length(c.other, p2);
    const unsigned q2 = p2 + n2;
    const unsigned p3 = q2 + run_length(c.nonblank, q2);
    const unsigned n3 = run_length(c.other, p3);
    if (n1 - 1 >= 8 || p2 == n1 || n2 - 1 >= 8 || p3 == q2 || n3 - 1 >= 8 || p3 + n3 >= 32)
        return false;
    t.p1 = digits_value(it, n1);
    t.p2 = digits_value(it + p2, n2);
    t.p3 = digits_value(it + p3, n3);
    next = it + p3 + n3;
    return true;
}

stop_t triangle_loop(text_iterator it, text_iterator end, std::vector<tin_triangle_t>& triangles,
                     room_planner& room) {
    for (;;) {
        it = skip_separators(it, end);
        const text_iterator record = it;
        tin_triangle_t t;
        text_iterator next;
        if (end - it >= 40 && window_triangle(it, t, next))
            it = next;
        else if (!triangle_field(it, end, t.p1) || !blanks(it, end) ||
                !triangle_field(it, end, t.p2) || !blanks(it, end) ||
                !triangle_field(it, end, t.p3))
            return {record, false};
        if (triangles.size() == triangles.capacity())
            room.grow(triangles, it);
        triangles.push_back(t);
    }
}

// A list that stopped before its block's end ended at a record that could not
// be read: noted for the read's report with the records read before it.
template <class Record>
void note_if_cut(text_iterator stop, text_iterator close, const std::vector<Record>& read) {
    if (stop != close)
        note_cut_list(stop, close,
                      std::is_same<Record, tin_point_t>::value ? kw_points : kw_triangles,
                      read.size());
}

// Reads a record block without a scan of its own: the records are read up
// to where the list ends, and the block's end is looked for from there on
// only. The list is replaced only when the block closes within the range.
template <class Record, class FreeLoop, class BoundedLoop>
bool read_record_block(text_iterator& pos, text_iterator end, std::vector<Record>& list,
                       FreeLoop free_loop, BoundedLoop bounded_loop) {
    if (pos > end)
        return false;
    text_iterator it = pos;
    while (it != end && at_comment(it, end))
        it = pass_comment(it, end);
    if (it == end || *it != '{')
        return false;
    ++it;
    std::vector<Record> read;
    room_planner room(it, end, 0);
    stop_t stop = free_loop(it, end, read, room);
    const text_iterator close = find_block_end(stop.at, end);
    if (close == nullptr)
        return false;
    if (stop.needs_end) {
        room_planner rest(stop.at, close, read.size());
        stop = bounded_loop(stop.at, close, read, rest);
    }
    note_if_cut(stop.at, close, read);
    trim_room(read);
    list.swap(read);
    pos = close + 1;
    return true;
}

// Reads a record block whose closing brace the tin's own search found: the
// records up to that brace, with room for exactly their bytes.
template <class Record, class BoundedLoop>
void read_known_block(text_iterator& pos, text_iterator close, std::vector<Record>& list,
                      BoundedLoop bounded_loop) {
    const text_iterator begin = pos + 1;
    std::vector<Record> read;
    room_planner room(begin, close);
    const text_iterator stop = bounded_loop(begin, close, read, room).at;
    note_if_cut(stop, close, read);
    trim_room(read);
    list.swap(read);
    pos = close + 1;
}

bool read_tin_body(parse_context_t& context, text_iterator& pos, text_iterator end, tin_t* tin,
                   bool lists_known);

} // namespace

namespace tin_records {

bool find_tin_block(text_iterator pos, text_iterator end, block_range& range) {
    return find_block(pos, end, range);
}

text_iterator scan_fast_real(text_iterator pos, text_iterator end, double& value) {
    return any_real(pos, end, value);
}

text_iterator scan_points(text_iterator pos, text_iterator end, std::vector<tin_point_t>& points) {
    room_planner room(pos, end, points.size());
    return point_loop<true>(pos, end, points, room).at;
}

text_iterator scan_triangles(text_iterator pos, text_iterator end,
                             std::vector<tin_triangle_t>& triangles) {
    room_planner room(pos, end, triangles.size());
    return triangle_loop(pos, end, triangles, room).at;
}

} // namespace tin_records

// ---------------------------------------------------------------------------
// Reading.

bool read_tin_points(parse_context_t&, text_iterator& pos, text_iterator end,
                     std::vector<tin_point_t>& points) {
    return read_record_block(pos, end, points, &point_loop<false>, &point_loop<true>);
}

bool read_tin_triangles(parse_context_t&, text_iterator& pos, text_iterator end,
                        std::vector<tin_triangle_t>& triangles) {
    // Triangle records hold only digits and blanks: the loop never needs the
    // block's end.
    return read_record_block(pos, end, triangles, &triangle_loop, &triangle_loop);
}

void remove_triangles_beyond(std::vector<tin_triangle_t>& triangles, std::size_t point_count) {
    const std::uint64_t n = point_count;
    triangles.erase(
        std::remove_if(triangles.begin(), triangles.end(),
                       [n](const tin_triangle_t& t) { return t.p1 > n || t.p2 > n || t.p3 > n; }),
        triangles.end());
}

namespace {

bool read_tin_body(parse_context_t& context, text_iterator& pos, text_iterator end, tin_t* tin,
                   bool lists_known) {
    if (tin == nullptr)
        return false;
    // The whole surface passes through one search, sixteen bytes at a time,
    // which also maps where the blocks inside close: the point and triangle
    // lists then need no search of their own.
    // Where the triangles that count were listed, for the notice of those
    // left out.
    text_iterator triangles_entry = nullptr;
    block_range range;
    text_iterator it = pos;
    const bool ok = read_keyword_block<other_words::skipped, unclosed_block::nothing_read>(
        it, end,
        [&](std::int32_t token, text_iterator& in, text_iterator e, text_iterator entry) {
            switch (token) {
            case kw_name: {
                value_t name;
                if (!read_value(in, e, name, vk_text, no_null_text()))
                    return field_read::failed;
                tin->name = boost::get<std::string>(name);
                return field_read::done;
            }
            case kw_attributes: {
                boost::shared_ptr<attributes_t> set = create_attributes();
                if (!read_attributes(context, in, e, set.get()))
                    return field_read::failed;
                tin->attributes = set;
                return field_read::done;
            }
            case kw_time_created:
                return done_if(read_timestamp(context, in, e, tin->time_created));
            case kw_time_updated:
                return done_if(read_timestamp(context, in, e, tin->time_updated));
            case kw_colour:
                return done_if(read_colour(context, in, e, tin->colour));
            case kw_points:
                if (const text_iterator close = lists_known ? known_block_close(in, e) : nullptr) {
                    read_known_block(in, close, tin->points, &point_loop<true>);
                    return field_read::done;
                }
                return done_if(read_tin_points(context, in, e, tin->points));
            case kw_triangles:
                triangles_entry = entry;
                if (const text_iterator close = lists_known ? known_block_close(in, e) : nullptr) {
                    read_known_block(in, close, tin->triangles, &triangle_loop);
                    return field_read::done;
                }
                return done_if(read_tin_triangles(context, in, e, tin->triangles));
            default:
                return field_read::not_mine;
            }
        },
        &range);
    if (!ok)
        return false;
    pos = it;
    // After the whole block, so the order of points and triangles in it does
    // not matter.
    const std::size_t listed = tin->triangles.size();
    remove_triangles_beyond(tin->triangles, tin->points.size());
    if (tin->triangles.size() != listed) {
        if (triangles_entry == nullptr)
            triangles_entry = range.begin;
        skip_white(triangles_entry, range.end);
        note_triangles_beyond(triangles_entry, listed - tin->triangles.size(), listed,
                              tin->points.size());
    }
    return true;
}

} // namespace

bool read_tin(parse_context_t& context, text_iterator& pos, text_iterator end, tin_t* tin) {
    return read_tin_body(context, pos, end, tin, true);
}

namespace tin_records {
bool read_tin_searching_lists(parse_context_t& context, text_iterator& pos, text_iterator end,
                              tin_t* tin) {
    return read_tin_body(context, pos, end, tin, false);
}
} // namespace tin_records

} // namespace brv::ie
