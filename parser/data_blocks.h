// The readers of the data blocks of point-list strings (2d, 3d, 4d,
// polyline), which the super string and face readers share. The kind
// readers themselves are declared in kind_readers.h.
#pragma once

#include "parser/characters.h"
#include "parser/records.h"

#include <cstdint>
#include <vector>

namespace brv::ie {

struct parse_context_t;

// Each data reader takes the braced block at `pos` and appends its records to
// the list. The first record that does not match ends the list silently (it
// and the rest of the block add nothing); on true `pos` stands just behind
// the closing brace. False only without a block (or without a list).

// Records "x y".
bool read_data_2d(parse_context_t& context, text_iterator& pos, text_iterator end,
                  std::vector<point_2d_t>* list);
// Records "x y z". With `null_allowed`, a height equal to the context's null
// text followed by white space, a comment or the end of the block is unset;
// without it the height is always a number.
bool read_data_3d(parse_context_t& context, text_iterator& pos, text_iterator end,
                  point_3d_list_t* list, bool null_allowed);
// Records `x y z "text"`; a height equal to the null text and followed by
// neither a digit nor a full stop is unset.
bool read_data_4d(parse_context_t& context, text_iterator& pos, text_iterator end,
                  std::vector<point_4d_t>* list);
// Records "x y z radius major", the height as in read_data_4d.
bool read_polyline_data(parse_context_t& context, text_iterator& pos, text_iterator end,
                        std::vector<polyline_vertex_t>* list);

// The value of a 4d `justify` entry: one of the words "top" 0,
// "middle-centre" 5, "middle" 1, "bottom-left" 2, "centre" 3, "right" 4 in
// double quotes, without regard to case and with nothing else inside the
// quotes.
bool read_justify(text_iterator& pos, text_iterator end, std::int32_t& justify);

} // namespace brv::ie
