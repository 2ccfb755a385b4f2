// The reader of each object kind. Each reads the braced body at `pos` into
// the object and, on true, leaves `pos` just behind the body's closing brace.
#pragma once

#include "parser/characters.h"
#include "parser/context.h"
#include "parser/objects12d.h"

namespace brv::ie {

// read_string_2d, read_tin and the others: one per row of the kind table.
#define TWELVED_DECLARE_READER(cls, id, number, view, create, reader, ...)                         \
    bool reader(parse_context_t& context, text_iterator& pos, text_iterator end, cls* object);
TWELVED_KINDS(TWELVED_DECLARE_READER)
#undef TWELVED_DECLARE_READER

} // namespace brv::ie
