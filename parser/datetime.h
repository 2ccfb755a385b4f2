// Time stamps of strings and tins: an optional date and an optional time of
// day, read from and written as the quoted text of the 12d format.
#pragma once

#include <boost/optional.hpp>

#include <cstdint>
#include <string>

namespace brv::ie {

struct parse_context_t;
using text_iterator = const char*;

struct date_t {
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    date_t() = default;
    date_t(std::uint16_t y, std::uint16_t m, std::uint16_t d) : year(y), month(m), day(d) {}
};

struct time_of_day_t {
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    time_of_day_t() = default;
    time_of_day_t(std::uint16_t h, std::uint16_t m, std::uint16_t s)
        : hour(h), minute(m), second(s) {}
};

inline bool operator==(const date_t& a, const date_t& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}
inline bool operator!=(const date_t& a, const date_t& b) {
    return !(a == b);
}
inline bool operator==(const time_of_day_t& a, const time_of_day_t& b) {
    return a.hour == b.hour && a.minute == b.minute && a.second == b.second;
}
inline bool operator!=(const time_of_day_t& a, const time_of_day_t& b) {
    return !(a == b);
}

struct timestamp_t {
    boost::optional<date_t> date;
    boost::optional<time_of_day_t> time;
    // Both parts unset; with `now`, both stamped from one reading of the
    // system clock (UTC; weekday and milliseconds dropped).
    explicit timestamp_t(bool now = false);
    timestamp_t(const timestamp_t&) = default;
    // Copies each part with its state: an unset part of the source makes
    // that part of the target unset.
    timestamp_t& operator=(const timestamp_t&) = default;
};

// Year at least 1, month 1..12, day 1..31 (not held to its month's length).
bool date_is_valid(const date_t& date);
// Hour at most 23, minute and second at most 59.
bool time_of_day_is_valid(const time_of_day_t& time);

// True when neither part is set.
bool timestamp_is_unset(const timestamp_t& stamp);
// True with a copy of the part when it is set; false and `out` unchanged
// otherwise.
bool timestamp_date(const timestamp_t& stamp, date_t& out);
bool timestamp_time(const timestamp_t& stamp, time_of_day_t& out);

} // namespace brv::ie
