// The hand-written record loops of the strings' data blocks.
#include "parser/string_records.h"
#include "parser/keyword_list.h"
#include "parser/reals.h"
#include "parser/blocks.h"
#include "parser/list_room.h"

#include <array>
#include <cstring>
#include <utility>

namespace brv::ie::string_records {

namespace {

using namespace text_scan;

// The null text as the grammars compare it: its bytes up to the first NUL.
struct null_text_t {
    const char* text;
    std::size_t size;
    explicit null_text_t(const std::string& null_text)
        : text(null_text.c_str()), size(std::strlen(null_text.c_str())) {}
    null_text_t(const char* text_, std::size_t size_) : text(text_), size(size_) {}

    // Whether the null text stands at `it`; `after` is then just behind it.
    bool at(text_iterator it, text_iterator end, text_iterator& after) const {
        // Heights are mostly numbers: the first byte settles most cases
        // without a call.
        if (size == 0 || static_cast<std::size_t>(end - it) < size || *it != *text ||
            std::memcmp(it + 1, text + 1, size - 1) != 0)
            return false;
        after = it + size;
        return true;
    }
};

// A real. With `paren`, a real written nan(...) sets it: such a text may
// hold any byte up to its parenthesis, braces, quotes and comment marks
// included. Only the rare shapes that common_real leaves can be one.
[[gnu::always_inline]] inline bool real_field(text_iterator& it, text_iterator end, double& value,
                                              bool* paren = nullptr) {
    text_iterator next = common_real(it, end, value);
    if (next == nullptr) {
        next = scan_real(it, end);
        if (next == it)
            return false;
        value = convert_real(it, next);
        if (paren != nullptr && std::memchr(it, '(', static_cast<std::size_t>(next - it)))
            *paren = true;
    }
    it = next;
    return true;
}

// A height that may be missing, by the end rule: the null text followed by
// one white-space character, a comment (taken with it) or the end.
// With `BraceEnds`, a closing brace behind the null text counts as the end:
// the loop then reads inside a block whose end is not yet known, where the
// first brace it meets can only be the block's own.
template <bool BraceEnds = false>
[[gnu::always_inline]] inline bool end_rule_height(text_iterator& it, text_iterator end,
                                                   const null_text_t& null,
                                                   boost::optional<double>& z,
                                                   bool* paren = nullptr) {
    text_iterator after;
    if (null.at(it, end, after)) {
        if (after == end || (BraceEnds && *after == '}')) {
            it = after;
            return true;
        }
        if (is_white(*after)) {
            it = after + 1;
            return true;
        }
        if (at_comment(after, end)) {
            it = pass_comment(after, end);
            return true;
        }
    }
    double value;
    if (!real_field(it, end, value, paren))
        return false;
    z = value;
    return true;
}

// A height that may be missing, by the look-ahead rule: the null text
// followed by neither a digit nor a full stop; nothing behind it is taken.
[[gnu::always_inline]] inline bool look_ahead_height(text_iterator& it, text_iterator end,
                                                     const null_text_t& null,
                                                     boost::optional<double>& z) {
    text_iterator after;
    if (null.at(it, end, after) && (after == end || !(is_digit(*after) || *after == '.'))) {
        it = after;
        return true;
    }
    double value;
    if (!real_field(it, end, value))
        return false;
    z = value;
    return true;
}

// The rest of a word after its first byte, without regard to the case of
// its letters (`rest` is in lower case).
inline bool rest_of_word(text_iterator it, text_iterator end, const char* rest, std::size_t n) {
    if (static_cast<std::size_t>(end - it) < n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        const char w = rest[i];
        const char c = it[i];
        if (c != w && !(w >= 'a' && w <= 'z' && c == w - 'a' + 'A'))
            return false;
    }
    return true;
}

inline bool word_no_case(text_iterator& it, text_iterator end, const char* word, std::size_t n) {
    if (!rest_of_word(it, end, word, n))
        return false;
    it += n;
    return true;
}

// A boolean word: true, t, yes, y, 1 give 1; false, f, no, n, 0 give 0;
// without regard to case, the longer word first.
[[gnu::always_inline]] inline bool bool_word(text_iterator& it, text_iterator end,
                                             std::int16_t& flag) {
    if (it == end)
        return false;
    std::size_t n = 1;
    switch (*it) {
    case 't':
    case 'T':
        flag = 1;
        n = rest_of_word(it + 1, end, "rue", 3) ? 4 : 1;
        break;
    case 'y':
    case 'Y':
        flag = 1;
        n = rest_of_word(it + 1, end, "es", 2) ? 3 : 1;
        break;
    case '1':
        flag = 1;
        break;
    case 'f':
    case 'F':
        flag = 0;
        n = rest_of_word(it + 1, end, "alse", 4) ? 5 : 1;
        break;
    case 'n':
    case 'N':
        flag = 0;
        n = rest_of_word(it + 1, end, "o", 1) ? 2 : 1;
        break;
    case '0':
        flag = 0;
        break;
    default:
        return false;
    }
    it += n;
    return true;
}

// The separators before a record. Near the end, where sixteen bytes cannot
// be looked at together, the white bytes before a brace are taken one by one
// here; a comment goes the general way.
[[gnu::always_inline]] inline text_iterator separators_before_record(text_iterator it,
                                                                     text_iterator end) {
    if (end - it >= 16)
        return skip_separators(it, end);
    while (it != end && is_white(*it))
        ++it;
    return it != end && *it == '/' ? skip_separators(it, end) : it;
}

// The loop of every list: separators, then one record read by
// `read(it, end, record)` into a fresh record, appended when whole.
// `room_end()` gives where the block closes, or near it, for planning the
// room; it is asked only when the list must grow, which a list of one
// record with room for one never does.
template <class List, class RoomEnd, class Read>
[[gnu::always_inline]] inline text_iterator record_loop(text_iterator it, text_iterator end,
                                                        RoomEnd&& room_end, List& list,
                                                        Read&& read) {
    const text_iterator begin = it;
    const std::size_t start = list.size();
    // Planned for its block when the list first grows.
    room_planner room(begin, begin);
    bool planned = false;
    for (;;) {
        it = separators_before_record(it, end);
        // No record starts with a closing brace: the end of most blocks is
        // known here without trying to read a number there.
        if (it == end || *it == '}')
            return it;
        const text_iterator record = it;
        typename List::value_type r{};
        if (!read(it, end, r))
            return record;
        if (list.size() == list.capacity()) {
            if (!planned) {
                room = room_planner::for_block(begin, room_end(), start);
                planned = true;
            }
            room.grow(list, it);
        }
        list.push_back(std::move(r));
    }
}

template <class List, class Read>
[[gnu::always_inline]] inline text_iterator record_loop(text_iterator it, text_iterator end,
                                                        List& list, Read&& read) {
    return record_loop(
        it, end, [end] { return end; }, list, std::forward<Read>(read));
}

} // namespace

text_iterator scan_data_2d(text_iterator pos, text_iterator end, std::vector<point_2d_t>& list) {
    return record_loop(pos, end, list, [](text_iterator& it, text_iterator e, point_2d_t& p) {
        return real_field(it, e, p.x) && blanks(it, e) && real_field(it, e, p.y);
    });
}

namespace {
// `paren`, when given, is set when a real written nan(...) was passed.
template <bool BraceEnds, class RoomEnd>
[[gnu::always_inline]] inline text_iterator scan_3d(text_iterator pos, text_iterator end, RoomEnd&& room_end,
                      point_3d_list_t& list, const null_text_t& null, bool* paren = nullptr) {
    if (null.size == 0) {
        return record_loop(pos, end, room_end, list,
                           [paren](text_iterator& it, text_iterator e, point_3d_t& p) {
                               double z;
                               if (!(real_field(it, e, p.x, paren) && blanks(it, e) &&
                                     real_field(it, e, p.y, paren) && blanks(it, e) &&
                                     real_field(it, e, z, paren)))
                                   return false;
                               p.z = z;
                               return true;
                           });
    }
    return record_loop(pos, end, room_end, list,
                       [&null, paren](text_iterator& it, text_iterator e, point_3d_t& p) {
                           return real_field(it, e, p.x, paren) && blanks(it, e) &&
                                  real_field(it, e, p.y, paren) && blanks(it, e) &&
                                  end_rule_height<BraceEnds>(it, e, null, p.z, paren);
                       });
}

// The bytes that the block search heeds, flagged 1 by value, and NUL 2.
constexpr unsigned char k_block_byte = 1, k_nul_byte = 2;
constexpr std::array<unsigned char, 256> k_null_text_bytes = [] {
    std::array<unsigned char, 256> flags{};
    for (const unsigned char c : {'{', '}', '"', '/', '\\'})
        flags[c] = k_block_byte;
    flags[0] = k_nul_byte;
    return flags;
}();

// Whether a null text holds none of the bytes that the block search heeds
// (behind a NUL too), and its length as the records compare it, up to the
// first NUL. Asked once a block: one look-up a byte, with no branch and no
// call for a text without NUL.
bool plain_for_blocks(const std::string& text, std::size_t& compared) {
    unsigned flags = 0;
    for (const char c : text)
        flags |= k_null_text_bytes[static_cast<unsigned char>(c)];
    compared = (flags & k_nul_byte) != 0 ? std::strlen(text.c_str()) : text.size();
    return (flags & k_block_byte) == 0;
}
} // namespace

text_iterator scan_data_3d(text_iterator pos, text_iterator end, point_3d_list_t& list,
                           const std::string& null_text) {
    return scan_3d<false>(
        pos, end, [end] { return end; }, list, null_text_t(null_text));
}

bool read_data_3d_block(text_iterator& pos, text_iterator end, point_3d_list_t* list,
                        const std::string& null_text) {
    if (list == nullptr || pos > end)
        return false;
    const auto searched_first = [&] {
        return read_block(pos, end, list, true,
                          [&](text_iterator b, text_iterator e, point_3d_list_t& l) {
                              return scan_data_3d(b, e, l, null_text);
                          });
    };
    // A null text with a brace, quote, backslash or slash could hide the
    // block's end from the loop: such blocks are searched first.
    std::size_t null_size = 0;
    if (!plain_for_blocks(null_text, null_size))
        return searched_first();
    text_iterator open = pos;
    while (open != end && at_comment(open, end))
        open = pass_comment(open, end);
    if (open == end || *open != '{')
        return false;
    // The records are read up to the first byte that is no part of them.
    // Until there the loop has passed only numbers, the null text, blanks
    // and comments, so that byte is the closing brace or the search for it
    // goes on from there; a nan(...) aside, which is seen to below.
    const text_iterator begin = skip_separators(open + 1, end);
    // An enclosing block's search may already know where this one closes;
    // looked up only when the room for the list or the end is not plain.
    bool looked_up = false;
    text_iterator known = nullptr;
    const auto known_close = [&] {
        if (!looked_up) {
            known = known_block_close(open, end);
            looked_up = true;
        }
        return known;
    };
    const auto room_end = [&] {
        const void* brace = known_close()
                                ? known
                                : std::memchr(begin, '}', static_cast<std::size_t>(end - begin));
        return brace ? static_cast<text_iterator>(brace) : end;
    };
    const std::size_t had = list->size();
    bool paren = false;
    const text_iterator stop =
        scan_3d<true>(begin, end, room_end, *list, null_text_t(null_text.c_str(), null_size),
                      &paren);
    // A real written nan(...) may hold the block's own brace, so a block
    // whose records passed one is read again after the search.
    if (paren) {
        list->resize(had);
        return searched_first();
    }
    // A brace where the records stop is the block's close: only reals, the
    // null text, blanks and comments come before it, which the search
    // passes alike, so what it knows is that same brace.
    const text_iterator close = stop != end && *stop == '}' ? stop
                                : known_close() && stop <= known ? known
                                                                 : find_block_end(stop, end);
    if (close == nullptr) {
        // An unclosed block reads nothing.
        list->resize(had);
        return false;
    }
    if (stop != close)
        note_cut_list(stop, close, tk_other, list->size() - had);
    pos = close + 1;
    return true;
}

text_iterator scan_data_4d(text_iterator pos, text_iterator end, std::vector<point_4d_t>& list,
                           const std::string& null_text) {
    const null_text_t null(null_text);
    return record_loop(pos, end, list, [&null](text_iterator& it, text_iterator e, point_4d_t& p) {
        if (!(real_field(it, e, p.x) && blanks(it, e) && real_field(it, e, p.y) &&
              blanks(it, e) && look_ahead_height(it, e, null, p.z)))
            return false;
        it = pass_blanks(it, e);
        if (it == e || *it != '"')
            return false;
        const void* close = std::memchr(it + 1, '"', static_cast<std::size_t>(e - it - 1));
        if (close == nullptr)
            return false;
        const text_iterator quote = static_cast<text_iterator>(close);
        p.text.assign(it + 1, quote);
        it = quote + 1;
        return true;
    });
}

text_iterator scan_polyline_data(text_iterator pos, text_iterator end,
                                 std::vector<polyline_vertex_t>& list,
                                 const std::string& null_text) {
    const null_text_t null(null_text);
    return record_loop(pos, end, list,
                       [&null](text_iterator& it, text_iterator e, polyline_vertex_t& v) {
                           return real_field(it, e, v.x) && blanks(it, e) &&
                                  real_field(it, e, v.y) && blanks(it, e) &&
                                  look_ahead_height(it, e, null, v.z) && blanks(it, e) &&
                                  real_field(it, e, v.radius) && blanks(it, e) &&
                                  bool_word(it, e, v.major);
                       });
}

text_iterator scan_radius_data(text_iterator pos, text_iterator end, std::vector<double>& list) {
    return record_loop(pos, end, list, [](text_iterator& it, text_iterator e, double& radius) {
        return real_field(it, e, radius);
    });
}

text_iterator scan_major_data(text_iterator pos, text_iterator end,
                              std::vector<std::int16_t>& list) {
    return record_loop(pos, end, list, [](text_iterator& it, text_iterator e, std::int16_t& flag) {
        return bool_word(it, e, flag);
    });
}

namespace {
// " spil1 v" and the like, taken whole or not at all.
inline void spiral_group(text_iterator& it, text_iterator end, const char* word,
                         boost::optional<double>& out) {
    text_iterator g = it;
    double value;
    if (blanks(g, end) && word_no_case(g, end, word, 5) && blanks(g, end) &&
        real_field(g, end, value)) {
        out = value;
        it = g;
    }
}
} // namespace

text_iterator scan_hipdata(text_iterator pos, text_iterator end, std::vector<hip_t>& list) {
    return record_loop(pos, end, list, [](text_iterator& it, text_iterator e, hip_t& h) {
        if (!(real_field(it, e, h.x) && blanks(it, e) && real_field(it, e, h.y) &&
              blanks(it, e) && real_field(it, e, h.radius)))
            return false;
        spiral_group(it, e, "spil1", h.spil1);
        spiral_group(it, e, "spil2", h.spil2);
        return true;
    });
}

text_iterator scan_vipdata(text_iterator pos, text_iterator end, std::vector<vip_t>& list) {
    return record_loop(pos, end, list, [](text_iterator& it, text_iterator e, vip_t& v) {
        if (!(real_field(it, e, v.chainage) && blanks(it, e) && real_field(it, e, v.height) &&
              blanks(it, e) && real_field(it, e, v.value)))
            return false;
        it = pass_blanks(it, e);
        if (word_no_case(it, e, "parabola", 8))
            v.type = 0;
        else if (word_no_case(it, e, "circle", 6))
            v.type = 1;
        return true;
    });
}

} // namespace brv::ie::string_records
