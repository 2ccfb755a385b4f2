// rgb(r,g,b) read by a Qi grammar: the reference that match_rgb (colour.h)
// is held to by the tests. It reads what match_rgb reads and gives the same
// result.
#pragma once

#include "parser/colour.h"

#include <string>

namespace brv::ie {

bool match_rgb_grammar(const std::string& text, rgb_t& rgb);

} // namespace brv::ie
