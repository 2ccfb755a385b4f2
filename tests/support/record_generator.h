// Random texts of record lists for the differential tests of the
// hand-written record loops: reals of every shape that the real syntax and
// its conversion must agree on, unsigned numbers, the gaps between fields and
// the separators between records, most of them well formed.
#pragma once

#include "tests/support/random_reals.h"

#include <cstddef>
#include <initializer_list>
#include <string>

namespace twelved_test {

// below, pick and digits, the pieces the texts are made of, come from
// random_reals, for texts of other records.
class record_generator : public random_reals {
public:
    explicit record_generator(unsigned seed) : random_reals(seed) {}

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

    // A real as a record field holds it (random_reals::record_real).
    std::string real() { return record_real(); }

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
};

} // namespace twelved_test
