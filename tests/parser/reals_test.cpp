// Reals: the accepted text is exactly what Qi's double_ accepts, the value is
// the correctly rounded double of that text.
#include "parser/tokens.h"
#include "parser/reals.h"
#include "parser/grammar.h"

#include <boost/spirit/include/qi.hpp>

#include "tests/support/random_reals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <locale.h>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace brv::ie;
namespace qi = boost::spirit::qi;

bool same_bits(double a, double b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// strtod in the C locale: an independent, correctly rounding reference.
double c_strtod(const std::string& text, std::size_t& used) {
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    char* stop = nullptr;
    const double d = strtod_l(text.c_str(), &stop, c_locale);
    used = static_cast<std::size_t>(stop - text.c_str());
    return d;
}

using generator = twelved_test::random_reals;

// The exponent of a decimal real at the start of `s` when an int can hold
// it (double_ drops any other), else 0.
long long int_exponent(const std::string& s) {
    std::size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    const std::size_t digits_at = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i;
    std::size_t digits = i - digits_at;
    if (i < s.size() && s[i] == '.') {
        const std::size_t frac_at = ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i;
        digits += i - frac_at;
    }
    if (digits == 0 || i == s.size() || (s[i] != 'e' && s[i] != 'E'))
        return 0;
    ++i;
    const bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        ++i;
    long long e = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        e = e * 10 + (s[i] - '0');
        if (e > (1LL << 31))
            return 0;
    }
    e = negative ? -e : e;
    return (e < INT_MIN || e > INT_MAX) ? 0 : e;
}

// double_ sums such exponents with its digit counts in int arithmetic, which
// overflows near the int limits; it refuses every real whose exponent is that
// far out (for texts shorter than 2^30 characters), so it is not asked.
bool refused_without_qi(const std::string& s) {
    const long long e = int_exponent(s);
    return e >= (1LL << 30) || e <= -(1LL << 30);
}

// The accepted length of Qi's double_ at the start of `s` (0 when it fails).
std::size_t qi_length(const std::string& s, double* value = nullptr) {
    if (refused_without_qi(s))
        return 0;
    text_iterator it = s.data();
    double d = 0;
    if (!qi::parse(it, s.data() + s.size(), qi::double_, d))
        return 0;
    if (value)
        *value = d;
    return static_cast<std::size_t>(it - s.data());
}

// Checks one input; returns false (after reporting) when it differs.
bool check_against_qi(const std::string& s) {
    const text_iterator b = s.data();
    const text_iterator e = b + s.size();
    const std::size_t expected = qi_length(s);
    const std::size_t got = static_cast<std::size_t>(scan_real(b, e) - b);
    if (got != expected) {
        ADD_FAILURE() << "scan_real accepts " << got << " chars, double_ " << expected << " of \""
                      << s << '"';
        return false;
    }

    // The real rule of the record grammars reads the same text and value.
    text_iterator rule_end = b;
    double rule_value = 0;
    const bool rule_ok = qi::parse(rule_end, e, grammar::real_rule(), rule_value);
    if (rule_ok != (expected > 0) ||
        (rule_ok && (static_cast<std::size_t>(rule_end - b) != expected ||
                     !same_bits(rule_value, convert_real(b, rule_end))))) {
        ADD_FAILURE() << "real_rule differs from scan_real on \"" << s << '"';
        return false;
    }

    // read_real with an empty null text skips the blanks before the real and
    // then reads the same real.
    const std::size_t lead = std::min(s.find_first_not_of(' '), s.size());
    const std::string unblanked = s.substr(lead);
    const std::size_t read_length = qi_length(unblanked);
    text_iterator pos = b;
    value_t read = std::string("sentinel");
    const bool read_ok = read_real(pos, e, read, "");
    if (read_ok != (read_length > 0)) {
        ADD_FAILURE() << "read_real gives " << read_ok << " for \"" << s << '"';
        return false;
    }
    if (read_ok &&
        !same_bits(boost::get<double>(read), convert_real(b + lead, b + lead + read_length))) {
        ADD_FAILURE() << "read_real and convert_real differ for \"" << s << '"';
        return false;
    }
    if (expected == 0)
        return true;

    const std::string text = s.substr(0, expected);
    const double value = convert_real(b, b + expected);
    const bool negative = text[0] == '-';
    const char first = text[(text[0] == '-' || text[0] == '+') ? 1 : 0];
    if (first == 'n' || first == 'N') {
        if (!std::isnan(value) || std::signbit(value) != negative) {
            ADD_FAILURE() << "\"" << text << "\" gives " << value;
            return false;
        }
        return true;
    }
    if (first == 'i' || first == 'I') {
        if (!std::isinf(value) || std::signbit(value) != negative) {
            ADD_FAILURE() << "\"" << text << "\" gives " << value;
            return false;
        }
        return true;
    }
    std::size_t used = 0;
    const double reference = c_strtod(text, used);
    if (used != text.size() || !same_bits(value, reference)) {
        ADD_FAILURE() << "\"" << text << "\" gives " << value << ", strtod " << reference << " of "
                      << used << " chars";
        return false;
    }
    // Where from_chars can represent the result, it agrees as well.
    const std::size_t digits_at = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    double fc = 0;
    auto res = std::from_chars(text.data() + digits_at, text.data() + text.size(), fc);
    if (res.ec == std::errc() && !same_bits(value, negative ? -fc : fc)) {
        ADD_FAILURE() << "\"" << text << "\" differs from from_chars";
        return false;
    }
    return true;
}

TEST(ScanReal, AcceptsExactlyWhatDoubleAcceptsOnGeneratedInputs) {
    generator gen(20240611);
    int failures = 0;
    for (int i = 0; i < 200000 && failures < 20; ++i)
        failures += check_against_qi(gen.next()) ? 0 : 1;
    EXPECT_EQ(failures, 0);
}

// Inputs whose acceptance by double_ depends on the value or that sit on a
// boundary of the syntax.
TEST(ScanReal, AcceptsExactlyWhatDoubleAcceptsOnBoundaries) {
    const std::vector<std::string> inputs = {"",
                                             ".",
                                             "+",
                                             "-",
                                             "+.",
                                             ".5",
                                             "5.",
                                             "5.e3",
                                             ".e3",
                                             "e3",
                                             "1e",
                                             "1e+",
                                             "1e-",
                                             "1e+5",
                                             "1E-5",
                                             "1e400",
                                             "1e-400",
                                             "1.5e309",
                                             "1e308",
                                             "1.8e308",
                                             "1.7976931348623157e308",
                                             "1.7976931348623159e308",
                                             "1e310",
                                             "0e999",
                                             "0e99999999999",
                                             "1e2147483647",
                                             "1e2147483648",
                                             "1e-2147483648",
                                             "4.9e-324",
                                             "2e-324",
                                             "2.4703282292062328e-324",
                                             "2.4703282292062327e-324",
                                             "2.2250738585072011e-308",
                                             "nan",
                                             "NAN",
                                             "-nan",
                                             "+nan",
                                             "nan()",
                                             "nan(x y)",
                                             "nan(",
                                             "nan)",
                                             "nAn(()",
                                             "inf",
                                             "-INF",
                                             "+inf",
                                             "infinity",
                                             "-InFiNiTy",
                                             "infinit",
                                             "infinityx",
                                             "in",
                                             "-",
                                             "--1",
                                             "+-1",
                                             " 1",
                                             "1 ",
                                             "0x10",
                                             "1_000",
                                             "00012.50",
                                             "-.5e-3x",
                                             "9007199254740993",
                                             std::string(400, '9'),
                                             "0." + std::string(400, '0') + "1",
                                             "1" + std::string(400, '0') + "e-400"};
    for (const auto& s : inputs)
        EXPECT_TRUE(check_against_qi(s)) << '"' << s << '"';
}

TEST(ScanReal, RefusesExponentsWhoseScalingOverflows) {
    const std::string long_digits(40, '7');
    struct exponent_case {
        std::string in;
        std::size_t accepted;
    };
    const std::vector<exponent_case> cases = {
        {"1.5e-2147483648", 0},
        {"1.25e-2147483640", 0},
        {"0." + long_digits + "e-2147483647", 0},
        {long_digits + "e2147483647", 0},
        {long_digits + "e2147483630", 0},
        {"1e2147483647", 0},
        {"-1e-2147483648", 0},
        {"1e1073741824", 0},
        {"1e-1073741824", 0},
        {"5.e2147483647", 0},
        {".5E-2147483648", 0},
        // exponents that an int cannot hold are dropped, the mantissa stays
        {"1.5e2147483648 ", 3},
        {"1.5e-2147483649", 3},
        {long_digits + "e99999999999", long_digits.size()},
        // not a real at all
        {".e2147483647", 0},
        {"+-1e2147483647", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const text_iterator b = c.in.data(), e = b + c.in.size();
        EXPECT_EQ(static_cast<std::size_t>(scan_real(b, e) - b), c.accepted);
        text_iterator pos = b;
        value_t out = std::string("sentinel");
        EXPECT_EQ(read_real(pos, e, out, ""), c.accepted > 0);
        if (c.accepted == 0) {
            EXPECT_EQ(pos, b);
            EXPECT_EQ(out, value_t(std::string("sentinel")));
        }
    }
}

// The fast reading of the common shapes reads eight bytes at a time, from a
// run's start or, for a fraction near the end, from the eight bytes before
// the end: every shape gives the real and the value that scan_real and
// convert_real give, wherever the end falls behind it.
TEST(AnyReal, GivesScanRealsEndAndValueWhereverTheEndFalls) {
    const std::vector<std::string> reals = {
        "7",         "7.5",        "61.033",     "-61.033",     "+0.25",       ".25",
        "12.",       "-0.",        "360717.355", "6075131.377", "1234567.1234567",
        "12345678.5", "0.12345678", "1.2e3",      "5.e3",        "1234567.e-2", "-.5E+1",
        "9999999.9999999", "00000001.5"};
    const std::vector<std::string> behind = {
        "", " ", "\n", " \n  }", " \n  }\n\n", "}", "e", "E5", ".5", "x", "  0123456789abcdef"};
    for (const std::string& real : reals) {
        for (const std::string& after : behind) {
            for (const std::string& before : {std::string(), std::string("0123456789 ")}) {
                const std::string text = before + real + after;
                const text_iterator b = text.data() + before.size();
                const text_iterator e = text.data() + text.size();
                const text_iterator expected_end = scan_real(b, e);
                double value = -1.0;
                const text_iterator got_end = text_scan::any_real(b, e, value);
                ASSERT_EQ(got_end - b, expected_end - b) << '"' << text << '"';
                if (expected_end != b) {
                    EXPECT_TRUE(same_bits(value, convert_real(b, expected_end)))
                        << '"' << text << "\" gives " << value;
                }
            }
        }
    }
}

// Qi's own conversion rounds long inputs wrongly; ours must not. The count of
// Qi's misses is printed to show why the conversion is ours.
TEST(ConvertReal, IsCorrectlyRoundedWhereQiIsNot) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> digit(0, 9), exponent(-30, 30);
    int qi_misses = 0;
    const int count = 20000;
    for (int i = 0; i < count; ++i) {
        std::string s = std::to_string(1 + digit(rng) % 9) + ".";
        for (int k = 0; k < 16; ++k)
            s += static_cast<char>('0' + digit(rng));
        s += "e" + std::to_string(exponent(rng));
        double qi_value = 0;
        ASSERT_EQ(qi_length(s, &qi_value), s.size()) << s;
        double fc = 0;
        ASSERT_EQ(std::from_chars(s.data(), s.data() + s.size(), fc).ec, std::errc()) << s;
        const double ours = convert_real(s.data(), s.data() + s.size());
        EXPECT_TRUE(same_bits(ours, fc)) << s;
        qi_misses += same_bits(qi_value, fc) ? 0 : 1;
    }
    std::cout << "double_'s own value differs from the correctly rounded one on " << qi_misses
              << " of " << count << " 17-digit inputs\n";
    RecordProperty("qi_misses", qi_misses);
}

} // namespace
