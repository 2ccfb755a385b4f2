// The typed values of the object model: the value of an attribute or a
// typed field (blank, text, integer or real) and a colour (blank, a colour
// name or an rgb triple), with the kind numbers they share, and the
// conversions of an rgb colour to and from the host's packed integer.
#pragma once

#include <boost/blank.hpp>
#include <boost/variant/static_visitor.hpp>
#include <boost/variant/variant.hpp>

#include <cstdint>
#include <string>

namespace brv::ie {

// A value of an attribute or a typed field, in this order of alternatives.
using value_t = boost::variant<boost::blank, std::string, std::int32_t, double>;

// Kind numbers, shared with colours (4 also a colour name, 5 an rgb colour).
enum value_kind : std::int32_t {
    vk_blank = 1,
    vk_integer = 2,
    vk_real = 3,
    vk_text = 4,
    vk_rgb = 5
};
value_kind value_kind_of(const value_t& value);
bool value_is_blank(const value_t& value);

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

// The process-wide default colour: blank, and never changed.
const colour_t& default_colour();

// The kind with the numbers of value_kind: vk_blank, vk_text (a name), vk_rgb.
value_kind colour_kind(const colour_t& colour);

// The same test as a visitor; stores the kind into the caller's integer.
struct colour_kind_visitor : boost::static_visitor<void> {
    std::int32_t& kind;
    explicit colour_kind_visitor(std::int32_t& out) : kind(out) {}
    void operator()(const boost::blank&) const { kind = vk_blank; }
    void operator()(const std::string&) const { kind = vk_text; }
    void operator()(const rgb_t&) const { kind = vk_rgb; }
};

bool colour_is_blank(const colour_t& colour);

// The host's colour integer: the low byte of r, g and b as r | g << 8 | b << 16.
std::int32_t rgb_to_colorref(const rgb_t& rgb);
// The three low bytes of the host's integer; the top byte is ignored.
rgb_t rgb_from_colorref(std::int32_t colorref);

} // namespace brv::ie
