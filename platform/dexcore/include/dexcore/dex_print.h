// dexcore: a dataset as readable text, for host programs and tests.
#pragma once

#include "dexcore/dex_data.h"

#include <ostream>
#include <string>

namespace dexcore {

// Writes the current dataset (objects with their type, name, layer, station
// count, closed status and colours; surfaces with their position and triangle
// counts; alignments with their parts and segments), then the layers of the
// draw dictionary and the parts of the alignment-parts dictionary. Names are
// written as UTF-8 in double quotes, colours as rgb(r,g,b), lengths and
// angles with up to 10 significant digits. One item a line, indented by two
// blanks per level.
void print_dataset(const brv::ie::DexData& data, std::ostream& out);

// The same text as a string.
std::string dataset_text(const brv::ie::DexData& data);

// A host text as UTF-8, as the listing writes names; a code point that UTF-8
// cannot hold becomes U+FFFD.
std::string utf8_text(const brv_text::CBrvStringW& text);
// The code page's 8-bit text (the form names and log records hold) as UTF-8,
// through the same conversion.
std::string utf8_text(const std::string& text);

} // namespace dexcore
