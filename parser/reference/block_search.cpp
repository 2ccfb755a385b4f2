/*
 * Walks a brace block one byte at a time, counting depth, and steps over comments, quoted text and
 * escapes by their own rules instead of weighing each of their bytes.
 */
#include "parser/reference/block_search.h"
#include "parser/reference/lexical_grammars.h"

#include <boost/spirit/include/qi.hpp>

namespace brv::ie::text_scan {

namespace qi = boost::spirit::qi;

bool find_block_bytewise(text_iterator pos, text_iterator end, block_range& range) {
    // Comments through the Qi rules, so the reference shares nothing with the
    // fast search but the quoted-value rule.
    const auto pass_one_comment = [end](text_iterator& it) {
        return it != end && *it == '/' && qi::parse(it, end, grammar::comment_skipper());
    };
    if (pos > end)
        return false;
    text_iterator it = pos;
    while (pass_one_comment(it)) {
    }
    if (it == end || *it != '{')
        return false;
    ++it;
    text_iterator begin = it;
    std::size_t depth = 1;
    while (it != end) {
        const char c = *it;
        if (c == '{') {
            ++depth;
            ++it;
        } else if (c == '}') {
            // The break leaves the iterator on the closing brace, so reaching end means the block
            // never closed. For {a{b}c} the depth runs 1, 2, 1, 0.
            if (--depth == 0)
                break;
            ++it;
        } else if (c == '/') {
            if (!pass_one_comment(it))
                ++it;
        } else if (c == '"') {
            it = pass_quoted(it, end);
        } else if (c == '\\') {
            it = pass_escape(it, end);
        } else {
            ++it;
        }
    }
    if (it == end)
        return false;
    // Moves begin past leading white space and comments, with the closing brace as the limit; a
    // block of white space alone gives an empty range.
    qi::parse(begin, it, *grammar::skipper());
    range.begin = begin;
    range.end = it;
    return true;
}

} // namespace brv::ie::text_scan
