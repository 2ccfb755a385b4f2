/*
 * Runs the arc, circle and feature readers on short blocks and checks the fields they leave in a
 * newly created object. One helper wraps the call, with a new context each time, so no setting
 * passes from one read to the next. Plain fields keep -999 as a number, while the optional heights
 * take it as the null text and become unset. Failed reads must leave the position where it was.
 */
#include "parser/context.h"
#include "parser/kind_readers.h"
#include "parser/objects12d.h"

#include <gtest/gtest.h>

#include <string>

using namespace brv::ie;

namespace {
// The text may be a temporary made from a literal, so what lies behind the position is copied out
// before returning and no pointer into the text escapes.
template <class T, class Reader>
bool read(Reader reader, T& object, const std::string& text, std::string* rest = nullptr) {
    parse_context_t context;
    text_iterator pos = text.data();
    const bool ok = reader(context, pos, text.data() + text.size(), &object);
    if (rest)
        *rest = std::string(pos, text.data() + text.size());
    return ok;
}
} // namespace

// The same -999 is a number for radius and a missing value for zcentre, because only the heights
// are compared with the null text.
TEST(ArcString, ReadsPlainAndOptionalFields) {
    auto arc = create_string_arc();
    ASSERT_TRUE(arc);
    std::string rest;
    ASSERT_TRUE(read(read_string_arc, *arc,
                     "{ radius -999 interval 2.5 xcentre 1 ycentre 2 zcentre 3 zcentre -999\n"
                     "  xstart 4 ystart 5 zstart 6 xend 7 yend 8 name a1 } next",
                     &rest));
    EXPECT_EQ(rest, " next");
    EXPECT_EQ(arc->radius, -999.0);
    EXPECT_EQ(arc->interval, 2.5);
    EXPECT_EQ(arc->xcentre, 1.0);
    EXPECT_EQ(arc->ycentre, 2.0);
    EXPECT_FALSE(arc->zcentre); // the null text after a number unsets it again
    EXPECT_EQ(arc->xstart, 4.0);
    EXPECT_EQ(arc->ystart, 5.0);
    ASSERT_TRUE(arc->zstart);
    EXPECT_EQ(*arc->zstart, 6.0);
    EXPECT_EQ(arc->xend, 7.0);
    EXPECT_EQ(arc->yend, 8.0);
    EXPECT_FALSE(arc->zend);
    EXPECT_EQ(arc->name, "a1");
}

TEST(ArcString, OnlyRadiusLeavesTheRestAtConstruction) {
    auto arc = create_string_arc();
    ASSERT_TRUE(read(read_string_arc, *arc, "{ radius 5 }"));
    EXPECT_EQ(arc->radius, 5.0);
    EXPECT_EQ(arc->xcentre, 0.0);
    EXPECT_EQ(arc->xstart, 0.0);
    EXPECT_EQ(arc->yend, 0.0);
    EXPECT_EQ(arc->interval, 0.0);
    EXPECT_FALSE(arc->zcentre || arc->zstart || arc->zend);
}

// The circle has no xstart or zend, so those keywords are skipped together with their values and
// chord_arc behind them is still found.
TEST(CircleString, SkipsArcOnlyKeywordsAndReadsFeaturesAlike) {
    const std::string text = "{ radius 10 xcentre 1 ycentre 2 xstart 9 zend 9 chord_arc 0.5 "
                             "zcentre -999 interval 3 }";
    auto circle = create_string_circle();
    ASSERT_TRUE(read(read_string_circle, *circle, text));
    auto feature = create_string_feature();
    ASSERT_TRUE(read(read_string_feature, *feature, text));
    // The casts give both elements one pointer type, which the braced list needs for its type to
    // be deduced.
    for (const string_circle_t* c : {static_cast<string_circle_t*>(circle.get()),
                                     static_cast<string_circle_t*>(feature.get())}) {
        EXPECT_EQ(c->radius, 10.0);
        EXPECT_EQ(c->xcentre, 1.0);
        EXPECT_EQ(c->ycentre, 2.0);
        EXPECT_EQ(c->interval, 3.0);
        ASSERT_TRUE(c->chord_arc);
        EXPECT_EQ(*c->chord_arc, 0.5);
        EXPECT_FALSE(c->zcentre);
    }
    // Sharing the circle's fields does not change the kind: the object still reports itself as a
    // feature.
    EXPECT_EQ(feature->kind_id(), kind_string_feature);
}

TEST(ArcAndCircleStrings, BadValuesFail) {
    const char* texts[] = {"{ chord_arc wide }", "{ radius }", "{ zcentre x }", "radius 1",
                           "{ radius 1"};
    for (const char* t : texts) {
        auto circle = create_string_circle();
        std::string text = t;
        parse_context_t context;
        text_iterator pos = text.data();
        EXPECT_FALSE(read_string_circle(context, pos, text.data() + text.size(), circle.get()))
            << t;
        EXPECT_EQ(pos, text.data());
    }
    std::string text = "{ }";
    parse_context_t context;
    text_iterator pos = text.data();
    // The block itself is well formed, so the null object alone makes this call fail.
    EXPECT_FALSE(read_string_arc(context, pos, text.data() + 3, nullptr));
}
