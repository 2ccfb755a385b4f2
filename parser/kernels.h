// The fast kernels of the scanners: each search or move over the text is a
// small named function, with its byte-wise twin beside it, so the readers
// never spell a vector instruction. The sixteen-byte forms stand behind the
// one test for SSE2 below; the classes they test are those of the class
// table (characters.h), built from the same byte runs, and the tests hold
// every kernel to its twin.
#pragma once

#include "parser/characters.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace brv::ie::text_scan {

// ---------------------------------------------------------------------------
// The byte-wise twins, and what both forms share.

// How many of the 16 bytes at `p` are white, counted from the first.
inline unsigned white_prefix16_bytewise(const char* p) {
    unsigned n = 0;
    while (n < 16 && is_white(p[n]))
        ++n;
    return n;
}

// The next brace, slash, double quote or backslash at or after `it`, or the
// end.
inline text_iterator next_special_bytewise(text_iterator it, text_iterator end) {
    while (it != end && *it != '{' && *it != '}' && *it != '/' && *it != '"' && *it != '\\')
        ++it;
    return it;
}

// The braces, slashes, double quotes and backslashes among the 64 bytes at
// `p`, one bit a byte.
inline std::uint64_t special_bits64_bytewise(const char* p) {
    std::uint64_t bits = 0;
    for (unsigned i = 0; i < 64; ++i) {
        const char c = p[i];
        bits |= std::uint64_t(c == '{' || c == '}' || c == '/' || c == '"' || c == '\\') << i;
    }
    return bits;
}

// The masks of a window of 64 bytes, one bit a byte: the bytes of
// special_bits64, the double quotes, and the bytes that break a quoted
// stretch read from the quotes alone (backslashes, LF and CR).
struct window_masks_t {
    std::uint64_t special;
    std::uint64_t quotes;
    std::uint64_t breaks;
};

inline window_masks_t window_masks64_bytewise(const char* p) {
    window_masks_t m{special_bits64_bytewise(p), 0, 0};
    for (unsigned i = 0; i < 64; ++i) {
        const char c = p[i];
        m.quotes |= std::uint64_t(c == '"') << i;
        m.breaks |= std::uint64_t(c == '\\' || c == '\n' || c == '\r') << i;
    }
    return m;
}

// Each bit the parity of the bits at and below it: set from an opening quote
// up to the byte before the quote that closes it.
inline std::uint64_t prefix_xor64_bytewise(std::uint64_t bits) {
    std::uint64_t out = 0;
    bool odd = false;
    for (unsigned i = 0; i < 64; ++i) {
        odd ^= ((bits >> i) & 1u) != 0;
        out |= std::uint64_t(odd) << i;
    }
    return out;
}

// A backslash that escapes the quote or backslash after it.
inline bool escapes(text_iterator backslash, text_iterator end) {
    return end - backslash >= 2 && (backslash[1] == '"' || backslash[1] == '\\');
}

// The position after the backslash at `backslash`, with the quote or
// backslash it escapes.
inline text_iterator escape_end(text_iterator backslash, text_iterator end) {
    return backslash + (escapes(backslash, end) ? 2 : 1);
}

// The quoted value opening at `quote`, as the lexer reads it: up to the next
// double quote on the same line, `\"` and `\\` passed as one character. The
// position after the closing quote, or just after `quote` when none closes
// it before the line end or `end`.
// The same search going on from `it`, inside the value.
inline text_iterator quoted_end_from(text_iterator quote, text_iterator it, text_iterator end) {
    while (it != end) {
        const char c = *it;
        if (c == '"')
            return it + 1;
        if (c == '\n' || c == '\r')
            break;
        it += (c == '\\' && escapes(it, end)) ? 2 : 1;
    }
    return quote + 1;
}

inline text_iterator quoted_end_bytewise(text_iterator quote, text_iterator end) {
    return quoted_end_from(quote, quote + 1, end);
}

// The line ends (LF and CR) among the 16 bytes at `p`, one bit a byte.
inline unsigned line_ends16_bytewise(const char* p) {
    unsigned bits = 0;
    for (unsigned i = 0; i < 16; ++i)
        bits |= unsigned(p[i] == '\n' || p[i] == '\r') << i;
    return bits;
}

// The end of the "//" comment at `it`, as pass_comment gives it.
inline text_iterator comment_end_bytewise(text_iterator it, text_iterator end) {
    return pass_comment(it, end);
}

// The bytes of a value without escapes from `it`: word bytes but the
// backslash and, inside quotes, blanks. The first other byte, or `end`.
inline text_iterator plain_run_bytewise(text_iterator it, text_iterator end, bool quoted) {
    while (it != end && ((quoted && *it == ' ') || (is_word_byte(*it) && *it != '\\')))
        ++it;
    return it;
}

// A word of a keyword's letters at the start of 16 readable bytes: its
// length (16 when it fills them), whether it holds a letter or digit, its
// bytes folded to small letters and zero-padded as two 64-bit words in memory
// order, where the white bytes after it end (16 when they fill the rest), and
// whether they end within the sixteen at a byte other than a slash (so that
// no comment can follow), all from the one load. Keyword letters are A-Z,
// a-z, 0-9 and '_'.
struct word16_t {
    unsigned length = 0;
    unsigned white_end = 0;
    bool alnum = false;
    bool clean_end = false;
    std::uint64_t lo = 0, hi = 0;
};

inline bool is_keyword_byte(char c) {
    return is_letter_or_digit(c) || c == '_';
}

// Where the white bytes from `from` (at most 16) among 16 readable bytes end:
// 16 when they fill the rest.
inline unsigned white_end16_bytewise(const char* p, unsigned from) {
    while (from < 16 && is_white(p[from]))
        ++from;
    return from;
}

inline word16_t word16_bytewise(const char* p) {
    word16_t w;
    char folded[16] = {};
    while (w.length < 16 && is_keyword_byte(p[w.length])) {
        folded[w.length] = fold_case(p[w.length]);
        w.alnum = w.alnum || p[w.length] != '_';
        ++w.length;
    }
    std::memcpy(&w.lo, folded, 8);
    std::memcpy(&w.hi, folded + 8, 8);
    w.white_end = white_end16_bytewise(p, w.length);
    w.clean_end = w.white_end < 16 && p[w.white_end] != '/';
    return w;
}

// The bytes before the first white one among 16 readable bytes, for the
// keyword reader's first try: where that white byte stands (16 for none),
// where the white bytes from it end and whether they end clean (as in
// word16_t), and the bytes before it as they stand, zero-padded, as two
// 64-bit words in memory order. Only white space and the slash are classed:
// the reader checks the bytes against the keyword it looks up.
struct span16_t {
    unsigned length = 0;
    unsigned white_end = 0;
    bool clean_end = false;
    std::uint64_t lo = 0, hi = 0;
};

inline span16_t white_span16_bytewise(const char* p) {
    span16_t s;
    char kept[16] = {};
    while (s.length < 16 && !is_white(p[s.length])) {
        kept[s.length] = p[s.length];
        ++s.length;
    }
    std::memcpy(&s.lo, kept, 8);
    std::memcpy(&s.hi, kept + 8, 8);
    s.white_end = white_end16_bytewise(p, s.length);
    s.clean_end = s.white_end < 16 && p[s.white_end] != '/';
    return s;
}

// The records a list holds: the lines that start after a line end in
// [pos, end) and hold more than blanks, tabs and CRs before `end`; false once
// there are more than `bound`.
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

// ASCII passed over from `p` eight bytes at a time: `p` ends at or before the
// first byte of 0x80 and above, at most seven bytes before `stop`.
inline void pass_ascii_bytewise(const unsigned char*& p, const unsigned char* stop) {
    constexpr std::uint64_t high_bits = 0x8080808080808080ull;
    while (stop - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        if ((word & high_bits) != 0)
            return;
        p += 8;
    }
}

// The digits and the blanks of a window of bytes, one bit a byte; every bit
// past the window is set in `other` and `nonblank`.
struct window_classes {
    std::uint64_t other;    // not a digit
    std::uint64_t nonblank; // not a blank
};

// The same for the 48 bytes a point record is read from at once, with its
// dots, signs and exponent letters; past the window every byte counts as
// neither digit nor blank, and as no dot, sign or exponent letter.
struct point_window {
    std::uint64_t other;
    std::uint64_t nonblank;
    std::uint64_t dots;
    std::uint64_t signs;
    std::uint64_t minus;
    std::uint64_t exponents;
};

inline window_classes classify_window32_bytewise(const char* p) {
    std::uint64_t digits = 0, blank = 0;
    for (unsigned i = 0; i < 32; ++i) {
        digits |= std::uint64_t(is_digit(p[i])) << i;
        blank |= std::uint64_t(p[i] == ' ') << i;
    }
    return {~digits, ~blank};
}

inline point_window classify_point_window_bytewise(const char* p) {
    point_window w{0, 0, 0, 0, 0, 0};
    std::uint64_t digits = 0, blank = 0;
    for (unsigned i = 0; i < 48; ++i) {
        const char c = p[i];
        digits |= std::uint64_t(is_digit(c)) << i;
        blank |= std::uint64_t(c == ' ') << i;
        w.dots |= std::uint64_t(c == '.') << i;
        w.minus |= std::uint64_t(c == '-') << i;
        w.signs |= std::uint64_t(c == '-' || c == '+') << i;
        w.exponents |= std::uint64_t(c == 'e' || c == 'E') << i;
    }
    w.other = ~digits;
    w.nonblank = ~blank;
    return w;
}

// The length of the run that starts at bit `from` and ends at the next set
// bit of `stops`.
inline unsigned run_length(std::uint64_t stops, unsigned from) {
    return static_cast<unsigned>(__builtin_ctzll(stops >> from));
}

} // namespace brv::ie::text_scan

#if defined(__SSE2__)
#include <emmintrin.h>

namespace brv::ie::text_scan {

namespace sse2 {
// How many of 16 bytes come before the first one whose flag byte is set.
inline unsigned leading_unflagged(__m128i flags) {
    // Bit 16 stands for the byte after the sixteen: no test for an empty mask.
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(flags));
    return static_cast<unsigned>(__builtin_ctz(mask | 0x10000u));
}

// The bytes of a run of the class table, among 16.
// The run moved to the bottom of the signed bytes, so that one signed
// comparison tests both of its bounds.
inline __m128i in_run(__m128i v, byte_run run) {
    const __m128i shifted = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(0x80 - run.first)));
    return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + run.count)));
}

inline __m128i bytes_of(__m128i v, char c) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(c));
}

inline std::uint64_t bits_of(__m128i flags) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(flags));
}

// The white-space bytes among 16 (the class cc_white).
inline __m128i white_bytes(__m128i v) {
    return _mm_or_si128(in_run(v, k_control_white_run), bytes_of(v, ' '));
}

inline __m128i load(const void* p) {
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

// The set bits of `x`, without the library call that the builtin is on
// processors the build does not assume a popcnt instruction for.
inline std::size_t ones(std::uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555ull;
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<std::size_t>((x * 0x0101010101010101ull) >> 56);
}
} // namespace sse2

inline unsigned white_prefix16(const char* p) {
    // The bits from 16 up are set in the complement: the count stops at 16.
    const unsigned white =
        static_cast<unsigned>(_mm_movemask_epi8(sse2::white_bytes(sse2::load(p))));
    return static_cast<unsigned>(__builtin_ctz(~white));
}

inline text_iterator next_special(text_iterator it, text_iterator end) {
    while (end - it >= 16) {
        const __m128i v = sse2::load(it);
        const __m128i braces = _mm_or_si128(sse2::bytes_of(v, '{'), sse2::bytes_of(v, '}'));
        const __m128i quoting = _mm_or_si128(sse2::bytes_of(v, '"'), sse2::bytes_of(v, '\\'));
        const __m128i hits = _mm_or_si128(_mm_or_si128(braces, quoting), sse2::bytes_of(v, '/'));
        const unsigned n = sse2::leading_unflagged(hits);
        if (n < 16)
            return it + n;
        it += 16;
    }
    return next_special_bytewise(it, end);
}

[[gnu::always_inline]] inline std::uint64_t special_bits64(const char* p) {
    const auto part = [p](unsigned at) __attribute__((always_inline)) {
        const __m128i v = sse2::load(p + at);
        const __m128i braces = _mm_or_si128(sse2::bytes_of(v, '{'), sse2::bytes_of(v, '}'));
        const __m128i quoting = _mm_or_si128(sse2::bytes_of(v, '"'), sse2::bytes_of(v, '\\'));
        return sse2::bits_of(_mm_or_si128(_mm_or_si128(braces, quoting), sse2::bytes_of(v, '/')));
    };
    // Written out: the four parts need no loop counter and no shift count.
    return part(0) | part(16) << 16 | (part(32) | part(48) << 16) << 32;
}

[[gnu::always_inline]] inline unsigned line_ends16(const char* p) {
    const __m128i v = sse2::load(p);
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(sse2::bytes_of(v, '\n'), sse2::bytes_of(v, '\r'))));
}

// Sixteen bytes at a time to the line end; the last few byte by byte.
inline text_iterator comment_end(text_iterator it, text_iterator end) {
    it += 2;
    while (end - it >= 16) {
        const unsigned ends = line_ends16(it);
        if (ends != 0) {
            it += __builtin_ctz(ends);
            return it + (*it == '\r' && end - it >= 2 && it[1] == '\n' ? 2 : 1);
        }
        it += 16;
    }
    // No line end among the bytes passed: the comment goes on from `it`.
    return pass_comment(it - 2, end);
}

[[gnu::always_inline]] inline text_iterator quoted_end(text_iterator quote, text_iterator end) {
    text_iterator it = quote + 1;
    // Sixteen bytes at a time to the next quote, backslash or line end.
    while (end - it >= 16) {
        const __m128i v = sse2::load(it);
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(sse2::bytes_of(v, '"'), sse2::bytes_of(v, '\\')),
                         _mm_or_si128(sse2::bytes_of(v, '\n'), sse2::bytes_of(v, '\r')));
        const unsigned n = sse2::leading_unflagged(hits);
        it += n;
        if (n == 16)
            continue;
        const char c = *it;
        if (c == '"')
            return it + 1;
        if (c == '\n' || c == '\r')
            return quote + 1;
        it += escapes(it, end) ? 2 : 1;
    }
    return quoted_end_from(quote, it, end);
}

[[gnu::always_inline]] inline text_iterator plain_run(text_iterator it, text_iterator end,
                                                      bool quoted) {
    // Word bytes but the backslash are the printable bytes but the double
    // quote and the backslash, and 0x80 and above: the run stops at the
    // bytes below the printable run (the blank, just below it, only outside
    // quotes), at the byte just above it (0x7F), at the double quote and at
    // the backslash. The bytes below are found with one unsigned minimum.
    static_assert(k_printable_run.first == ' ' + 1, "the blank just below the printable run");
    const char above = static_cast<char>(k_printable_run.first + k_printable_run.count);
    const __m128i low = _mm_set1_epi8(static_cast<char>(k_printable_run.first - (quoted ? 2 : 1)));
    while (end - it >= 16) {
        const __m128i v = sse2::load(it);
        const __m128i below = _mm_cmpeq_epi8(_mm_min_epu8(v, low), v);
        const __m128i quoting = _mm_or_si128(sse2::bytes_of(v, '"'), sse2::bytes_of(v, '\\'));
        const __m128i marks = _mm_or_si128(quoting, sse2::bytes_of(v, above));
        const unsigned stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(below, marks)));
        if (stops != 0)
            return it + __builtin_ctz(stops);
        it += 16;
    }
    return plain_run_bytewise(it, end, quoted);
}

// The first `n` bytes of the sixteen at `k_first_bytes + 16 - n` are set.
alignas(16) inline constexpr unsigned char k_first_bytes[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

[[gnu::always_inline]] inline word16_t word16(const char* p) {
    const __m128i v = sse2::load(p);
    // A byte with the 0x20 bit set is a small letter exactly when it is a
    // letter of either case: one range test finds both.
    const __m128i letters = sse2::in_run(_mm_or_si128(v, _mm_set1_epi8(0x20)), k_lower_run);
    const __m128i alnum = _mm_or_si128(letters, sse2::in_run(v, k_digit_run));
    const unsigned alnum_mask = static_cast<unsigned>(_mm_movemask_epi8(alnum));
    const unsigned word_mask =
        alnum_mask | static_cast<unsigned>(_mm_movemask_epi8(sse2::bytes_of(v, '_')));
    const unsigned white_mask = static_cast<unsigned>(_mm_movemask_epi8(sse2::white_bytes(v)));
    word16_t w;
    // The bits from 16 up are set in the complements: both counts stop at 16.
    w.length = static_cast<unsigned>(__builtin_ctz(~word_mask));
    w.white_end = static_cast<unsigned>(__builtin_ctz(~white_mask & (~0u << w.length)));
    w.alnum = (alnum_mask & ((1u << w.length) - 1)) != 0;
    // Bit 16 stands for the byte after the sixteen: a white end of 16 is
    // not clean either.
    const unsigned slash_mask =
        static_cast<unsigned>(_mm_movemask_epi8(sse2::bytes_of(v, '/'))) | 0x10000u;
    w.clean_end = ((slash_mask >> w.white_end) & 1u) == 0;
    const __m128i keep = sse2::load(k_first_bytes + 16 - w.length);
    const __m128i folded =
        _mm_and_si128(_mm_or_si128(v, _mm_and_si128(letters, _mm_set1_epi8(0x20))), keep);
    alignas(16) std::uint64_t packed[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(packed), folded);
    w.lo = packed[0];
    w.hi = packed[1];
    return w;
}

[[gnu::always_inline]] inline span16_t white_span16(const char* p) {
    const __m128i v = sse2::load(p);
    const unsigned white = static_cast<unsigned>(_mm_movemask_epi8(sse2::white_bytes(v)));
    span16_t s;
    // Bit 16 stands for the byte after the sixteen, in the white mask for
    // the first count, in the complement for the second: both stop at 16.
    s.length = static_cast<unsigned>(__builtin_ctz(white | 0x10000u));
    s.white_end = static_cast<unsigned>(__builtin_ctz(~white & (~0u << s.length)));
    const unsigned slash_mask =
        static_cast<unsigned>(_mm_movemask_epi8(sse2::bytes_of(v, '/'))) | 0x10000u;
    s.clean_end = ((slash_mask >> s.white_end) & 1u) == 0;
    const __m128i kept = _mm_and_si128(v, sse2::load(k_first_bytes + 16 - s.length));
    alignas(16) std::uint64_t packed[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(packed), kept);
    s.lo = packed[0];
    s.hi = packed[1];
    return s;
}

[[gnu::always_inline]] inline unsigned white_end16(const char* p, unsigned from) {
    const unsigned after =
        ~static_cast<unsigned>(_mm_movemask_epi8(sse2::white_bytes(sse2::load(p)))) &
        (0xFFFFu << from) & 0xFFFFu;
    return after == 0 ? 16 : static_cast<unsigned>(__builtin_ctz(after));
}

// The count 64 bytes at a time. Per 64 bytes, three masks: line ends, indent
// (blank, tab, CR) and the rest. The bit after each line end, added to the
// indent mask, carries through the indent that follows and lands on the
// line's first other byte: a line counts when that byte is of the rest. What
// runs past a chunk's top bit goes on into the next.
inline bool count_record_lines_in_steps(text_iterator pos, text_iterator end, std::size_t bound,
                                        std::size_t& lines) {
    const auto masks = [](const char* p, std::uint64_t& ends, std::uint64_t& indent) {
        ends = indent = 0;
        for (int i = 0; i < 4; ++i) {
            const __m128i v = sse2::load(p + 16 * i);
            const __m128i in = _mm_or_si128(
                _mm_or_si128(sse2::bytes_of(v, ' '), sse2::bytes_of(v, '\t')),
                sse2::bytes_of(v, '\r'));
            ends |= sse2::bits_of(sse2::bytes_of(v, '\n')) << (16 * i);
            indent |= sse2::bits_of(in) << (16 * i);
        }
    };
    std::size_t count = 0;
    std::uint64_t carry = 0;
    for (text_iterator it = pos; it < end; it += 64) {
        const std::size_t n = static_cast<std::size_t>(end - it);
        std::uint64_t ends, indent;
        if (n >= 64) {
            masks(it, ends, indent);
        } else {
            char tail[64] = {};
            std::memcpy(tail, it, n);
            masks(tail, ends, indent);
        }
        const std::uint64_t inside = n >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << n) - 1;
        const std::uint64_t rest = ~(ends | indent) & inside;
        std::uint64_t landed;
        const bool over = __builtin_add_overflow(indent, (ends << 1) | carry, &landed);
        count += sse2::ones(landed & ~indent & rest);
        carry = (ends >> 63) | static_cast<std::uint64_t>(over);
        if (count > bound)
            return false;
    }
    lines = count;
    return true;
}

// Spans of 64 bytes and more go by masks; shorter ones line by line, where
// masks would cost more.
inline bool count_record_lines(text_iterator pos, text_iterator end, std::size_t bound,
                               std::size_t& lines) {
    if (end - pos >= 64)
        return count_record_lines_in_steps(pos, end, bound, lines);
    return count_record_lines_bytewise(pos, end, bound, lines);
}

// Four loads a round while they fit: a text of ASCII goes by with one test
// every 64 bytes; then sixteen at a time to the first high byte.
inline void pass_ascii(const unsigned char*& p, const unsigned char* stop) {
    while (stop - p >= 64) {
        const __m128i a = sse2::load(p);
        const __m128i b = sse2::load(p + 16);
        const __m128i c = sse2::load(p + 32);
        const __m128i d = sse2::load(p + 48);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0)
            break;
        p += 64;
    }
    while (stop - p >= 16) {
        const int high = _mm_movemask_epi8(sse2::load(p));
        if (high != 0) {
            p += __builtin_ctz(static_cast<unsigned>(high));
            return;
        }
        p += 16;
    }
}

[[gnu::always_inline]] inline window_classes classify_window32(const char* p) {
    const __m128i low = sse2::load(p);
    const __m128i high = sse2::load(p + 16);
    const auto digits = [](__m128i v) { return sse2::bits_of(sse2::in_run(v, k_digit_run)); };
    const auto blank = [](__m128i v) { return sse2::bits_of(sse2::bytes_of(v, ' ')); };
    return {~(digits(low) | digits(high) << 16), ~(blank(low) | blank(high) << 16)};
}

[[gnu::always_inline]] inline point_window classify_point_window(const char* p) {
    point_window w{0, 0, 0, 0, 0, 0};
    std::uint64_t digits = 0, blank = 0, plus = 0;
    for (unsigned part = 0; part < 3; ++part) {
        const __m128i v = sse2::load(p + 16 * part);
        const unsigned shift = 16 * part;
        digits |= sse2::bits_of(sse2::in_run(v, k_digit_run)) << shift;
        blank |= sse2::bits_of(sse2::bytes_of(v, ' ')) << shift;
        w.dots |= sse2::bits_of(sse2::bytes_of(v, '.')) << shift;
        w.minus |= sse2::bits_of(sse2::bytes_of(v, '-')) << shift;
        plus |= sse2::bits_of(sse2::bytes_of(v, '+')) << shift;
        w.exponents |=
            sse2::bits_of(_mm_or_si128(sse2::bytes_of(v, 'e'), sse2::bytes_of(v, 'E'))) << shift;
    }
    w.other = ~digits;
    w.nonblank = ~blank;
    w.signs = w.minus | plus;
    return w;
}

} // namespace brv::ie::text_scan

#else // no SSE2: every kernel is its twin

namespace brv::ie::text_scan {
inline unsigned white_prefix16(const char* p) {
    return white_prefix16_bytewise(p);
}
inline text_iterator next_special(text_iterator it, text_iterator end) {
    return next_special_bytewise(it, end);
}
inline std::uint64_t special_bits64(const char* p) {
    return special_bits64_bytewise(p);
}
inline unsigned line_ends16(const char* p) {
    return line_ends16_bytewise(p);
}
inline text_iterator comment_end(text_iterator it, text_iterator end) {
    return comment_end_bytewise(it, end);
}
inline text_iterator quoted_end(text_iterator quote, text_iterator end) {
    return quoted_end_bytewise(quote, end);
}
inline text_iterator plain_run(text_iterator it, text_iterator end, bool quoted) {
    return plain_run_bytewise(it, end, quoted);
}
inline word16_t word16(const char* p) {
    return word16_bytewise(p);
}
inline span16_t white_span16(const char* p) {
    return white_span16_bytewise(p);
}
inline unsigned white_end16(const char* p, unsigned from) {
    return white_end16_bytewise(p, from);
}
inline bool count_record_lines(text_iterator pos, text_iterator end, std::size_t bound,
                               std::size_t& lines) {
    return count_record_lines_bytewise(pos, end, bound, lines);
}
inline void pass_ascii(const unsigned char*& p, const unsigned char* stop) {
    pass_ascii_bytewise(p, stop);
}
inline window_classes classify_window32(const char* p) {
    return classify_window32_bytewise(p);
}
inline point_window classify_point_window(const char* p) {
    return classify_point_window_bytewise(p);
}
} // namespace brv::ie::text_scan

#endif

// The 32-byte forms, for processors that have them, though the build
// assumes only SSE2: each is compiled for AVX2 alone and called only from
// code compiled for it, once avx2_usable() has said yes.
#if defined(__GNUC__) && defined(__x86_64__) // the 64-bit conversions
#define BRV_IE_AVX2_KERNELS 1
#include <immintrin.h>

namespace brv::ie::text_scan {

// Whether the processor and the system run AVX2 code and the carry-less
// multiply: asked once.
inline bool avx2_usable() {
    static const bool usable = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0 &&
                                                          __builtin_cpu_supports("pclmul") != 0);
    return usable;
}

namespace avx2 {
// Each byte classed by two table look-ups, one by its high half and one by
// its low half: a class bit is set when both tables set it, and each bit
// stands for bytes of one high half only, so that no other byte gets it.
namespace window_class {
constexpr char quote = char(0x80), slash = 0x01, backslash = 0x02, brace = 0x04, line_end = 0x08;
constexpr char special = char(quote | slash | backslash | brace), breaks = backslash | line_end;
} // namespace window_class

[[gnu::target("avx2"), gnu::always_inline]] inline void window_masks32(const char* p,
                                                                       std::uint32_t& special,
                                                                       std::uint32_t& quotes,
                                                                       std::uint32_t& breaks) {
    using namespace window_class;
    // By high half: LF and CR (0x0_), the quote and slash (0x2_), the
    // backslash (0x5_), the braces (0x7_); by low half the same bytes.
    const __m256i by_high = _mm256_setr_epi8(
        line_end, 0, quote | slash, 0, 0, backslash, 0, brace, 0, 0, 0, 0, 0, 0, 0, 0, //
        line_end, 0, quote | slash, 0, 0, backslash, 0, brace, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i by_low = _mm256_setr_epi8(
        0, 0, quote, 0, 0, 0, 0, 0, 0, 0, line_end, brace, backslash, brace | line_end, 0, slash,
        0, 0, quote, 0, 0, 0, 0, 0, 0, 0, line_end, brace, backslash, brace | line_end, 0, slash);
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
    // A byte of 0x80 and above looks up nothing in the low table.
    const __m256i classes =
        _mm256_and_si256(_mm256_shuffle_epi8(by_high, high), _mm256_shuffle_epi8(by_low, v));
    // A byte with any of the bits of a set reaches the top bit when 0x7F is
    // added to those bits (the sum held at 0xFF).
    const __m256i top = _mm256_set1_epi8(0x7F);
    const __m256i specials =
        _mm256_adds_epu8(_mm256_and_si256(classes, _mm256_set1_epi8(window_class::special)), top);
    const __m256i breaking =
        _mm256_adds_epu8(_mm256_and_si256(classes, _mm256_set1_epi8(window_class::breaks)), top);
    quotes = static_cast<std::uint32_t>(_mm256_movemask_epi8(classes));
    special = static_cast<std::uint32_t>(_mm256_movemask_epi8(specials));
    breaks = static_cast<std::uint32_t>(_mm256_movemask_epi8(breaking));
}

// window_masks64 from two loads.
[[gnu::target("avx2"), gnu::always_inline]] inline window_masks_t window_masks64(const char* p) {
    std::uint32_t s0, q0, b0, s1, q1, b1;
    window_masks32(p, s0, q0, b0);
    window_masks32(p + 32, s1, q1, b1);
    return {s0 | std::uint64_t(s1) << 32, q0 | std::uint64_t(q1) << 32,
            b0 | std::uint64_t(b1) << 32};
}

// prefix_xor64 by one carry-less multiply with all ones.
[[gnu::target("avx2,pclmul"), gnu::always_inline]] inline std::uint64_t prefix_xor64(
    std::uint64_t bits) {
    const __m128i product = _mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(bits)),
                                                 _mm_set1_epi8(-1), 0);
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(product));
}
} // namespace avx2

} // namespace brv::ie::text_scan
#endif

namespace brv::ie::text_scan {

// White space and comments, as the skipper takes them.
[[gnu::always_inline]] inline text_iterator skip_separators(text_iterator it, text_iterator end) {
    // Often nothing stands to be skipped: no need to load sixteen bytes.
    if (it != end && !is_white(*it) && *it != '/')
        return it;
    while (it != end) {
        if (end - it >= 16) {
            const unsigned n = white_prefix16(it);
            it += n;
            if (n == 16)
                continue;
        }
        if (it != end && is_white(*it))
            ++it;
        else if (it != end && at_comment(it, end))
            it = pass_comment(it, end);
        else
            break;
    }
    return it;
}

} // namespace brv::ie::text_scan
