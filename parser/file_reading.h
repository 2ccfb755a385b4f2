// Reading a 12d ASCII file: its bytes become the one 8-bit text the parser
// reads in place, and the text becomes objects.
#pragma once

#include "win32/windows.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace brv::ie {

struct root_12d_t;

// The number of UTF-16 code units that make one block of a UTF-16 file.
constexpr std::size_t utf16_block_units = 511;

// Loads the whole file at `path` into `text`, replacing what it held. The
// first three bytes decide the encoding: after EF BB BF the rest is UTF-8,
// converted into the thread's ANSI code page as UTF-16 is; after FF FE (and
// at least one more byte) the rest is UTF-16LE, converted block by block
// into the thread's ANSI code page; anything else is 8-bit text from the
// first byte, not converted. Text that is not UTF-16 is read in text mode
// (CR LF becomes LF, Ctrl-Z ends the text); UTF-16 text keeps its CR LF. False, with `text` empty, for a null path, a file that cannot be
// opened or read, a UTF-16 block whose first byte is 0, and a file too large
// for memory.
bool load_12d_text(const wchar_t* path, std::string& text);

// Appends one UTF-16 block, up to its first zero code unit, converted into
// the thread's ANSI code page. A block that does not convert adds nothing.
void append_utf16_block(const WCHAR* block, std::string& text);

// Loads the file and parses the whole text, appending its objects to
// `objects` in file order; `import_mask` goes to the parser unchanged. False
// when the file cannot be loaded (nothing appended) or the parse fails (the
// objects read before the failure stay appended).
bool read_12d_file(const wchar_t* path, const std::uint32_t* import_mask,
                   std::vector<boost::shared_ptr<root_12d_t>>& objects);

} // namespace brv::ie
