// Loading a 12d ASCII file into one 8-bit text, whatever its encoding.
#include "parser/file_reading.h"

#include "parser/characters.h"
#include "parser/utf8_scan.h"
#include "win32/fileio.h"
#include "win32/stringapi.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace brv::ie {
namespace {

constexpr std::size_t block_bytes = 2 * utf16_block_units;
// UTF-16 text is read this many blocks at a time. Whole blocks, so every
// block starts at the byte it would start at if read on its own.
constexpr std::size_t blocks_per_read = 128;

struct file_closer {
    void operator()(FILE* file) const { std::fclose(file); }
};
using file_ptr = std::unique_ptr<FILE, file_closer>;

// Converts `count` code units, none of them zero, as one NUL-terminated text
// into a buffer of twice the text's length with its terminator, and appends
// the result; a conversion that fails appends nothing.
void append_converted(const WCHAR* units, std::size_t count, std::string& text) {
    if (count == 0)
        return;
    const std::size_t room = 2 * (count + 1);
    if (room > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return;
    char local[2 * (utf16_block_units + 1)];
    std::vector<char> large;
    char* out = local;
    if (room > sizeof local) {
        large.resize(room);
        out = large.data();
    }
    const int written = WideCharToMultiByte(CP_THREAD_ACP, 0, units, static_cast<int>(count), out,
                                            static_cast<int>(room), nullptr, nullptr);
    if (written > 0)
        text.append(out, static_cast<std::size_t>(written));
}

// Where an offset of the text stands, counted as the read's notices count:
// lines end at LF, at CR LF and at a lone CR; a column counts the bytes of
// its line before the offset, plus 1.
void place_of(const std::string& text, std::size_t offset, std::size_t& line, std::size_t& column) {
    line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= offset || text[i + 1] != '\n'))) {
            ++line;
            line_start = i + 1;
        }
    }
    column = offset - line_start + 1;
}

// Reads the UTF-16 text from the file's current position to its end, in the
// file's byte order. False on a read error, and when a U+0000 is followed by
// any other code unit: only U+0000 up to the end may follow the end of the
// text (files padded with zeros end there), so no text after a NUL is ever
// dropped without a word. Any other code unit is text, wherever it falls.
//
// The single last byte of a file with an odd number of bytes after its mark
// is no code unit and is dropped, whether it has a block of its own (which
// then holds no whole code unit) or ends a block of whole units.
bool read_utf16(FILE* file, bool big_endian, std::string& text, load_outcome_t& outcome) {
    constexpr bool machine_big_endian =
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        true;
#else
        false;
#endif
    const bool swap = big_endian != machine_big_endian;
    std::vector<WCHAR> chunk(blocks_per_read * utf16_block_units);
    const std::size_t chunk_bytes = chunk.size() * sizeof(WCHAR);
    bool ended = false; // a U+0000 was met
    std::size_t nul_at = 0;
    for (;;) {
        const std::size_t bytes = std::fread(chunk.data(), 1, chunk_bytes, file);
        if (bytes < chunk_bytes && std::ferror(file)) {
            outcome.failure = std::string("the file cannot be read: ") + std::strerror(errno);
            return false;
        }
        if (swap)
            for (std::size_t i = 0; i < bytes / 2; ++i)
                chunk[i] = static_cast<WCHAR>((chunk[i] >> 8) | (chunk[i] << 8));
        for (std::size_t offset = 0; offset < bytes; offset += block_bytes) {
            const std::size_t units = std::min(block_bytes, bytes - offset) / 2;
            if (units == 0)
                return true;
            const WCHAR* block = chunk.data() + offset / 2;
            std::size_t count = 0;
            if (!ended) {
                while (count < units && block[count] != 0)
                    ++count;
                append_converted(block, count, text);
                if (count == units)
                    continue;
                ended = true;
                nul_at = text.size();
            }
            for (std::size_t i = count; i < units; ++i) {
                if (block[i] != 0) {
                    std::size_t line = 0, column = 0;
                    place_of(text, nul_at, line, column);
                    outcome.failure = "the file cannot be loaded: a NUL character stands here, "
                                      "with text after it";
                    outcome.line = line;
                    outcome.column = column;
                    return false;
                }
            }
        }
        if (bytes < chunk_bytes)
            return true;
    }
}

// UTF-8 text is converted this many bytes at a time.
constexpr std::size_t utf8_piece_bytes = 4096;

// Where a piece of UTF-8 text that would end at `cut` may end: before the
// lead byte of a sequence that `cut` would split. A cut after the last
// continuation byte of a sequence, or among stray continuation bytes, splits
// nothing.
std::size_t utf8_cut(const std::string& text, std::size_t from, std::size_t cut) {
    if (cut >= text.size())
        return text.size();
    for (std::size_t back = 1; back <= 3 && cut - back > from; ++back) {
        const auto byte = static_cast<unsigned char>(text[cut - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        return byte >= 0xC0 ? cut - back : cut;
    }
    return cut;
}

// Converts UTF-8 text into the thread's ANSI code page through UTF-16, as
// UTF-16 files are converted, so a character reaches the parser as one byte
// (or as the code page's replacement). In place: no piece converts into
// more bytes than it holds.
void convert_utf8(std::string& text) {
    WCHAR wide[utf8_piece_bytes];
    char narrow[utf8_piece_bytes];
    std::size_t written = 0;
    for (std::size_t read = 0; read < text.size();) {
        const std::size_t cut = utf8_cut(text, read, read + utf8_piece_bytes);
        const int units =
            MultiByteToWideChar(CP_UTF8, 0, text.data() + read, static_cast<int>(cut - read), wide,
                                static_cast<int>(utf8_piece_bytes));
        const int bytes =
            units > 0 ? WideCharToMultiByte(CP_THREAD_ACP, 0, wide, units, narrow,
                                            static_cast<int>(sizeof narrow), nullptr, nullptr)
                      : 0;
        std::copy(narrow, narrow + bytes, &text[written]);
        written += static_cast<std::size_t>(bytes);
        read = cut;
    }
    text.resize(written);
}

// The size of an open file, or 0 when it cannot be told; leaves the position
// at `back_to`.
long file_size(FILE* file, long back_to) {
    long size = 0;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    if (std::fseek(file, back_to, SEEK_SET) != 0)
        return -1;
    return size < 0 ? 0 : size;
}

// A code unit that an unmarked UTF-16LE file may begin with: an ASCII
// character. Not a Ctrl-Z, which ends an 8-bit text at once, so that such a
// file reads as 8-bit text as it always has.
bool opens_unmarked_utf16(unsigned char low, unsigned char high) {
    return high == 0 && low != 0 && low < 0x80 && low != 0x1A;
}

std::string system_reason(int error) {
    return std::strerror(error != 0 ? error : EIO);
}

// Why the file at `path` could not be opened, after an open that failed with
// `error`: the runtime gives EACCES for a directory, which would say
// "permission denied" of a folder anyone may read.
std::string open_failure(const wchar_t* path, int error) {
    if (error == EACCES && GetFileAttributesW(path) == FILE_ATTRIBUTE_DIRECTORY)
        return "the file cannot be opened: it is a directory";
    return "the file cannot be opened: " + system_reason(error);
}

// Whether something other than white space follows the first Ctrl-Z after
// byte `start` of the file; more Ctrl-Z bytes count as white space, as the
// padding that old editors write. Only asked after a Ctrl-Z ended the text,
// so the file is read a second time only then. False when it cannot be told.
bool text_after_ctrl_z(const wchar_t* path, std::size_t start) {
    file_ptr file(_wfopen(path, L"rb"));
    if (!file || std::fseek(file.get(), static_cast<long>(start), SEEK_SET) != 0)
        return false;
    std::vector<char> piece(1 << 16);
    bool past_ctrl_z = false;
    for (;;) {
        const std::size_t got = std::fread(piece.data(), 1, piece.size(), file.get());
        if (got == 0)
            return false;
        const char* p = piece.data();
        const char* const stop = p + got;
        if (!past_ctrl_z) {
            p = static_cast<const char*>(std::memchr(p, 0x1A, got));
            if (p == nullptr)
                continue;
            past_ctrl_z = true;
        }
        for (; p < stop; ++p)
            if (*p != 0x1A && !text_scan::is_white(*p))
                return true;
    }
}

bool load(const wchar_t* path, std::string& text, load_outcome_t& outcome) {
    std::size_t start = 0;
    {
        errno = 0;
        file_ptr file(_wfopen(path, L"rb"));
        if (!file) {
            outcome.failure = open_failure(path, errno);
            return false;
        }
        unsigned char head[4] = {0, 0, 0, 0};
        const std::size_t got = std::fread(head, 1, 4, file.get());
        if (got < 4 && std::ferror(file.get())) {
            outcome.failure = "the file cannot be read: " + system_reason(errno);
            return false;
        }
        // UTF-16: after FF FE (and at least one more byte) little-endian,
        // after FE FF big-endian, and without a mark little-endian when it
        // begins with two ASCII characters, each followed by a zero byte (an
        // 8-bit text that begins so is refused for its zero bytes).
        const bool marked = got >= 3 && ((head[0] == 0xFF && head[1] == 0xFE) ||
                                         (head[0] == 0xFE && head[1] == 0xFF));
        const bool unmarked = got == 4 && opens_unmarked_utf16(head[0], head[1]) &&
                              opens_unmarked_utf16(head[2], head[3]);
        if (marked || unmarked) {
            const long from = marked ? 2 : 0;
            const long size = file_size(file.get(), from);
            if (size < 0) {
                outcome.failure = "the file cannot be read: " + system_reason(errno);
                return false;
            }
            if (size > from)
                text.reserve(static_cast<std::size_t>(size - from) / 2);
            return read_utf16(file.get(), marked && head[0] == 0xFE, text, outcome);
        }
        if (got >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
            start = 3;
    }
    errno = 0;
    win32::wifstream_text stream(path);
    if (!stream.good()) {
        outcome.failure = open_failure(path, errno);
        return false;
    }
    if (!stream.seekg(static_cast<std::streamoff>(start))) {
        outcome.failure = "the file cannot be read: " + system_reason(errno);
        return false;
    }
    // Without a mark the text is checked as UTF-8 piece by piece as it is
    // read, while each piece is in cache: a pass of its own over a text
    // larger than the cache would cost the read of a large file several
    // percent.
    utf8_classifier utf8;
    if (start == 0)
        stream.read_rest(
            text,
            [](void* context, const char* data, std::size_t size) {
                static_cast<utf8_classifier*>(context)->add(data, size);
            },
            &utf8);
    else
        stream.read_rest(text);
    if (stream.bad()) {
        outcome.failure = "the file cannot be read: " + system_reason(stream.rdbuf()->read_error());
        return false;
    }
    // Without a mark, a text that is well-formed UTF-8 throughout, with at
    // least one character beyond ASCII, was written as UTF-8; one ill-formed
    // byte anywhere makes it all 8-bit text of the code page.
    if (start == 3 || utf8.finish() == utf8_form::utf8)
        convert_utf8(text);
    if (stream.rdbuf()->ended_at_ctrl_z()) {
        stream.close();
        outcome.cut_at_ctrl_z = text_after_ctrl_z(path, start);
    }
    return true;
}

} // namespace

void append_utf16_block(const WCHAR* block, std::string& text) {
    if (!block)
        return;
    std::size_t count = 0;
    while (block[count] != 0)
        ++count;
    append_converted(block, count, text);
}

bool load_12d_text(const wchar_t* path, std::string& text, load_outcome_t& outcome) {
    outcome = load_outcome_t();
    text.clear();
    if (!path) {
        outcome.failure = "the file cannot be opened: no file name was given";
        return false;
    }
    try {
        if (load(path, text, outcome))
            return true;
    } catch (const std::bad_alloc&) {
        outcome.failure = "the file cannot be loaded: out of memory";
    } catch (const std::length_error&) {
        outcome.failure = "the file cannot be loaded: out of memory";
    }
    std::string().swap(text);
    return false;
}

bool load_12d_text(const wchar_t* path, std::string& text) {
    load_outcome_t outcome;
    return load_12d_text(path, text, outcome);
}

} // namespace brv::ie
