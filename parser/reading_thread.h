// What the readers on one thread share while a text is read: the notes of
// its parse and the brace map of its innermost block. Below both the block
// search and the notes, which each use a part of it.
#pragma once

namespace brv::ie {

struct read_notes_t;
class brace_map;

// In one thread-local: in a loaded module each look-up of a thread-local
// costs a call, which a block's frame makes once for both
// (block_frame::notes). Defined with the notes (read_notes.cpp).
struct reading_thread_t {
    read_notes_t* notes;      // the parse's notes; null when none are kept
    read_notes_t* loop_notes; // the same, or the idle notes when there are none
    // The map of the innermost block being read that searched for its own
    // end (blocks.h).
    const brace_map* active_map;
};
[[gnu::visibility("hidden")]] reading_thread_t& this_reading_thread();

} // namespace brv::ie
