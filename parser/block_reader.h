// The keyword loop that every block reader runs over a block's inside: read
// a keyword, let the reader of the block read the value of a keyword it
// owns, and pass every other entry to the skip rule.
#pragma once

#include "parser/common.h"
#include "parser/read_report.h"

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

// Values of the fields that do not admit the null text ("-999" is the number
// -999 here). Each moves `pos` and its output only on success.
bool read_plain_real(text_iterator& pos, text_iterator end, double& out);
// A boolean word into a 16-bit flag.
bool read_flag(text_iterator& pos, text_iterator end, std::int16_t& out);

// The loop over [it, end). `read_field(token, it, end)` sees every keyword of
// the table; words the table lacks go to the skip rule unasked.
// A failure notes where the loop stopped and the keyword it was reading
// (read_report.h), so a refused text can say where and why.
template <class FieldReader>
bool read_keyword_loop(text_iterator& it, text_iterator end, FieldReader&& read_field) {
    const text_iterator begin = it;
    while (it < end) {
        std::int32_t token = tk_end;
        const text_iterator entry = it;
        if (!read_keyword(it, end, token)) {
            note_failed_entry(entry, end, tk_other, entry_failure::no_keyword);
            return false;
        }
        if (token == tk_end)
            break;
        const field_read result =
            token == tk_other ? field_read::not_mine : read_field(token, it, end);
        if (result == field_read::failed) {
            note_failed_entry(it, end, token, entry_failure::value);
            return false;
        }
        if (result != field_read::not_mine)
            note_field_read(token);
        if (result == field_read::last)
            break;
        if (result == field_read::not_mine && !skip_entry(it, end)) {
            note_failed_entry(it, end, token, entry_failure::skip);
            return false;
        }
    }
    note_block_read(begin, end);
    return true;
}

// The braced block at `pos`, read with the loop; on true `pos` stands just
// behind its closing brace, on false it has not moved.
template <class FieldReader>
bool read_keyword_block(text_iterator& pos, text_iterator end, FieldReader&& read_field) {
    block_range range;
    if (!scan_block(pos, end, range))
        return false;
    text_iterator it = range.begin;
    if (!read_keyword_loop(it, range.end, read_field))
        return false;
    pos = range.end + 1;
    return true;
}

} // namespace brv::ie
