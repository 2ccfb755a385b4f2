/*
 * Quotes names and file text for notices, copying a bounded number of characters so that a longer
 * text ends in an ellipsis before the closing quote.
 */
#include "parser/notice_text.h"

namespace brv::ie {

namespace {
// Windows-1252's horizontal ellipsis: the code page of every text here.
constexpr char k_ellipsis = '\x85';

} // namespace

std::string quoted_for_notice(const std::string& text) {
    std::string quoted(1, '"');
    if (text.size() <= max_quoted_chars) {
        quoted += text;
    } else {
        quoted.append(text, 0, max_quoted_chars);
        quoted += k_ellipsis;
    }
    quoted += '"';
    return quoted;
}

std::string excerpt_for_notice(text_iterator at, text_iterator end, std::size_t count) {
    std::string quoted(1, '"');
    std::size_t taken = 0;
    for (; at < end && taken < count && *at != '\n' && *at != '\r'; ++at, ++taken)
        quoted += *at == '\t' ? ' ' : *at;
    // Only a cut by `count` earns the ellipsis: at 20, a line of exactly 20 characters gets none,
    // one of 21 does.
    if (taken == count && at < end && *at != '\n' && *at != '\r')
        quoted += k_ellipsis;
    quoted += '"';
    return quoted;
}


} // namespace brv::ie
