// Random texts of reals, well formed or not, for the differential checks of
// the real scanners against their references. One seed gives one sequence.
#pragma once

#include <cctype>
#include <cstddef>
#include <initializer_list>
#include <random>
#include <string>

namespace twelved_test {

class random_reals {
public:
    explicit random_reals(unsigned seed) : rng_(seed) {}

    // A real as a value may hold it: signs, the special words in any case,
    // long digit runs, exponents at the limits of a double and of an int,
    // then a text that may or may not end it.
    std::string next() {
        std::string s = pick({"", "", "", "+", "-", "-", "--", "+-", " "});
        switch (below(10)) {
        case 0:
            s += special();
            break;
        case 1:
            s += pick({"", ".", "e", "E5", ".e5", "x", "e+1", "-", "(1)"});
            break;
        default:
            s += decimal();
        }
        s += pick({"",  "",  "",  " ",   "x",     "e", "E+", "e-", ".", ".5",
                   "5", "(", ")", "nan", "inity", "}", "//", "\n", "-", "\xB0"});
        return s;
    }

    // A real as a record field holds it: mostly decimals, with digit runs
    // around the length at which a record loop hands over to scan_real.
    std::string record_real() {
        if (below(12) == 0)
            return pick({"", "+", "-"}) + pick({"nan", "NaN(x)", "nan(", "inf", "Infinity", "infin",
                                                "in", ".", "e5", "x"});
        std::string s = pick({"", "", "", "-", "+"});
        if (below(3) == 0)
            s += std::string(below(4), '0');
        s += digits(record_digit_count());
        if (below(4) != 0) {
            s += '.';
            s += digits(record_digit_count());
        }
        if (below(5) == 0) {
            s += pick({"e", "E", "e+", "e-", "E-"});
            s += pick({"", "0", "5", "22", "300", "307", "308", "309", "320", "324", "330", "600",
                       "614", "615", "700", "99999999999", "2147483647", "2147483648"});
        }
        return s;
    }

    std::size_t below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
    }

    std::string pick(std::initializer_list<const char*> options) {
        return *(options.begin() + below(options.size()));
    }

    std::string digits(std::size_t n) {
        std::string d;
        for (std::size_t i = 0; i < n; ++i)
            d += static_cast<char>('0' + below(10));
        return d;
    }

private:
    std::mt19937 rng_;

    std::size_t digit_count() {
        switch (below(12)) {
        case 0:
            return 0;
        case 1:
            return 15 + below(10); // around the precision of a double
        case 2:
            return 30 + below(30);
        case 3:
            return 300 + below(60); // past the largest finite double
        default:
            return 1 + below(4);
        }
    }

    std::size_t record_digit_count() {
        switch (below(10)) {
        case 0:
            return 0;
        case 1:
            return 15 + below(8); // where the loop hands over to scan_real
        case 2:
            return 30 + below(300);
        default:
            return 1 + below(7);
        }
    }

    std::string decimal() {
        std::string s;
        if (below(4) == 0)
            s += std::string(below(5), '0'); // leading zeros
        s += digits(digit_count());
        if (below(2)) {
            s += '.';
            if (below(8) == 0)
                s += std::string(300 + below(40), '0'); // far below the smallest double
            s += digits(digit_count());
        }
        if (below(2)) {
            s += below(2) ? 'e' : 'E';
            s += pick({"", "", "+", "-"});
            if (below(2))
                s += pick({"",    "0",          "5",          "08",          "22",
                           "307", "308",        "309",        "310",         "320",
                           "323", "324",        "325",        "330",         "400",
                           "999", "2147483647", "2147483648", "-2147483648", "99999999999"});
            else
                s += digits(1 + below(4));
        }
        return s;
    }

    std::string special() {
        std::string word =
            pick({"nan", "nan()", "nan(abc)", "nan(a b\n)", "nan(", "nan)", "nan(()", "na", "n",
                  "inf", "infinity", "infinit", "infinityy", "in", "i", "infin", "nani"});
        for (char& c : word)
            if (below(2))
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return word;
    }
};

} // namespace twelved_test
