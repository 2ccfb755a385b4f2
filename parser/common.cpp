#include "parser/common.h"
#include "parser/block_reader.h"
#include "parser/context.h"
#include "parser/grammar.h"
#include "parser/grammar_terminals.h"
#include "parser/log_codes.h"
#include "parser/tables.h"
#include "parser/text_scan.h"

#include <brvutils/brv_logging.h>

#include <boost/spirit/include/qi.hpp>

#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brv::ie {

namespace qi = boost::spirit::qi;
namespace enc = boost::spirit::standard;

namespace {

const std::vector<table_entry>& keyword_rows() {
    static const std::vector<table_entry> rows = {{"null", 1},
                                                  {"name", 2},
                                                  {"height", 3},
                                                  {"type", 4},
                                                  {"id", 5},
                                                  {"leading", 6},
                                                  {"l1", 7},
                                                  {"r1", 8},
                                                  {"a1", 9},
                                                  {"l2", 10},
                                                  {"r2", 11},
                                                  {"a2", 12},
                                                  {"geometry_data", 13},
                                                  {"attributes", 14},
                                                  {"group", 15},
                                                  {"time_created", 16},
                                                  {"time_updated", 17},
                                                  {"data", 18},
                                                  {"data_2d", 19},
                                                  {"data_3d", 20},
                                                  {"text", 21},
                                                  {"real", 22},
                                                  {"integer", 23},
                                                  {"colour", 24},
                                                  {"string", 25},
                                                  {"z", 26},
                                                  {"breakline", 27},
                                                  {"closed", 28},
                                                  {"chainage", 29},
                                                  {"style", 30},
                                                  {"model", 31},
                                                  {"2d", 32},
                                                  {"3d", 33},
                                                  {"4d", 34},
                                                  {"arc", 35},
                                                  {"straight", 36},
                                                  {"parabola", 37},
                                                  {"circle", 38},
                                                  {"polyline", 39},
                                                  {"feature", 40},
                                                  {"face", 41},
                                                  {"interface", 42},
                                                  {"pipe", 43},
                                                  {"pipeline", 44},
                                                  {"super", 45},
                                                  {"super_alignment", 46},
                                                  {"drainage", 47},
                                                  {"angle", 48},
                                                  {"offset", 49},
                                                  {"raise", 50},
                                                  {"worldsize", 51},
                                                  {"papersize", 52},
                                                  {"screensize", 53},
                                                  {"textstyle", 54},
                                                  {"slant", 55},
                                                  {"x_factor", 56},
                                                  {"justify", 57},
                                                  {"text_colour", 58},
                                                  {"interval", 59},
                                                  {"radius", 60},
                                                  {"major", 61},
                                                  {"xcentre", 62},
                                                  {"ycentre", 63},
                                                  {"zcentre", 64},
                                                  {"xstart", 65},
                                                  {"ystart", 66},
                                                  {"zstart", 67},
                                                  {"xend", 68},
                                                  {"yend", 69},
                                                  {"zend", 70},
                                                  {"chord_arc", 71},
                                                  {"alignment", 72},
                                                  {"spiral", 73},
                                                  {"spiral_type", 74},
                                                  {"hipdata", 75},
                                                  {"vipdata", 76},
                                                  {"hatch_angle", 77},
                                                  {"hatch_distance", 78},
                                                  {"hatch_colour", 79},
                                                  {"edge_colour", 80},
                                                  {"fill_mode", 81},
                                                  {"edge_mode", 82},
                                                  {"hatch_mode", 83},
                                                  {"weight", 84},
                                                  {"diameter", 85},
                                                  {"length", 86},
                                                  {"major_data", 87},
                                                  {"radius_data", 88},
                                                  {"solid_fill", 89},
                                                  {"blend", 90},
                                                  {"tin", 91},
                                                  {"points", 92},
                                                  {"triangles", 93}};
    return rows;
}

const std::vector<table_entry>& spiral_rows() {
    static const std::vector<table_entry> rows = {
        {"clothoid", 1},         {"cubic parabola", 2}, {"westrail cubic", 3}, {"cubic spiral", 4},
        {"natural clothoid", 5}, {"bloss", 6},          {"sinusoidal", 7},     {"cosinusoidal", 8}};
    return rows;
}

std::int32_t lookup_text(const name_table_t& table, const std::string& text) {
    const auto& index = table.get<by_text>();
    auto it = index.find(trim_blanks(text));
    return it == index.end() ? 0 : it->id;
}

// ---------------------------------------------------------------------------
// The grammars.

struct grammars_t {
    grammar::skipper_rule comment_rule, skipper;
    qi::rule<text_iterator, double()> real;

    grammars_t() {
        using enc::char_;
        using qi::eoi;
        using qi::lit;

        // The line end is spelled inline: a Spirit expression kept in an
        // `auto` variable holds references to temporaries that are gone by
        // the time the rule is defined.
        comment_rule =
            lit("//") >> *(char_ - char_("\r\n")) >> ((lit('\r') >> -lit('\n')) | lit('\n') | eoi);
        skipper = grammar::white_byte | comment_rule;

        real = grammar::checked_real;
    }
};

grammars_t& grammars() {
    static grammars_t g;
    return g;
}

[[gnu::always_inline]] inline void skip(text_iterator& it, text_iterator end) {
    it = text_scan::skip_separators(it, end);
}

// Converts the digits of a real without its sign; the rare out-of-range
// result goes through strtod in the C locale, which rounds over- and
// underflow as the language does.
double convert_unsigned(const char* first, const char* last) {
    double value = 0.0;
    auto res = std::from_chars(first, last, value, std::chars_format::general);
    if (res.ec == std::errc() && res.ptr == last)
        return value;
    std::string copy(first, last);
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return strtod_l(copy.c_str(), nullptr, c_locale);
}

void build_keyword_index();

struct startup_t {
    startup_t() {
        grammar::build_grammars();
        keyword_table();
        spiral_type_table();
        fill_keyword_table();
        fill_spiral_type_table();
        build_keyword_index();
    }
};
} // namespace

// ---------------------------------------------------------------------------
// Text helpers and tables.

std::string trim_blanks(const std::string& text) {
    std::size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos)
        return std::string();
    std::size_t e = text.find_last_not_of(' ');
    return text.substr(b, e - b + 1);
}

bool less_no_case::operator()(const std::string& a, const std::string& b) const {
    return (*this)(std::string_view(a), std::string_view(b));
}

bool less_no_case::operator()(std::string_view a, std::string_view b) const {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(fold_case(a[i]));
        unsigned char y = static_cast<unsigned char>(fold_case(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

name_table_t& keyword_table() {
    static name_table_t table;
    return table;
}

name_table_t& spiral_type_table() {
    static name_table_t table;
    return table;
}

void fill_table(name_table_t& table, const std::vector<table_entry>& rows, int log_line) {
    if (!table.empty())
        return;
    for (const auto& row : rows) {
        if (!table.insert(row).second)
            brv_logging::brv_err_log(log_code::common::source, log_line, "");
    }
}

void fill_keyword_table() {
    fill_table(keyword_table(), keyword_rows(), log_code::common::keyword_row);
}
void fill_spiral_type_table() {
    fill_table(spiral_type_table(), spiral_rows(), log_code::common::spiral_type_row);
}

std::int32_t keyword_id(const std::string& text) {
    return lookup_text(keyword_table(), text);
}

namespace {
// The keywords by their words folded to small letters, in an open-addressed
// hash table derived once from the keyword table: the readers look a word up
// with no allocation. A word of up to 16 bytes is held as two 64-bit words,
// zero-padded, so a lookup hashes and compares two words; keywords hold no
// zero byte, so the padding tells the lengths apart.
class keyword_index_t {
public:
    static constexpr std::size_t max_length = 16;

    // Empty until built: a lookup before then finds no keyword.
    void build() {
        for (const table_entry& row : keyword_table()) {
            std::uint64_t lo = 0, hi = 0;
            if (!pack(row.text.data(), row.text.size(), lo, hi))
                continue;
            std::size_t i = hash(lo, hi);
            while (m_slots[i].lo != 0)
                i = (i + 1) & (slot_count - 1);
            m_slots[i] = {lo, hi, row.id};
        }
    }

    std::int32_t find(const char* word, std::size_t length) const {
        std::uint64_t lo = 0, hi = 0;
        if (!pack(word, length, lo, hi))
            return tk_other;
        return find_packed(lo, hi);
    }

    // A word already folded and padded: its first eight bytes in `lo`, the
    // rest in `hi`, in memory order.
    std::int32_t find_packed(std::uint64_t lo, std::uint64_t hi) const {
        for (std::size_t i = hash(lo, hi);; i = (i + 1) & (slot_count - 1)) {
            const slot_t& slot = m_slots[i];
            if (slot.lo == lo && slot.hi == hi)
                return slot.id;
            if (slot.lo == 0)
                return tk_other;
        }
    }

private:
    static constexpr std::size_t slot_count = 512; // a power of two, well above 93
    struct slot_t {
        std::uint64_t lo = 0, hi = 0;
        std::int32_t id = 0;
    };
    // False for a word no keyword can equal: empty, too long, or holding a
    // zero byte (which the padding could not tell apart).
    static bool pack(const char* word, std::size_t length, std::uint64_t& lo, std::uint64_t& hi) {
        if (length == 0 || length > max_length)
            return false;
        char folded[max_length] = {};
        for (std::size_t i = 0; i < length; ++i) {
            if (word[i] == 0)
                return false;
            folded[i] = fold_case(word[i]);
        }
        std::memcpy(&lo, folded, 8);
        std::memcpy(&hi, folded + 8, 8);
        return true;
    }
    static std::size_t hash(std::uint64_t lo, std::uint64_t hi) {
        const std::uint64_t h = lo * 0x9E3779B97F4A7C15ull ^ hi * 0xC2B2AE3D27D4EB4Full;
        return static_cast<std::size_t>((h ^ (h >> 29)) >> 55) & (slot_count - 1);
    }
    slot_t m_slots[slot_count];
};

// Built at the library's start-up, without a guard to test on each lookup:
// a guarded local costs the keyword reader its registers.
keyword_index_t g_keyword_index;

[[gnu::always_inline]] inline const keyword_index_t& keyword_index() {
    return g_keyword_index;
}

void build_keyword_index() {
    g_keyword_index.build();
}
} // namespace

std::int32_t find_keyword(const char* word, std::size_t length) {
    return keyword_index().find(word, length);
}

std::string keyword_name(std::int32_t id) {
    const auto& index = keyword_table().get<by_id>();
    auto it = index.find(id);
    return it == index.end() ? std::string() : it->text;
}

std::int32_t spiral_type_id(const std::string& text) {
    return lookup_text(spiral_type_table(), text);
}

bool spiral_type_name(std::int32_t id, std::string& out) {
    const auto& index = spiral_type_table().get<by_id>();
    auto it = index.find(id);
    if (it == index.end())
        return false;
    out = it->text;
    return true;
}

// ---------------------------------------------------------------------------
// Grammars.

namespace grammar {
void build_grammars() {
    grammars();
}
const skipper_rule& skipper() {
    return grammars().skipper;
}
const skipper_rule& comment_rule() {
    return grammars().comment_rule;
}
const qi::rule<text_iterator, double()>& real_rule() {
    return grammars().real;
}
} // namespace grammar

// ---------------------------------------------------------------------------
// Values.

value_kind value_kind_of(const value_t& value) {
    // The kind numbers do not follow the order of the alternatives (blank,
    // text, integer, real).
    static const value_kind by_alternative[] = {vk_blank, vk_text, vk_integer, vk_real};
    return by_alternative[value.which()];
}

bool value_is_blank(const value_t& value) {
    return value.which() == 0;
}

// ---------------------------------------------------------------------------
// Reals.

namespace {
using text_scan::is_digit;

// double_ scales by the exponent plus its count of excess integer digits, or
// minus its count of fraction digits, in int arithmetic: for an exponent near
// the int limits that sum overflows. Such an exponent is found here first.
// Whenever the sum can overflow, the scaled exponent lies far outside the
// range of a double (for any number shorter than 2^30 characters), and
// double_ refuses the whole real, so the caller refuses it without Qi.
bool exponent_may_overflow(text_iterator p, text_iterator end) {
    if (p != end && (*p == '+' || *p == '-'))
        ++p;
    std::int64_t length = 0; // digits and the full stop: bounds both counts
    bool digit = false;
    for (; p != end && is_digit(*p); ++p, ++length)
        digit = true;
    if (p != end && *p == '.') {
        for (++p, ++length; p != end && is_digit(*p); ++p, ++length)
            digit = true;
    }
    if (!digit || p == end || (*p != 'e' && *p != 'E'))
        return false;
    ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    // An exponent that an int cannot hold is dropped by double_: no sum.
    const std::int64_t limit = negative ? -std::int64_t(INT_MIN) : std::int64_t(INT_MAX);
    std::int64_t exponent = 0;
    bool exponent_digit = false;
    for (; p != end && is_digit(*p); ++p) {
        exponent = exponent * 10 + (*p - '0');
        exponent_digit = true;
        if (exponent > limit)
            return false;
    }
    return exponent_digit && exponent + length >= std::int64_t(INT_MAX);
}
} // namespace

text_iterator scan_real(text_iterator pos, text_iterator end) {
    // The accepted text is exactly what Qi's double_ accepts (value-dependent
    // refusals of huge exponents included); only the conversion is ours.
    if (exponent_may_overflow(pos, end))
        return pos;
    text_iterator it = pos;
    if (!qi::parse(it, end, qi::raw[qi::double_]))
        return pos;
    return it;
}

double convert_real(text_iterator begin, text_iterator end) {
    bool negative = false;
    if (begin != end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    double value;
    if (begin != end && (*begin == 'n' || *begin == 'N'))
        value = std::numeric_limits<double>::quiet_NaN();
    else if (begin != end && (*begin == 'i' || *begin == 'I'))
        value = std::numeric_limits<double>::infinity();
    else
        value = convert_unsigned(begin, end);
    return negative ? -value : value;
}

// ---------------------------------------------------------------------------
// Readers.

namespace {
using text_scan::is_white;
using text_scan::is_word_byte;
inline bool is_alnum(char c) {
    return text_scan::is_letter_or_digit(c);
}

// One word character at `p` (before `end`): a backslash before a quote or a
// backslash yields the second of the two. Gives the position after it, or
// null when no word character stands there.
inline text_iterator word_char(text_iterator p, text_iterator end, std::string* out) {
    const char c = *p;
    if (c == '\\') {
        if (end - p >= 2 && (p[1] == '\\' || p[1] == '"')) {
            if (out)
                out->push_back(p[1]);
            return p + 2;
        }
    } else if (!is_word_byte(c)) {
        return nullptr;
    }
    if (out)
        out->push_back(c);
    return p + 1;
}

// A word of the boolean and breakline readers: its letters in any case, as
// a prefix of what stands at `it`.
inline bool starts_no_case(text_iterator it, text_iterator end, const char* word,
                           std::size_t length) {
    if (static_cast<std::size_t>(end - it) < length)
        return false;
    for (std::size_t i = 0; i < length; ++i)
        if (fold_case(it[i]) != word[i])
            return false;
    return true;
}
} // namespace

text_iterator scan_value_token(text_iterator it, text_iterator end, std::string* out) {
    if (it >= end)
        return nullptr;
    if (*it == '"') {
        text_iterator p = it + 1;
        while (p != end && *p == ' ')
            ++p;
        if (p == end)
            return nullptr;
        if (*p == '"')
            return p + 1; // only blanks between the quotes: the empty text
        const std::size_t kept = out ? out->size() : 0;
        p = word_char(p, end, out);
        while (p != nullptr && p != end) {
            const char c = *p;
            if (c == '"')
                return p + 1;
            if (c == ' ') {
                if (out)
                    out->push_back(c);
                ++p;
            } else {
                p = word_char(p, end, out);
            }
        }
        if (out)
            out->resize(kept);
        return nullptr;
    }
    const std::size_t kept = out ? out->size() : 0;
    text_iterator p = word_char(it, end, out);
    if (p == nullptr)
        return nullptr;
    while (p != end) {
        text_iterator next = word_char(p, end, out);
        if (next == nullptr)
            break;
        p = next;
    }
    // A bare value ends at white space (taken with it) or at the end; "//"
    // cannot follow, since the slash is a word character.
    if (p == end)
        return p;
    if (is_white(*p))
        return p + 1;
    if (out)
        out->resize(kept);
    return nullptr;
}

bool read_keyword(text_iterator& pos, text_iterator end, std::int32_t& token) {
    token = tk_end;
    if (pos == end)
        return true;
    if (pos > end)
        return false;
    text_iterator it = pos;
    skip(it, end);
    if (it == end) {
        token = tk_other;
        pos = it;
        return true;
    }
    const text_iterator word = it;
#if defined(__SSE2__)
    // With sixteen bytes to read, the word is classed, folded and packed for
    // the lookup in registers; a longer word, which is no keyword, and the
    // last bytes of the text go the byte-wise way below.
    if (end - it >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(it));
        const auto in_range = [&](char first, char count) {
            const __m128i shifted = _mm_sub_epi8(v, _mm_set1_epi8(first));
            return _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(count - 1)), shifted);
        };
        const __m128i upper = in_range('A', 26);
        const __m128i alnum = _mm_or_si128(_mm_or_si128(upper, in_range('a', 26)), in_range('0', 10));
        const unsigned word_mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(alnum, _mm_cmpeq_epi8(v, _mm_set1_epi8('_')))));
        const unsigned length = static_cast<unsigned>(__builtin_ctz(~word_mask));
        if (length < 16) {
            // Underscores alone, or no word at all: the grammar wants a letter
            // or digit after the leading underscores.
            if ((static_cast<unsigned>(_mm_movemask_epi8(alnum)) & ((1u << length) - 1)) == 0)
                return false;
            const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
            const __m128i keep = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(length)), index);
            const __m128i folded = _mm_and_si128(
                _mm_or_si128(v, _mm_and_si128(upper, _mm_set1_epi8(0x20))), keep);
            alignas(16) std::uint64_t packed[2];
            _mm_store_si128(reinterpret_cast<__m128i*>(packed), folded);
            token = keyword_index().find_packed(packed[0], packed[1]);
            // The white space after the word is mostly in the same sixteen
            // bytes: the skip goes on from the first other byte.
            const unsigned after = ~static_cast<unsigned>(_mm_movemask_epi8(text_scan::white_bytes(v))) &
                                   (0xFFFFu << length) & 0xFFFFu;
            it += after == 0 ? 16 : __builtin_ctz(after);
            if (after == 0 || *it == '/')
                skip(it, end);
            pos = it;
            return true;
        }
    }
#endif
    while (it != end && *it == '_')
        ++it;
    if (it == end || !is_alnum(*it))
        return false;
    ++it;
    while (it != end && (is_alnum(*it) || *it == '_'))
        ++it;
    token = find_keyword(word, static_cast<std::size_t>(it - word));
    skip(it, end);
    pos = it;
    return true;
}

bool read_integer(text_iterator& pos, text_iterator end, value_t& value) {
    if (pos > end)
        return false;
    text_iterator it = pos;
    skip(it, end);
    if (it == end)
        return false;
    // A sign, then digits while the value stays within 32 bits.
    bool negative = false;
    if (*it == '+' || *it == '-') {
        negative = *it == '-';
        ++it;
    }
    if (it == end || !text_scan::is_digit(*it))
        return false;
    const std::int64_t limit = negative ? std::int64_t(1) << 31 : (std::int64_t(1) << 31) - 1;
    std::int64_t n = 0;
    do {
        n = n * 10 + (*it++ - '0');
        if (n > limit)
            return false;
    } while (it != end && text_scan::is_digit(*it));
    skip(it, end);
    value = static_cast<std::int32_t>(negative ? -n : n);
    pos = it;
    return true;
}

// The null text counts only when the real that stands there is no longer
// than the null text itself: "-999" (and "-999" followed by a word) is the
// null text, while "-9990", "-999.5" and "-999e2" are read whole as reals.
bool read_real(text_iterator& pos, text_iterator end, value_t& value,
               const std::string& null_text) {
    if (pos > end)
        return false;
    text_iterator it = pos;
    skip(it, end);
    double d = 0.0;
    const text_iterator real_end = text_scan::any_real(it, end, d);
    const std::size_t n = null_text.size();
    if (n != 0 && static_cast<std::size_t>(end - it) >= n &&
        std::memcmp(it, null_text.data(), n) == 0 && static_cast<std::size_t>(real_end - it) <= n) {
        it += n;
        skip(it, end);
        value = boost::blank();
        pos = it;
        return true;
    }
    if (real_end == it)
        return false;
    it = real_end;
    skip(it, end);
    value = d;
    pos = it;
    return true;
}

namespace {
// The bytes of a value without escapes, from `it`: word bytes but the
// backslash and, inside quotes, blanks. Gives the first other byte, or `end`.
[[gnu::always_inline]] inline text_iterator plain_run(text_iterator it, text_iterator end,
                                                      bool quoted) {
#if defined(__SSE2__)
    // Word bytes but the backslash are 0x21 to 0x7E but the double quote and
    // the backslash, and 0x80 and above.
    const __m128i low = _mm_set1_epi8(0x21);
    const __m128i span = _mm_set1_epi8(0x7E - 0x21);
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i blank = _mm_set1_epi8(quoted ? ' ' : '!'); // '!' is taken anyway
    while (end - it >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(it));
        const __m128i shifted = _mm_sub_epi8(v, low);
        const __m128i printable = _mm_cmpeq_epi8(_mm_min_epu8(shifted, span), shifted);
        const __m128i high = _mm_cmplt_epi8(v, _mm_setzero_si128());
        const __m128i refused = _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash));
        const __m128i taken = _mm_or_si128(
            _mm_andnot_si128(refused, _mm_or_si128(printable, high)), _mm_cmpeq_epi8(v, blank));
        const unsigned n = text_scan::leading_unflagged(_mm_xor_si128(taken, _mm_set1_epi8(-1)));
        it += n;
        if (n < 16)
            return it;
    }
#endif
    while (it != end && ((quoted && *it == ' ') || (is_word_byte(*it) && *it != '\\')))
        ++it;
    return it;
}

[[gnu::always_inline]] inline bool plain_text(text_iterator& pos, text_iterator end,
                                              text_iterator& first_out, text_iterator& last_out) {
    if (pos > end)
        return false;
    text_iterator it = pos;
    skip(it, end);
    if (it == end)
        return false;
    text_iterator first = it, last = it, token_end = nullptr;
    if (*it == '"') {
        first = text_scan::pass_blanks(it + 1, end);
        last = plain_run(first, end, true);
        if (last != end && *last == '"')
            token_end = last + 1;
    } else {
        last = plain_run(first, end, false);
        if (last != first && (last == end || is_white(*last)))
            token_end = last == end ? last : last + 1;
    }
    if (token_end == nullptr)
        return false;
    while (last != first && last[-1] == ' ')
        --last;
    it = token_end;
    skip(it, end);
    first_out = first;
    last_out = last;
    pos = it;
    return true;
}
} // namespace

bool read_plain_text(text_iterator& pos, text_iterator end, text_iterator& first,
                     text_iterator& last) {
    return plain_text(pos, end, first, last);
}

bool read_text(text_iterator& pos, text_iterator end, std::string& text) {
    // Most values hold no backslash: such a value is taken in one pass, as a
    // span, and anything else goes the general way below.
    text_iterator first = nullptr, last = nullptr;
    if (plain_text(pos, end, first, last)) {
        // Most texts arrive empty (a new object's field): an append into
        // them takes fewer steps than the general replace of an assign.
        if (text.empty())
            text.append(first, static_cast<std::size_t>(last - first));
        else
            text.assign(first, last);
        return true;
    }
    if (pos > end)
        return false;
    text_iterator it = pos;
    skip(it, end);
    const text_iterator token_end = scan_value_token(it, end, nullptr);
    if (token_end == nullptr)
        return false;
    // Read again into the text, now that it is known to be whole. A quoted
    // value drops its leading blanks itself; its trailing ones go here.
    text.clear();
    scan_value_token(it, end, &text);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    it = token_end;
    skip(it, end);
    pos = it;
    return true;
}

bool read_text_value(text_iterator& pos, text_iterator end, value_t& value) {
    std::string text;
    if (!read_text(pos, end, text))
        return false;
    value = std::move(text);
    return true;
}

bool read_value(text_iterator& pos, text_iterator end, value_t& value, std::int32_t kind,
                const std::string& null_text) {
    switch (kind) {
    case vk_integer:
        return read_integer(pos, end, value);
    case vk_real:
        return read_real(pos, end, value, null_text);
    case vk_text:
        return read_text_value(pos, end, value);
    default:
        return false;
    }
}

bool read_bool(text_iterator& pos, text_iterator end, std::int32_t& flag) {
    if (pos > end)
        return false;
    text_iterator it = pos;
    skip(it, end);
    // Tried in this order, each word as a prefix: "tr" is "t" and leaves "r".
    static const struct {
        const char* word;
        std::size_t length;
        std::int32_t value;
    } words[] = {{"true", 4, 1}, {"t", 1, 1},  {"yes", 3, 1}, {"y", 1, 1}, {"1", 1, 1},
                 {"false", 5, 0}, {"f", 1, 0}, {"no", 2, 0},  {"n", 1, 0}, {"0", 1, 0}};
    for (const auto& w : words) {
        if (starts_no_case(it, end, w.word, w.length)) {
            it += w.length;
            skip(it, end);
            flag = w.value;
            pos = it;
            return true;
        }
    }
    return false;
}

bool read_breakline(text_iterator& pos, text_iterator end, std::int32_t& mode) {
    if (pos > end)
        return false;
    text_iterator it = pos;
    skip(it, end);
    std::int32_t m = 0;
    if (starts_no_case(it, end, "point", 5)) {
        it += 5;
    } else if (starts_no_case(it, end, "line", 4)) {
        it += 4;
        m = 1;
    } else {
        return false;
    }
    skip(it, end);
    mode = m;
    pos = it;
    return true;
}

bool read_plain_real(text_iterator& pos, text_iterator end, double& out) {
    static const std::string no_null_text;
    value_t value;
    if (!read_real(pos, end, value, no_null_text))
        return false;
    out = boost::get<double>(value);
    return true;
}

bool read_flag(text_iterator& pos, text_iterator end, std::int16_t& out) {
    std::int32_t flag = 0;
    if (!read_bool(pos, end, flag))
        return false;
    out = static_cast<std::int16_t>(flag);
    return true;
}

// ---------------------------------------------------------------------------
// Block scanner and skip rule.

namespace {
inline bool escapes(text_iterator backslash, text_iterator end) {
    return end - backslash >= 2 && (backslash[1] == '"' || backslash[1] == '\\');
}
} // namespace

namespace {
// Kept inline for the brace scan, which passes every quoted value of a block.
[[gnu::always_inline]] inline text_iterator quoted_end(text_iterator quote, text_iterator end) {
    text_iterator it = quote + 1;
#if defined(__SSE2__)
    // Sixteen bytes at a time to the next quote, backslash or line end.
    const __m128i quote_byte = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    while (end - it >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(it));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote_byte), _mm_cmpeq_epi8(v, backslash)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
        const unsigned n = text_scan::leading_unflagged(hits);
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
#endif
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
} // namespace

text_iterator pass_quoted(text_iterator quote, text_iterator end) {
    return quoted_end(quote, end);
}

text_iterator pass_escape(text_iterator backslash, text_iterator end) {
    return backslash + (escapes(backslash, end) ? 2 : 1);
}

bool scan_block(text_iterator pos, text_iterator end, block_range& range) {
    // Braces and "//" inside a quoted value are text, and an escaped quote
    // never opens or closes one; the search jumps sixteen bytes at a time to
    // the next byte that matters.
    return text_scan::find_block(pos, end, range);
}

bool open_block(text_iterator pos, text_iterator end, text_iterator& brace,
                text_iterator& inside) {
    if (pos > end)
        return false;
    text_iterator it = pos;
    while (it != end && text_scan::at_comment(it, end))
        it = text_scan::pass_comment(it, end);
    if (it == end || *it != '{')
        return false;
    brace = it;
    ++it;
    skip(it, end);
    inside = it;
    return true;
}

text_iterator next_brace(text_iterator pos, text_iterator end, bool& glued) {
    glued = false;
    const text_iterator start = pos;
    text_iterator it = pos;
    while (it != end) {
        const char c = *it;
        if (c == '{' || c == '}')
            break;
        if (c == '/') {
            if (!text_scan::at_comment(it, end)) {
                ++it;
                continue;
            }
            if (it > start && is_word_byte(it[-1]))
                glued = true;
            it = text_scan::pass_comment(it, end);
        } else if (c == '"') {
            it = quoted_end(it, end);
        } else if (c == '\\') {
            it = pass_escape(it, end);
        } else {
            it = text_scan::next_special(it + 1, end);
        }
    }
    if (it != end && *it == '{') {
        if (it > start && is_word_byte(it[-1]))
            glued = true;
        // "{}" is read alike as an empty block and as a word of two braces.
        const bool pair = end - it >= 2 && it[1] == '}' && (end - it == 2 || !is_word_byte(it[2]));
        if (end - it >= 2 && is_word_byte(it[1]) && !pair)
            glued = true;
    }
    return it;
}

bool skip_block(text_iterator& pos, text_iterator end) {
    if (pos == end)
        return true;
    if (pos > end)
        return false;
    block_range range;
    if (!scan_block(pos, end, range))
        return false;
    pos = range.end + 1;
    return true;
}

bool skip_white(text_iterator& pos, text_iterator end) {
    if (pos == end)
        return true;
    if (pos > end)
        return false;
    skip(pos, end);
    return true;
}

bool skip_entry(text_iterator& pos, text_iterator end) {
    if (pos == end)
        return true;
    if (pos > end)
        return false;
    text_iterator it = pos;
    skip_white(it, end);
    if (it != end && *it == '{') {
        pos = it;
        return skip_block(pos, end);
    }
    it = scan_value_token(it, end, nullptr);
    if (it == nullptr)
        return false;
    skip_white(it, end);
    if (it != end && *it == '{' && !skip_block(it, end))
        return false;
    pos = it;
    return true;
}

namespace {
// The library's start-up, in its fixed order, during static initialisation.
const startup_t g_startup;
} // namespace

} // namespace brv::ie
