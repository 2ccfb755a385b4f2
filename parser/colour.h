// Colours of the 12d text: blank, a colour name, or an explicit rgb triple.
#pragma once

#include <boost/blank.hpp>
#include <boost/variant/variant.hpp>

#include <cstdint>
#include <string>

namespace brv::ie {

struct rgb_t {
    std::uint16_t r = 0;
    std::uint16_t g = 0;
    std::uint16_t b = 0;
    rgb_t() = default;
    rgb_t(std::uint16_t red, std::uint16_t green, std::uint16_t blue) : r(red), g(green), b(blue) {}
    friend bool operator==(const rgb_t& x, const rgb_t& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b;
    }
    friend bool operator!=(const rgb_t& x, const rgb_t& y) { return !(x == y); }
};

// Alternatives in this order: blank, colour name (as read), rgb.
using colour_value_t = boost::variant<boost::blank, std::string, rgb_t>;

struct colour_t {
    colour_value_t value;
    // `use_default` copies the global default colour, which is blank.
    explicit colour_t(bool use_default = false);
    colour_t(const rgb_t& rgb) : value(rgb) {}
};

} // namespace brv::ie
