// Tins: the body of a `tin` statement read into a tin_t. The writer is in
// tin_writer.h.
#pragma once

#include "parser/characters.h"
#include "parser/records.h"

#include <cstddef>
#include <string>
#include <vector>

namespace brv::ie {

struct parse_context_t;
struct tin_t;

// Reads the braced block at `pos` into `tin` and moves `pos` just past its
// closing brace. False for a null tin, when no block stands at `pos`, or when
// a field fails; `pos` is then unmoved and the tin may hold part of the
// block. Triangles naming a point beyond the point count are dropped.
bool read_tin(parse_context_t& context, text_iterator& pos, text_iterator end, tin_t* tin);

// Read one braced block of records into the list, which is emptied first. A
// record that does not match ends the list silently; false only when no
// block stands at `pos`.
bool read_tin_points(parse_context_t& context, text_iterator& pos, text_iterator end,
                     std::vector<tin_point_t>& points);
bool read_tin_triangles(parse_context_t& context, text_iterator& pos, text_iterator end,
                        std::vector<tin_triangle_t>& triangles);

// Removes, keeping the order of the rest, every triangle with a point number
// above `point_count` (numbers count from 1; 0 stays).
void remove_triangles_beyond(std::vector<tin_triangle_t>& triangles, std::size_t point_count);

} // namespace brv::ie
