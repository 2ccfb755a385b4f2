// Loading a 12d ASCII file into one 8-bit text, whatever its encoding.
#include "parser/file_reading.h"

#include "win32/fileio.h"
#include "win32/stringapi.h"

#include <algorithm>
#include <cstdio>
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

// Appends the block of `units` code units up to its first zero unit.
void append_block(const WCHAR* block, std::size_t units, std::string& text) {
    std::size_t count = 0;
    while (count < units && block[count] != 0)
        ++count;
    append_converted(block, count, text);
}

// Reads the UTF-16 text from the file's current position to its end. False
// on a read error and when a block's first byte is 0.
//
// The single last byte of a file with an odd number of bytes after its mark
// is no code unit and is dropped, whether it has a block of its own (which
// then holds no whole code unit) or ends a block of whole units.
bool read_utf16(FILE* file, std::string& text) {
    std::vector<WCHAR> chunk(blocks_per_read * utf16_block_units);
    const std::size_t chunk_bytes = chunk.size() * sizeof(WCHAR);
    for (;;) {
        const std::size_t bytes = std::fread(chunk.data(), 1, chunk_bytes, file);
        if (bytes < chunk_bytes && std::ferror(file))
            return false;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        for (std::size_t i = 0; i < bytes / 2; ++i)
            chunk[i] = static_cast<WCHAR>((chunk[i] >> 8) | (chunk[i] << 8));
#endif
        for (std::size_t offset = 0; offset < bytes; offset += block_bytes) {
            const std::size_t units = std::min(block_bytes, bytes - offset) / 2;
            if (units == 0)
                return true;
            const WCHAR* block = chunk.data() + offset / 2;
            if ((block[0] & 0xFF) == 0)
                return false;
            append_block(block, units, text);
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

bool load(const wchar_t* path, std::string& text) {
    std::size_t start = 0;
    {
        file_ptr file(_wfopen(path, L"rb"));
        if (!file)
            return false;
        unsigned char head[3] = {0, 0, 0};
        const std::size_t got = std::fread(head, 1, 3, file.get());
        if (got < 3 && std::ferror(file.get()))
            return false;
        if (got == 3 && head[0] == 0xFF && head[1] == 0xFE) {
            // Reading goes on right after FF FE.
            const long size = file_size(file.get(), 2);
            if (size < 0)
                return false;
            if (size > 2)
                text.reserve(static_cast<std::size_t>(size - 2) / 2);
            return read_utf16(file.get(), text);
        }
        if (got == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
            start = 3;
    }
    win32::wifstream_text stream(path);
    if (!stream.good())
        return false;
    if (!stream.seekg(static_cast<std::streamoff>(start)))
        return false;
    stream.read_rest(text);
    if (stream.bad())
        return false;
    if (start == 3)
        convert_utf8(text);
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

bool load_12d_text(const wchar_t* path, std::string& text) {
    text.clear();
    if (!path)
        return false;
    try {
        if (load(path, text))
            return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    std::string().swap(text);
    return false;
}

} // namespace brv::ie
