/*
 * Checks how a quoted timestamp is read from text, written back, and taken from the system clock.
 * A stamp holds two optional parts, a date and a time of day, and the tests turn on which of them
 * are set. Reading advances an iterator and fills the stamp; a failed read must leave both as they
 * were. Writing appends the valid parts to a string in one normal form. The table of texts drives
 * both directions: a row is read, compared, then read again into an empty stamp and written. The
 * clock tests share a fixture that releases the pinned system time.
 */
#include "parser/datetime.h"

#include "parser/context.h"
#include "parser/field_readers.h"
#include "parser/timestamp_text.h"

#include <win32/sysinfo.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace brv::ie;

namespace {

// A stamp that reading must leave alone when it fails.
timestamp_t sentinel() {
    // No row of the table expects this date or this time, so a part that was wrongly overwritten,
    // or wrongly kept, shows up in the comparison.
    timestamp_t t;
    t.date = date_t(1999, 9, 9);
    t.time = time_of_day_t(9, 9, 9);
    return t;
}

// One text with its expected outcome. The date, time and written form count only when ok is true;
// time counts only when has_time is also true.
struct read_case {
    const char* text; // as it stands in the file, quotes included
    bool ok;
    date_t date;
    bool has_time;
    time_of_day_t time;
    const char* written; // between the quotes, when ok
};

// Separators may be mixed and month names take any case: 1/jan\2020 1:2:3 comes back as
// 01-Jan-2020 01:02:03. The day is checked against 1 to 31 without regard to the month, so
// 31-Feb-2020 passes. Extra leading zeros pass in the day and year (0001, 00002020) but not in the
// month (010). A tab may stand before the date, yet not between date and time.
const read_case read_cases[] = {
    {"\"19-Dec-2026 12:34:56\"", true, {2026, 12, 19}, true, {12, 34, 56}, "19-Dec-2026 12:34:56"},
    {"\"1/jan\\2020 1:2:3\"", true, {2020, 1, 1}, true, {1, 2, 3}, "01-Jan-2020 01:02:03"},
    {"\"1-JAN-2020\"", true, {2020, 1, 1}, false, {}, "01-Jan-2020"},
    {"\"7-sEp-99\"", true, {99, 9, 7}, false, {}, "07-Sep-99"},
    {"\"31-12-2020\"", true, {2020, 12, 31}, false, {}, "31-Dec-2020"},
    {"\"5-06-2020\"", true, {2020, 6, 5}, false, {}, "05-Jun-2020"},
    {"\"5-6-2020\"", true, {2020, 6, 5}, false, {}, "05-Jun-2020"},
    {"\"5-10-2020\"", true, {2020, 10, 5}, false, {}, "05-Oct-2020"},
    {"\"31-Feb-2020\"", true, {2020, 2, 31}, false, {}, "31-Feb-2020"},
    {"\"1-Jan-2020 23:59:59\"", true, {2020, 1, 1}, true, {23, 59, 59}, "01-Jan-2020 23:59:59"},
    {"\"0001-Jan-00002020 00:00:00\"", true, {2020, 1, 1}, true, {0, 0, 0}, "01-Jan-2020 00:00:00"},
    {"\"1-Jan-65535\"", true, {65535, 1, 1}, false, {}, "01-Jan-65535"},
    // White space and comments inside the quotes, several blanks before the time.
    {"\"  1-Jan-2020   12:00:00 \"", true, {2020, 1, 1}, true, {12, 0, 0}, "01-Jan-2020 12:00:00"},
    {"\"\t1-Jan-2020\n\"", true, {2020, 1, 1}, false, {}, "01-Jan-2020"},
    {"\"1-Jan-2020 // note\n\"", true, {2020, 1, 1}, false, {}, "01-Jan-2020"},
    // Failures.
    {"\"1-010-2020\"", false, {}, false, {}, nullptr},
    {"\"0-Jan-2020\"", false, {}, false, {}, nullptr},
    {"\"1-Jan-0\"", false, {}, false, {}, nullptr},
    {"\"32-Jan-2020\"", false, {}, false, {}, nullptr},
    {"\"1-13-2020\"", false, {}, false, {}, nullptr},
    {"\"1-0-2020\"", false, {}, false, {}, nullptr},
    {"\"1-00-2020\"", false, {}, false, {}, nullptr},
    {"\"1-Jan-65536\"", false, {}, false, {}, nullptr},
    {"\"1-Jan-2020 24:00:00\"", false, {}, false, {}, nullptr},
    {"\"1-Jan-2020 12:60:00\"", false, {}, false, {}, nullptr},
    {"\"1-Jan-2020 12:00:60\"", false, {}, false, {}, nullptr},
    {"\"1-Jan-2020\t12:00:00\"", false, {}, false, {}, nullptr},
    {"\"1 -Jan-2020\"", false, {}, false, {}, nullptr},
    {"\"1- Jan-2020\"", false, {}, false, {}, nullptr},
    {"\"1-Jan-2020 12 :00:00\"", false, {}, false, {}, nullptr},
    {"\"1-Jan-2020 12: 00:00\"", false, {}, false, {}, nullptr},
    {"\"1-Jan-2020 12:00\"", false, {}, false, {}, nullptr},
    {"\"12:00:00\"", false, {}, false, {}, nullptr},
    {"1-Jan-2020", false, {}, false, {}, nullptr},
    {"\"1-January-2020\"", false, {}, false, {}, nullptr},
    {"\"+1-Jan-2020\"", false, {}, false, {}, nullptr},
    {"\"1.Jan.2020\"", false, {}, false, {}, nullptr},
    {"\"1-Jan-2020", false, {}, false, {}, nullptr},
    {"\"\"", false, {}, false, {}, nullptr},
    {"", false, {}, false, {}, nullptr},
};

TEST(Timestamp, ReadAndWriteBack) {
    const parse_context_t context;
    for (const auto& c : read_cases) {
        SCOPED_TRACE(c.text);
        // The text around each row shows that leading and trailing white space and comments are
        // skipped. It also means that the row without a closing quote fails on text that goes on,
        // not at the end of the range; that case has its own test.
        const std::string text = std::string(" // lead\n ") + c.text + "  // tail\n next";
        text_iterator first = text.data();
        const text_iterator last = text.data() + text.size();
        timestamp_t stamp = sentinel();
        const bool ok = read_timestamp(context, first, last, stamp);
        ASSERT_EQ(ok, c.ok);
        if (!ok) {
            // The iterator must return to the very start, before the leading comment, not to the
            // opening quote.
            EXPECT_EQ(first, text.data());
            EXPECT_EQ(*stamp.date, sentinel().date.get());
            EXPECT_EQ(*stamp.time, sentinel().time.get());
            continue;
        }
        // After a success the iterator has passed the trailing comment too and stands on the next
        // token.
        EXPECT_EQ(std::string(first, last), "next");
        ASSERT_TRUE(stamp.date);
        EXPECT_EQ(*stamp.date, c.date);
        // A date alone leaves the time of day as it was.
        EXPECT_EQ(*stamp.time, c.has_time ? c.time : sentinel().time.get());

        // The sentinel already has a time, so it cannot show whether the read set one; an empty
        // stamp can. The first read moved the iterator, hence the reset before the second.
        timestamp_t fresh;
        first = text.data();
        ASSERT_TRUE(read_timestamp(context, first, last, fresh));
        EXPECT_EQ(bool(fresh.time), c.has_time);
        std::string out;
        // With the last argument false no line end follows the closing quote.
        ASSERT_TRUE(write_timestamp(context, fresh, out, false));
        EXPECT_EQ(out, std::string("\"") + c.written + "\"");
    }
}

TEST(Timestamp, ReadStopsAtTheRangeEnd) {
    const parse_context_t context;
    const std::string text = "\"1-Jan-2020\"";
    timestamp_t stamp;
    text_iterator first = text.data();
    // The range ends before the closing quote.
    EXPECT_FALSE(read_timestamp(context, first, text.data() + text.size() - 1, stamp));
    // The restored iterator is what lets the next read start from the same place with a longer
    // range.
    EXPECT_EQ(first, text.data());
    EXPECT_TRUE(timestamp_is_unset(stamp));
    // At the end of the range after the closing quote.
    EXPECT_TRUE(read_timestamp(context, first, text.data() + text.size(), stamp));
    EXPECT_EQ(first, text.data() + text.size());
    // An empty range must fail without a character being read from it.
    first = text.data();
    EXPECT_FALSE(read_timestamp(context, first, first, stamp));
}

TEST(Timestamp, WriteValidPartsOnly) {
    const parse_context_t context;
    struct write_case {
        boost::optional<date_t> date;
        boost::optional<time_of_day_t> time;
        const char* expected; // null: nothing written, false
    };
    // An invalid part is dropped and the other still written: month 13 with 1:02:03 gives just the
    // time, and hour 24 with a valid date gives just the date. With no valid part left, the result
    // is false. A lone time is written although the reading table refuses that form.
    const write_case cases[] = {
        {date_t(2026, 12, 19), time_of_day_t(8, 5, 9), "\"19-Dec-2026 08:05:09\"\n"},
        {date_t(2021, 3, 5), boost::none, "\"05-Mar-2021\"\n"},
        {boost::none, time_of_day_t(23, 59, 0), "\"23:59:00\"\n"},
        {date_t(99, 1, 10), boost::none, "\"10-Jan-99\"\n"},
        {date_t(2020, 13, 1), boost::none, nullptr},
        {date_t(2020, 13, 1), time_of_day_t(1, 2, 3), "\"01:02:03\"\n"},
        {date_t(2020, 1, 1), time_of_day_t(24, 0, 0), "\"01-Jan-2020\"\n"},
        {date_t(0, 1, 1), boost::none, nullptr},
        {date_t(2020, 1, 0), boost::none, nullptr},
        {date_t(2020, 1, 32), boost::none, nullptr},
        {boost::none, time_of_day_t(0, 60, 0), nullptr},
        {boost::none, boost::none, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected ? c.expected : "(nothing)");
        timestamp_t stamp;
        stamp.date = c.date;
        stamp.time = c.time;
        // Text already in the string shows that writing appends, and that a refused stamp adds
        // nothing, not even a quote or line end.
        std::string out = "colour red\n";
        const bool ok = write_timestamp(context, stamp, out, true);
        EXPECT_EQ(ok, c.expected != nullptr);
        EXPECT_EQ(out, std::string("colour red\n") + (c.expected ? c.expected : ""));
    }
    timestamp_t stamp;
    stamp.time = time_of_day_t(1, 2, 3);
    std::string out;
    EXPECT_TRUE(write_timestamp(context, stamp, out, false));
    EXPECT_EQ(out, "\"01:02:03\"");
}

TEST(Timestamp, PartsAndAssignment) {
    timestamp_t unset;
    EXPECT_TRUE(timestamp_is_unset(unset));
    // Both start with known values, so the checks below prove that asking for an unset part
    // returns false and leaves the output argument untouched.
    date_t d(5, 5, 5);
    time_of_day_t t(5, 5, 5);
    EXPECT_FALSE(timestamp_date(unset, d));
    EXPECT_FALSE(timestamp_time(unset, t));
    EXPECT_EQ(d, date_t(5, 5, 5));
    EXPECT_EQ(t, time_of_day_t(5, 5, 5));

    timestamp_t half;
    half.time = time_of_day_t(1, 2, 3);
    EXPECT_FALSE(timestamp_is_unset(half));
    EXPECT_TRUE(timestamp_time(half, t));
    EXPECT_EQ(t, time_of_day_t(1, 2, 3));

    // Assigning copies each part with its state: an unset part unsets.
    timestamp_t target = sentinel();
    // The target begins with both parts set; had assignment merged the two stamps, the 1999 date
    // would survive here.
    target = half;
    EXPECT_FALSE(target.date);
    ASSERT_TRUE(target.time);
    EXPECT_EQ(*target.time, time_of_day_t(1, 2, 3));
    target = unset;
    EXPECT_TRUE(timestamp_is_unset(target));
}

class TimestampNow : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends the test body early, so a pinned time cannot leak into the
    // test that needs the real clock.
    void TearDown() override { win32_testing::unpin_system_time(); }
};

TEST_F(TimestampNow, StampsFromThePinnedClock) {
    SYSTEMTIME pinned{};
    pinned.wYear = 2026;
    pinned.wMonth = 12;
    pinned.wDayOfWeek = 6;
    pinned.wDay = 19;
    pinned.wHour = 8;
    pinned.wMinute = 5;
    pinned.wSecond = 9;
    // One millisecond short of the next second: the stamp must still say 9 seconds, so the
    // fraction is cut off, not rounded.
    pinned.wMilliseconds = 999;
    win32_testing::pin_system_time(&pinned);

    const timestamp_t stamp(true);
    ASSERT_TRUE(stamp.date && stamp.time);
    EXPECT_EQ(*stamp.date, date_t(2026, 12, 19));
    EXPECT_EQ(*stamp.time, time_of_day_t(8, 5, 9));
    std::string out;
    EXPECT_TRUE(write_timestamp(parse_context_t(), stamp, out, true));
    EXPECT_EQ(out, "\"19-Dec-2026 08:05:09\"\n");

    // Without the flag, or with false, a new stamp stays empty even while a clock time is pinned.
    EXPECT_TRUE(timestamp_is_unset(timestamp_t()));
    EXPECT_TRUE(timestamp_is_unset(timestamp_t(false)));
}

TEST_F(TimestampNow, RealClockGivesAValidStamp) {
    const timestamp_t stamp(true);
    ASSERT_TRUE(stamp.date && stamp.time);
    EXPECT_TRUE(date_is_valid(*stamp.date));
    EXPECT_TRUE(time_of_day_is_valid(*stamp.time));
    // A loose lower bound, which relies on the machine's clock being set roughly right.
    EXPECT_GE(stamp.date->year, 2024);
}

} // namespace
