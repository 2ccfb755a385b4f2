// Values and quoted texts as the lexer reads them: the value token, the
// readers of integers, reals, texts, booleans and breakline modes, and the
// rule of a quoted text, which the block scanner follows too.
#pragma once

#include "parser/characters.h"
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
bool read_text(text_iterator& pos, text_iterator end, std::string& text);
// The same for the common value that holds no backslash: its text is the
// span [first, last) of the file's bytes, with nothing copied. False, with
// nothing moved, when the value is not such a value (read_text then decides).
bool read_plain_text(text_iterator& pos, text_iterator end, text_iterator& first,
                     text_iterator& last);
// Gives `text` the bytes [first, last).
void assign_text(std::string& text, text_iterator first, text_iterator last);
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
