// Face, interface and pipe strings. The kind readers are declared in
// kind_readers.h; faces and pipes read their points with read_data_3d.
#pragma once

#include "parser/characters.h"
#include "parser/context.h"
#include "parser/kind_readers.h"
#include "parser/records.h"

#include <vector>

namespace brv::ie {

// Records "x y z flag" of an interface string's data block, appended to the
// list; the first record that does not match ends the list silently. False
// only without a block (or without a list); on true `pos` stands just behind
// the closing brace.
bool read_interface_data(parse_context_t& context, text_iterator& pos, text_iterator end,
                         std::vector<interface_point_t>* list);

} // namespace brv::ie
