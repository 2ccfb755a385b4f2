// Alignment and pipeline strings: horizontal and vertical intersection
// points. Read only; the system writes no alignments.
#pragma once

#include "parser/characters.h"
#include "parser/context.h"
#include "parser/records.h"

#include <vector>

namespace brv::ie {

// Read the braced block of records at `pos` and append them; the first text
// that is no record ends the list silently.
bool read_hipdata(parse_context_t& context, text_iterator& pos, text_iterator end,
                  std::vector<hip_t>* list);
bool read_vipdata(parse_context_t& context, text_iterator& pos, text_iterator end,
                  std::vector<vip_t>* list);

} // namespace brv::ie
