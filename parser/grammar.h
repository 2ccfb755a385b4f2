// The lexical grammars (Boost.Spirit Qi), private to the 12d library. Rules
// are declared here and defined once in common.cpp, so a reader unit that
// uses them compiles only the parsing of its own records.
#pragma once

#include "parser/characters.h"

#include <boost/spirit/include/qi_rule.hpp>

#include <cstdint>
#include <string>

namespace brv::ie::grammar {

namespace qi = boost::spirit::qi;

using skipper_rule = qi::rule<text_iterator>;

// One white-space character or one comment.
const skipper_rule& skipper();
// "//" up to and including the next line end (CR LF, CR or LF) or the end.
const skipper_rule& comment_rule();
// The keyword, value and boolean rules, the reference of the hand-written
// readers, are in parser/reference/lexical_grammars.h.

// A real in the syntax of Qi's double_ (default policies), yielding the
// correctly rounded value of the text (convert_real); for record grammars.
const qi::rule<text_iterator, double()>& real_rule();

// Builds the grammars above; part of the library's start-up order.
void build_grammars();

} // namespace brv::ie::grammar
