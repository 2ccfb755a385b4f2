/*
 * Passes over one entry, choosing by the first byte behind any white space: a brace goes to
 * skip_block, anything else to scan_value_token.
 */
#include "parser/block_reader.h"

namespace brv::ie {

bool skip_entry(text_iterator& pos, text_iterator end) {
    if (pos == end)
        return true;
    if (pos > end)
        return false;
    text_iterator it = pos;
    skip_white(it, end);
    if (it != end && *it == '{') {
        pos = it;
        return skip_block(pos, end);
    }
    it = scan_value_token(it, end, nullptr);
    if (it == nullptr)
        return false;
    skip_white(it, end);
    // In `rgb { 1 2 }` the block goes with its token; left behind, the keyword loop would resume
    // at the brace.
    if (it != end && *it == '{' && !skip_block(it, end))
        return false;
    pos = it;
    return true;
}

} // namespace brv::ie
