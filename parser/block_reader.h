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

// The loop over [it, end). `read_field(token, it, end)` sees every keyword of
// the table; words the table lacks go to the skip rule unasked.
// A failure notes where the loop stopped and the keyword it was reading
// (read_notes.h), so a refused text can say where and why.
template <class FieldReader>
bool read_keyword_loop(text_iterator& it, text_iterator end, FieldReader&& read_field) {
    const text_iterator begin = it;
    read_notes_t* const notes = current_read_notes();
    while (it < end) {
        std::int32_t token = tk_end;
        const text_iterator entry = it;
        if (!read_keyword(it, end, token)) {
            note_failed_entry(entry, end, tk_other, entry_failure::no_keyword);
            return false;
        }
        if (token == tk_end)
            break;
        const text_iterator value = it;
        const field_read result =
            token == tk_other ? field_read::not_mine : read_field(token, it, end);
        if (result == field_read::failed) {
            note_failed_entry(it, end, token, entry_failure::value, value);
            return false;
        }
        if (result != field_read::not_mine)
            note_field_read(notes, token);
        if (result == field_read::last)
            break;
        if (result == field_read::not_mine && !skip_entry(it, end)) {
            note_failed_entry(it, end, token, entry_failure::skip);
            return false;
        }
    }
    note_block_read(notes, begin, end);
    return true;
}

// The braced block at `pos`, read in one pass: the loop finds the block's
// closing brace itself instead of scanning the block ahead, so the bytes of
// a nested block are scanned only by the reader of that block. On true `pos`
// stands just behind the closing brace, on false it has not moved.
//
// Each field reader sees the end that a scan ahead would give it whenever
// that end could change what it reads: up to the next brace the scanner
// counts, the entries run in the range up to it; when that brace closes the
// block it is the block's end itself. Entries before an opening brace may
// hold a nested block and run to `end`, which they cannot tell from the
// block's end, since the scanner and the lexer see the same braces up to
// there. Where words hold braces or "//" (the lexer and the scanner then part
// ways) the rest of the block is read over the range of a scan ahead, as
// before.
template <class FieldReader>
bool read_keyword_block(text_iterator& pos, text_iterator end, FieldReader&& read_field) {
    text_iterator brace = nullptr, it = nullptr;
    if (!open_block(pos, end, brace, it))
        return false;
    const text_iterator begin = it;
    read_notes_t* const notes = current_read_notes();
    text_iterator limit = end;   // the next counted brace
    text_iterator lone = nullptr; // behind a '{' standing alone at limit
    bool closing = true;         // limit is the block's closing brace
    auto scan_rest = [&]() {
        block_range range;
        if (!scan_block(brace, end, range))
            return false;
        limit = range.end;
        closing = true;
        return true;
    };
    // Up to the next brace from `it`; false when the block cannot close.
    auto find_limit = [&]() {
        bool glued = false;
        limit = next_brace(it, end, glued);
        if (limit == end)
            return false;
        closing = *limit == '}';
        if (closing)
            return true;
        if (glued)
            return scan_rest();
        lone = limit + 1;
        skip_white(lone, end);
        return true;
    };
    // A refused entry; a block that would not close is refused as such,
    // with nothing noted, as a scan ahead would have found.
    // A note at or after `from` was left by the entry's own reader.
    auto refuse = [&](text_iterator at, std::int32_t token, entry_failure cause,
                      text_iterator from = nullptr) {
        if (!closing && !scan_rest()) {
            note_block_read(notes, brace, end);
            return false;
        }
        note_failed_entry(at, limit, token, cause, from);
        return false;
    };
    if (!find_limit())
        return false;
    while (true) {
        const text_iterator e = closing ? limit : end;
        if (it >= e)
            break;
        std::int32_t token = tk_end;
        const text_iterator entry = it;
        if (!read_keyword(it, e, token))
            return refuse(entry, tk_other, entry_failure::no_keyword);
        if (token == tk_end)
            break;
        const text_iterator value = it;
        const field_read result =
            token == tk_other ? field_read::not_mine : read_field(token, it, e);
        if (result == field_read::failed)
            return refuse(it, token, entry_failure::value, value);
        if (result != field_read::not_mine)
            note_field_read(notes, token);
        if (result == field_read::last) {
            if (!closing && !scan_rest())
                return false;
            break;
        }
        if (result == field_read::not_mine && !skip_entry(it, e))
            return refuse(it, token, entry_failure::skip);
        if (!closing && it > limit) {
            // The entry took the opening brace at limit: as a nested block,
            // or, when it stopped right behind a brace standing alone, as a
            // word, which the scanner counts all the same.
            if (it <= lone) {
                if (!scan_rest())
                    return false;
            } else if (!find_limit()) {
                return false;
            }
        }
    }
    note_block_read(notes, begin, limit);
    pos = limit + 1;
    return true;
}

} // namespace brv::ie
