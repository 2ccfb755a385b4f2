// Super strings: vertices in one of three forms, joined by arcs or by
// alignment geometry, with an optional weight and solid fill.
#pragma once

#include "parser/characters.h"
#include "parser/context.h"
#include "parser/objects12d.h"

#include <cstdint>
#include <vector>

namespace brv::ie {

// Block readers; each leaves `pos` just behind its block's closing brace.
// An item that does not read ends the list silently.
bool read_radius_data(parse_context_t& context, text_iterator& pos, text_iterator end,
                      std::vector<double>* list);
bool read_major_data(parse_context_t& context, text_iterator& pos, text_iterator end,
                     std::vector<std::int16_t>* list);
bool read_solid_fill(parse_context_t& context, text_iterator& pos, text_iterator end,
                     solid_fill_t* fill);

// The segments of the data form the string holds now (data_2d or data_3d);
// false for no data or the polyline form.
bool super_segments_of(string_super_t& string, super_segments_t*& out);

} // namespace brv::ie
