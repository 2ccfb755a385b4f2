// The lexical rules as Qi grammars: the reference that the hand-written
// keyword, value and boolean readers are held to by the tests. Built only
// into the reference library, which the module does not link.
#pragma once

#include "parser/grammar.h"

#include <cstdint>
#include <string>

namespace brv::ie::grammar {

// One comment, no white space.
const skipper_rule& comment_skipper();
// Skipping, then a keyword word or the end (which yields the empty text).
const qi::rule<text_iterator, std::string()>& keyword_grammar();
// One value token: empty quoted, quoted or bare value, in that order.
const qi::rule<text_iterator, std::string()>& value_grammar();
// A boolean word; yields 1 or 0.
const qi::rule<text_iterator, std::int16_t()>& bool_grammar();

} // namespace brv::ie::grammar
