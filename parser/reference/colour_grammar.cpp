/*
 * Parses the three numbers with white space and comments allowed between the parts, then checks
 * their range before it writes the colour.
 */
#include "parser/reference/colour_grammar.h"
#include "parser/grammar.h"

#include <boost/spirit/include/qi.hpp>

#include <cstdint>

namespace brv::ie {

namespace qi = boost::spirit::qi;
namespace enc = boost::spirit::standard;

namespace {

// Unsigned, no sign, leading zeros allowed, at most 65535.
const qi::uint_parser<std::uint16_t, 10, 1, -1> u16_;

} // namespace

bool match_rgb_grammar(const std::string& text, rgb_t& rgb) {
    text_iterator it = text.data();
    text_iterator end = it + text.size();
    std::uint16_t r = 0, g = 0, b = 0;
    bool ok = qi::phrase_parse(
        it, end, enc::no_case[qi::lit("rgb")] >> '(' >> u16_ >> ',' >> u16_ >> ',' >> u16_ >> ')',
        grammar::skipper(), qi::skip_flag::dont_postskip, r, g, b);
    // The parser u16_ lets 256 to 65535 through, so rgb(256,0,0) parses and is refused here, with
    // the caller's colour left unchanged.
    if (!ok || r > 255 || g > 255 || b > 255)
        return false;
    rgb = rgb_t(r, g, b);
    return true;
}

} // namespace brv::ie
