// A module without the colour table: every name stays a name, nothing is
// logged, and the missing table is not looked for again.
#include "parser/colour.h"
#include "parser/context.h"
#include "parser/field_readers.h"

#include "colour_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace brv::ie;
using colour_support::load_log_count;
using colour_support::read;

char g_module_without_resources;

TEST(ColourTableMissing, EveryNameStaysANameWithoutALog) {
    set_module_instance(reinterpret_cast<HMODULE>(&g_module_without_resources));
    brv_logging::clear_log();

    EXPECT_EQ(read("red"), "name red");
    EXPECT_EQ(read("\"dark green\""), "name dark green");
    EXPECT_EQ(read("rgb(1,2,3)"), "1,2,3");
    EXPECT_EQ(load_log_count(), 0);

    // A name that stays a name is written back quoted.
    colour_t colour;
    text_iterator first = "red";
    ASSERT_TRUE(read_colour(parse_context_t(), first, first + 3, colour));
    std::string out;
    write_colour(parse_context_t(), colour, out, true);
    EXPECT_EQ(out, "\"red\"\n");

    set_module_instance(colour_support::this_binary());
    EXPECT_EQ(read("red"), "name red");
    EXPECT_EQ(load_log_count(), 0);
}

} // namespace
