// The reader of each object kind. Each reads the braced body at `pos` into
// the object and, on true, leaves `pos` just behind the body's closing brace.
// Declared with the kinds' classes named only, so that the parse loop can
// hand a body to its reader without standing above the readers.
#pragma once

#include "parser/characters.h"
#include "parser/kind_table.h"

namespace brv::ie {

struct parse_context_t;

#define TWELVED_DECLARE_KIND_CLASS(cls, ...) struct cls;
TWELVED_KINDS(TWELVED_DECLARE_KIND_CLASS)
#undef TWELVED_DECLARE_KIND_CLASS

// read_string_2d, read_tin and the others: one per row of the kind table.
#define TWELVED_DECLARE_READER(cls, id, number, view, create, reader, ...)                         \
    bool reader(parse_context_t& context, text_iterator& pos, text_iterator end, cls* object);
TWELVED_KINDS(TWELVED_DECLARE_READER)
#undef TWELVED_DECLARE_READER

} // namespace brv::ie
