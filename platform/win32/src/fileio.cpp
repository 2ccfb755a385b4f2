// _wfopen and the text-mode input stream over POSIX files.
#include "win32/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

namespace {

// The UTF-8 form of a wide path; false for a value that is no character.
bool utf8_path(const wchar_t* path, std::string& out) {
    out.clear();
    for (const wchar_t* p = path; *p; ++p) {
        const std::uint32_t c = static_cast<std::uint32_t>(*p);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            return false;
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c <= 0x10FFFF) {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            return false;
        }
    }
    return true;
}

// The wide form of a UTF-8 name; false unless it is well-formed UTF-8.
bool wide_path(const std::string& name, std::wstring& out) {
    out.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    const auto* const end = p + name.size();
    while (p < end) {
        const unsigned char lead = *p++;
        std::uint32_t c;
        int more;
        std::uint32_t least;
        if (lead < 0x80) {
            out.push_back(static_cast<wchar_t>(lead));
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            c = lead & 0x1F, more = 1, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            c = lead & 0x0F, more = 2, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            c = lead & 0x07, more = 3, least = 0x10000;
        } else {
            return false;
        }
        if (end - p < more)
            return false;
        for (int i = 0; i < more; ++i, ++p) {
            if ((*p & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (*p & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        out.push_back(static_cast<wchar_t>(c));
    }
    return true;
}

// The fopen mode for a binary Windows mode; false for anything else.
bool binary_mode(const wchar_t* mode, std::string& out) {
    out.clear();
    if (!mode || (mode[0] != L'r' && mode[0] != L'w' && mode[0] != L'a'))
        return false;
    out.push_back(static_cast<char>(mode[0]));
    bool binary = false, update = false;
    for (const wchar_t* p = mode + 1; *p; ++p) {
        if (*p == L'b' && !binary)
            binary = true;
        else if (*p == L'+' && !update)
            update = true;
        else
            return false;
    }
    if (!binary)
        return false;
    if (update)
        out.push_back('+');
    out.push_back('b');
    return true;
}

constexpr std::size_t k_stream_buffer = 1 << 16;
// How far ahead of the translated text the bytes of the file are read (see
// drop_crlf_windows).
constexpr std::size_t k_translate_gap = 96;
// The bytes read and translated at a time when a file is read whole.
constexpr std::size_t k_text_piece = 1 << 18;
// The most bytes of a translated piece appended to the text at a time: the
// C library copies fewer than 2 KiB with vector moves, and a larger block,
// on some processors, with a string instruction that steps a byte at a time
// as instructions are counted.
constexpr std::size_t k_append_slice = 2048 - 64;

// The output test switches; `no_limit` when writes are not cut short.
constexpr std::size_t k_no_limit = static_cast<std::size_t>(-1);
std::atomic<std::size_t> g_output_limit{k_no_limit};
std::atomic<bool> g_fail_close{false};
std::atomic<bool> g_access_by_mode{false};

// The most links followed for one path, as the system's own limit.
constexpr int k_max_links = 40;

} // namespace

extern "C" FILE* _wfopen(const wchar_t* path, const wchar_t* mode) {
    std::string name, narrow_mode;
    if (!path || !utf8_path(path, name) || !binary_mode(mode, narrow_mode)) {
        errno = EINVAL;
        return nullptr;
    }
    FILE* file = std::fopen(name.c_str(), narrow_mode.c_str());
    if (!file)
        return nullptr;
    struct stat info;
    if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(file);
        errno = EACCES;
        return nullptr;
    }
    return file;
}

extern "C" int _wremove(const wchar_t* path) {
    std::string name;
    if (!path || !utf8_path(path, name)) {
        errno = EINVAL;
        return -1;
    }
    return std::remove(name.c_str());
}

extern "C" int _waccess(const wchar_t* path, int mode) {
    std::string name;
    if (!path || !utf8_path(path, name) || (mode != 0 && mode != 2 && mode != 4 && mode != 6)) {
        errno = EINVAL;
        return -1;
    }
    const int how = (mode & 2 ? W_OK : 0) | (mode & 4 ? R_OK : 0);
    if (g_access_by_mode.load()) {
        struct stat info;
        if (stat(name.c_str(), &info) != 0)
            return -1;
        if ((how & W_OK) && (info.st_mode & 0222) == 0) {
            errno = EACCES;
            return -1;
        }
        return 0;
    }
    if (access(name.c_str(), how == 0 ? F_OK : how) == 0)
        return 0;
    if (errno == EROFS || errno == EPERM)
        errno = EACCES;
    return -1;
}

extern "C" DWORD GetFileAttributesW(const wchar_t* path) {
    std::string name;
    if (!path || !utf8_path(path, name)) {
        errno = EINVAL;
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat info;
    if (stat(name.c_str(), &info) != 0)
        return INVALID_FILE_ATTRIBUTES;
    return S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

namespace win32 {

bool resolve_links(const wchar_t* path, std::wstring& resolved) {
    std::string name;
    if (!path || !utf8_path(path, name)) {
        errno = EINVAL;
        return false;
    }
    for (int links = 0;; ++links) {
        struct stat info;
        if (lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            break;
        if (links == k_max_links) {
            errno = ELOOP;
            return false;
        }
        // A link's size is its text's length, except on file systems that
        // give 0: then grow until the text fits.
        std::string text(info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : 256,
                         '\0');
        ssize_t length;
        while ((length = readlink(name.c_str(), &text[0], text.size())) >= 0 &&
               static_cast<std::size_t>(length) == text.size())
            text.resize(text.size() * 2);
        if (length < 0)
            break; // gone since it was looked at: the path stands as it is
        text.resize(static_cast<std::size_t>(length));
        if (!text.empty() && text[0] != '/') {
            const std::size_t slash = name.rfind('/');
            text.insert(0, slash == std::string::npos ? std::string() : name.substr(0, slash + 1));
        }
        name = std::move(text);
    }
    if (!wide_path(name, resolved)) {
        errno = EILSEQ;
        return false;
    }
    return true;
}

bool replace_file(const wchar_t* from, const wchar_t* to) {
    std::string source, target;
    if (!from || !to || !utf8_path(from, source) || !utf8_path(to, target)) {
        errno = EINVAL;
        return false;
    }
    return std::rename(source.c_str(), target.c_str()) == 0;
}

text_filebuf::~text_filebuf() {
    close();
}

bool text_filebuf::open(const wchar_t* path) {
    std::string name;
    if (is_open() || !path || !utf8_path(path, name))
        return false;
    int fd;
    do {
        fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return false;
    }
    try {
        // Not filled: only what a read brings in is ever looked at.
        if (!buffer_)
            buffer_.reset(new char[k_translate_gap + k_stream_buffer]);
    } catch (...) {
        ::close(fd); // never a descriptor left open by a failed open
        throw;
    }
    fd_ = fd;
    pending_cr_ = ended_ = ctrl_z_ = read_error_ = false;
    read_errno_ = 0;
    setg(buffer_.get(), buffer_.get(), buffer_.get());
    return true;
}

bool text_filebuf::close() {
    if (fd_ < 0)
        return false;
    ::close(fd_);
    fd_ = -1;
    setg(nullptr, nullptr, nullptr);
    return true;
}

long text_filebuf::read_raw(char* into, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd_, into, size);
        if (got >= 0)
            return static_cast<long>(got);
        if (errno != EINTR) {
            if (read_errno_ == 0)
                read_errno_ = errno;
            return -1;
        }
    }
}

namespace {
#if defined(__SSE2__)
// Drops the CR of each CR LF 16 bytes at a time, two blocks a turn while
// 48 bytes are there (the byte after a block tells whether a CR at its end
// goes); the rest is left to the line-by-line loop. A block is stored whole
// where it goes; then, for each CR it drops, the 16 bytes after that CR are
// stored again one byte further down than the last store put them: a run
// after a CR is shorter than a block, so one store moves it. What lands
// past the block's end is overwritten by the next block. No store reaches
// 31 bytes past the text made so far: `out` stays k_translate_gap bytes
// behind `in`, so no store reaches a byte not yet read, and every load is
// of the bytes as read, not of bytes just stored.
inline void drop_crlf_windows(char*& out, const char*& in, const char* stop) {
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    auto load = [](const char* at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    };
    auto store = [](char* at, __m128i v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v);
    };
    // Bit i: byte i of the block at `at` is a CR and byte i + 1 a LF.
    auto crlf = [&](const char* at) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(load(at), cr), _mm_cmpeq_epi8(load(at + 1), lf)))));
    };
    auto move_block = [&](const char* from, std::uint64_t drop) {
        store(out, load(from));
        // Where byte 0 of the block would go, one byte down for each CR
        // dropped so far.
        char* to = out;
        for (; drop != 0; drop &= drop - 1, --to) {
            const std::size_t at = static_cast<std::size_t>(__builtin_ctzll(drop));
            store(to + at, load(from + at + 1));
        }
        out = to + 16;
    };
    if (stop - in < 48)
        return;
    for (const char* const last = stop - 48; in <= last; in += 32) {
        const std::uint64_t first = crlf(in), second = crlf(in + 16);
        move_block(in, first);
        move_block(in + 16, second);
    }
}

#if defined(__x86_64__)
// The same with blocks of 32 bytes, one a turn while 64 bytes are there, on
// a processor with AVX2: half the tests and stores of a block, and a CR
// costs a count, a load, a store and a clear of its bit. A run after a CR is
// shorter than a block again, and no store reaches 63 bytes past the text
// made so far, still short of the gap.
[[gnu::target("avx2")]] inline __m256i load_32(const char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}
[[gnu::target("avx2,bmi"), gnu::noinline]] void drop_crlf_wide(char*& out, const char*& in,
                                                                const char* stop) {
    static_assert(k_translate_gap >= 64, "a store stays behind the bytes not yet looked at");
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    if (stop - in < 64)
        return;
    char* o = out;
    const char* i = in;
    for (const char* const last = stop - 64; i <= last; i += 32) {
        const __m256i block = load_32(i);
        auto drop = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(
            _mm256_cmpeq_epi8(block, cr), _mm256_cmpeq_epi8(load_32(i + 1), lf))));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), block);
        char* to = o;
        for (; drop != 0; drop = _blsr_u32(drop), --to) {
            const std::size_t at = _tzcnt_u32(drop);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + at), load_32(i + at + 1));
        }
        o = to + 32;
    }
    out = o;
    in = i;
}

bool wide_windows_usable() {
    static const bool usable = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0 &&
                                                          __builtin_cpu_supports("bmi") != 0);
    return usable;
}
#endif
#endif

} // namespace

std::size_t text_filebuf::translate(char* const out_start, const char* in, std::size_t size,
                                    bool at_end) {
    if (const void* ctrl_z = std::memchr(in, 0x1A, size)) {
        size = static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - in);
        ended_ = true;
        ctrl_z_ = true;
        at_end = true;
    }
    char* out = out_start;
    const char* const stop = in + size;
#if defined(__SSE2__)
#if defined(__x86_64__)
    if (wide_windows_usable())
        drop_crlf_wide(out, in, stop);
#endif
    drop_crlf_windows(out, in, stop);
#endif
    // What the windows leave (all of it without SSE2), line by line.
    while (in < stop) {
        const void* found = std::memchr(in, '\r', static_cast<std::size_t>(stop - in));
        const char* const cr = found ? static_cast<const char*>(found) : stop;
        const std::size_t run = static_cast<std::size_t>(cr - in);
        std::memmove(out, in, run);
        out += run;
        if (cr == stop)
            break;
        if (cr + 1 < stop) {
            if (cr[1] != '\n')
                *out++ = '\r';
        } else if (at_end) {
            *out++ = '\r';
        } else {
            pending_cr_ = true;
        }
        in = cr + 1;
    }
    return static_cast<std::size_t>(out - out_start);
}

text_filebuf::int_type text_filebuf::underflow() {
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (fd_ < 0)
        return traits_type::eof();
    char* const base = buffer_.get();
    char* const bytes = base + k_translate_gap;
    while (!ended_) {
        std::size_t held = 0;
        if (pending_cr_) {
            bytes[0] = '\r';
            held = 1;
            pending_cr_ = false;
        }
        const long got = read_raw(bytes + held, k_stream_buffer - held);
        if (got <= 0) {
            ended_ = true;
            read_error_ = read_error_ || got < 0;
        }
        const std::size_t length = translate(
            base, bytes, held + (got > 0 ? static_cast<std::size_t>(got) : 0), got <= 0);
        if (length > 0) {
            setg(base, base, base + length);
            return traits_type::to_int_type(*base);
        }
    }
    setg(base, base, base);
    return traits_type::eof();
}

bool text_filebuf::append_rest(std::string& text, piece_observer observer, void* context) {
    if (fd_ < 0)
        return false;
    if (gptr() < egptr()) {
        if (observer != nullptr)
            observer(context, gptr(), static_cast<std::size_t>(egptr() - gptr()));
        text.append(gptr(), egptr());
    }
    setg(buffer_.get(), buffer_.get(), buffer_.get());

    // A regular file's text has room for all that is left of it from the
    // start (the text is never longer than the bytes). Each piece is read
    // into a buffer of its own, translated there while it is in cache, and
    // appended: read where the text ends, it would need the text's room
    // filled first.
    std::size_t piece_size = k_stream_buffer;
    struct stat info;
    const off_t here = lseek(fd_, 0, SEEK_CUR);
    if (here >= 0 && fstat(fd_, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > here) {
        const std::size_t left = static_cast<std::size_t>(info.st_size - here);
        text.reserve(text.size() + left);
        // One byte more than is left lets the first read see the end.
        piece_size = std::min(k_text_piece, left + 1);
    }
    piece_size = std::max<std::size_t>(piece_size, 2); // a held CR and a byte
    const std::unique_ptr<char[]> piece(new char[k_translate_gap + piece_size]);
    char* const base = piece.get();
    char* const bytes = base + k_translate_gap;
    while (!ended_) {
        std::size_t held = 0;
        if (pending_cr_) {
            bytes[0] = '\r';
            held = 1;
            pending_cr_ = false;
        }
        const long got = read_raw(bytes + held, piece_size - held);
        if (got <= 0) {
            ended_ = true;
            read_error_ = read_error_ || got < 0;
        }
        const std::size_t kept = translate(
            base, bytes, held + (got > 0 ? static_cast<std::size_t>(got) : 0), got <= 0);
        if (kept > 0) {
            if (observer != nullptr)
                observer(context, base, kept);
            // In slices (see k_append_slice).
            for (std::size_t at = 0; at < kept; at += k_append_slice)
                text.append(base + at, std::min(k_append_slice, kept - at));
        }
    }
    return !read_error_;
}

text_filebuf::pos_type text_filebuf::seekoff(off_type offset, std::ios_base::seekdir way,
                                             std::ios_base::openmode which) {
    const pos_type failed(off_type(-1));
    if (fd_ < 0 || !(which & std::ios_base::in) || way == std::ios_base::cur)
        return failed;
    const off_t target =
        lseek(fd_, static_cast<off_t>(offset), way == std::ios_base::beg ? SEEK_SET : SEEK_END);
    if (target < 0)
        return failed;
    setg(buffer_.get(), buffer_.get(), buffer_.get());
    pending_cr_ = ended_ = ctrl_z_ = false;
    return pos_type(static_cast<off_type>(target));
}

text_filebuf::pos_type text_filebuf::seekpos(pos_type position, std::ios_base::openmode which) {
    return seekoff(off_type(position), std::ios_base::beg, which);
}

wifstream_text::wifstream_text() : std::istream(nullptr) {
    init(&buffer_);
}

wifstream_text::wifstream_text(const wchar_t* path) : wifstream_text() {
    open(path);
}

void wifstream_text::open(const wchar_t* path) {
    if (buffer_.open(path))
        clear();
    else
        setstate(std::ios_base::failbit);
}

void wifstream_text::close() {
    if (!buffer_.close())
        setstate(std::ios_base::failbit);
}

wifstream_text& wifstream_text::read_rest(std::string& text) {
    return read_rest(text, nullptr, nullptr);
}

wifstream_text& wifstream_text::read_rest(std::string& text, text_filebuf::piece_observer observer,
                                          void* context) {
    if (!good()) {
        setstate(std::ios_base::failbit);
        return *this;
    }
    bool read = false;
    try {
        read = buffer_.append_rest(text, observer, context);
    } catch (...) {
        setstate(std::ios_base::badbit);
        throw;
    }
    setstate(read ? std::ios_base::eofbit : std::ios_base::eofbit | std::ios_base::badbit);
    return *this;
}

text_out_filebuf::~text_out_filebuf() {
    close();
}

bool text_out_filebuf::open(const wchar_t* path) {
    return open_flags(path, O_TRUNC);
}

bool text_out_filebuf::open_new(const wchar_t* path) {
    return open_flags(path, O_EXCL);
}

bool text_out_filebuf::open_new(const wchar_t* path, const wchar_t* like) {
    if (!like) {
        errno = EINVAL;
        return false;
    }
    return open_flags(path, O_EXCL, like);
}

bool text_out_filebuf::open_flags(const wchar_t* path, int flags, const wchar_t* like) {
    std::string name, like_name;
    if (is_open() || !path || !utf8_path(path, name) || (like && !utf8_path(like, like_name))) {
        errno = EINVAL;
        return false;
    }
    // The permissions to copy; none when that file cannot be seen.
    struct stat like_info;
    const bool copy_mode = like && stat(like_name.c_str(), &like_info) == 0;
    // The buffer first: running out of memory must not leave a file behind.
    buffer_.resize(k_stream_buffer);
    int fd;
    do {
        // Owner-only until the copied bits are set: a file that others may
        // not read is never open to them while it is written.
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, copy_mode ? 0600 : 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    if (copy_mode && fchmod(fd, like_info.st_mode & 07777) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(name.c_str());
        errno = error;
        return false;
    }
    used_ = 0;
    fd_ = fd;
    write_error_ = false;
    error_ = 0;
    bytes_left_ = g_output_limit.load();
    limited_ = bytes_left_ != k_no_limit;
    fail_close_ = g_fail_close.load();
    return true;
}

void text_out_filebuf::record_error(int error) {
    write_error_ = true;
    if (error_ == 0)
        error_ = error != 0 ? error : EIO;
}

bool text_out_filebuf::flush_buffer() {
    const char* data = buffer_.data();
    std::size_t left = used_;
    used_ = 0;
    while (left > 0 && !write_error_) {
        std::size_t size = left;
        if (limited_) {
            if (bytes_left_ == 0) {
                record_error(ENOSPC);
                break;
            }
            size = std::min(size, bytes_left_);
        }
        const ssize_t wrote = ::write(fd_, data, size);
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            record_error(errno);
            break;
        }
        if (limited_)
            bytes_left_ -= static_cast<std::size_t>(wrote);
        data += wrote;
        left -= static_cast<std::size_t>(wrote);
    }
    return !write_error_;
}

bool text_out_filebuf::put_translated(const char* data, std::size_t size) {
    const char* const stop = data + size;
    while (data < stop) {
        if (write_error_)
            return false;
        const char* lf = static_cast<const char*>(std::memchr(data, '\n', stop - data));
        const char* run_end = lf ? lf : stop;
        // Copy the run up to the LF, flushing whenever the buffer fills.
        while (data < run_end) {
            if (used_ == buffer_.size() && !flush_buffer())
                return false;
            const std::size_t room = buffer_.size() - used_;
            const std::size_t run = std::min(room, static_cast<std::size_t>(run_end - data));
            std::memcpy(buffer_.data() + used_, data, run);
            used_ += run;
            data += run;
        }
        if (!lf)
            break;
        if (buffer_.size() - used_ < 2 && !flush_buffer())
            return false;
        buffer_[used_++] = '\r';
        buffer_[used_++] = '\n';
        data = lf + 1;
    }
    return !write_error_;
}

text_out_filebuf::int_type text_out_filebuf::overflow(int_type c) {
    if (fd_ < 0 || write_error_)
        return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return put_translated(&byte, 1) ? c : traits_type::eof();
}

std::streamsize text_out_filebuf::xsputn(const char* data, std::streamsize size) {
    if (fd_ < 0 || size <= 0)
        return 0;
    // All or nothing as far as the stream can tell: a failed write makes the
    // insertion report nothing written.
    return put_translated(data, static_cast<std::size_t>(size)) ? size : 0;
}

int text_out_filebuf::sync() {
    if (fd_ < 0)
        return -1;
    return flush_buffer() ? 0 : -1;
}

bool text_out_filebuf::close() {
    if (fd_ < 0)
        return false;
    bool ok = flush_buffer();
    if (::close(fd_) != 0 && errno != EINTR) {
        record_error(errno);
        ok = false;
    }
    if (fail_close_ && ok) {
        record_error(EIO);
        ok = false;
    }
    fd_ = -1;
    used_ = 0;
    return ok && !write_error_;
}

wofstream_text::wofstream_text() : std::ostream(nullptr) {
    init(&buffer_);
}

wofstream_text::wofstream_text(const wchar_t* path) : wofstream_text() {
    open(path);
}

void wofstream_text::open(const wchar_t* path) {
    if (buffer_.open(path))
        clear();
    else
        setstate(std::ios_base::failbit);
}

void wofstream_text::open_new(const wchar_t* path, const wchar_t* like) {
    if (like ? buffer_.open_new(path, like) : buffer_.open_new(path))
        clear();
    else
        setstate(std::ios_base::failbit);
}

void wofstream_text::close() {
    if (!buffer_.is_open()) {
        setstate(std::ios_base::failbit);
        return;
    }
    if (!buffer_.close())
        setstate(std::ios_base::badbit);
}

} // namespace win32

namespace win32_testing {
void fail_output_after(std::size_t bytes) {
    g_output_limit.store(bytes);
}
void fail_output_at_close(bool fail) {
    g_fail_close.store(fail);
}
void reset_output_failures() {
    g_output_limit.store(k_no_limit);
    g_fail_close.store(false);
}
void check_access_by_mode(bool on) {
    g_access_by_mode.store(on);
}
} // namespace win32_testing
