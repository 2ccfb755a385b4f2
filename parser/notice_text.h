// Texts that go into the notices and log records that a user reads: names
// and the text of a file quoted short enough to read (objects are named in
// object_label.h). Log records hold the code page's 8-bit text, as the
// names themselves do.
#pragma once

#include "parser/characters.h"

#include <cstddef>
#include <string>

namespace brv::ie {

// The longest name or text quoted whole in a notice; a longer one is cut
// there and ends in the code page's ellipsis.
constexpr std::size_t max_quoted_chars = 80;

// `text` between double quotes, cut to max_quoted_chars characters.
std::string quoted_for_notice(const std::string& text);

// At most `count` characters of the text at `at`, up to its line's end,
// between double quotes: what a reader found where it stopped.
std::string excerpt_for_notice(text_iterator at, text_iterator end, std::size_t count = 20);

} // namespace brv::ie
