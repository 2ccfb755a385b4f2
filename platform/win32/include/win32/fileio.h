// The runtime's file opening by wide path, and an input file stream opened by
// wide path that reads as Windows text mode does.
//
// Wide paths are wchar_t text (UTF-32 here) and are given to the operating
// system as UTF-8. Files are opened without denying others anything, as every
// open on this platform is.
#pragma once

#include <cstdint>
#include <cstdio>
#include <istream>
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
}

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

    // Appends the rest of the text to `text`, reading the file directly into
    // it. False on a read error (what was read stays appended).
    bool append_rest(std::string& text);
    // Whether a read from the file has failed since it was opened.
    bool read_failed() const { return read_error_; }

protected:
    int_type underflow() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir way,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    // Reads up to `size` bytes; 0 at the end of the file; -1 on an error.
    long read_raw(char* into, std::size_t size);
    // Turns `size` bytes of the file at `data` into text in place and gives
    // the text's length. A CR at their end is held back until the next byte
    // is known, unless `at_end` says that no byte follows.
    std::size_t translate(char* data, std::size_t size, bool at_end);

    int fd_ = -1;
    std::vector<char> buffer_;
    bool pending_cr_ = false; // a CR ended the bytes read so far
    bool ended_ = false;      // the end of the file or a Ctrl-Z was reached
    bool read_error_ = false;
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

private:
    text_filebuf buffer_;
};

} // namespace win32
