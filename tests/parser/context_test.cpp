/*
 * Checks that a parse context returns a default for each setting that isn't set, and that setters
 * store, ignore or unset a value by their own rules. Small helpers call each getter with a marker
 * value already in the output, so a getter that reports success without writing is caught. The
 * tests then drive the setters in sequence and look at both the value read and, where the two
 * could be confused, the stored optional. The shared constants are checked at the end.
 */
#include "parser/context.h"
#include <boost/variant/get.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace brv::ie;

namespace {

std::string null_text(const parse_context_t& c) {
    std::string s = "x";
    EXPECT_TRUE(get_null_text(c, s));
    return s;
}
std::string style(const parse_context_t& c) {
    std::string s = "x";
    EXPECT_TRUE(get_style(c, s));
    return s;
}
std::string model(const parse_context_t& c) {
    std::string s = "x";
    EXPECT_TRUE(get_model(c, s));
    return s;
}
// -7 is no mode the tests expect, so it would show up if the getter wrote nothing.
std::int32_t breakline(const parse_context_t& c) {
    std::int32_t mode = -7;
    EXPECT_TRUE(get_breakline(c, mode));
    return mode;
}
colour_t colour(const parse_context_t& c) {
    colour_t out(rgb_t(1, 2, 3));
    EXPECT_TRUE(get_colour(c, out));
    return out;
}

TEST(ParseContext, FreshContextGivesDefaults) {
    const parse_context_t c;
    EXPECT_EQ(null_text(c), "-999");
    EXPECT_EQ(style(c), "1");
    EXPECT_EQ(model(c), "");
    EXPECT_EQ(breakline(c), 1);
    EXPECT_EQ(get_import_mask(c), 7);
    EXPECT_TRUE(colour_is_blank(colour(c)));
    EXPECT_EQ(c.indent_level, 0u);
    EXPECT_EQ(c.indent_text, "");
}

TEST(ParseContext, ImportMaskKeepsTheKnownBits) {
    const struct {
        std::int32_t mask;
        // Only the lowest three bits count: 9 & 7 = 1 is stored, while 8 & 7 = 0 unsets the mask,
        // which then reads as the default 7.
        std::int32_t read;
    } cases[] = {{8, 7}, {9, 1}, {15, 7}, {6, 6},  {0, 7},
                 {1, 1}, {4, 4}, {-1, 7}, {-8, 7}, {0x7ffffff2, 2}};
    for (const auto& c : cases) {
        parse_context_t context;
        set_import_mask(context, 5); // an earlier setting is replaced or unset
        set_import_mask(context, c.mask);
        EXPECT_EQ(get_import_mask(context), c.read) << c.mask;
        // 15 and 8 both read as 7, but only 15 leaves a stored mask.
        EXPECT_EQ(bool(context.import_mask), (c.mask & 7) != 0) << c.mask;
    }
}

TEST(ParseContext, BreaklineSetUnsetAndIgnore) {
    parse_context_t c;
    set_breakline(c, 0);
    EXPECT_EQ(breakline(c), 0);
    // 3 and -1 are ignored. The stored 0 differs from the default 1, so unsetting by mistake would
    // be seen.
    set_breakline(c, 3);
    EXPECT_EQ(breakline(c), 0);
    set_breakline(c, -1);
    EXPECT_EQ(breakline(c), 0);
    set_breakline(c, 1);
    EXPECT_EQ(breakline(c), 1);
    set_breakline(c, 0);
    // 2 unsets the mode. It was put back to 0 just before, so the 1 read afterwards can only be
    // the default.
    set_breakline(c, 2);
    EXPECT_FALSE(c.breakline);
    EXPECT_EQ(breakline(c), 1);
}

TEST(ParseContext, TextSettingsUnsetByTheEmptyText) {
    parse_context_t c;
    set_model(c, "design");
    EXPECT_EQ(model(c), "design");
    set_model(c, "");
    // The default model is itself empty, so only the optional shows that it was unset.
    EXPECT_FALSE(c.model);
    EXPECT_EQ(model(c), "");

    set_null_text(c, "null");
    set_style(c, "dashed");
    EXPECT_EQ(null_text(c), "null");
    EXPECT_EQ(style(c), "dashed");
    set_null_text(c, "");
    set_style(c, "");
    EXPECT_EQ(null_text(c), "-999");
    EXPECT_EQ(style(c), "1");
}

TEST(ParseContext, ColourCopiesAndBlankFallsBack) {
    parse_context_t c;
    colour_t named;
    named.value = std::string("orange");
    set_colour(c, named);
    colour_t got = colour(c);
    ASSERT_EQ(colour_kind(got), vk_text);
    EXPECT_EQ(boost::get<std::string>(got.value), "orange");

    // 300 is kept as it is; the context doesn't limit components to 255.
    set_colour(c, colour_t(rgb_t(10, 20, 300)));
    got = colour(c);
    ASSERT_EQ(colour_kind(got), vk_rgb);
    EXPECT_EQ(boost::get<rgb_t>(got.value), rgb_t(10, 20, 300));

    set_colour(c, colour_t());
    EXPECT_TRUE(colour_is_blank(colour(c)));
}

TEST(SharedConstants, Values) {
    // Exact equality holds only if the constant is computed by this same expression; the next
    // check allows a few units of rounding.
    EXPECT_EQ(constant_pi(), 2.0 * std::asin(1.0));
    EXPECT_DOUBLE_EQ(constant_pi(), 3.14159265358979323846);
    EXPECT_EQ(degrees_per_radian(), 180.0 / constant_pi());
    EXPECT_EQ(radians_per_degree(), constant_pi() / 180.0);
    EXPECT_EQ(opening_bracket(), "{");
    EXPECT_EQ(closing_bracket(), "}");
    EXPECT_EQ(line_end_text(), "\n");
    EXPECT_EQ(default_null_text(), "-999");
    EXPECT_EQ(default_style(), "1");
    EXPECT_EQ(default_model(), "");
    EXPECT_TRUE(colour_is_blank(default_colour()));
    // Built once: the same object on every call.
    EXPECT_EQ(&line_end_text(), &line_end_text());
}

} // namespace
