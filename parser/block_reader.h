// The keyword loop that every block reader runs over a block's inside: read
// a keyword, let the reader of the block read the value of a keyword it
// owns, and pass every other entry to the skip rule.
#pragma once

#include "parser/blocks.h"
#include "parser/keywords.h"
#include "parser/read_notes.h"
#include "parser/tokens.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace brv::ie {

// What a block's field reader answers for one keyword.
enum class field_read {
    not_mine, // not the block's keyword: the skip rule passes over the entry
    done,     // the value was read
    failed,   // the value could not be read: the block fails
    last      // the value was read and the rest of the block is not looked at
};

inline field_read done_if(bool ok) {
    return ok ? field_read::done : field_read::failed;
}

// The skip rule: the entry at `pos` (a value token, a block, or a value
// token followed by a block) passed over; `pos` moves only on success.
bool skip_entry(text_iterator& pos, text_iterator end);

// Whether the field reader of a loop is asked about words the keyword table
// lacks too; by default they go to the skip rule unasked.
enum class other_words { skipped, asked };

// Whether the entries of a block that does not close are read before it is
// refused: up to where a reading that had not searched for the end would
// have stopped, so that the object can be named when it is refused.
enum class unclosed_block { entries_read, nothing_read };

namespace detail {
// The entries of [it, end); with `walk`, only while it lets the reading go on
// before each.
template <other_words Others, class FieldReader>
bool read_entries(text_iterator& it, text_iterator end, read_notes_t& notes,
                  FieldReader& read_field, unclosed_walk* walk) {
    while (it < end) {
        if (walk != nullptr && !walk->goes_on(it))
            break;
        std::int32_t token = tk_end;
        const text_iterator entry = it;
        if (!read_keyword(it, end, token)) {
            note_failed_entry(entry, end, tk_other, entry_failure::no_keyword);
            return false;
        }
        const text_iterator value = it;
        field_read result = field_read::not_mine;
        if (token > 0 || (Others == other_words::asked && token == tk_other)) {
            if constexpr (std::is_invocable_v<FieldReader&, std::int32_t, text_iterator&,
                                              text_iterator, text_iterator>)
                result = read_field(token, it, end, entry);
            else
                result = read_field(token, it, end);
            // Most entries are fields the block reads: they take this way.
            if (result == field_read::done) {
                if (!notes.cuts.empty())
                    note_field_read(notes, token);
                continue;
            }
        } else if (token == tk_end) {
            break;
        }
        if (result == field_read::failed) {
            note_failed_entry(it, end, token, entry_failure::value, value);
            return false;
        }
        if (result == field_read::last) {
            if (!notes.cuts.empty())
                note_field_read(notes, token);
            break;
        }
        if (!skip_entry(it, end)) {
            note_failed_entry(it, end, token, entry_failure::skip);
            return false;
        }
    }
    return true;
}
} // namespace detail

// The loop over [it, end), the one keyword loop of every block.
// `read_field(token, it, end)` sees every keyword of the table (and, when
// asked, tk_other for the other words); what it answers not_mine goes to the
// skip rule. A field reader that takes a fourth argument gets the start of
// the entry too (before its white space). A failure notes where the loop
// stopped and the keyword it was reading (read_notes.h), so a refused text
// can say where and why.
template <other_words Others = other_words::skipped, class FieldReader>
bool read_keyword_loop(text_iterator& it, text_iterator end, FieldReader&& read_field) {
    const text_iterator begin = it;
    read_notes_t& notes = current_or_idle_notes();
    if (!detail::read_entries<Others>(it, end, notes, read_field, nullptr))
        return false;
    note_block_read(notes, begin, end);
    return true;
}

// The braced block at `pos`: it ends at the closing brace that scan_block
// counts, and its entries are read by the keyword loop inside that range.
// The end is looked up where an enclosing block's search met the brace, so
// the bytes of nested blocks are not searched once a level (brace_map.h).
// On true `pos` stands just behind the closing brace and `range`, when
// given, holds the block's inside; on false `pos` has not moved.
template <other_words Others = other_words::skipped,
          unclosed_block Unclosed = unclosed_block::entries_read, class FieldReader>
bool read_keyword_block(text_iterator& pos, text_iterator end, FieldReader&& read_field,
                        block_range* range = nullptr) {
    block_frame frame;
    const bool closed = frame.open(pos, end);
    // A block that does not close is refused; its entries are read as far as
    // the walk lets them (unclosed_walk), with nothing noted unless one
    // fails, when what they noted is forgotten. One loop serves both, so
    // that the field reader is called from one place and stays inline.
    unclosed_walk walk;
    if (!closed && (Unclosed == unclosed_block::nothing_read ||
                    frame.unclosed_brace() == nullptr || !walk.start(frame.inside(), end)))
        return false;
    read_notes_t& notes = frame.notes();
    text_iterator it = frame.inside();
    const bool read = detail::read_entries<Others>(it, closed ? frame.close() : end, notes,
                                                   read_field, closed ? nullptr : &walk);
    if (!closed) {
        if (!read)
            note_block_read(notes, frame.unclosed_brace(), end);
        return false;
    }
    if (!read)
        return false;
    note_block_read(notes, frame.inside(), frame.close());
    if (range != nullptr) {
        range->begin = frame.inside();
        range->end = frame.close();
    }
    pos = frame.close() + 1;
    return true;
}

} // namespace brv::ie
