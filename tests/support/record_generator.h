// Random texts of record lists for the differential tests of the
// hand-written record loops: reals of every shape that the real syntax and
// its conversion must agree on, unsigned numbers, the gaps between fields and
// the separators between records, most of them well formed.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <random>
#include <string>

namespace twelved_test {

class record_generator {
public:
    explicit record_generator(unsigned seed) : rng_(seed) {}

    // A list of records, most of them well formed.
    std::string points_text() {
        std::string s = separator();
        const std::size_t n = below(4) == 0 ? below(24) : below(8);
        for (std::size_t i = 0; i < n; ++i) {
            s += real() + field_gap() + real() + field_gap() + real();
            s += separator();
        }
        return s + pick({"", "", "1 2 3", "1 2", "x", "-"}) + tail();
    }

    std::string triangles_text() {
        std::string s = separator();
        const std::size_t n = below(4) == 0 ? below(24) : below(8);
        for (std::size_t i = 0; i < n; ++i) {
            s += number() + field_gap() + number() + field_gap() + number();
            s += separator();
        }
        return s + pick({"", "", "1 2 3", "1 2", "x"}) + tail();
    }

    std::string real() {
        if (below(12) == 0)
            return pick({"", "+", "-"}) + pick({"nan", "NaN(x)", "nan(", "inf", "Infinity", "infin",
                                                "in", ".", "e5", "x"});
        std::string s = pick({"", "", "", "-", "+"});
        if (below(3) == 0)
            s += std::string(below(4), '0');
        s += digits(digit_count());
        if (below(4) != 0) {
            s += '.';
            s += digits(digit_count());
        }
        if (below(5) == 0) {
            s += pick({"e", "E", "e+", "e-", "E-"});
            s += pick({"", "0", "5", "22", "300", "307", "308", "309", "320", "324", "330", "600",
                       "614", "615", "700", "99999999999", "2147483647", "2147483648"});
        }
        return s;
    }

    std::string number() {
        switch (below(10)) {
        case 0:
            return pick({"4294967295", "4294967296", "04294967295", "9999999999", "+1", "-1",
                         "18446744073709551617", "0", "00", "", "12345678", "99999999", "00000000",
                         "123456789"});
        case 1:
            return std::string(below(12), '0') + digits(1 + below(3));
        default:
            return digits(1 + below(7));
        }
    }

    // The pieces the texts are made of, for texts of other records.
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

    std::size_t digit_count() {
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

    // Text after the list, long enough at times for the loops' wide steps
    // to reach the last records.
    std::string tail() {
        switch (below(4)) {
        case 0:
            return std::string(30 + below(20), ' ');
        case 1:
            return "\n" + std::string(40, 'x');
        default:
            return "";
        }
    }

    std::string field_gap() {
        switch (below(16)) {
        case 0:
            return pick({"", "\t", "\n", " \t", "//\n", "\r"});
        case 1:
            return std::string(4 + below(16), ' '); // records that fill the wide steps
        default:
            return std::string(1 + (below(4) == 0 ? below(3) : 0), ' ');
        }
    }

    std::string separator() {
        if (below(4) == 0)
            return pick({"", " ", "\r\n", "\r", "\t\v\f", "// c\n", "//c\r\n  ", "//\r", "/", "/ /",
                         "\n// last"});
        return pick({" ", "\n", "\n    "});
    }
private:
    std::mt19937 rng_;
};

} // namespace twelved_test
