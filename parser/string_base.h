// The fields every string kind shares, and the frame that every kind reader
// runs: one keyword loop over the string's block that reads the kind's own
// fields and the common ones.
#pragma once

#include "parser/block_reader.h"
#include "parser/context.h"
#include "parser/field_readers.h"
#include "parser/keywords.h"
#include "parser/objects12d.h"
#include "parser/tokens.h"

#include <cstdint>
#include <string>

namespace brv::ie {

// Reads the common keywords of a block's inside from a copy of `pos`; the
// caller's position does not move.
bool read_string_base(parse_context_t& context, text_iterator pos, text_iterator end,
                      string_base_t* string);

// The value of one common keyword of a string block; not_mine for the others.
field_read read_string_base_field(parse_context_t& context, std::int32_t token, text_iterator& pos,
                                  text_iterator end, string_base_t& string);

// The value of a `model` entry: a text or a block with a name.
field_read read_model_field(text_iterator& pos, text_iterator end, std::string& model);
// The block of an `attributes` entry, which replaces the string's set.
field_read read_attributes_field(parse_context_t& context, text_iterator& pos, text_iterator end,
                                 boost::shared_ptr<attributes_t>& attributes);

namespace detail {
// The common fields that few strings carry: style, closed, chainage and the
// two time stamps; not_mine for any other keyword.
field_read read_rare_string_field(parse_context_t& context, std::int32_t token, text_iterator& pos,
                                  text_iterator end, string_base_t& string);

// One switch for the keywords of both: the common fields of nearly every
// string are read here, inline in each kind's loop with no call between
// the loop and the field's reader; the rarer common ones go to
// read_rare_string_field, and the others to the kind's reader.
template <class FieldReader>
inline field_read read_string_field(parse_context_t& context, std::int32_t token, text_iterator& it,
                                    text_iterator e, string_base_t& base, FieldReader& read_field) {
    switch (token) {
    case kw_name:
        return done_if(read_text(it, e, base.name));
    case kw_model:
        return read_model_field(it, e, base.model);
    case kw_breakline:
        return done_if(read_breakline(it, e, base.breakline));
    case kw_colour:
        return done_if(read_colour(context, it, e, base.colour));
    case kw_attributes:
        return read_attributes_field(context, it, e, base.attributes);
    case kw_style:
    case kw_closed:
    case kw_chainage:
    case kw_time_created:
    case kw_time_updated:
        return read_rare_string_field(context, token, it, e, base);
    default:
        return read_field(token, it, e);
    }
}
} // namespace detail

// The frame of every kind reader: one keyword loop over the block, which
// ends where the block search finds it (block_reader.h). `read_field(token, pos, end)` reads
// the value of a keyword that the kind owns (moving pos) or answers not_mine;
// the common fields are read by their own readers, and what neither reads
// goes to the skip rule. The kinds own no common keyword, so the common
// fields and the kind's may stand in any order, and of a keyword that stands
// twice the later value wins. On true `pos` stands just behind the block's
// closing brace.
template <class String, class FieldReader>
bool read_string_block(parse_context_t& context, text_iterator& pos, text_iterator end,
                       String* string, FieldReader&& read_field) {
    if (string == nullptr)
        return false;
    string_base_t& base = *string;
    return read_keyword_block(
        pos, end, [&](std::int32_t token, text_iterator& it, text_iterator e) {
            return detail::read_string_field(context, token, it, e, base, read_field);
        });
}

} // namespace brv::ie
