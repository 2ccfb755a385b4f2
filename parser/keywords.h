// The keyword and spiral-type tables and the keyword reader: a word of the
// text to its keyword number and back, without regard to case.
#pragma once

#include "parser/characters.h"
#include "parser/keyword_list.h"

#include <cstdint>
#include <string>

namespace brv::ie {

std::int32_t keyword_id(const std::string& text);
// The same for a word without blanks, with no allocation: the id of the
// keyword that equals it without regard to case, or 0.
std::int32_t find_keyword(const char* word, std::size_t length);
std::string keyword_name(std::int32_t id);
std::int32_t spiral_type_id(const std::string& text);
bool spiral_type_name(std::int32_t id, std::string& out);
void fill_keyword_table();
void fill_spiral_type_table();

// Skips white space and comments before and after the keyword it reads, and
// moves `pos` only when the whole read succeeded: tk_end at the end, tk_other
// for a word the table lacks.
bool read_keyword(text_iterator& pos, text_iterator end, std::int32_t& token);

} // namespace brv::ie
