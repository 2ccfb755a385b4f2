// What the tests of the plug-in's export conversions share: a fixture whose
// exports all run at 19 December 2026, 12:00:00 UTC with the log empty, and
// the value of a top-level field of an exported text.
#pragma once

#include "parser/context.h"

#include <brvutils/brv_logging.h>
#include <brvutils/brv_new.h>
#include <win32/sysinfo.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace twelved_test {

struct pinned_export_test : ::testing::Test {
    brv::ie::parse_context_t context;

    void SetUp() override {
        SYSTEMTIME pinned{};
        pinned.wYear = 2026;
        pinned.wMonth = 12;
        pinned.wDay = 19;
        pinned.wDayOfWeek = 6;
        pinned.wHour = 12;
        win32_testing::pin_system_time(&pinned);
        brv_logging::clear_log();
    }
    void TearDown() override {
        win32_testing::unpin_system_time();
        brv_testing::reset_allocation_failures();
    }
};

// The value of a top-level field line ("  keyword value"), or "(none)".
inline std::string field(const std::string& text, const std::string& keyword) {
    std::istringstream lines(text);
    std::string line;
    const std::string prefix = "  " + keyword + " ";
    while (std::getline(lines, line))
        if (line.compare(0, prefix.size(), prefix) == 0)
            return line.substr(prefix.size());
    return "(none)";
}

} // namespace twelved_test
