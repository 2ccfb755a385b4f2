#include "parser/text_scan.h"
#include "parser/grammar.h"

#include <boost/spirit/include/qi.hpp>

namespace brv::ie::text_scan {

namespace qi = boost::spirit::qi;

text_iterator find_block_end(text_iterator it, text_iterator end, inner_blocks* inner) {
    std::size_t depth = 1;
    for (it = next_special(it, end); it != end; it = next_special(it, end)) {
        const char c = *it;
        if (c == '{') {
            if (++depth == 2 && inner)
                inner->opened(it);
            ++it;
        } else if (c == '}') {
            if (--depth == 0)
                return it;
            if (depth == 1 && inner)
                inner->closed(it);
            ++it;
        } else if (c == '"') {
            it = pass_quoted(it, end);
        } else if (c == '\\') {
            it = pass_escape(it, end);
        } else {
            it = at_comment(it, end) ? pass_comment(it, end) : it + 1;
        }
    }
    return nullptr;
}

bool find_block(text_iterator pos, text_iterator end, block_range& range, inner_blocks* inner) {
    if (pos > end)
        return false;
    while (pos != end && at_comment(pos, end))
        pos = pass_comment(pos, end);
    if (pos == end || *pos != '{')
        return false;
    const text_iterator close = find_block_end(pos + 1, end, inner);
    if (close == nullptr)
        return false;
    range.begin = skip_separators(pos + 1, close);
    range.end = close;
    return true;
}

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
    qi::parse(begin, it, *grammar::skipper());
    range.begin = begin;
    range.end = it;
    return true;
}

} // namespace brv::ie::text_scan
