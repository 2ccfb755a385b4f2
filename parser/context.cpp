// The parse context's getters and setters, and the shared constants.
#include "parser/context.h"
#include "parser/import_mask.h"

#include <cmath>

namespace brv::ie {

namespace {
// Keeps the settings of a parse context and gives a default for those that are unset. The text,
// breakline and mask setters turn one kind of input into the unset state, and the getters then
// choose between the stored value and a constant, so a caller cannot tell an unset setting from
// one set to its default. This mask is both the filter for new masks and the default one.
constexpr std::int32_t known_import_bits = static_cast<std::int32_t>(mask_read_kinds);

// Unset for the empty text, so that the getter gives its default again.
void set_or_unset(boost::optional<std::string>& field, const std::string& text) {
    if (text.empty())
        field = boost::none;
    else
        field = text;
}
} // namespace

// ---------------------------------------------------------------------------
// Shared constants: function-local statics, so that a use during another
// unit's static initialisation finds them built.

double constant_pi() {
    // The arc sine of 1 is pi / 2, so twice that is pi.
    static const double pi = 2.0 * std::asin(1.0);
    return pi;
}

double degrees_per_radian() {
    // Going through constant_pi() builds pi first, whichever constant is asked for first.
    static const double factor = 180.0 / constant_pi();
    return factor;
}

double radians_per_degree() {
    static const double factor = constant_pi() / 180.0;
    return factor;
}

const std::string& opening_bracket() {
    static const std::string text("{");
    return text;
}

const std::string& closing_bracket() {
    static const std::string text("}");
    return text;
}

const std::string& line_end_text() {
    static const std::string text("\n");
    return text;
}

const std::string& default_null_text() {
    static const std::string text("-999");
    return text;
}

const std::string& default_style() {
    static const std::string text(k_default_style);
    return text;
}

const std::string& default_model() {
    static const std::string text;
    return text;
}

const std::string& no_null_text() {
    static const std::string text;
    return text;
}

// ---------------------------------------------------------------------------
// Getters.

bool get_null_text(const parse_context_t& context, std::string& out) {
    // Both branches are const strings that already exist, so the choice makes no temporary and the
    // text is copied once.
    out = context.null_text ? *context.null_text : default_null_text();
    return true;
}

bool get_style(const parse_context_t& context, std::string& out) {
    out = context.style ? *context.style : default_style();
    return true;
}

bool get_model(const parse_context_t& context, std::string& out) {
    out = context.model ? *context.model : default_model();
    return true;
}

bool get_breakline(const parse_context_t& context, std::int32_t& out) {
    out = context.breakline ? *context.breakline : 1;
    return true;
}

bool get_colour(const parse_context_t& context, colour_t& out) {
    out = colour_is_blank(context.colour) ? default_colour() : context.colour;
    return true;
}

std::int32_t get_import_mask(const parse_context_t& context) {
    return context.import_mask ? *context.import_mask : known_import_bits;
}

// ---------------------------------------------------------------------------
// Setters.

void set_breakline(parse_context_t& context, std::int32_t mode) {
    // After mode 0 the getter gives 0; mode 2 then brings back 1, while mode 3 would leave the 0
    // standing.
    if (mode == 0 || mode == 1)
        context.breakline = mode;
    else if (mode == 2)
        context.breakline = boost::none;
}

void set_colour(parse_context_t& context, const colour_t& colour) {
    // A blank colour is stored as it is: the field is no optional, and get_colour takes blank for
    // unset.
    context.colour = colour;
}

void set_model(parse_context_t& context, const std::string& model) {
    set_or_unset(context.model, model);
}

void set_import_mask(parse_context_t& context, std::int32_t mask) {
    // Mask 12 is stored as 4; mask 8 leaves 0, so it is unset and reads as 7, not as no bits.
    const std::int32_t bits = mask & known_import_bits;
    if (bits == 0)
        context.import_mask = boost::none;
    else
        context.import_mask = bits;
}

// null_text_of hands out a reference to this field's text, so no reader may still hold one across
// this call.
void set_null_text(parse_context_t& context, const std::string& null_text) {
    set_or_unset(context.null_text, null_text);
}

void set_style(parse_context_t& context, const std::string& style) {
    set_or_unset(context.style, style);
}

} // namespace brv::ie
