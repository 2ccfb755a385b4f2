// A colour table whose text breaks off at a malformed row: the rows before it
// are kept, the load logs once and is never repeated in the process.
#include "parser/colour.h"
#include "parser/context.h"

#include "colour_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace brv::ie;
using colour_support::load_log_count;
using colour_support::read;

char g_test_module;

TEST(ColourTablePartialLoad, KeepsTheRowsBeforeTheFaultAndIsNotRepeated) {
    static const std::string text = "255 0 0 0 \"red\" 0 0 \"\"\r\n"
                                    "0 0 255 1 \"dark blue\" 0 0 \"\"\r\n"
                                    "0 255 oops 2 \"green\" 0 0 \"\"\r\n"
                                    "0 0 0 3 \"black\" 0 0 \"\"\r\n";
    HMODULE module = reinterpret_cast<HMODULE>(&g_test_module);
    colour_support::use_table(module, text);

    // Colours given as rgb never load the table: no log yet.
    EXPECT_EQ(read("rgb(1,2,3)"), "1,2,3");
    EXPECT_EQ(read("\"RGB( 10 , 20 , 30 )\""), "10,20,30");
    EXPECT_EQ(load_log_count(), 0);

    EXPECT_EQ(read("RED"), "255,0,0");
    EXPECT_EQ(load_log_count(), 1);
    EXPECT_EQ(read("dark_blue"), "name dark_blue");
    EXPECT_EQ(read("\"dark blue\""), "0,0,255");
    EXPECT_EQ(read("green"), "name green");
    EXPECT_EQ(read("black"), "name black");

    // Even a sound table under the module instance is not read again.
    set_module_instance(colour_support::this_binary());
    EXPECT_EQ(read("green"), "name green");
    EXPECT_EQ(read("\"dark green\""), "name dark green");
    EXPECT_EQ(load_log_count(), 1);
}

} // namespace
