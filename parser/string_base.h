// The fields every string kind shares, and the frame that every kind reader
// runs: find the block, read the common fields over its inside, then run the
// kind's own keyword loop over the same inside.
#pragma once

#include "parser/block_reader.h"
#include "parser/common.h"
#include "parser/context.h"
#include "parser/objects12d.h"

#include <cstdint>
#include <string>

namespace brv::ie {

// Gives a new string the context's model, colour, style and breakline.
bool apply_context_defaults(string_base_t& string, const parse_context_t& context);

// The value of a `model` entry: a value token, or a braced block whose `name`
// entry gives the name. `name` is made empty first.
bool read_model(text_iterator& pos, text_iterator end, std::string& name);

// Reads the common keywords of a block's inside from a copy of `pos`; the
// caller's position does not move.
bool read_string_base(parse_context_t& context, text_iterator pos, text_iterator end,
                      string_base_t* string);

// The frame of every kind reader. `read_field(token, pos, end)` reads the
// value of a keyword that the kind owns (moving pos) or answers not_mine, so
// the entry is passed to the skip rule. On true `pos` stands just behind the
// block's closing brace.
template <class String, class FieldReader>
bool read_string_block(parse_context_t& context, text_iterator& pos, text_iterator end,
                       String* string, FieldReader&& read_field) {
    if (string == nullptr)
        return false;
    block_range range;
    if (!scan_block(pos, end, range))
        return false;
    if (!read_string_base(context, range.begin, range.end, string))
        return false;
    text_iterator it = range.begin;
    if (!read_keyword_loop(it, range.end, read_field))
        return false;
    pos = range.end + 1;
    return true;
}

} // namespace brv::ie
