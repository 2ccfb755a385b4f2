// What a read tells the user beside its result: where a refused text stopped
// and what was being read there, and each list that ended early at a record
// that could not be read. While reading, places are kept only as positions in
// the text; they become lines and columns when the read is reported.
#pragma once

#include "parser/common.h"
#include "parser/log_codes.h"
#include "parser/parse_loop.h"
#include "parser/passed_over.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brv::ie {

struct root_12d_t;

// One thing to tell, at a line and column of the text as the user sees it,
// both counted from 1; both are 0 when no place in the text is known.
struct read_notice_t {
    std::size_t line = 0;
    std::size_t column = 0;
    std::string what;
    bool refusal = false; // the read failed here; otherwise a list cut short
};

// What a parse found, as positions into the text it read.
struct read_report_t {
    struct entry_t {
        text_iterator at;
        std::string what;
    };
    // The refusal; `at` is null while the read holds.
    entry_t stop{nullptr, std::string()};
    // The warnings (lists cut short, triangles left out), at most
    // max_cut_notices of them; those past it are counted by what they tell.
    std::vector<entry_t> cuts;
    std::size_t cuts_left_out = 0;
    std::size_t triangle_drops_left_out = 0;
    // The entries passed over without an object.
    passed_over_t passed_over;
};

constexpr std::size_t max_cut_notices = 100;

// The source name of the log records that read_12d_file's callers write.
constexpr const char* read_notice_source = log_code::read_notice::source;

// Lines end at LF, at CR LF and at a lone CR; a column counts the bytes of its
// line before the position, plus 1.
struct text_place {
    std::size_t line;
    std::size_t column;
};
// `at` lies in [begin, end], the text that was read.
text_place place_in_text(text_iterator begin, text_iterator end, text_iterator at);

// The report as notices: the refusal alone when there is one, otherwise the
// warnings in text order, and one notice for each kind of those left out.
// One pass over the text.
std::vector<read_notice_t> resolve_report(text_iterator begin, text_iterator end,
                                          const read_report_t& report);

// One log record per notice: the read_notice_source, the line, and the text
// "line N, column M: what" (just "what" without a place).
void log_read_notices(const std::vector<read_notice_t>& notices);

// read_12d_file, with what the read found appended to `notices`: a load that
// fails gives one refusal without a place.
bool read_12d_file(const wchar_t* path, const std::uint32_t* import_mask,
                   std::vector<boost::shared_ptr<root_12d_t>>& objects,
                   std::vector<read_notice_t>& notices);

// The same, each object handed to `sink` as soon as it is read
// (parse_12d_text), so that the caller can be done with it before the next.
bool read_12d_file(const wchar_t* path, const std::uint32_t* import_mask, const object_sink& sink,
                   std::vector<read_notice_t>& notices);
// The same, with what the read passed over without an object given to
// `passed_over` (when the read holds).
bool read_12d_file(const wchar_t* path, const std::uint32_t* import_mask, const object_sink& sink,
                   std::vector<read_notice_t>& notices, passed_over_t& passed_over);

// ---------------------------------------------------------------------------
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
        std::int32_t path[8] = {};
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
void note_field_read(read_notes_t& notes, std::int32_t token);
void forget_stop(read_notes_t& notes);
inline void note_field_read(read_notes_t* notes, std::int32_t token) {
    if (notes != nullptr && !notes->cuts.empty())
        note_field_read(*notes, token);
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

// "geometry_data > arc > radius: the value cannot be read" and the like; the
// empty text when nothing was noted. A path too long to keep whole shows its
// outermost and innermost keywords with an ellipsis between.
std::string describe_stop(const read_notes_t::stop_t& stop);

// The text of a cause, as describe_stop gives it after the path.
std::string describe_failure(entry_failure cause, const std::string& name = std::string());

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
