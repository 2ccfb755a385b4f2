// The record lists of a tin's `points` and `triangles` blocks, private to the
// library and its tests. The lists are the hot path of reading a surface, so
// they are read by hand-written loops; the Spirit grammars of the same
// records, the reference that the loops are held to, are in
// parser/reference/tin_record_grammars.h.
#pragma once

#include "parser/blocks.h"
#include "parser/records.h"

#include <vector>

namespace brv::ie {
struct parse_context_t;
struct tin_t;
} // namespace brv::ie

namespace brv::ie::tin_records {

// Each list reader starts at `pos`, repeatedly skips white space and
// comments and matches one record, appending it, until a record does not
// match; it gives the position of that record (after the white space and
// comments before it). Records are x, y and z reals (points) or three
// unsigned 32-bit decimal numbers (triangles), the fields separated by one
// or more blanks.
text_iterator scan_points(text_iterator pos, text_iterator end, std::vector<tin_point_t>& points);
text_iterator scan_triangles(text_iterator pos, text_iterator end,
                             std::vector<tin_triangle_t>& triangles);

// scan_block's result, found sixteen bytes at a time: the tin reader's
// search for its own block, which spans the whole surface.
bool find_tin_block(text_iterator pos, text_iterator end, block_range& range);

// read_tin with the point and triangle blocks found by their own readers
// rather than by the tin's search.
bool read_tin_searching_lists(parse_context_t& context, text_iterator& pos, text_iterator end,
                              tin_t* tin);

// The loops' real: the text that scan_real accepts, converted as
// convert_real does. Gives the end of the real and its value, or `pos` when
// no real stands there (`value` then unchanged).
text_iterator scan_fast_real(text_iterator pos, text_iterator end, double& value);

} // namespace brv::ie::tin_records
