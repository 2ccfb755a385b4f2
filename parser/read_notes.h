// What a reader leaves when it stops or cuts a list short: a note of a
// position in the text, the keyword path that led there and a cause. The
// parse loop collects the notes of each statement and turns them into the
// report that callers get (read_report.h); lines and columns come only then.
// Only the lexical layer lies below this header, so every reader may use it.
#pragma once

#include "parser/characters.h"
#include "parser/reading_thread.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brv::ie {

// Notes that the readers leave while a parse with a report runs on this
// thread (read_notes_scope); without one they do nothing. Each costs nothing
// on the paths that read well, but a check of the thread's notes.

enum class entry_failure {
    no_keyword,     // no word where a keyword must stand
    value,          // the value of the keyword could not be read
    skip,           // the entry could not be passed over
    open_quote,     // a quoted text does not close on its line
    name_twice,     // a group's name is used twice in its set (the name is kept)
    nested_too_deep // an attribute set lies deeper than max_attribute_depth
};

// A block's loop failed at `entry` (before any white space), inside a range
// that ends at `end`. When a reader inside the entry already noted where it
// stopped, at or after `from` (the start of the entry's value; `entry` when
// null), that place stays and `token` is added to the path that leads to it.
// A quoted text that does not close on its line, where the entry stopped or
// (for an entry that cannot be passed over) inside it, is told as such.
void note_failed_entry(text_iterator entry, text_iterator end, std::int32_t token,
                       entry_failure cause, text_iterator from = nullptr);
// A reader rejects what stands at `at` (white space is passed over first) for
// `cause`, whatever was noted before; `name` is the name of a name_twice.
void note_rejected(text_iterator at, text_iterator end, entry_failure cause,
                   const std::string& name = std::string());
// A block's loop over [begin, end) read to its end: a failure inside it was
// passed over by its reader and is forgotten.
void note_block_read(text_iterator begin, text_iterator end);
// A list that ends at `list_end` stopped at the record that starts at `at`,
// with `kept` records of it read before. The keyword of the list is `token`,
// or, when it is tk_other, the next field that the enclosing loop reports
// read.
void note_cut_list(text_iterator at, text_iterator list_end, std::int32_t token, std::size_t kept);
// A tin's triangles list, at `at`, lost `left_out` of its `total` triangles
// for a corner number beyond the tin's `points`.
void note_triangles_beyond(text_iterator at, std::size_t left_out, std::size_t total,
                           std::size_t points);
// The enclosing loop read the field `token`: it names the lists cut inside.
void note_field_read(std::int32_t token);

// What the parse loop uses to collect the notes of one statement.
struct read_notes_t {
    struct stop_t {
        text_iterator at = nullptr;
        entry_failure cause = entry_failure::value;
        // The keywords from the innermost entry outwards: all of them while
        // they fit; past that the innermost and the outermost halves, and
        // `depth` counts every one.
        static constexpr std::size_t path_room = 8;
        static constexpr std::size_t path_half = path_room / 2;
        std::int32_t path[path_room] = {};
        std::size_t depth = 0;
        std::string name;
    } stop;
    // A list cut short, or, with `left_out` above 0, the triangles left out
    // of a tin's list (of `total`, for a corner beyond `points`).
    struct cut_t {
        text_iterator at;
        text_iterator list_end; // the excerpt of the record stops here
        std::int32_t token;
        std::size_t kept;
        std::size_t left_out;
        std::size_t total;
        std::size_t points;
    };
    std::vector<cut_t> cuts;
};


// The thread's notes (null: none are kept). A block's loop reads them once
// and gives them to the two notes below, which every field and block leaves:
// a thread-local read in the loaded module costs a call each time.
read_notes_t* current_read_notes();
// The same as a reference: without notes, ones that stay empty, which no
// reader writes (every note goes to the thread's notes), so that a loop
// looks at them without a test for null.
read_notes_t& current_or_idle_notes();
void note_field_read(read_notes_t& notes, std::int32_t token);
void forget_stop(read_notes_t& notes);
inline void note_field_read(read_notes_t* notes, std::int32_t token) {
    if (notes != nullptr && !notes->cuts.empty())
        note_field_read(*notes, token);
}
inline void note_block_read(read_notes_t& notes, text_iterator begin, text_iterator end) {
    if (notes.stop.at != nullptr && notes.stop.at >= begin && notes.stop.at <= end)
        forget_stop(notes);
}
inline void note_block_read(read_notes_t* notes, text_iterator begin, text_iterator end) {
    if (notes != nullptr && notes->stop.at != nullptr && notes->stop.at >= begin &&
        notes->stop.at <= end)
        forget_stop(*notes);
}

// Makes `notes` the thread's notes for its lifetime (null: no notes).
class read_notes_scope {
public:
    explicit read_notes_scope(read_notes_t* notes);
    ~read_notes_scope();
    read_notes_scope(const read_notes_scope&) = delete;
    read_notes_scope& operator=(const read_notes_scope&) = delete;

private:
    read_notes_t* m_previous;
};

// Where a quoted text that does not close on its line made a read fail: the
// quote at `at` (after white space), or else, in a braced block, the first
// such quote the block scanner meets. Null when there is none. `entry` also
// looks behind the single value that may stand before an entry's block.
text_iterator open_quote_at(text_iterator at, text_iterator end);
text_iterator open_quote_in_block(text_iterator brace, text_iterator end);
text_iterator open_quote_in_entry(text_iterator at, text_iterator end);
// The first quote in [from, to), as the block scanner walks, that does not
// close on its line (which may run on to `end`) and has a brace behind it on
// that line, before `to`.
text_iterator open_quote_before_brace(text_iterator from, text_iterator to, text_iterator end);

} // namespace brv::ie
