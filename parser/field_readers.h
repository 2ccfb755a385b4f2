// The readers of the values that blocks of many kinds hold: attribute sets
// and groups, colours, time stamps and models, with the defaults that a new
// string takes from the context. Declared here, apart from their units
// (which read through the block frame), so that the common fields of every
// string kind can name them without standing above those units.
#pragma once

#include "parser/attributes.h"
#include "parser/characters.h"
#include "parser/datetime.h"
#include "parser/values.h"

#include <string>

namespace brv::ie {

struct parse_context_t;
struct string_base_t;

// Reads the braced block at `pos` into `set`, which the caller has just made
// empty. On true `pos` stands just behind the closing brace; on false it has
// not moved and `set` may hold part of the block.
bool read_attributes(parse_context_t& context, text_iterator& pos, text_iterator end,
                     attributes_t* set);
// Reads the braced block of a group into `group`, in the same manner.
bool read_group(parse_context_t& context, text_iterator& pos, text_iterator end, group_t* group);

// One quoted date-and-time value ("19-Dec-2026 12:34:56" or a date alone),
// with the white space and comments before and after it. On false neither
// `first` nor `stamp` has changed. The context is not consulted.
bool read_timestamp(const parse_context_t& context, text_iterator& first, text_iterator last,
                    timestamp_t& stamp);

// One colour value: rgb(r,g,b) with components below 256 becomes rgb, a name
// of the colour table becomes its rgb, any other text stays a name. Fails on
// no value or an empty one, leaving `first` and `colour` unchanged. The context
// is not consulted.
bool read_colour(const parse_context_t& context, text_iterator& first, text_iterator last,
                 colour_t& colour);

// Gives a new string the context's model, colour, style and breakline.
bool apply_context_defaults(string_base_t& string, const parse_context_t& context);

// The value of a `model` entry: a value token, or a braced block whose `name`
// entry gives the name. `name` is made empty first.
bool read_model(text_iterator& pos, text_iterator end, std::string& name);

} // namespace brv::ie
