// Time stamps: stamping from the system clock, and the tests of their parts.
#include "parser/datetime.h"

#include <win32/sysinfo.h>

namespace brv::ie {

namespace {
// Stamps from the system clock and tests or copies out the parts of a stamp. The two parts are
// independent optionals, so each is checked before it is read, and the range tests work on bare
// values, not on stamps.
std::uint16_t to_word(WORD w) {
    return static_cast<std::uint16_t>(w);
}

} // namespace

// ---------------------------------------------------------------------------

timestamp_t::timestamp_t(bool now) {
    if (!now)
        return;
    SYSTEMTIME st{};
    // One reading serves both parts, so they cannot fall on either side of midnight.
    GetSystemTime(&st);
    date = date_t(to_word(st.wYear), to_word(st.wMonth), to_word(st.wDay));
    time = time_of_day_t(to_word(st.wHour), to_word(st.wMinute), to_word(st.wSecond));
}

bool date_is_valid(const date_t& date) {
    // A default date, all zeros, fails here, while a default time passes as midnight.
    return date.year >= 1 && date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31;
}

bool time_of_day_is_valid(const time_of_day_t& time) {
    return time.hour <= 23 && time.minute <= 59 && time.second <= 59;
}

bool timestamp_is_unset(const timestamp_t& stamp) {
    return !stamp.date && !stamp.time;
}

bool timestamp_date(const timestamp_t& stamp, date_t& out) {
    if (!stamp.date)
        return false;
    out = *stamp.date;
    return true;
}

bool timestamp_time(const timestamp_t& stamp, time_of_day_t& out) {
    if (!stamp.time)
        return false;
    out = *stamp.time;
    return true;
}

} // namespace brv::ie
