// The runtime's file opening by wide path, and an input and an output file
// stream opened by wide path that read and write as Windows text mode does.
//
// Wide paths are wchar_t text (UTF-32 here) and are given to the operating
// system as UTF-8. Files are opened without denying others anything, as every
// open on this platform is.
#pragma once

#include <cstdint>
#include <cstdio>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

extern "C" {
// Opens a file as fopen does. Only binary modes are provided ("rb", "wb",
// "ab", each with an optional '+', the 'b' anywhere after the first letter);
// a text mode, or a mode without 'b' (text by default on Windows), fails with
// EINVAL, as does a path holding a character no file name can have (a
// surrogate, or a value beyond U+10FFFF). A directory cannot be opened
// (EACCES). fread, fseek and fclose are the C library's.
FILE* _wfopen(const wchar_t* path, const wchar_t* mode);
// Removes a file as _wremove does: 0 on success, else -1 with errno set.
int _wremove(const wchar_t* path);
// Checks access to a file as _waccess does: mode 0 asks whether it exists, 2
// whether it may be written, 4 read, 6 both. 0 when allowed; else -1 with
// errno EACCES (refused; a read-only file system included), ENOENT (no such
// file) or EINVAL (another mode, or a path no file name can have). Links are
// followed.
int _waccess(const wchar_t* path, int mode);
}

#include "win32/windows.h"

// What GetFileAttributesW tells of a path: FILE_ATTRIBUTE_DIRECTORY for a
// directory, FILE_ATTRIBUTE_NORMAL for anything else that exists, and
// INVALID_FILE_ATTRIBUTES (errno set) when nothing can be found there.
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
extern "C" DWORD GetFileAttributesW(const wchar_t* path);

namespace win32 {

// The text of a file as Windows text mode reads it: a CR directly followed by
// LF is dropped (any other CR stays), and a Ctrl-Z byte (0x1A) ends the text.
// A seek positions at a byte offset of the file and starts the text afresh
// there; the current position is not reported (tellg gives -1).
class text_filebuf : public std::streambuf {
public:
    text_filebuf() = default;
    text_filebuf(const text_filebuf&) = delete;
    text_filebuf& operator=(const text_filebuf&) = delete;
    ~text_filebuf() override;

    // False when the file cannot be opened for reading or is a directory, or
    // when this buffer already has a file open.
    bool open(const wchar_t* path);
    bool is_open() const { return fd_ >= 0; }
    // False when no file was open.
    bool close();

    // Told of each stretch of text as it is appended, in order, while its
    // bytes are still in cache; the stretches together are the appended text.
    using piece_observer = void (*)(void* context, const char* data, std::size_t size);

    // Appends the rest of the text to `text` and hands each stretch to
    // `observer` when one is given. False on a read error (what was read
    // stays appended).
    bool append_rest(std::string& text, piece_observer observer = nullptr, void* context = nullptr);
    // Whether a read from the file has failed since it was opened, and the
    // errno of the first that did (0 when none did).
    bool read_failed() const { return read_error_; }
    int read_error() const { return read_errno_; }
    // Whether the text ended at a Ctrl-Z rather than at the end of the file.
    bool ended_at_ctrl_z() const { return ctrl_z_; }

protected:
    int_type underflow() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir way,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    // Reads up to `size` bytes; 0 at the end of the file; -1 on an error.
    long read_raw(char* into, std::size_t size);
    // Turns `size` bytes of the file at `in` into text at `out`, 96 bytes or
    // more before `in` in the same buffer (the stores of the translation run
    // ahead of the text), and gives the text's length. A CR at their end is
    // held back until the next byte is known, unless `at_end` says that no
    // byte follows.
    std::size_t translate(char* out, const char* in, std::size_t size, bool at_end);

    int fd_ = -1;
    std::unique_ptr<char[]> buffer_;
    bool pending_cr_ = false; // a CR ended the bytes read so far
    bool ended_ = false;      // the end of the file or a Ctrl-Z was reached
    bool ctrl_z_ = false;     // a Ctrl-Z was reached
    bool read_error_ = false;
    int read_errno_ = 0;
};

// An input file stream opened by wide path in text mode (see text_filebuf).
class wifstream_text : public std::istream {
public:
    wifstream_text();
    explicit wifstream_text(const wchar_t* path);

    // Sets failbit when the file cannot be opened; clears the state otherwise.
    void open(const wchar_t* path);
    bool is_open() const { return buffer_.is_open(); }
    void close();
    text_filebuf* rdbuf() { return &buffer_; }

    // Appends everything from the current position to the end of the text
    // (the end of the file, or its first Ctrl-Z) to `text`, in one pass over
    // the file. Sets eofbit; badbit when a read fails; does nothing unless the
    // stream is good.
    wifstream_text& read_rest(std::string& text);
    // The same, each stretch of the text handed to `observer` as it is read
    // (see text_filebuf::append_rest).
    wifstream_text& read_rest(std::string& text, text_filebuf::piece_observer observer,
                              void* context);

private:
    text_filebuf buffer_;
};

// The output side of Windows text mode: every LF written becomes CR LF in
// the file (a CR already before it is kept, so CR LF gives CR CR LF, as on
// Windows); nothing else is changed and no Ctrl-Z is added.
class text_out_filebuf : public std::streambuf {
public:
    text_out_filebuf() = default;
    text_out_filebuf(const text_out_filebuf&) = delete;
    text_out_filebuf& operator=(const text_out_filebuf&) = delete;
    ~text_out_filebuf() override;

    // Creates the file, or empties it when it exists. False when it cannot be
    // opened for writing (a directory included), or when this buffer already
    // has a file open.
    bool open(const wchar_t* path);
    // Creates a new file; false (errno EEXIST) when the path already names
    // one, otherwise as open.
    bool open_new(const wchar_t* path);
    // As open_new; when the file `like` exists, the new file has its
    // permission bits from the start (not cut by the umask). False when they
    // cannot be set; no file is left then.
    bool open_new(const wchar_t* path, const wchar_t* like);
    bool is_open() const { return fd_ >= 0; }
    // Writes what is buffered and closes the file. False when no file was
    // open or when any write since the open failed, or the close itself did.
    bool close();
    // Whether a write to the file has failed since it was opened.
    bool write_failed() const { return write_error_; }
    // The errno of the first failed write or close since the open; 0 when
    // none failed.
    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

private:
    // Writes the buffered bytes; false on an error (the bytes are dropped).
    bool flush_buffer();
    // Appends the bytes with every LF turned into CR LF; false on an error.
    bool put_translated(const char* data, std::size_t size);
    bool open_flags(const wchar_t* path, int flags, const wchar_t* like = nullptr);
    void record_error(int error);

    int fd_ = -1;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    bool write_error_ = false;
    int error_ = 0;
    // The test switches as they stood at the open (see win32_testing).
    std::size_t bytes_left_ = 0;
    bool limited_ = false;
    bool fail_close_ = false;
};

// An output file stream opened by wide path for writing with truncation, in
// text mode (see text_out_filebuf). A failed open sets failbit; a failed
// write sets badbit.
class wofstream_text : public std::ostream {
public:
    wofstream_text();
    explicit wofstream_text(const wchar_t* path);

    // Sets failbit when the file cannot be opened; clears the state otherwise.
    void open(const wchar_t* path);
    // As open, for a file that must not exist yet (see text_out_filebuf);
    // with `like`, the new file takes that file's permission bits.
    void open_new(const wchar_t* path, const wchar_t* like = nullptr);
    bool is_open() const { return buffer_.is_open(); }
    // Sets failbit when no file was open, badbit when a write or the close
    // failed.
    void close();
    text_out_filebuf* rdbuf() { return &buffer_; }

private:
    text_out_filebuf buffer_;
};

// Moves the file `from` to the path `to`, replacing a file there in one
// step, as MoveFileEx with MOVEFILE_REPLACE_EXISTING does on one volume:
// whoever opens `to` sees the old file or the new one, never a part. False
// with errno set when it cannot be done; nothing is changed then.
bool replace_file(const wchar_t* from, const wchar_t* to);

// The file that `path` leads to: while its last name is a symbolic link, the
// link's text replaces it (a relative text read from the link's own folder),
// so a chain of links ends at the file itself, or at the name a dangling link
// would create. A path that is no link, or that cannot be looked at, is given
// as it is. False with errno ELOOP after 40 links, EILSEQ for a link whose
// text is no UTF-8, EINVAL for a path no file name can have.
bool resolve_links(const wchar_t* path, std::wstring& resolved);

} // namespace win32

namespace win32_testing {
// Output files opened (text_out_filebuf) while a switch is set carry it for
// their whole life. Process-wide.
//
// Each such file takes `bytes` bytes; a write beyond them stores what fits
// and fails with ENOSPC, as on a full disk.
void fail_output_after(std::size_t bytes);
// Closing each such file fails with EIO after its bytes are written, as a
// file system that reports a delayed write error at close does.
void fail_output_at_close(bool fail);
// Turns both switches off.
void reset_output_failures();
// While set, _waccess decides a write check from the file's permission bits
// alone: a file without any write bit is refused, as for a user who may not
// override them. Tests run as root, for whom access() allows every write.
void check_access_by_mode(bool on);
} // namespace win32_testing
