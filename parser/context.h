// The settings shared by the readers and writers of one text, and the
// library's shared constants.
#pragma once

#include "parser/values.h"

#include <boost/optional.hpp>

#include <cstdint>
#include <string>

namespace brv::ie {

// Every optional setting reads as its default while unset, so a caller never
// meets an unset value. The indent fields belong to the writers (writer.h).
struct parse_context_t {
    std::uint32_t indent_level = 0;
    std::string indent_text; // two blanks per level
    boost::optional<std::string> null_text;
    boost::optional<std::string> style;
    boost::optional<std::string> model;
    boost::optional<std::int32_t> breakline; // 0 point, 1 line
    colour_t colour;
    boost::optional<std::int32_t> import_mask;
};

// Getters: the setting, or its default while unset. The text and colour
// getters copy into `out` and always give true.
bool get_null_text(const parse_context_t& context, std::string& out);  // "-999"
// The same without a copy, for the readers of one object (the context does
// not change while an object is read). Inline: asked once a data block.
const std::string& default_null_text();
inline const std::string& null_text_of(const parse_context_t& context) {
    return context.null_text ? *context.null_text : default_null_text();
}
bool get_style(const parse_context_t& context, std::string& out);      // "1"
bool get_model(const parse_context_t& context, std::string& out);      // empty
bool get_breakline(const parse_context_t& context, std::int32_t& out); // 1 (line)
// The context colour; a blank one gives the global default colour (blank).
bool get_colour(const parse_context_t& context, colour_t& out);
std::int32_t get_import_mask(const parse_context_t& context); // 7

// 0 or 1 sets the mode, 2 unsets it, anything else changes nothing.
void set_breakline(parse_context_t& context, std::int32_t mode);
void set_colour(parse_context_t& context, const colour_t& colour);
// The empty text unsets the model.
void set_model(parse_context_t& context, const std::string& model);
// Keeps the bits 1, 2 and 4; none of them left unsets the mask.
void set_import_mask(parse_context_t& context, std::int32_t mask);
// Set by the `null` and `style` statements of a text, for everything after
// them. The empty text unsets, as for the model.
void set_null_text(parse_context_t& context, const std::string& null_text);
void set_style(parse_context_t& context, const std::string& style);

// Shared constants, each built at its first use and never changed
// afterwards. Safe to use from another unit's static initialisation.
double constant_pi();                   // twice the arc sine of 1
double degrees_per_radian();            // 180 / pi
double radians_per_degree();            // pi / 180
const std::string& opening_bracket();   // "{"
const std::string& closing_bracket();   // "}"
const std::string& line_end_text();     // "\n"
const std::string& default_null_text(); // "-999"
const std::string& default_style();     // "1"
// The same as a constant, for a reader that fills an empty style in place.
inline constexpr char k_default_style[] = "1";
const std::string& default_model();     // the empty text
// The null text of the values that are plain numbers or texts, for which
// no text stands for "unset" ("-999" is the number): the empty text.
const std::string& no_null_text();

} // namespace brv::ie
