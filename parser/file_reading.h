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

// What a load tells beside the text.
struct load_outcome_t {
    // Empty when the file loaded; otherwise why not: "the file cannot be
    // opened: <the system's reason>", "the file cannot be read: ...", "the
    // file cannot be loaded: out of memory" or "... a NUL character stands
    // here, with text after it".
    std::string failure;
    // Where in the text the failure stands (the NUL), counted as the read's
    // notices count, from 1; 0 when it has no place.
    std::size_t line = 0;
    std::size_t column = 0;
    // A Ctrl-Z ended the text, and something other than white space followed
    // it in the file: that part was not read. The text ends where it stood.
    bool cut_at_ctrl_z = false;
};

// Loads the whole file at `path` into `text`, replacing what it held. The
// first bytes decide the encoding:
// - after EF BB BF the rest is UTF-8, converted into the thread's ANSI code
//   page;
// - after FF FE (and at least one more byte) the rest is UTF-16LE, after
//   FE FF UTF-16BE, and a file without a mark that begins with two ASCII
//   characters each followed by a zero byte is UTF-16LE from its first byte;
//   UTF-16 is converted block by block into the thread's ANSI code page;
// - anything else is read as it is, and then converted as UTF-8 when every
//   byte of it is well-formed UTF-8 and some character lies beyond ASCII;
//   otherwise it is 8-bit text of the code page, not converted.
// Text that is not UTF-16 is read in text mode (CR LF becomes LF, Ctrl-Z ends
// the text); UTF-16 text keeps its CR LF, and ends at a U+0000 followed only
// by U+0000 up to the end of the file. False, with `text` empty and the
// reason in `outcome`, for a null path, a file that cannot be opened or read,
// a U+0000 in UTF-16 text with other code units after it, and a file too
// large for memory.
bool load_12d_text(const wchar_t* path, std::string& text, load_outcome_t& outcome);
// The same, for a caller that needs only the text.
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
