// Conversion of UTF-16 text into the 8-bit ANSI code page, and of UTF-8 text
// into UTF-16, as Windows does them.
//
// The ANSI code page of this platform, for the process and for every thread,
// is Windows-1252. A character the code page lacks becomes the default
// character ('?' unless the caller gives one); there is no best-fit mapping.
#pragma once

#include "win32/windows.h"

typedef const WCHAR* LPCWCH;
typedef const char* LPCCH;
typedef BOOL* LPBOOL;
typedef WCHAR* LPWSTR;

#define CP_ACP 0        // the process's ANSI code page
#define CP_THREAD_ACP 3 // the calling thread's ANSI code page
#define CP_UTF8 65001   // UTF-8

extern "C" {
// Converts `wide_count` UTF-16 code units at `wide` (-1: up to and including
// the terminating zero unit) into at most `byte_count` bytes at `bytes`.
// Returns the number of bytes written, or, when `byte_count` is 0, the number
// needed (nothing is written then). Returns 0 for a code page other than
// CP_ACP, CP_THREAD_ACP or 1252, for any flag, for a null or empty input, for
// a negative size, and when the output does not fit (whatever was written
// before the lack of room was found is left in the buffer).
//
// A surrogate pair is one character, which the code page lacks; a lone
// surrogate is a character the code page lacks. Each such character gives one
// default character. `used_default`, when given, tells whether any was used.
int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWCH wide, int wide_count, LPSTR bytes,
                        int byte_count, LPCCH default_char, LPBOOL used_default);

// Converts `byte_count` bytes of UTF-8 at `bytes` (-1: up to and including
// the terminating zero byte) into at most `wide_count` UTF-16 code units at
// `wide`. Returns the number of code units written, or, when `wide_count` is
// 0, the number needed. Returns 0 for a code page other than CP_UTF8, for any
// flag, for a null or empty input, for a negative size, and when the output
// does not fit.
//
// A character beyond the basic plane gives a surrogate pair. Each maximal
// part of an ill-formed sequence (a stray continuation byte, a sequence cut
// short, an overlong form, an encoded surrogate, a value above U+10FFFF)
// gives one U+FFFD.
int MultiByteToWideChar(UINT code_page, DWORD flags, LPCCH bytes, int byte_count, LPWSTR wide,
                        int wide_count);
}
