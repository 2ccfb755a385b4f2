// Blocks: the braced block at a position and where it closes, as the block
// scanner counts braces (passing over "//" comments and quoted values); the
// brace map, which finds where blocks end once: a block that opens where no
// enclosing block knows its end is searched in one pass that also maps each
// brace inside it to its matching closing brace, so the blocks nested in it
// look their ends up instead of searching again.
#pragma once

#include "parser/characters.h"
#include "parser/reading_thread.h"

#include <cstddef>
#include <vector>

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

// Where the block that holds `it` closes, counting braces and passing over
// comments and quoted values, with the depth 1 at `it` and `it` inside
// neither a comment nor a quoted value; null when the range ends first.
text_iterator find_block_end(text_iterator it, text_iterator end);

// The block that opens at `pos` (after comments): scan_block's search,
// sixteen bytes at a time.
bool find_block(text_iterator pos, text_iterator end, block_range& range);

// Its byte-by-byte reference, find_block_bytewise, is in
// parser/reference/block_search.h.

} // namespace brv::ie::text_scan

namespace brv::ie {

// The braces met inside one block's search, each with the brace that
// closes it, in the order they open. Bounded: braces nested deeper than
// `max_depth` levels, and braces past about one for every 64 bytes searched,
// are left out; their blocks are searched again when they are read.
class brace_map {
public:
    static constexpr std::size_t max_depth = 64;

    brace_map() = default;
    brace_map(const brace_map&) = delete;
    brace_map& operator=(const brace_map&) = delete;

    // The search of scan_block for the block whose opening brace is at
    // `brace`: its closing brace, or null when the range ends first. The
    // braces met on the way are mapped.
    text_iterator search(text_iterator brace, text_iterator end);
    // The same search with the sixteen-byte kernels alone, as it runs on
    // processors without AVX2, so that both are held to the block search.
    text_iterator search_sse2(text_iterator brace, text_iterator end);

    // The closing brace of the block opening at `brace`, when this search
    // counted that brace and it closes before `end`: as scan_block(brace,
    // end) would find it. Null otherwise.
    text_iterator close_of(text_iterator brace, text_iterator end) const;

private:
    friend class block_frame;
    struct pair_t {
        text_iterator open;
        text_iterator close;
    };
    static constexpr std::size_t k_inline = 8;

    // The search itself, inline in block_frame::open: the walk for the
    // processor, out of line; the walk for a kernel of the 64-byte masks;
    // and that walk compiled for AVX2.
    text_iterator map_block(text_iterator brace, text_iterator end);
    template <class Window>
    text_iterator map_block_by(text_iterator brace, text_iterator end, Window window);
    text_iterator map_block_avx2(text_iterator brace, text_iterator end);

    void add(text_iterator open);
    pair_t& at(std::size_t i) { return i < k_inline ? inline_[i] : spilled_[i - k_inline]; }
    const pair_t& at(std::size_t i) const {
        return i < k_inline ? inline_[i] : spilled_[i - k_inline];
    }

    pair_t inline_[k_inline];
    std::vector<pair_t> spilled_;
    std::size_t count_ = 0;
};

// The braced block at a position (after comments), as scan_block finds it:
// looked up in the map of an enclosing block being read on this thread, or
// else searched, and the map of that search then serves the blocks inside
// for as long as the frame lives. Frames nest as the readers do.
class block_frame {
public:
    block_frame() = default;
    ~block_frame() {
        if (installed_)
            thread_->active_map = previous_;
    }
    block_frame(const block_frame&) = delete;
    block_frame& operator=(const block_frame&) = delete;

    // False when no braced block stands at `pos` or it does not close
    // before `end`.
    bool open(text_iterator pos, text_iterator end);
    // After open failed for a block that does not close: its opening brace
    // (null when none stood there), and inside() its inside.
    text_iterator unclosed_brace() const { return unclosed_brace_; }

    // The inside: behind the opening brace and the white space and comments
    // after it, up to the closing brace.
    text_iterator inside() const { return inside_; }
    text_iterator close() const { return close_; }
    // The thread's notes for the block's loop (current_or_idle_notes), once
    // open found an opening brace: looked up with the map, not again.
    read_notes_t& notes() const { return *thread_->loop_notes; }

private:
    text_iterator inside_ = nullptr;
    text_iterator close_ = nullptr;
    text_iterator unclosed_brace_ = nullptr;
    brace_map map_;
    const brace_map* previous_ = nullptr;
    // What the thread's readers share, looked up once: the slot of the
    // innermost map, which holds this frame's map when `installed_`.
    reading_thread_t* thread_ = nullptr;
    bool installed_ = false;
};

// How far the entries of a block that does not close are read before it is
// refused: as far as a reading that did not know the block's end could go,
// so that the object can be named when it is refused. Each entry is read in
// the range up to the text's end; the reading stops before an entry once the
// one before has taken no opening brace ahead of it that the block search
// counts, at a brace glued to a word, a closing brace, or behind a brace
// read as a word.
class unclosed_walk {
public:
    // From the inside at `inside`; false when no entry is read at all.
    bool start(text_iterator inside, text_iterator end);
    // Whether the entry at `at` is read.
    bool goes_on(text_iterator at) { return at <= limit_ || (at > lone_ && next(at)); }

private:
    bool next(text_iterator at);
    text_iterator end_ = nullptr;
    text_iterator limit_ = nullptr; // the opening brace ahead
    text_iterator lone_ = nullptr;  // behind it and the white space after it
};

// The closing brace of the block that opens at `brace`, when the frames
// being read on this thread know it and it lies before `end`; null
// otherwise (the caller then searches).
text_iterator known_block_close(text_iterator brace, text_iterator end);

// The block at `pos` (after comments) as scan_block gives it, its end
// looked up where the frames know it and searched otherwise; for blocks
// whose inside holds no block that is read (record lists).
bool block_at(text_iterator pos, text_iterator end, block_range& range);

} // namespace brv::ie
