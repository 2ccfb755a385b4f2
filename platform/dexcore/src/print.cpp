#include "dexcore/dex_print.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dexcore {

using namespace brv::ie;

namespace {

// A code point that UTF-8 cannot hold becomes U+FFFD.
void append_utf8(std::string& out, const CBrvStringW& text) {
    for (const wchar_t* p = text.GetString(); *p; ++p) {
        auto c = static_cast<std::uint32_t>(*p);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

// The decimal digits of 0 to 99, two by two.
constexpr char k_digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The ten decimal digits of `digits` (below 10^10) as characters in
// memory order: the first eight in `head`, the last two in the low bytes of
// `tail` (its high bytes zero). The first eight are split into lanes of the
// word, halved twice over (4 + 4, then 2 + 2, then 1 + 1 digits), each step
// a multiplication by a reciprocal that is exact for the lane's range.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "digits are laid out as bytes of words");
inline void ten_digit_characters(std::uint64_t digits, std::uint64_t& head, std::uint32_t& tail) {
    const std::uint64_t first8 = digits / 100;
    const auto last2 = static_cast<std::uint32_t>(digits - first8 * 100);
    const auto eight = static_cast<std::uint32_t>(first8);
    const std::uint32_t upper4 = eight / 10000;
    // Lanes of 32 bits, each below 10^4: x / 100 is (x * 10486) >> 20.
    std::uint64_t v = upper4 | static_cast<std::uint64_t>(eight - upper4 * 10000) << 32;
    std::uint64_t q = ((v * 10486) >> 20) & 0x0000007F0000007Full;
    v = q | (v - q * 100) << 16;
    // Lanes of 16 bits, each below 100: x / 10 is (x * 103) >> 10.
    q = ((v * 103) >> 10) & 0x000F000F000F000Full;
    v = q | (v - q * 10) << 8;
    head = v | 0x3030303030303030ull;
    std::uint16_t pair;
    std::memcpy(&pair, k_digit_pairs + 2 * last2, 2);
    tail = pair;
}

// The precision conversion, for what the scaled digits cannot give. Out of
// line, as are the rarer layouts below, so that the common path saves no
// registers.
[[gnu::noinline]] char* precise_ten_digits(double v, char* out) {
    return std::to_chars(out, out + 64, v, std::chars_format::general, 10).ptr;
}

// The layouts other than the fixed one of a number of 1 or more (an
// exponent, or leading zeros) at `o`, out of its ten digits (10^9 to
// 10^10 - 1) without their trailing zeros; gives the end.
[[gnu::noinline]] char* other_layouts(std::uint64_t digits, int exponent, char* o) {
    int count = 10;
    while (count > 1 && digits % 10 == 0) {
        digits /= 10;
        --count;
    }
    char mantissa[10];
    for (int i = count - 1; i >= 0; --i) {
        mantissa[i] = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    if (exponent < -4 || exponent >= 10) {
        *o++ = mantissa[0];
        if (count > 1) {
            *o++ = '.';
            for (int i = 1; i < count; ++i)
                *o++ = mantissa[i];
        }
        *o++ = 'e';
        *o++ = exponent < 0 ? '-' : '+';
        const int e = exponent < 0 ? -exponent : exponent;
        if (e < 10)
            *o++ = '0';
        return std::to_chars(o, o + 8, e).ptr;
    }
    *o++ = '0';
    *o++ = '.';
    for (int i = -1; i > exponent; --i)
        *o++ = '0';
    for (int i = 0; i < count; ++i)
        *o++ = mantissa[i];
    return o;
}

// `v` with up to 10 significant digits, as printf's %.10g writes it, but
// never "-0", into `out` (room for 64); gives the end; any value. For the magnitudes
// that coordinates, heights and angles take, the 10 digits are the value
// scaled by an exact power of ten and rounded: the scaling is off by at most half a unit of its
// last place (under 1e-6 of the last digit), so unless the scaled value lies
// that near a rounding tie the digits are those of the exact value. The
// precision conversion, several times slower, is left for the rest.
[[gnu::noinline]] char* ten_digits_any(double v, char* out) {
    // 10^(i - 5), for the decimal exponents -5 to 15 (a literal is the
    // nearest double, as 1 / 10^k is).
    static const double k_powers[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,
                                      1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                      1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double magnitude = std::fabs(v);
    if (!(magnitude >= 1e-5 && magnitude < 1e15))
        return precise_ten_digits(v == 0.0 ? 0.0 : v, out);
    // The decimal exponent: 10^exponent <= magnitude < 10^(exponent + 1).
    // From the binary exponent e, floor(e log10 2) is the exponent or one
    // below it (no power of two in this range lies within rounding of a
    // power of ten but 1).
    std::uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int binary = static_cast<int>(bits >> 52) - 1023; // a normal number here
    int exponent = (binary * 78913) >> 18;
    if (magnitude >= k_powers[exponent + 6])
        ++exponent;
    const int shift = 9 - exponent;
    const double scaled =
        shift >= 0 ? magnitude * k_powers[shift + 5] : magnitude / k_powers[5 - shift];
    // scaled is positive and below 1e16 here: truncation is the floor, and
    // the signed conversions (one instruction each, where the unsigned ones
    // test for 2^63) hold it.
    const auto whole = static_cast<std::int64_t>(scaled);
    const double fraction = scaled - static_cast<double>(whole);
    if (fraction > 0.5 - 1e-4 && fraction < 0.5 + 1e-4)
        return precise_ten_digits(v, out);
    auto digits = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    if (digits < 1000000000ull || digits > 10000000000ull)
        return precise_ten_digits(v, out);
    if (digits == 10000000000ull) {
        digits = 1000000000ull;
        ++exponent;
    }
    char* o = out;
    if (v < 0)
        *o++ = '-';
    if (exponent >= 0 && exponent < 10) {
        // The fixed layout, the common one: all ten digits are made at once
        // as characters in two words, written out, and the fraction written
        // again one byte further on, after the point; its length is where
        // the trailing zeros begin. No loop, and no division but by
        // constants.
        std::uint64_t head;
        std::uint32_t tail;
        ten_digit_characters(digits, head, tail);
        // The significant digits: the last that is no '0', found from the
        // words, as the first digit is never 0.
        const std::uint64_t tail_zeros = tail ^ 0x3030u;
        const int significant = tail_zeros != 0
                                    ? 9 + (((tail_zeros & 0xFF00u) != 0) ? 1 : 0)
                                    : (71 - __builtin_clzll(head ^ 0x3030303030303030ull)) >> 3;
        const int before_point = exponent + 1;
        std::memcpy(o, &head, 8);
        std::memcpy(o + 8, &tail, 4);
        if (significant <= before_point)
            return o + before_point;
        // The digits after the point: bytes before_point and up of the ten,
        // moved down to byte 0.
        const unsigned __int128 all = head | static_cast<unsigned __int128>(tail) << 64;
        const unsigned __int128 after_point = all >> (8 * before_point);
        const auto low = static_cast<std::uint64_t>(after_point);
        const auto high = static_cast<std::uint16_t>(after_point >> 64);
        o[before_point] = '.';
        std::memcpy(o + before_point + 1, &low, 8);
        std::memcpy(o + before_point + 9, &high, 2);
        return o + significant + 1;
    }
    return other_layouts(digits, exponent, o);
}

#if defined(__SSE2__) && defined(__x86_64__) // the 64-bit conversions
// The eight decimal digits of `n` (below 10^8), one a 16-bit lane, the first
// in lane 0: n is split into two halves of four digits by a multiplication
// by the reciprocal of 10^4, each half is copied into four lanes, and the
// lanes divide by 1000, 100, 10 and 1 (multiplications by reciprocals,
// exact below 10^4); each lane less ten times the one before it is a digit.
inline __m128i eight_digit_lanes(std::uint32_t n) {
    const __m128i x = _mm_cvtsi32_si128(static_cast<int>(n));
    // n / 10^4 is (n * 0xD1B71759) >> 45 for every n below 2^32.
    const __m128i high = _mm_srli_epi64(_mm_mul_epu32(x, _mm_set1_epi32(int(0xD1B71759u))), 45);
    const __m128i low = _mm_sub_epi32(x, _mm_mul_epu32(high, _mm_set1_epi32(10000)));
    // Four times each half (the reciprocals below are scaled to match), in
    // lanes 0 to 3 and 4 to 7.
    const __m128i both = _mm_slli_epi64(_mm_unpacklo_epi16(high, low), 2);
    const __m128i spread = _mm_unpacklo_epi32(_mm_unpacklo_epi16(both, both),
                                              _mm_unpacklo_epi16(both, both));
    // x / 1000 = (4x * 8389 >> 16) >> 9, x / 100 = (4x * 5243 >> 16) >> 5,
    // x / 10 = (4x * 13108 >> 16) >> 3, x = (4x * 32768 >> 16) >> 1; each
    // shift a high multiplication by a power of two.
    const __m128i quotients = _mm_mulhi_epu16(
        _mm_mulhi_epu16(spread, _mm_setr_epi16(8389, 5243, 13108, short(32768), 8389, 5243,
                                               13108, short(32768))),
        _mm_setr_epi16(1 << 7, 1 << 11, 1 << 13, short(1 << 15), 1 << 7, 1 << 11, 1 << 13,
                       short(1 << 15)));
    const __m128i tens = _mm_slli_epi64(_mm_mullo_epi16(quotients, _mm_set1_epi16(10)), 16);
    return _mm_sub_epi16(quotients, tens);
}

// The tables of the fixed layout, together so that one base address serves
// them all.
struct point_row {
    // Bytes 0 to e set: the digits before the point.
    unsigned char keep[16];
    // The places of the digits after the point (e + 2 to 10) and of the last
    // before it (e), one bit each, in the text as written.
    std::uint32_t after_point;
    std::uint32_t last_whole;
    std::uint64_t unused;
};
struct fixed_tables {
    // For each decimal exponent e from 0 to 9.
    point_row rows[10];
    // 10^(e + 1) and 10^(9 - e).
    double tens[10];
    double scales[10];
    // The decimal exponent of the numbers of binary exponent i (2^i to
    // 2^(i+1)), i from 0 to 32, or one less: floor(i log10 2). The span of
    // a binary exponent holds one power of ten at most.
    unsigned char exponent_at_least[33];
};
constexpr fixed_tables make_fixed_tables() {
    fixed_tables t{};
    for (unsigned e = 0; e < 10; ++e) {
        for (unsigned i = 0; i <= e; ++i)
            t.rows[e].keep[i] = 0xFF;
        t.rows[e].after_point = 0x7FFu & ~((1u << (e + 2)) - 1);
        t.rows[e].last_whole = 1u << e;
        double ten = 10.0, scale = 1.0;
        for (unsigned k = 0; k < e; ++k)
            ten *= 10.0;
        for (unsigned k = e; k < 9; ++k)
            scale *= 10.0;
        t.tens[e] = ten;
        t.scales[e] = scale;
    }
    for (unsigned i = 0; i < 33; ++i) {
        unsigned k = 0;
        for (std::uint64_t power = 10; power <= (std::uint64_t(1) << i); power *= 10)
            ++k;
        t.exponent_at_least[i] = static_cast<unsigned char>(k);
    }
    return t;
}
alignas(32) constexpr fixed_tables k_fixed = make_fixed_tables();
static_assert(k_fixed.exponent_at_least[32] == 9 && k_fixed.exponent_at_least[10] == 3 &&
                  k_fixed.tens[9] == 1e10 && k_fixed.scales[0] == 1e9,
              "the tables of the fixed layout");
#endif

// ten_digits_any for every value; the numbers of 1 to 2^33, all that
// coordinates, chainages and heights above a metre take, in the fixed
// layout without the general steps: the decimal exponent e from a table of
// the binary one, the ten digits as the value times 10^(9 - e) (an exact
// power, so one rounding, off by at most 2^-20) rounded to an integer, and
// unless that product lies within 1e-4 of a rounding tie, those are the
// digits of the exact value, as printf rounds it. The digits are made in
// vector lanes, and the point put in by a blend of the digits with
// themselves one byte further on.
inline char* ten_digits(double v, char* out) {
#if defined(__SSE2__) && defined(__x86_64__)
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // The binary exponent, the sign shifted out; a zero, a subnormal, an
    // infinity or a NaN lies outside 0 to 32 as well.
    const auto binary = static_cast<std::uint32_t>((bits << 1) >> 53) - 1023u;
    if (binary > 32)
        return ten_digits_any(v, out);
    const double magnitude = std::fabs(v);
    std::size_t exponent = k_fixed.exponent_at_least[binary];
    exponent += magnitude >= k_fixed.tens[exponent] ? 1 : 0;
    const double scaled = magnitude * k_fixed.scales[exponent];
    // The nearest integer, in whatever rounding the processor is set to:
    // the test of the fraction below holds it to the nearest.
    const std::int64_t whole = _mm_cvtsd_si64(_mm_set_sd(scaled));
    const double fraction = scaled - static_cast<double>(whole);
    // The first two digits, from the product: whole / 10^8 exactly, as
    // (scaled + 0.5) lies at least 1e-4 from the next integer and the
    // product's error is below 1e-13. 100 when the digits rounded up to 10^10.
    const auto first2 = static_cast<std::uint32_t>(
        static_cast<std::int64_t>((scaled + 0.5) * 1e-8));
    if (!(std::fabs(fraction) < 0.5 - 1e-4) || first2 > 99)
        return ten_digits_any(v, out);
    char* o = out;
    *o = '-';
    o += bits >> 63;
    // The ten digits as characters in bytes 0 to 9.
    const auto last8 =
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole) - first2 * 100000000ull);
    const __m128i lanes = eight_digit_lanes(last8);
    std::uint16_t pair;
    std::memcpy(&pair, k_digit_pairs + 2 * first2, 2);
    const __m128i digits = _mm_or_si128(
        _mm_insert_epi16(_mm_slli_si128(_mm_packus_epi16(lanes, lanes), 2), pair, 0),
        _mm_set1_epi8('0'));
    // The digits before the point where they are, the rest one byte on;
    // the byte between them becomes the point.
    const point_row& row = k_fixed.rows[exponent];
    const __m128i keep = _mm_load_si128(reinterpret_cast<const __m128i*>(row.keep));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o),
                     _mm_or_si128(_mm_and_si128(keep, digits),
                                  _mm_andnot_si128(keep, _mm_slli_si128(digits, 1))));
    o[exponent + 1] = '.';
    // The text ends after the last significant digit after the point, or
    // (none there) after the last before it: of the digits (the first is
    // never 0) those that are no '0', at their places in the text.
    const unsigned nonzero =
        ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(digits, _mm_set1_epi8('0'))));
    const unsigned ends = ((nonzero << 1) & row.after_point) | row.last_whole;
    return o + 1 + (31u ^ static_cast<unsigned>(__builtin_clz(ends)));
#else
    return ten_digits_any(v, out);
#endif
}

// Writers of the pieces of a line at `o`, room given; each gives the end.
// A line's pieces of bounded length are written through one pointer after
// one check for room (listing::reserve), which a compiler keeps in a
// register: the listing's own pointer, being written through, would be
// stored and loaded again around each byte.
template <std::size_t N> inline char* put(char* o, const char (&text)[N]) {
    std::memcpy(o, text, N - 1);
    return o + N - 1;
}
inline char* put_integer(char* o, long long v) {
    return std::to_chars(o, o + 24, v).ptr;
}
// Up to 10 significant digits, as printf's %.10g writes them; never "-0".
// Room for 64.
inline char* put_num(char* o, double v) {
    return ten_digits(v, o);
}
// Each colour channel, 0 to 255, in decimal and followed by a comma, in the
// low four bytes, and the length of that in the fifth.
constexpr std::array<std::uint64_t, 256> k_channels = [] {
    std::array<std::uint64_t, 256> table{};
    for (unsigned v = 0; v < 256; ++v) {
        std::uint64_t text = 0;
        unsigned length = 0;
        for (unsigned unit = v >= 100 ? 100 : v >= 10 ? 10 : 1; unit != 0; unit /= 10)
            text |= static_cast<std::uint64_t>('0' + v / unit % 10) << (8 * length++);
        text |= static_cast<std::uint64_t>(',') << (8 * length++);
        table[v] = text | static_cast<std::uint64_t>(length) << 32;
    }
    return table;
}();
// A channel and its comma; room for 4.
inline char* put_channel(char* o, unsigned v) {
    const std::uint64_t text = k_channels[v];
    const auto bytes = static_cast<std::uint32_t>(text);
    std::memcpy(o, &bytes, 4);
    return o + (text >> 32);
}
// rgb(r,g,b); room for 16.
inline char* put_rgb(char* o, DexColor c) {
    o = put_channel(put(o, "rgb("), c & 0xFF);
    o = put_channel(o, (c >> 8) & 0xFF);
    o = put_channel(o, (c >> 16) & 0xFF);
    o[-1] = ')';
    return o;
}

// One character as UTF-8 at `o`; gives the end.
inline char* utf8_of(std::uint32_t c, char* o) {
    if (c < 0x80) {
        *o++ = static_cast<char>(c);
        return o;
    }
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x800) {
        *o++ = static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
        *o++ = static_cast<char>(0xE0 | (c >> 12));
        *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
        *o++ = static_cast<char>(0xF0 | (c >> 18));
        *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    *o++ = static_cast<char>(0x80 | (c & 0x3F));
    return o;
}

// The four characters at `p + a` and the four at `p + b` as bytes at `o + a`
// and `o + b`, when all eight are ASCII other than NUL; false, nothing
// written, otherwise. Packed with saturation, a character beyond ASCII
// becomes a byte of 0x80 or more and a NUL or a negative one the byte 0, so
// one signed comparison of the bytes tells.
inline bool ascii_eight(const wchar_t* p, std::size_t a, std::size_t b, char* o) {
#if defined(__SSE2__)
    if constexpr (sizeof(wchar_t) == 4) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i bytes = _mm_packus_epi16(
            _mm_packs_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + a)),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + b))),
            zero);
        if ((_mm_movemask_epi8(_mm_cmpgt_epi8(bytes, zero)) & 0xFF) != 0xFF)
            return false;
        const int first = _mm_cvtsi128_si32(bytes);
        const int second = _mm_cvtsi128_si32(_mm_srli_si128(bytes, 4));
        std::memcpy(o + a, &first, 4);
        std::memcpy(o + b, &second, 4);
        return true;
    }
#endif
    (void)p, (void)a, (void)b, (void)o;
    return false;
}

// Of the `length` characters at `p` (4 or more), those of a run of ASCII
// characters other than NUL from the first, eight at a time, the last eight
// (or, of fewer than eight, the first four and the last four) overlapping
// those before them, as bytes at `o` (room given); gives how many were
// written: `length` when all of them were, else where the
// character-by-character writer goes on (a NUL or another character lies in
// the next eight).
inline std::size_t ascii_run(const wchar_t* p, std::size_t length, char* o) {
    if (length <= 8) // most names: one turn
        return ascii_eight(p, 0, length - 4, o) ? length : 0;
    std::size_t i = 0;
    while (i + 8 < length && ascii_eight(p, i, i + 4, o))
        i += 8;
    if (i + 8 >= length && ascii_eight(p, length >= 8 ? length - 8 : 0, length - 4, o))
        return length;
    return i;
}

// Names of up to this many characters are written as short ones: four bytes
// a character and the quotes, with room given once.
constexpr std::size_t k_short_name = 1000;

std::size_t short_quoted_room(const CBrvStringW& text) {
    return 4 * static_cast<std::size_t>(text.GetLength()) + 2;
}

// A short name as UTF-8 between double quotes; room for short_quoted_room.
inline char* put_short_quoted(char* o, const CBrvStringW& text) {
    *o++ = '"';
    const wchar_t* p = text.GetString();
    const auto length = static_cast<std::size_t>(text.GetLength());
    if (length >= 4) {
        const std::size_t written = ascii_run(p, length, o);
        if (written == length) {
            o[length] = '"';
            return o + length + 1;
        }
        o += written;
        p += written;
    }
    // The text ends at its first NUL, at the latest at its length.
    for (; *p; ++p)
        o = utf8_of(static_cast<std::uint32_t>(*p), o);
    *o++ = '"';
    return o;
}

// The listing is built in one buffer and handed to the stream in large
// pieces: a listing of a survey pickup has hundreds of thousands of lines,
// and a stream, a locale or a string per line or number costs more than
// the import itself. Each piece is written straight into the buffer, with
// no string in between, so a number or a name costs its bytes.
class listing {
public:
    explicit listing(std::ostream& out)
        : m_out(out), m_buffer(new char[k_room]), m_at(m_buffer.get()),
          m_end(m_buffer.get() + k_room) {}
    ~listing() { flush(); }
    listing(const listing&) = delete;
    listing& operator=(const listing&) = delete;

    // A literal: its length is known, so it is copied without a search.
    template <std::size_t N> listing& operator<<(const char (&text)[N]) {
        static_assert(N > 0 && N <= 4096, "a literal that fits the margin");
        room(N - 1);
        std::memcpy(m_at, text, N - 1);
        m_at += N - 1;
        return *this;
    }
    listing& text(const char* text) {
        put(text, std::strlen(text));
        return *this;
    }
    listing& operator<<(char c) {
        room(1);
        *m_at++ = c;
        return *this;
    }
    listing& integer(long long v) {
        m_at = put_integer(reserve(24), v);
        return *this;
    }
    // Up to 10 significant digits, as printf's %.10g writes them; never "-0".
    listing& num(double v) {
        m_at = put_num(reserve(64), v);
        return *this;
    }
    // The text as UTF-8 between double quotes; a code point that UTF-8 cannot
    // hold becomes U+FFFD, as in append_utf8. A short name (every name but
    // the rare long one) is given its room once.
    listing& quoted(const CBrvStringW& text) {
        if (text.GetLength() <= k_short_name) {
            m_at = put_short_quoted(reserve(short_quoted_room(text)), text);
            return *this;
        }
        *this << '"';
        for (const wchar_t* p = text.GetString(); *p; ++p) {
            room(4);
            m_at = utf8_of(static_cast<std::uint32_t>(*p), m_at);
        }
        return *this << '"';
    }
    listing& indent(int level) {
        const std::size_t blanks = 2 * static_cast<std::size_t>(level);
        room(blanks);
        std::memset(m_at, ' ', blanks);
        m_at += blanks;
        return *this;
    }
    listing& rgb(DexColor c) {
        m_at = put_rgb(reserve(16), c);
        return *this;
    }
    // Where `size` bytes (at most k_room) may be written at once; advance()
    // then tells where they end.
    char* reserve(std::size_t size) {
        room(size);
        return m_at;
    }
    void advance(char* end) { m_at = end; }
    // Ends a line; the text goes to the stream once a piece is full.
    void end_line() {
        *this << '\n';
        if (used() >= k_piece)
            flush();
    }
    void flush() {
        if (used() != 0)
            m_out.write(m_buffer.get(), static_cast<std::streamsize>(used()));
        m_at = m_buffer.get();
    }

private:
    static constexpr std::size_t k_piece = 1 << 16;
    // A line is ended after at most k_piece bytes, so most lines never reach
    // the margin; a longer one (a very long name) is written out as it goes.
    static constexpr std::size_t k_room = k_piece + 4096;

    std::size_t used() const { return static_cast<std::size_t>(m_at - m_buffer.get()); }
    // Room for `size` more bytes (at most k_room), written out first when
    // the buffer would overflow.
    void room(std::size_t size) {
        if (static_cast<std::size_t>(m_end - m_at) < size)
            flush();
    }
    void put(const char* text, std::size_t size) {
        while (size > 0) {
            room(size < k_piece ? size : k_piece);
            const std::size_t part = std::min(size, static_cast<std::size_t>(m_end - m_at));
            std::memcpy(m_at, text, part);
            m_at += part;
            text += part;
            size -= part;
        }
    }

    std::ostream& m_out;
    std::unique_ptr<char[]> m_buffer;
    char* m_at;
    char* const m_end;
};

// `word` (" line" or " fill"), then " colour rgb(..) width 2 dash 1", only
// the values that are set.
template <std::size_t N>
void lineText(const char (&word)[N], const IDexDrawProperties* p, listing& out) {
    // The word, " colour rgb(255,255,255)" and two numbers with their words.
    char* o = put(out.reserve(N + 96), word);
    DexColor c;
    if (p->getColor(c))
        o = put_rgb(put(o, " colour "), c);
    if (p->getDrawType() == eDexDrawLine) {
        const auto* line = static_cast<const DexDrawLineProperties*>(p);
        std::uint8_t w;
        int dash;
        if (line->getWidth(w))
            o = put_integer(put(o, " width "), w);
        if (line->getDashStyle(dash))
            o = put_integer(put(o, " dash "), dash);
    } else {
        const auto* area = static_cast<const DexDrawAreaProperties*>(p);
        std::int16_t t;
        int style;
        if (area->getFillTransparency(t))
            o = put_integer(put(o, " transparency "), t);
        if (area->getFillStyleType(style))
            o = put_integer(put(o, " style "), style);
    }
    out.advance(o);
}

// `word` (" at " or " centre "), then the station's y, x and z.
template <std::size_t N>
void stationText(const char (&word)[N], const DexStation& st, listing& out) {
    char* o = put(out.reserve(N + 3 * 64 + 16), word);
    o = put_num(put(o, "y "), st.getY());
    o = put_num(put(o, " x "), st.getX());
    o = put(o, " z ");
    o = st.isHeightDefined() ? put_num(o, st.getHeight()) : put(o, "undefined");
    out.advance(o);
}

// The indent, the kind, the name, the layer and the number of codes. The
// kind is a literal, copied at its known length; with short names, all of
// it is given its room once.
template <std::size_t N> void objectHead(const char (&kind)[N], const DexObject& o, listing& out) {
    const CBrvStringW& name = o.getName();
    const DexLayer* const layer = o.getLayer();
    const int codes = o.getNumberOfCodes();
    if (name.GetLength() <= k_short_name &&
        (!layer || layer->getName().GetLength() <= k_short_name)) {
        char* p = out.reserve(4 + N + short_quoted_room(name) +
                              (layer ? 7 + short_quoted_room(layer->getName()) : 0) + 7 + 24);
        p = put(put(p, "    "), kind);
        *p++ = ' ';
        p = put_short_quoted(p, name);
        if (layer)
            p = put_short_quoted(put(p, " layer "), layer->getName());
        if (codes > 0)
            p = put_integer(put(p, " codes "), codes);
        out.advance(p);
        return;
    }
    (out.indent(2) << kind << ' ').quoted(name);
    if (layer)
        (out << " layer ").quoted(layer->getName());
    if (codes > 0)
        (out << " codes ").integer(codes);
}

void ownLine(const DexObject& o, listing& out) {
    if (o.getDrawProperties()) {
        lineText(" line", o.getDrawProperties(), out);
    }
}

void printObject(const DexObject& o, listing& out) {
    switch (o.getType()) {
    case eDexObjectPolyLine:
    case eDexObjectArea: {
        const auto& line = static_cast<const DexPolyLine&>(o);
        const bool area = o.getType() == eDexObjectArea;
        if (area)
            objectHead("area", o, out);
        else
            objectHead("polyline", o, out);
        if (line.is2D())
            out << " 2d";
        (out << " stations ").integer(line.getNumberOfStations());
        int bulges = 0;
        for (int i = 0; i < line.getNumberOfStations(); ++i)
            bulges += line.getStation(i)->hasBulge() ? 1 : 0;
        if (bulges > 0)
            (out << " bulges ").integer(bulges);
        if (line.hasCloseStatus())
            (out << " closed ").text(line.isClosed() ? "yes" : "no");
        ownLine(o, out);
        if (area) {
            const auto* fill = static_cast<const DexArea&>(o).getAreaDrawProperties();
            if (fill) {
                lineText(" fill", fill, out);
            }
        }
        break;
    }
    case eDexObjectArc: {
        const auto& arc = static_cast<const DexArc&>(o);
        objectHead("arc", o, out);
        if (arc.hasStation()) {
            stationText(" centre ", arc.getStation(), out);
        }
        static const char* const names[] = {" radius ", " end direction ", " start direction "};
        for (int i = 0; i < 3; ++i) {
            double v;
            if (arc.getData(i, v))
                out.text(names[i]).num(v);
        }
        ownLine(o, out);
        break;
    }
    case eDexObjectDesignPoint: {
        const auto& point = static_cast<const DexDesignPoint&>(o);
        objectHead("design point", o, out);
        stationText(" at ", point.getStation(), out);
        ownLine(o, out);
        break;
    }
    default:
        objectHead("object", o, out);
        (out << " type ").integer(static_cast<int>(o.getType()));
        break;
    }
    out.end_line();
}

void segmentEnds(const DexAlignmentSegment& s, listing& out) {
    (out << " from y ").num(s.getStartY()) << " x ";
    out.num(s.getStartX()) << " to y ";
    out.num(s.getEndY()) << " x ";
    out.num(s.getEndX()) << " length ";
    out.num(s.getLength()) << " direction ";
    out.num(s.getStartDirection());
}

void printSegment(const IDexAlignmentObjInterface& seg, listing& out) {
    out.indent(4);
    switch (seg.getAlignmentObjType()) {
    case eDexAlnIntersectionPoint: {
        const auto& ip = static_cast<const DexIntersectionPoint&>(seg);
        out << "intersection point";
        if (ip.hasPosition()) {
            (out << " y ").num(ip.getY()) << " x ";
            out.num(ip.getX());
        }
        static const char* const names[] = {" radius ", " spiral in ", " spiral out "};
        for (int i = 0; i < 3; ++i) {
            double v;
            if (ip.getData(i, v))
                out.text(names[i]).num(v);
        }
        break;
    }
    case eDexAlnLine:
        out << "line";
        segmentEnds(static_cast<const DexAlignmentSegment&>(seg), out);
        break;
    case eDexAlnCurve: {
        const auto& c = static_cast<const DexCurve&>(seg);
        out << "curve";
        segmentEnds(c, out);
        (out << " radius ").num(c.getRadius()) << " sweep ";
        out.num(c.getSweep());
        break;
    }
    case eDexAlnSpiral: {
        const auto& s = static_cast<const DexSpiral&>(seg);
        out << "spiral";
        segmentEnds(s, out);
        (out << " radius ").num(s.getRadius()) << " sweep ";
        out.num(s.getSweep()).text(s.isFromInfinity() ? " entry" : " exit");
        break;
    }
    }
    out.end_line();
}

void printPart(const IDexAlignmentPart& part, int level, bool withContents, listing& out) {
    const bool horizontal = part.getPartType() == eDexPartHorizontal;
    out.indent(level).text(horizontal ? "horizontal " : "vertical ");
    out.quoted(part.getName()) << " start chainage ";
    out.num(part.getStaStart());
    if (horizontal) {
        const auto& h = static_cast<const DexHorizontalAlignment&>(part);
        (out << " segments ").integer(h.getNumberOfSegments()).end_line();
        if (withContents)
            for (int i = 0; i < h.getNumberOfSegments(); ++i)
                printSegment(*h.getSegmentAt(i), out);
        return;
    }
    const auto& v = static_cast<const DexVerticalAlignment&>(part);
    (out << " long sections ").integer(v.getNumberOfLongSections()).end_line();
    if (!withContents)
        return;
    static const char* const names[] = {" chainage ", " height ", " length ", " parameter ",
                                        " radius "};
    for (int i = 0; i < v.getNumberOfLongSections(); ++i) {
        const DexLongSection& ls = *v.getLongSectionAt(i);
        out.indent(level + 1);
        if (ls.getType() == eDexLongSectionParabola)
            out << "parabola";
        else if (ls.getType() == eDexLongSectionCircle)
            out << "circle";
        else
            (out << "long section type ").integer(ls.getType());
        for (int d = 0; d < 5; ++d) {
            double value;
            if (ls.getData(d, value))
                out.text(names[d]).num(value);
        }
        out.end_line();
    }
}

} // namespace

std::string utf8_text(const CBrvStringW& text) {
    std::string out;
    append_utf8(out, text);
    return out;
}

std::string utf8_text(const std::string& text) {
    return utf8_text(CBrvStringW(text.c_str(), brv_text::CP_DEFAULT));
}

void print_dataset(const DexData& data, std::ostream& stream) {
    listing out(stream);
    const DexDataset& set = *data.getCurDataset();
    out << "dataset";
    out.end_line();
    (out.indent(1) << "objects ").integer(set.getNumberOfElements()).end_line();
    // A listing of many objects waits on memory more than it formats: the
    // objects lie scattered among what the import made and let go. Each is
    // asked for some way ahead, and once it has arrived, its name and line
    // properties.
    // Each object is asked of the dataset once: the next 16 are kept. Of
    // each, the three lines from its start are asked for: a design point
    // spans them, its station last.
    const int count = set.getNumberOfElements();
    constexpr int k_ahead = 16;
    const DexObject* next[k_ahead];
    for (int i = 0; i < k_ahead; ++i)
        if ((next[i] = i < count ? set.getObjectAt(i) : nullptr))
            __builtin_prefetch(next[i]);
    for (int i = 0; i < count; ++i) {
        const DexObject* const object = next[i % k_ahead];
        const int later = i + k_ahead;
        if (const DexObject* ahead = next[i % k_ahead] =
                later < count ? set.getObjectAt(later) : nullptr) {
            __builtin_prefetch(ahead);
            __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64);
            __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 128);
        }
        if (const DexObject* near = next[(i + k_ahead / 2) % k_ahead]) {
            __builtin_prefetch(near->getName().GetString());
            __builtin_prefetch(near->getDrawProperties());
        }
        printObject(*object, out);
    }

    (out.indent(1) << "surfaces ").integer(set.getNumberOfSurfaces()).end_line();
    for (int i = 0; i < set.getNumberOfSurfaces(); ++i) {
        const DexSurface& s = *set.getSurfaceAt(i);
        (out.indent(2) << "surface ").quoted(s.getName()) << " positions ";
        out.integer(s.getNumberOfPositions()) << " triangles ";
        out.integer(s.getNumberOfTriangles());
        if (s.getDrawLineProperties()) {
            lineText(" line", s.getDrawLineProperties(), out);
        }
        out.end_line();
    }

    (out.indent(1) << "alignments ").integer(set.getNumberOfAlignments()).end_line();
    for (int i = 0; i < set.getNumberOfAlignments(); ++i) {
        const DexAlignment& a = *set.getAlignmentAt(i);
        (out.indent(2) << "alignment ").quoted(a.getName()) << " start chainage ";
        out.num(a.getStaStart()).end_line();
        for (int p = 0; p < 2; ++p)
            if (a.getAlignmentPart(p))
                printPart(*a.getAlignmentPart(p), 3, true, out);
    }

    const DexDrawDictionary* draw = data.getIEDrawDictionary();
    if (!draw) {
        out << "layers none";
        out.end_line();
    } else {
        (out << "layers ").integer(draw->getNumberOfLayers()).end_line();
        for (int i = 0; i < draw->getNumberOfLayers(); ++i) {
            const DexLayer& layer = *draw->getLayerAt(i);
            (out.indent(1) << "layer ").quoted(layer.getName());
            if (const auto* line = layer.getDrawProperties(eDexDrawLine)) {
                lineText(" line", line, out);
            }
            if (const auto* area = layer.getDrawProperties(eDexDrawArea)) {
                lineText(" fill", area, out);
            }
            out.end_line();
        }
    }

    const DexAlignmentPartsDictionary& parts = *data.getIEAlignmentPartsDictionary();
    (out << "alignment parts ").integer(parts.getNumberOfParts()).end_line();
    for (int i = 0; i < parts.getNumberOfParts(); ++i)
        printPart(*parts.getPartAt(i), 1, false, out);
}

std::string dataset_text(const DexData& data) {
    std::ostringstream s;
    print_dataset(data, s);
    return s.str();
}

} // namespace dexcore
