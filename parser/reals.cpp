#include "parser/reals.h"

#include <boost/spirit/include/qi_numeric.hpp>
#include <boost/spirit/include/qi_parse.hpp>
#include <boost/spirit/include/qi_raw.hpp>

#include <charconv>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

namespace brv::ie {

namespace qi = boost::spirit::qi;

namespace {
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

} // namespace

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

} // namespace brv::ie
