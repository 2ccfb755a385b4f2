#include "parser/grammar.h"
#include "parser/grammar_terminals.h"

#include <boost/spirit/include/qi.hpp>

namespace brv::ie {

namespace qi = boost::spirit::qi;
namespace enc = boost::spirit::standard;

namespace {

// ---------------------------------------------------------------------------
// The grammars.

struct grammars_t {
    grammar::skipper_rule comment_rule, skipper;
    qi::rule<text_iterator, double()> real;

    grammars_t() {
        using enc::char_;
        using qi::eoi;
        using qi::lit;

        // The line end is spelled inline: a Spirit expression kept in an
        // `auto` variable holds references to temporaries that are gone by
        // the time the rule is defined.
        comment_rule =
            lit("//") >> *(char_ - char_("\r\n")) >> ((lit('\r') >> -lit('\n')) | lit('\n') | eoi);
        skipper = grammar::white_byte | comment_rule;

        real = grammar::checked_real;
    }
};

grammars_t& grammars() {
    static grammars_t g;
    return g;
}

// Built during static initialisation, before any reader runs.
struct startup_t {
    startup_t() { grammar::build_grammars(); }
};
const startup_t g_startup;

} // namespace

namespace grammar {
void build_grammars() {
    grammars();
}
const skipper_rule& skipper() {
    return grammars().skipper;
}
const skipper_rule& comment_rule() {
    return grammars().comment_rule;
}
const qi::rule<text_iterator, double()>& real_rule() {
    return grammars().real;
}
} // namespace grammar

} // namespace brv::ie
