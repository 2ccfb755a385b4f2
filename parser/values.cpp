/*
 * Maps the alternative that a value or colour variant holds to the shared kind numbers, and packs
 * rgb triples into one integer and back.
 */
#include "parser/values.h"

namespace brv::ie {

value_kind value_kind_of(const value_t& value) {
    // The kind numbers do not follow the order of the alternatives (blank,
    // text, integer, real).
    static const value_kind by_alternative[] = {vk_blank, vk_text, vk_integer, vk_real};
    // Indexed by position in value_t, so both lists must change together: an integer is
    // alternative 2 and gives vk_integer.
    return by_alternative[value.which()];
}

bool value_is_blank(const value_t& value) {
    return value.which() == 0;
}

colour_t::colour_t(bool use_default) {
    if (use_default)
        value = default_colour().value;
}

const colour_t& default_colour() {
    // Built with use_default false; true would call back into this function during its own
    // initialisation.
    static const colour_t colour;
    return colour;
}

value_kind colour_kind(const colour_t& colour) {
    std::int32_t kind = vk_blank;
    boost::apply_visitor(colour_kind_visitor(kind), colour.value);
    return static_cast<value_kind>(kind);
}

bool colour_is_blank(const colour_t& colour) {
    return colour_kind(colour) == vk_blank;
}

std::int32_t rgb_to_colorref(const rgb_t& rgb) {
    // Components above 255 lose their high bits: 256 packs as 0, while (1, 2, 3) gives 0x030201.
    return static_cast<std::int32_t>((rgb.r & 0xFFu) | (rgb.g & 0xFFu) << 8 |
                                     (rgb.b & 0xFFu) << 16);
}

rgb_t rgb_from_colorref(std::int32_t colorref) {
    const auto bits = static_cast<std::uint32_t>(colorref);
    return rgb_t(static_cast<std::uint16_t>(bits & 0xFFu),
                 static_cast<std::uint16_t>(bits >> 8 & 0xFFu),
                 static_cast<std::uint16_t>(bits >> 16 & 0xFFu));
}

} // namespace brv::ie
