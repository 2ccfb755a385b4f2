/*
 * Checks that GetSystemTime gives the real UTC clock, or a pinned value while one is set. The pin
 * outlasts a single call, so the fixture drops it after every test.
 */
#include "win32/sysinfo.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

class SystemTime : public ::testing::Test {
protected:
    void TearDown() override { win32_testing::unpin_system_time(); }
};

TEST_F(SystemTime, RealClockIsCurrentUtc) {
    // Readings on either side bracket the call, so the test holds even when a second ticks over in
    // between.
    const std::time_t before = std::time(nullptr);
    SYSTEMTIME st{};
    GetSystemTime(&st);
    const std::time_t after = std::time(nullptr);

    std::tm parts{};
    // tm counts years from 1900 and months from 0: December 2026 becomes tm_year 126 and tm_mon
    // 11.
    parts.tm_year = st.wYear - 1900;
    parts.tm_mon = st.wMonth - 1;
    parts.tm_mday = st.wDay;
    parts.tm_hour = st.wHour;
    parts.tm_min = st.wMinute;
    parts.tm_sec = st.wSecond;
    const std::time_t read = timegm(&parts);
    EXPECT_GE(read, before);
    EXPECT_LE(read, after);
    EXPECT_EQ(st.wDayOfWeek, parts.tm_wday); // timegm normalised the weekday
    EXPECT_LT(st.wMilliseconds, 1000);
}

TEST_F(SystemTime, PinnedUntilUnpinned) {
    SYSTEMTIME pinned{};
    pinned.wYear = 2026;
    pinned.wMonth = 2;
    pinned.wDayOfWeek = 3;
    pinned.wDay = 31; // stored as given, unchecked
    pinned.wHour = 23;
    pinned.wMinute = 59;
    pinned.wSecond = 58;
    pinned.wMilliseconds = 7;
    win32_testing::pin_system_time(&pinned);
    pinned.wYear = 1; // the pin holds a copy

    SYSTEMTIME st{};
    GetSystemTime(&st);
    EXPECT_EQ(st.wYear, 2026);
    EXPECT_EQ(st.wMonth, 2);
    EXPECT_EQ(st.wDayOfWeek, 3);
    EXPECT_EQ(st.wDay, 31);
    EXPECT_EQ(st.wHour, 23);
    EXPECT_EQ(st.wMinute, 59);
    EXPECT_EQ(st.wSecond, 58);
    EXPECT_EQ(st.wMilliseconds, 7);

    win32_testing::pin_system_time(nullptr);
    GetSystemTime(&st);
    EXPECT_GE(st.wYear, 2024);

    // The struct's year is 1 by now, so a pin still in force would fail the last year check.
    win32_testing::pin_system_time(&pinned);
    win32_testing::unpin_system_time();
    GetSystemTime(&st);
    EXPECT_GE(st.wYear, 2024);

    GetSystemTime(nullptr); // ignored
}

} // namespace
