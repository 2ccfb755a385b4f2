#include "parser/blocks.h"
#include "parser/kernels.h"

namespace brv::ie {

namespace {
using text_scan::is_word_byte;

[[gnu::always_inline]] inline void skip(text_iterator& it, text_iterator end) {
    it = text_scan::skip_separators(it, end);
}
} // namespace

namespace text_scan {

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
            it = quoted_end(it, end);
        } else if (c == '\\') {
            it = text_scan::escape_end(it, end);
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

} // namespace text_scan

bool scan_block(text_iterator pos, text_iterator end, block_range& range) {
    // Braces and "//" inside a quoted value are text, and an escaped quote
    // never opens or closes one; the search jumps sixteen bytes at a time to
    // the next byte that matters.
    return text_scan::find_block(pos, end, range);
}

bool open_block(text_iterator pos, text_iterator end, text_iterator& brace,
                text_iterator& inside) {
    if (pos > end)
        return false;
    text_iterator it = pos;
    while (it != end && text_scan::at_comment(it, end))
        it = text_scan::pass_comment(it, end);
    if (it == end || *it != '{')
        return false;
    brace = it;
    ++it;
    skip(it, end);
    inside = it;
    return true;
}

text_iterator next_brace(text_iterator pos, text_iterator end, bool& glued) {
    glued = false;
    const text_iterator start = pos;
    text_iterator it = pos;
    while (it != end) {
        const char c = *it;
        if (c == '{' || c == '}')
            break;
        if (c == '/') {
            if (!text_scan::at_comment(it, end)) {
                ++it;
                continue;
            }
            if (it > start && is_word_byte(it[-1]))
                glued = true;
            it = text_scan::pass_comment(it, end);
        } else if (c == '"') {
            it = text_scan::quoted_end(it, end);
        } else if (c == '\\') {
            it = text_scan::escape_end(it, end);
        } else {
            it = text_scan::next_special(it + 1, end);
        }
    }
    if (it != end && *it == '{') {
        if (it > start && is_word_byte(it[-1]))
            glued = true;
        // "{}" is read alike as an empty block and as a word of two braces.
        const bool pair = end - it >= 2 && it[1] == '}' && (end - it == 2 || !is_word_byte(it[2]));
        if (end - it >= 2 && is_word_byte(it[1]) && !pair)
            glued = true;
    }
    return it;
}

bool skip_block(text_iterator& pos, text_iterator end) {
    if (pos == end)
        return true;
    if (pos > end)
        return false;
    block_range range;
    if (!scan_block(pos, end, range))
        return false;
    pos = range.end + 1;
    return true;
}

bool skip_white(text_iterator& pos, text_iterator end) {
    if (pos == end)
        return true;
    if (pos > end)
        return false;
    skip(pos, end);
    return true;
}

} // namespace brv::ie
