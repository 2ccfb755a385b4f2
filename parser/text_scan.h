// The fast pieces of the hand-written scanners, private to the library: the
// one table of character classes, white space and comments as the skipper
// takes them, the sixteen-byte searches, the block search that scan_block
// runs, reals and unsigned decimals of the common shapes, and the room
// planning of growing record lists. Hot loops inline them, so they are
// defined here.
#pragma once

#include "parser/common.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brv::ie::text_scan {

// ---------------------------------------------------------------------------
// Character classes. The Qi character sets of the lexical grammars are built
// on this table too, so a class is written down once.

enum char_class : std::uint8_t {
    cc_digit = 1,           // 0-9
    cc_letter_or_digit = 2, // a-z, A-Z, 0-9
    cc_white = 4,           // blank, tab, LF, VT, FF, CR
    // One byte of a bare word: a letter or digit, one of the marks
    // @#$%&~<>[]{}()!?.,:;=+*/_|^'`-, a backslash, or any byte of 0x80 and
    // above (the letters and marks of the 8-bit code page).
    cc_word = 8,
};

struct char_class_table {
    std::uint8_t bits[256];
};

constexpr char_class_table make_char_classes() {
    char_class_table t{};
    for (int c = '0'; c <= '9'; ++c)
        t.bits[c] |= cc_digit | cc_letter_or_digit | cc_word;
    for (int c = 'a'; c <= 'z'; ++c)
        t.bits[c] |= cc_letter_or_digit | cc_word;
    for (int c = 'A'; c <= 'Z'; ++c)
        t.bits[c] |= cc_letter_or_digit | cc_word;
    for (int c = '\t'; c <= '\r'; ++c)
        t.bits[c] |= cc_white;
    t.bits[static_cast<unsigned char>(' ')] |= cc_white;
    const char marks[] = "@#$%&~<>[]{}()!?.,:;=+*/_|^'`-\\";
    for (const char* m = marks; *m; ++m)
        t.bits[static_cast<unsigned char>(*m)] |= cc_word;
    for (int c = 0x80; c <= 0xFF; ++c)
        t.bits[c] |= cc_word;
    return t;
}

inline constexpr char_class_table char_classes = make_char_classes();

constexpr bool has_class(char c, std::uint8_t classes) {
    return (char_classes.bits[static_cast<unsigned char>(c)] & classes) != 0;
}
constexpr bool is_digit(char c) {
    return has_class(c, cc_digit);
}
constexpr bool is_white(char c) {
    return has_class(c, cc_white);
}
constexpr bool is_letter_or_digit(char c) {
    return has_class(c, cc_letter_or_digit);
}
constexpr bool is_word_byte(char c) {
    return has_class(c, cc_word);
}

// ---------------------------------------------------------------------------
// Comments and white space.

inline bool at_comment(text_iterator it, text_iterator end) {
    return *it == '/' && end - it >= 2 && it[1] == '/';
}

// The "//" comment at `it` with its line end (CR LF, CR or LF), or up to
// the end.
inline text_iterator pass_comment(text_iterator it, text_iterator end) {
    it += 2;
    while (it != end && *it != '\n' && *it != '\r')
        ++it;
    if (it != end && *it++ == '\r' && it != end && *it == '\n')
        ++it;
    return it;
}

#if defined(__SSE2__)
// How many of 16 bytes come before the first one whose flag byte is set.
inline unsigned leading_unflagged(__m128i flags) {
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(flags));
    return mask == 0 ? 16 : static_cast<unsigned>(__builtin_ctz(mask));
}

// The white-space bytes among 16 (the class cc_white): blank, or 9 to 13.
inline __m128i white_bytes(__m128i v) {
    const __m128i shifted = _mm_sub_epi8(v, _mm_set1_epi8('\t'));
    const __m128i in_range = _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(4)), shifted);
    return _mm_or_si128(in_range, _mm_cmpeq_epi8(v, _mm_set1_epi8(' ')));
}
#endif

// White space and comments, as the skipper takes them.
[[gnu::always_inline]] inline text_iterator skip_separators(text_iterator it, text_iterator end) {
    // Often nothing stands to be skipped: no need to load sixteen bytes.
    if (it != end && !is_white(*it) && *it != '/')
        return it;
    while (it != end) {
#if defined(__SSE2__)
        if (end - it >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(it));
            const unsigned n = leading_unflagged(_mm_xor_si128(white_bytes(v), _mm_set1_epi8(-1)));
            it += n;
            if (n == 16)
                continue;
        }
#endif
        if (it != end && is_white(*it))
            ++it;
        else if (it != end && at_comment(it, end))
            it = pass_comment(it, end);
        else
            break;
    }
    return it;
}

// One or more blanks (0x20 only), the separator of the fields of a record.
[[gnu::always_inline]] inline bool blanks(text_iterator& it, text_iterator end) {
    if (it == end || *it != ' ')
        return false;
    do
        ++it;
    while (it != end && *it == ' ');
    return true;
}

// Zero or more blanks.
[[gnu::always_inline]] inline text_iterator pass_blanks(text_iterator it, text_iterator end) {
    while (it != end && *it == ' ')
        ++it;
    return it;
}

// ---------------------------------------------------------------------------
// Blocks.

// The next brace, slash, double quote or backslash at or after `it`, or the
// end.
inline text_iterator next_special(text_iterator it, text_iterator end) {
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    while (end - it >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(it));
        const __m128i braces = _mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close));
        const __m128i quoting =
            _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash));
        const __m128i hits = _mm_or_si128(_mm_or_si128(braces, quoting), _mm_cmpeq_epi8(v, slash));
        const unsigned n = leading_unflagged(hits);
        if (n < 16)
            return it + n;
        it += 16;
    }
#endif
    while (it != end && *it != '{' && *it != '}' && *it != '/' && *it != '"' && *it != '\\')
        ++it;
    return it;
}

// The blocks directly inside a block, as its search met them: where each
// opens and closes. Only the first few are kept; a tin has three or four.
class inner_blocks {
public:
    void opened(text_iterator at) {
        if (count_ < k_kept)
            spans_[count_].open = at;
    }
    void closed(text_iterator at) {
        if (count_ < k_kept)
            spans_[count_++].close = at;
    }
    // The closing brace of the block that opens at `at`, or null.
    text_iterator close_of(text_iterator at) const {
        for (std::size_t i = 0; i < count_; ++i)
            if (spans_[i].open == at)
                return spans_[i].close;
        return nullptr;
    }

private:
    static constexpr std::size_t k_kept = 16;
    struct span_t {
        text_iterator open;
        text_iterator close;
    };
    span_t spans_[k_kept];
    std::size_t count_ = 0;
};

// Where the block that holds `it` closes, counting braces and passing over
// comments and quoted values, with the depth 1 at `it` and `it` inside
// neither a comment nor a quoted value; null when the range ends first. The
// blocks met directly inside go to `inner` when it is given.
text_iterator find_block_end(text_iterator it, text_iterator end, inner_blocks* inner = nullptr);

// The block that opens at `pos` (after comments): scan_block's search,
// sixteen bytes at a time.
bool find_block(text_iterator pos, text_iterator end, block_range& range,
                inner_blocks* inner = nullptr);

// Its byte-by-byte reference, find_block_bytewise, is in
// parser/reference/block_search.h.

// Counting a list's records, one a line as files are written: the lines
// that start after a line end in [pos, end) and hold more than blanks, tabs
// and CRs before `end`; false once there are more than `bound`.

// The count line by line: the reference the fast count is held to, and the
// count of short spans, where masks would cost more.
inline bool count_record_lines_bytewise(text_iterator pos, text_iterator end, std::size_t bound,
                                        std::size_t& lines) {
    std::size_t count = 0;
    text_iterator it = pos;
    for (;;) {
        const void* line_end = std::memchr(it, '\n', static_cast<std::size_t>(end - it));
        if (line_end == nullptr)
            break;
        it = static_cast<text_iterator>(line_end) + 1;
        while (it != end && (*it == ' ' || *it == '\t' || *it == '\r'))
            ++it;
        if (it == end)
            break;
        if (*it != '\n' && ++count > bound)
            return false;
    }
    lines = count;
    return true;
}

// The count 64 bytes at a time, for spans of 64 bytes and more (SSE2).
bool count_record_lines_in_steps(text_iterator pos, text_iterator end, std::size_t bound,
                                 std::size_t& lines);

// The count as the room planner takes it.
inline bool count_record_lines(text_iterator pos, text_iterator end, std::size_t bound,
                               std::size_t& lines) {
#if defined(__SSE2__)
    if (end - pos >= 64)
        return count_record_lines_in_steps(pos, end, bound, lines);
#endif
    return count_record_lines_bytewise(pos, end, bound, lines);
}

// ---------------------------------------------------------------------------
// Numbers.

// Powers of ten that a double holds exactly.
inline constexpr double k_exact_powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr std::uint64_t k_integer_powers[] = {1,      10,      100,      1000,     10000,
                                                     100000, 1000000, 10000000, 100000000};

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool k_eight_at_once = true;
#else
constexpr bool k_eight_at_once = false;
#endif

// The value of the `n` digits (1 to 8) at `p`, with eight bytes readable
// there: moved to the top bytes with zeros in front, an eight-digit number,
// joined pairwise.
[[gnu::always_inline]] inline std::uint32_t digits_value(const char* p, unsigned n) {
    std::uint64_t bytes;
    std::memcpy(&bytes, p, 8);
    std::uint64_t v = (bytes ^ 0x3030303030303030ull) << (8 * (8 - n));
    v = ((v & 0x0F0F0F0F0F0F0F0Full) * 2561) >> 8;
    v = ((v & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
    return static_cast<std::uint32_t>(((v & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32);
}

// The run of decimal digits at the start of the eight bytes at `p`: its
// length, and, when shorter than 8, its value.
[[gnu::always_inline]] inline unsigned eight_digits(const char* p, std::uint32_t& value) {
    std::uint64_t bytes;
    std::memcpy(&bytes, p, 8);
    // Digits become 0..9; any other byte is flagged in its top bit. A carry
    // out of a flagged byte only disturbs the bytes after it.
    const std::uint64_t t = bytes ^ 0x3030303030303030ull;
    const std::uint64_t other = (t | (t + 0x7676767676767676ull)) & 0x8080808080808080ull;
    if (other == 0)
        return 8;
    const unsigned n = static_cast<unsigned>(__builtin_ctzll(other)) >> 3;
    if (n != 0)
        value = digits_value(p, n);
    return n;
}

inline double signed_value(bool negative, double magnitude) {
    return negative ? -magnitude : magnitude;
}

// The common shape of a coordinate, a plain decimal of few digits, is read
// here; anything else (an exponent, nan, inf, a bare dot, many digits) gives
// null, for scan_real to decide. Up to 17 integer digits and 19 digits in
// all, double_ takes exactly the sign, the digits and the dot that stand
// there, without dropping excess digits, unless an exponent follows.
[[gnu::always_inline]] inline text_iterator common_real(text_iterator pos, text_iterator end,
                                                        double& value) {
    text_iterator it = pos;
    bool negative = false;
    if (it != end && (*it == '-' || *it == '+')) {
        negative = *it == '-';
        ++it;
    }
    if (k_eight_at_once && end - it >= 16) {
        // Up to seven digits on either side of the dot: at most 14 digits,
        // exact in a double.
        std::uint32_t whole = 0, fraction = 0;
        const unsigned int_digits = eight_digits(it, whole);
        if (int_digits < 8) {
            text_iterator q = it + int_digits;
            if (*q != '.') {
                if (int_digits > 0 && *q != 'e' && *q != 'E') {
                    value = signed_value(negative, static_cast<double>(whole));
                    return q;
                }
            } else {
                ++q;
                const unsigned frac_digits = eight_digits(q, fraction);
                q += frac_digits;
                if (frac_digits < 8 && int_digits + frac_digits > 0 && *q != 'e' && *q != 'E') {
                    const std::uint64_t mantissa = whole * k_integer_powers[frac_digits] + fraction;
                    value = signed_value(negative, static_cast<double>(mantissa) /
                                                       k_exact_powers[frac_digits]);
                    return q;
                }
            }
        }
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
        return nullptr;
    if (mantissa <= (std::uint64_t(1) << 53) && frac_digits <= 22) {
        // Both operands are exact, so the one rounding of the division gives
        // the correctly rounded value.
        value = signed_value(negative, static_cast<double>(mantissa) / k_exact_powers[frac_digits]);
    } else {
        value = convert_real(pos, it);
    }
    return it;
}

// Any real: the common shape here, the rest through scan_real. Gives the end
// of the real, or `pos` when none stands there (`value` then unchanged).
inline text_iterator any_real(text_iterator pos, text_iterator end, double& value) {
    const text_iterator common = common_real(pos, end, value);
    if (common != nullptr)
        return common;
    const text_iterator stop = scan_real(pos, end);
    if (stop != pos)
        value = convert_real(pos, stop);
    return stop;
}

// Decimal digits of an unsigned 32-bit number, no sign; more than fits fails.
[[gnu::always_inline]] inline text_iterator fast_u32(text_iterator pos, text_iterator end,
                                                     std::uint32_t& value) {
    if (k_eight_at_once && end - pos >= 8) {
        std::uint32_t v = 0;
        const unsigned n = eight_digits(pos, v);
        if (n < 8) {
            if (n > 0)
                value = v;
            return pos + n;
        }
    }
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

// ---------------------------------------------------------------------------
// Room for record lists.

// Room for a growing list, estimated from the bytes per record so far and
// the bytes left, so a large list is neither doubled past its size nor
// copied often. The growth stays below eight times the list, so a few
// records followed by other text do not reserve for that text.
class room_planner {
public:
    // For a list whose block end is not known: the bytes left are those up to
    // the first closing brace, looked for once the list is long.
    room_planner(text_iterator begin, text_iterator end, std::size_t start)
        : begin_(begin), end_(end), start_(start) {}
    // For a list whose block is known to close at `close`.
    room_planner(text_iterator begin, text_iterator close)
        : begin_(begin), end_(close), start_(0), hint_(close) {}

    // For the small lists of a string's block, which closes at or near
    // `close`: after the first record the lines left are counted, so a list
    // of one record holds room for one and one of forty records a line is
    // allocated once; other layouts are estimated from the second record on.
    static room_planner for_block(text_iterator begin, text_iterator close, std::size_t start) {
        room_planner room(begin, close);
        room.start_ = start;
        room.early_ = true;
        return room;
    }

    template <class List> void grow(List& list, text_iterator pos) {
        const std::size_t size = list.size();
        const std::size_t read = size - start_;
        std::size_t want;
        if (early_ && read < 64) {
            if (read <= 1 && record_lines(pos, size, want)) {
                // One record a line, as files are written: room for exactly
                // the lines left, so forty records hold forty, taken at once.
            } else if (read == 0) {
                want = size + 1;
            } else {
                want = size + estimate(read, pos) + 1;
                want = std::max(want, size + size / 8 + 1);
                want = std::min(want, 8 * size + 64);
            }
        } else if (read < 64) {
            want = size + std::max<std::size_t>(read, 16);
        } else {
            if (hint_ == nullptr) {
                const void* brace = std::memchr(pos, '}', static_cast<std::size_t>(end_ - pos));
                hint_ = brace ? static_cast<text_iterator>(brace) : end_;
            }
            want = size + estimate(read, pos) + 16;
            want = std::max(want, size + size / 8 + 16);
            want = std::min(want, 8 * size + 64);
        }
        list.reserve(want);
    }

private:
    // The lines left in the block that hold more than blanks, counted while
    // they stay under the growth's bound; true when they do, with `want` room
    // for them and for the record just read at `pos`.
    bool record_lines(text_iterator pos, std::size_t size, std::size_t& want) const {
        // The end may be only a guess at the block's end, which a comment
        // holding a brace can put before the records.
        if (pos > end_)
            return false;
        std::size_t lines = 0;
        if (!count_record_lines(pos, end_, 8 * size + 64, lines))
            return false;
        want = size + 1 + lines;
        return true;
    }

    // The records that the bytes left would hold at the size so far, with a
    // little to spare.
    std::size_t estimate(std::size_t read, text_iterator pos) const {
        const double per_record = static_cast<double>(pos - begin_) / static_cast<double>(read);
        const double left = hint_ > pos ? static_cast<double>(hint_ - pos) : 0.0;
        return static_cast<std::size_t>(left / per_record * 1.02);
    }

    text_iterator begin_;
    text_iterator end_;
    std::size_t start_;
    text_iterator hint_ = nullptr;
    bool early_ = false;
};

// A list that ended far short of what was reserved gives the room back.
template <class List> void trim_room(List& list) {
    if (list.capacity() > list.size() + list.size() / 4 + 64)
        list.shrink_to_fit();
}

} // namespace brv::ie::text_scan
