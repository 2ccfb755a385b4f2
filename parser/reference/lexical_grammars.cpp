#include "parser/reference/lexical_grammars.h"
#include "parser/grammar_terminals.h"

namespace brv::ie::grammar {

namespace {

namespace enc = boost::spirit::standard;

struct lexical_grammars_t {
    skipper_rule comment_skipper;
    qi::rule<text_iterator, char()> alnum, escaped_char, word_char;
    qi::rule<text_iterator, std::string()> keyword_word, keyword_grammar;
    qi::rule<text_iterator, std::string()> empty_quoted, quoted_value, bare_value, value_token;
    qi::rule<text_iterator, std::int16_t()> bool_grammar;

    lexical_grammars_t() {
        using enc::char_;
        using qi::eoi;
        using qi::lit;
        const skipper_rule& skip = skipper();

        comment_skipper = comment_rule();

        // The classes of the character table, independent of the locale.
        alnum = letter_or_digit_byte;
        escaped_char = lit('\\') >> char_("\\\"");
        // A word byte is a letter or digit, a mark, any byte of 0x80 and above
        // (the letters and marks of the 8-bit code page: é, ’, –, °) or a
        // backslash. A backslash before anything but a quote or a backslash
        // is kept as it stands, so a path such as C:\Temp\job reads as
        // written.
        word_char = escaped_char | word_byte;

        keyword_word = qi::raw[*lit('_') >> alnum >> *(alnum | lit('_'))];
        keyword_grammar = qi::omit[*skip] >> (keyword_word | eoi);

        empty_quoted = lit('"') >> *lit(' ') >> lit('"');
        quoted_value = lit('"') >> *lit(' ') >> word_char >> *(word_char | char_(' ')) >> lit('"');
        bare_value = +word_char >> qi::omit[skip | eoi];
        value_token = qi::hold[empty_quoted] | qi::hold[quoted_value] | bare_value;

        auto no_case = enc::no_case;
        bool_grammar = (no_case[lit("true") | lit("t") | lit("yes") | lit("y") | lit("1")] >>
                        qi::attr(std::int16_t(1))) |
                       (no_case[lit("false") | lit("f") | lit("no") | lit("n") | lit("0")] >>
                        qi::attr(std::int16_t(0)));
    }
};

const lexical_grammars_t& lexical_grammars() {
    static const lexical_grammars_t g;
    return g;
}

} // namespace

const skipper_rule& comment_skipper() {
    return lexical_grammars().comment_skipper;
}
const qi::rule<text_iterator, std::string()>& keyword_grammar() {
    return lexical_grammars().keyword_grammar;
}
const qi::rule<text_iterator, std::string()>& value_grammar() {
    return lexical_grammars().value_token;
}
const qi::rule<text_iterator, std::int16_t()>& bool_grammar() {
    return lexical_grammars().bool_grammar;
}

} // namespace brv::ie::grammar
