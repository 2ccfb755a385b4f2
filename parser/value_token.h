// The value token: the one lexical form of a value (an empty quoted text, a
// quoted text or a bare word) that the value readers, the skip rule and the
// reader notes all pass over alike.
#pragma once

#include "parser/characters.h"

#include <string>

namespace brv::ie {

// The value token at `it` as the value grammar reads it (empty quoted,
// quoted or bare value, with the one white-space character that ends a bare
// value): the position after it, or null when none stands there. When `out`
// is given, the token's text (escapes resolved, a quoted value's leading
// blanks dropped) is appended to it; a failed scan leaves it as it was.
text_iterator scan_value_token(text_iterator it, text_iterator end, std::string* out);

} // namespace brv::ie
