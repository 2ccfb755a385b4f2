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

struct timestamp_t {
    boost::optional<date_t> date;
    boost::optional<time_of_day_t> time;
    // `now` stamps both parts with the current UTC time.
    explicit timestamp_t(bool now = false);
};

} // namespace brv::ie
