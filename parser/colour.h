// Colours of the 12d text: blank, a colour name, or an explicit rgb triple;
// the process-wide colour table that turns names into rgb; the conversions to
// and from the host's packed colour integer.
#pragma once

#include "parser/common.h"

#include <win32/windows.h>

#include <boost/blank.hpp>
#include <boost/variant/get.hpp>
#include <boost/variant/static_visitor.hpp>
#include <boost/variant/variant.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace brv::ie {

struct parse_context_t;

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

// One colour value: rgb(r,g,b) with components below 256 becomes rgb, a name
// of the colour table becomes its rgb, any other text stays a name. Fails on
// no value or an empty one, leaving `first` and `colour` unchanged. The context
// is not consulted.
bool read_colour(const parse_context_t& context, text_iterator& first, text_iterator last,
                 colour_t& colour);

// rgb(r,g,b) from the start of `text`, with white space and comments allowed
// before each part, components of at most 65535 that must be below 256;
// what follows the closing parenthesis is ignored. On false `rgb` is
// unchanged. match_rgb reads by hand; match_rgb_grammar, the Qi grammar
// that it is held to by the tests, is in parser/reference/colour_grammar.h.
bool match_rgb(const std::string& text, rgb_t& rgb);
bool match_rgb(text_iterator begin, text_iterator end, rgb_t& rgb);

// Looks a name up in the process's colour table, filling the table at the
// first lookup. A name with single blanks is also tried with underscores in
// their place. On false `rgb` is unchanged.
bool find_colour(std::string_view name, rgb_t& rgb);

// Names to rgb, one key per name without regard to case.
struct colour_table {
    std::map<std::string, rgb_t, less_no_case> rows;
    bool filled = false;
};

// Fills `table` from the resource "COLOURS" 1001 of the module instance. Rows
// read before a malformed one stay; reports nothing to the caller.
void load_colour_table(colour_table& table);

// Appends the colour's text (a blank colour as the word red) and, when
// `line_end` is set, "\n". The context is not consulted.
bool write_colour(const parse_context_t& context, const colour_t& colour, std::string& out,
                  bool line_end);

// The instance handle of the module whose resources hold the colour table;
// null until the module entry stores it.
void set_module_instance(HINSTANCE instance);
HINSTANCE module_instance();

} // namespace brv::ie
