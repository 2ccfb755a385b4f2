// What the tests of the plug-in's import conversions share: a fixture that
// starts and ends each test with the log empty, no allocation failure armed
// and the stop flag down, the conversions' log lines, and host text as wide
// text.
#pragma once

#include <brvutils/brv_logging.h>
#include <brvutils/brv_new.h>
#include <brvutils/brv_string.h>
#include <dexcore/dex_testing.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace twelved_test {

class Import : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        brv_testing::reset_allocation_failures();
        dexcore::testing::reset_stop();
        brv_logging::clear_log();
    }
};

// The lines of the conversions' log records (source ImportLines), in
// order; none of them carries a message.
inline std::vector<int> loggedLines() {
    std::vector<int> lines;
    for (const auto& entry : brv_logging::log_records()) {
        if (entry.source == "ImportLines") {
            EXPECT_EQ(entry.message, "");
            lines.push_back(entry.line);
        }
    }
    return lines;
}

inline std::wstring text(const brv_text::CBrvStringW& s) {
    return s.GetString();
}

} // namespace twelved_test
