// Tins: the body of a `tin` statement read into a tin_t, and a tin_t written
// back as 12d text.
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

// Appends the tin's fields at the context's indent level plus one; with
// `with_braces` also the opening "{" and the closing (an empty line, then
// "}" at the context's level). The caller writes what stands before the "{".
// False, logged, when a keyword text is missing, and when a field fails; the
// text then holds what was appended before the failure.
bool write_tin(parse_context_t& context, const tin_t& tin, std::string& out, bool with_braces);

// Append one block of record lines, each ending in a blank before its line
// end; with braces an empty list gives an empty line before the "}".
bool write_tin_points(parse_context_t& context, const std::vector<tin_point_t>& points,
                      std::string& out, bool with_braces);
bool write_tin_triangles(parse_context_t& context, const std::vector<tin_triangle_t>& triangles,
                         std::string& out, bool with_braces);

} // namespace brv::ie
