#include "parser/value_token.h"

namespace brv::ie {

namespace {
using text_scan::is_white;
using text_scan::is_word_byte;

// One word character at `p` (before `end`): a backslash before a quote or a
// backslash yields the second of the two. Gives the position after it, or
// null when no word character stands there.
inline text_iterator word_char(text_iterator p, text_iterator end, std::string* out) {
    const char c = *p;
    if (c == '\\') {
        if (end - p >= 2 && (p[1] == '\\' || p[1] == '"')) {
            if (out)
                out->push_back(p[1]);
            return p + 2;
        }
    } else if (!is_word_byte(c)) {
        return nullptr;
    }
    if (out)
        out->push_back(c);
    return p + 1;
}

} // namespace


text_iterator scan_value_token(text_iterator it, text_iterator end, std::string* out) {
    if (it >= end)
        return nullptr;
    if (*it == '"') {
        text_iterator p = it + 1;
        while (p != end && *p == ' ')
            ++p;
        if (p == end)
            return nullptr;
        if (*p == '"')
            return p + 1; // only blanks between the quotes: the empty text
        const std::size_t kept = out ? out->size() : 0;
        p = word_char(p, end, out);
        while (p != nullptr && p != end) {
            const char c = *p;
            if (c == '"')
                return p + 1;
            if (c == ' ') {
                if (out)
                    out->push_back(c);
                ++p;
            } else {
                p = word_char(p, end, out);
            }
        }
        if (out)
            out->resize(kept);
        return nullptr;
    }
    const std::size_t kept = out ? out->size() : 0;
    text_iterator p = word_char(it, end, out);
    if (p == nullptr)
        return nullptr;
    while (p != end) {
        text_iterator next = word_char(p, end, out);
        if (next == nullptr)
            break;
        p = next;
    }
    // A bare value ends at white space (taken with it) or at the end; "//"
    // cannot follow, since the slash is a word character.
    if (p == end)
        return p;
    if (is_white(*p))
        return p + 1;
    if (out)
        out->resize(kept);
    return nullptr;
}

} // namespace brv::ie
