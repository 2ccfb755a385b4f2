// Values and quoted texts as the lexer reads them: the value token, the
// readers of integers, reals, texts, booleans and breakline modes, and the
// rule of a quoted text, which the block scanner follows too.
#pragma once

#include "parser/characters.h"
#include "parser/kernels.h"
#include "parser/value_token.h"
#include "parser/values.h"

#include <cstdint>
#include <string>

namespace brv::ie {

// Readers: skip white space and comments before and after what they read, and
// move `pos` only when the whole read succeeded.
bool read_value(text_iterator& pos, text_iterator end, value_t& value, std::int32_t kind,
                const std::string& null_text);
bool read_integer(text_iterator& pos, text_iterator end, value_t& value);
bool read_real(text_iterator& pos, text_iterator end, value_t& value,
               const std::string& null_text);
bool read_text_value(text_iterator& pos, text_iterator end, value_t& value);

namespace token_detail {
// Between fields stand mostly a blank, or a line end and an indent of a few
// bytes: a single white byte is passed alone, a run behind it in one load
// of sixteen bytes, and a longer run or a comment goes the general way.
[[gnu::always_inline]] inline void skip(text_iterator& it, text_iterator end) {
    text_iterator p = it;
    if (p != end && text_scan::is_white(*p)) {
        ++p;
        if (end - p >= 16) {
            const unsigned n = text_scan::white_prefix16(p);
            p += n;
            if (n < 16 && *p != '/') {
                it = p;
                return;
            }
        } else {
            for (int n = 0; n < 8 && p != end && text_scan::is_white(*p); ++n)
                ++p;
            if (p != end && !text_scan::is_white(*p) && *p != '/') {
                it = p;
                return;
            }
        }
    } else if (p != end && *p != '/') {
        return;
    }
    it = text_scan::skip_separators(p, end);
}
} // namespace token_detail

// The same for the common value that holds no backslash: its text is the
// span [first, last) of the file's bytes, with nothing copied. False, with
// nothing moved, when the value is not such a value (read_text then decides).
// Inline: it is the common case of every text field.
[[gnu::always_inline]] inline bool read_plain_text(text_iterator& pos, text_iterator end,
                                                   text_iterator& first_out,
                                                   text_iterator& last_out) {
    if (pos > end)
        return false;
    text_iterator it = pos;
    token_detail::skip(it, end);
    if (it == end)
        return false;
    text_iterator first = it, last = it, token_end = nullptr;
    if (*it == '"') {
        first = text_scan::pass_blanks(it + 1, end);
        last = text_scan::plain_run(first, end, true);
        if (last != end && *last == '"')
            token_end = last + 1;
    } else {
        last = text_scan::plain_run(first, end, false);
        if (last != first && (last == end || text_scan::is_white(*last)))
            token_end = last == end ? last : last + 1;
    }
    if (token_end == nullptr)
        return false;
    while (last != first && last[-1] == ' ')
        --last;
    it = token_end;
    token_detail::skip(it, end);
    first_out = first;
    last_out = last;
    pos = it;
    return true;
}

// Gives `text` the bytes [first, last).
void assign_text(std::string& text, text_iterator first, text_iterator last);

namespace token_detail {
// read_text for what read_plain_text does not take.
bool read_text_rest(text_iterator& pos, text_iterator end, std::string& text);
} // namespace token_detail

[[gnu::always_inline]] inline bool read_text(text_iterator& pos, text_iterator end,
                                             std::string& text) {
    // Most values hold no backslash: such a value is taken in one pass, as a
    // span, and anything else goes the general way.
    text_iterator first = nullptr, last = nullptr;
    if (read_plain_text(pos, end, first, last)) {
        assign_text(text, first, last);
        return true;
    }
    return token_detail::read_text_rest(pos, end, text);
}
bool read_bool(text_iterator& pos, text_iterator end, std::int32_t& flag);
bool read_breakline(text_iterator& pos, text_iterator end, std::int32_t& mode);

// Values of the fields that do not admit the null text ("-999" is the number
// -999 here). Each moves `pos` and its output only on success.
bool read_plain_real(text_iterator& pos, text_iterator end, double& out);
// An integer within 32 bits, as read_integer reads it.
bool read_plain_integer(text_iterator& pos, text_iterator end, std::int32_t& out);
// A boolean word into a 16-bit flag.
bool read_flag(text_iterator& pos, text_iterator end, std::int16_t& out);

// Quoted values are opaque to the block scanner, as the lexer reads them:
// from a double quote to the next one on the same line, `\"` and `\\`
// passed as one character. pass_quoted gives the position after the closing
// quote of the value opening at `quote`, or just after `quote` when none
// closes it before the line end or `end` (the quote is then an ordinary
// character). pass_escape gives the position after the backslash at
// `backslash`, with the quote or backslash it escapes.
text_iterator pass_quoted(text_iterator quote, text_iterator end);
text_iterator pass_escape(text_iterator backslash, text_iterator end);

} // namespace brv::ie
