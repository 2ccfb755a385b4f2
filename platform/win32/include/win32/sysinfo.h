// The system clock, as Windows gives it: GetSystemTime fills a SYSTEMTIME
// with the current UTC date and time.
#pragma once

#include "win32/windows.h"

typedef struct _SYSTEMTIME {
    WORD wYear;
    WORD wMonth;     // 1 January .. 12 December
    WORD wDayOfWeek; // 0 Sunday .. 6 Saturday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME, *PSYSTEMTIME, *LPSYSTEMTIME;

extern "C" {
// The current UTC time; a null argument is ignored.
void GetSystemTime(LPSYSTEMTIME system_time);
}

namespace win32_testing {
// Makes GetSystemTime give a copy of `time` (stored as given, unchecked) until
// unpinned; a null argument unpins. Process-wide.
void pin_system_time(const SYSTEMTIME* time);
void unpin_system_time();
} // namespace win32_testing
