// The reader of a geometry_data block and of its elements.
#pragma once

#include "parser/characters.h"
#include "parser/geometry_data.h"

namespace brv::ie {

struct parse_context_t;

// Reads the braced block at `pos` (the value of a geometry_data keyword) and
// appends its elements to `geometry`, after those it already holds. Parabola
// entries are read only while the flag is 0; words that are not element
// keywords are skipped with their value. On true `pos` stands just past the
// closing brace; on false neither `pos` nor `geometry` has changed. A null
// `geometry` gives false.
bool read_geometry_data(parse_context_t& context, text_iterator& pos, text_iterator end,
                        geometry_data_t* geometry);

// Reads one element block at `pos` into `element`, by its kind_id. An empty
// pointer or an unknown kind gives false without reading. On false neither
// `pos` nor the element has changed.
bool read_element(text_iterator& pos, text_iterator end, parse_context_t& context,
                  const geometry_data_t::element_ptr& element);
// The inside of a straight block is not looked at.
bool read_straight_element(parse_context_t& context, text_iterator& pos, text_iterator end,
                           geometry_data_t::straight_t& element);
bool read_arc_element(parse_context_t& context, text_iterator& pos, text_iterator end,
                      geometry_data_t::arc_t& element);
bool read_parabola_element(parse_context_t& context, text_iterator& pos, text_iterator end,
                           geometry_data_t::parabola_t& element);
// A type that is no spiral-type name stores 0.
bool read_spiral_element(parse_context_t& context, text_iterator& pos, text_iterator end,
                         geometry_data_t::spiral_t& element);

} // namespace brv::ie
