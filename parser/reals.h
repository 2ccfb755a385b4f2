// Reals and unsigned numbers: the syntax of a real as the readers accept it
// (scan_real) apart from its conversion to the correctly rounded double
// (convert_real), and the fast forms of the common shapes, a plain decimal of
// few digits and an unsigned decimal, that hot loops inline.
#pragma once

#include "parser/characters.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brv::ie {

// The syntax of a real as Qi's double_ accepts it with its default policies.
// Gives the end of the longest real at `pos`, or `pos` itself when none
// stands there.
text_iterator scan_real(text_iterator pos, text_iterator end);
// Converts a text that scan_real accepted whole into the correctly rounded
// double.
double convert_real(text_iterator begin, text_iterator end);

} // namespace brv::ie

namespace brv::ie::text_scan {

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

// The run of decimal digits at the start of the eight bytes at `p`: its
// length, and the eight bytes as digit values (each byte XOR '0'), which
// digits_of_run turns into the run's value.
[[gnu::always_inline]] inline unsigned digit_run_of(std::uint64_t raw, std::uint64_t& bytes) {
    bytes = raw ^ 0x3030303030303030ull;
    const std::uint64_t other =
        (bytes | (bytes + 0x7676767676767676ull)) & 0x8080808080808080ull;
    return other == 0 ? 8u : static_cast<unsigned>(__builtin_ctzll(other)) >> 3;
}
[[gnu::always_inline]] inline unsigned digit_run(const char* p, std::uint64_t& bytes) {
    std::uint64_t raw;
    std::memcpy(&raw, p, 8);
    return digit_run_of(raw, bytes);
}

// The bytes from `p` to `end`, fewer than eight, as eight bytes in memory
// order with zeros behind them (which are no digits), read from the eight
// bytes before `end`, which must be readable.
[[gnu::always_inline]] inline std::uint64_t tail_bytes(const char* p, const char* end) {
    std::uint64_t raw;
    std::memcpy(&raw, end - 8, 8);
    // Two shifts, so that no bytes at all shift everything out.
    return raw >> (8 * (7 - static_cast<unsigned>(end - p))) >> 8;
}

// The first `n` (0 to 7) digit values of digit_run moved to the top bytes,
// zeros in front: an eight-digit number of the run's value.
[[gnu::always_inline]] inline std::uint64_t aligned_run(std::uint64_t bytes, unsigned n) {
    // Two shifts, so that a run of none shifts everything out.
    return bytes << (8 * (7 - n)) << 8;
}

// The values of two aligned runs at once: the integer and the fraction of a
// real, each of up to seven digits.
[[gnu::always_inline]] inline void two_run_values(std::uint64_t a, std::uint64_t b,
                                                  std::uint32_t& va, std::uint32_t& vb) {
#if defined(__SSE2__)
    // Sixteen digits side by side: pairs, then fours, then eights, each step
    // one multiply-add over the lanes.
    const __m128i digits = _mm_set_epi64x(static_cast<long long>(b), static_cast<long long>(a));
    const __m128i pairs =
        _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(digits, _mm_set1_epi16(0x00FF)),
                                      _mm_set1_epi16(10)),
                      _mm_srli_epi16(digits, 8));
    const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));
    const __m128i eights =
        _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set1_epi32(0x00012710));
    va = static_cast<std::uint32_t>(_mm_cvtsi128_si32(eights));
    vb = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_epi64(eights, 32)));
#else
    const auto value = [](std::uint64_t v) {
        v = ((v & 0x0F0F0F0F0F0F0F0Full) * 2561) >> 8;
        v = ((v & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
        return static_cast<std::uint32_t>(((v & 0x0000FFFF0000FFFFull) * 42949672960001ull) >>
                                          32);
    };
    va = value(a);
    vb = value(b);
#endif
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
    // Each run of digits is read eight bytes at once: the integer where eight
    // bytes are readable from its start, the fraction from its start or, for
    // the last real of a block, from the eight bytes before the end.
    if (k_eight_at_once && end - it >= 8) {
        // Up to seven digits on either side of the dot: at most 14 digits,
        // exact in a double.
        std::uint64_t int_bytes = 0, frac_bytes = 0;
        const unsigned int_digits = digit_run(it, int_bytes);
        if (int_digits < 8) {
            text_iterator q = it + int_digits;
            if (*q != '.') {
                if (int_digits > 0 && *q != 'e' && *q != 'E') {
                    value = signed_value(negative,
                                         static_cast<double>(digits_value(it, int_digits)));
                    return q;
                }
            } else {
                ++q;
                std::uint64_t raw;
                if (end - q >= 8)
                    std::memcpy(&raw, q, 8);
                else
                    raw = tail_bytes(q, end);
                const unsigned frac_digits = digit_run_of(raw, frac_bytes);
                q += frac_digits;
                if (frac_digits < 8 && int_digits + frac_digits > 0 &&
                    (q == end || (*q != 'e' && *q != 'E'))) {
                    std::uint32_t whole = 0, fraction = 0;
                    two_run_values(aligned_run(int_bytes, int_digits),
                                   aligned_run(frac_bytes, frac_digits), whole, fraction);
                    const std::uint64_t mantissa =
                        std::uint64_t(whole) * k_integer_powers[frac_digits] + fraction;
                    value = signed_value(negative, static_cast<double>(mantissa) /
                                                       k_exact_powers[frac_digits]);
                    return q;
                }
            }
        }
    }
    // The rest, and reals that start within eight bytes of the end. A digit
    // is a byte whose distance from '0' is below ten, without the class
    // table: short numbers are read fastest this way.
    const auto digits = [&it, end](std::uint64_t& m) {
        for (; it != end; ++it) {
            const unsigned d = static_cast<unsigned char>(*it) - unsigned('0');
            if (d > 9)
                break;
            m = m * 10 + d;
        }
    };
    std::uint64_t mantissa = 0;
    const text_iterator int_begin = it;
    digits(mantissa);
    const std::ptrdiff_t int_digits = it - int_begin;
    std::ptrdiff_t frac_digits = 0;
    if (it != end && *it == '.') {
        const text_iterator frac_begin = ++it;
        digits(mantissa);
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
[[gnu::always_inline]] inline text_iterator any_real(text_iterator pos, text_iterator end,
                                                     double& value) {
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

} // namespace brv::ie::text_scan
