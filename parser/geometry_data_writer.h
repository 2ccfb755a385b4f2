// The writer of a geometry_data entry and of its elements.
#pragma once

#include "parser/geometry_data.h"

#include <string>

namespace brv::ie {

struct parse_context_t;

// Each writer appends to `text` at the context's indentation and
// leaves the indentation as it found it. On false what was appended stays,
// without the closing braces.

// The whole geometry_data entry (indent, keyword, blank, block); nothing at
// all for a geometry without elements. Empty element pointers are logged and
// passed over, elements of an unknown kind passed over silently.
bool write_geometry_data(parse_context_t& context, const geometry_data_t& geometry,
                         std::string& text);
// The block of write_geometry_data, from its opening brace.
bool write_geometry_elements(parse_context_t& context, const geometry_data_t& geometry,
                             std::string& text);
// Each writes an element's block, from its opening brace, with the brace of
// its closing at the context's indentation.
bool write_straight_element(parse_context_t& context, const geometry_data_t::straight_t& element,
                            std::string& text);
bool write_arc_element(parse_context_t& context, const geometry_data_t::arc_t& element,
                       std::string& text);
bool write_parabola_element(parse_context_t& context, const geometry_data_t::parabola_t& element,
                            std::string& text);
// False, without a log line, for a type that has no spiral-type name.
bool write_spiral_element(parse_context_t& context, const geometry_data_t::spiral_t& element,
                          std::string& text);

} // namespace brv::ie
