// Blocks: the braced block at a position and where it closes, as the block
// scanner counts braces (passing over "//" comments and quoted values), and
// the pieces a block reader takes in one pass.
#pragma once

#include "parser/characters.h"

#include <cstddef>

namespace brv::ie {

// The inside of a braced block: from just after its opening brace (and the
// white space and comments after it) to its matching closing brace.
struct block_range {
    text_iterator begin = nullptr;
    text_iterator end = nullptr;
};

// Braces are counted and "//" comments passed over outside quoted values.
bool scan_block(text_iterator pos, text_iterator end, block_range& range);

// The pieces of a block read in one pass, without scanning ahead. open_block
// passes the comments before the opening brace at `pos` and gives the brace
// and the start of the block's inside (past white space and comments).
bool open_block(text_iterator pos, text_iterator end, text_iterator& brace,
                text_iterator& inside);
// The next brace that scan_block would count from `pos` (outside quoted
// values and comments), or `end`. `glued` tells whether the lexer may see the
// bytes before it otherwise than the scanner: a "//" that continues a word
// (the lexer reads it as part of the word), a '{' that continues a word, or
// a '{' that begins a word longer than the brace itself.
text_iterator next_brace(text_iterator pos, text_iterator end, bool& glued);
bool skip_block(text_iterator& pos, text_iterator end);
bool skip_white(text_iterator& pos, text_iterator end);

} // namespace brv::ie

namespace brv::ie::text_scan {

// The blocks directly inside a block, as its search met them: where each
// opens and closes. Only the first few are kept; a tin has three or four.
class inner_blocks {
public:
    void opened(text_iterator at) {
        if (count_ < k_kept)
            spans_[count_].open = at;
    }
    void closed(text_iterator at) {
        if (count_ < k_kept)
            spans_[count_++].close = at;
    }
    // The closing brace of the block that opens at `at`, or null.
    text_iterator close_of(text_iterator at) const {
        for (std::size_t i = 0; i < count_; ++i)
            if (spans_[i].open == at)
                return spans_[i].close;
        return nullptr;
    }

private:
    static constexpr std::size_t k_kept = 16;
    struct span_t {
        text_iterator open;
        text_iterator close;
    };
    span_t spans_[k_kept];
    std::size_t count_ = 0;
};

// Where the block that holds `it` closes, counting braces and passing over
// comments and quoted values, with the depth 1 at `it` and `it` inside
// neither a comment nor a quoted value; null when the range ends first. The
// blocks met directly inside go to `inner` when it is given.
text_iterator find_block_end(text_iterator it, text_iterator end, inner_blocks* inner = nullptr);

// The block that opens at `pos` (after comments): scan_block's search,
// sixteen bytes at a time.
bool find_block(text_iterator pos, text_iterator end, block_range& range,
                inner_blocks* inner = nullptr);

// Its byte-by-byte reference, find_block_bytewise, is in
// parser/reference/block_search.h.

} // namespace brv::ie::text_scan
