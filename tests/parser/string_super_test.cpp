/*
 * Feeds short texts to the super string reader and checks the object it fills: the data form held,
 * the number of points, the kind of segments and where the read position stops. Most tests go
 * through one helper that makes a new string and context for each text, so no text sees the state
 * left by another. Two more helpers turn the variants inside the string into plain numbers, which
 * lets tables of texts and expected values drive the checks. A rejected text must leave the
 * position at its first character.
 */
#include "parser/context.h"
#include "parser/kind_readers.h"
#include "parser/objects12d.h"
#include "parser/string_super.h"

#include <boost/variant/get.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace brv::ie;

namespace {
// The string is returned even after a failed read, so callers that pass expect_ok as false can
// ignore it. A mismatch is reported with the text and the test goes on.
boost::shared_ptr<string_super_t> read_super(const std::string& text, bool expect_ok = true) {
    auto s = create_string_super();
    parse_context_t context;
    text_iterator pos = text.data();
    const bool ok = read_string_super(context, pos, text.data() + text.size(), s.get());
    EXPECT_EQ(ok, expect_ok) << text;
    if (!ok) {
        EXPECT_EQ(pos, text.data()) << text;
    }
    return s;
}

// The tables below use these numbers: 0 for blank data, 1 for data_2d, 2 for data_3d and 3 for the
// vertices of a data block.
std::int32_t data_kind(const string_super_t& s) {
    return boost::apply_visitor(super_data_kind_visitor(), s.data);
}

// The -1 is this helper's own value for a form that has no segments member. From the visitor come
// 0 for no segments set, 1 for arcs and 2 for geometry.
std::int32_t segments_kind(string_super_t& s) {
    super_segments_t* segments = nullptr;
    if (!super_segments_of(s, segments))
        return -1;
    return boost::apply_visitor(segments_kind_visitor(), *segments);
}
} // namespace

TEST(SuperString, DataFormsReplaceEachOther) {
    // The last form read wins and takes its segments with it: after data_2d and radius_data, a
    // data_3d block leaves kind 2 with segments 0. A z behind data_3d switches to a data_2d
    // without points. Arcs and geometry replace each other in the same way, while the points stay.
    struct Case {
        std::string text;
        std::int32_t data_kind;
        std::size_t points;
        std::int32_t segments_kind; // -1: no segments in the form held
    } cases[] = {
        {"{ }", 0, 0, -1},
        {"{ data_2d { 1 2 3 4 } }", 1, 2, 0},
        {"{ data_2d { 1 2 } data_3d { 1 2 3 4 5 6 } }", 2, 2, 0},
        {"{ data_2d { 1 2 } radius_data { 1 } data_3d { 1 2 3 } }", 2, 1, 0},
        {"{ data_3d { 1 2 3 } z 5 }", 1, 0, 0},
        {"{ data { 0 0 1 0 0 } }", 3, 1, -1},
        {"{ data_2d { 1 2 } radius_data { 1 } geometry_data { straight { } } }", 1, 1, 2},
        {"{ data_2d { 1 2 } geometry_data { straight { } } radius_data { 1 } }", 1, 1, 1},
        {"{ data_2d { 1 2 3 4 } data_2d { 5 6 } }", 1, 1, 0},
    };
    for (const auto& c : cases) {
        auto s = read_super(c.text);
        EXPECT_EQ(data_kind(*s), c.data_kind) << c.text;
        std::size_t points = 0;
        // The pointer form of get gives null when another form is held, so blank data falls
        // through and the count stays 0.
        if (auto* d2 = boost::get<super_data_2d_t>(&s->data))
            points = d2->points.size();
        else if (auto* d3 = boost::get<super_data_3d_t>(&s->data))
            points = d3->points.size();
        else if (auto* p = boost::get<super_data_polyline_t>(&s->data))
            points = p->vertices.size();
        EXPECT_EQ(points, c.points) << c.text;
        EXPECT_EQ(segments_kind(*s), c.segments_kind) << c.text;
    }
}

TEST(SuperString, HeightOfData2d) {
    // A z of -999 reads as no height, yet the string itself is accepted.
    auto s = read_super("{ z -999 data_2d { 1 2 } }");
    auto& d2 = boost::get<super_data_2d_t>(s->data);
    EXPECT_FALSE(d2.z);
    // The second data_2d replaces the points but keeps the height read before it. Assigning s
    // releases the first string, so d2 must not be used from here on.
    s = read_super("{ z 4 data_2d { 1 2 } data_2d { 3 4 } }");
    auto& kept = boost::get<super_data_2d_t>(s->data);
    ASSERT_TRUE(kept.z);
    EXPECT_EQ(*kept.z, 4.0);
    ASSERT_EQ(kept.points.size(), 1u);
    EXPECT_EQ(kept.points[0].x, 3.0);
    s = read_super("{ data_3d { 1 2 3 } z 5 }");
    EXPECT_EQ(*boost::get<super_data_2d_t>(s->data).z, 5.0);
}

TEST(SuperString, NullHeightsInData3dByTheEndRule) {
    // The same four characters start both heights. Followed by the line end they mean no height;
    // followed by .5 they belong to the number -999.5.
    auto s = read_super("{ data_3d { 1 2 -999\n 3 4 -999.5 } }");
    auto& d3 = boost::get<super_data_3d_t>(s->data);
    ASSERT_EQ(d3.points.size(), 2u);
    EXPECT_FALSE(d3.points[0].z);
    EXPECT_EQ(*d3.points[1].z, -999.5);
}

// A survey pickup is a string of one point: its point stays inside the list,
// with no allocation of its own; a longer list is still given exactly the
// room of its lines.
TEST(SuperString, OnePointStaysInsideItsList) {
    struct one_case {
        const char* text;
        std::size_t points;
        bool inside;
    };
    const one_case cases[] = {
        {"{ data_3d {\n 1 2 3\n } }", 1, true},
        {"{ data_3d { 1 2 3 } }", 1, true},
        {"{ data_3d {\n 1 2 3\n 4 5 6\n 7 8 9\n } }", 3, false},
    };
    for (const one_case& c : cases) {
        auto s = read_super(c.text);
        const auto& points = boost::get<super_data_3d_t>(s->data).points;
        ASSERT_EQ(points.size(), c.points) << c.text;
        // Capacity equal to the size shows that the list did not grow in steps: three lines give
        // room for three points.
        EXPECT_EQ(points.capacity(), c.points) << c.text;
        // Compared as bytes, the address of the first point lies within the list object itself
        // when the point is stored inline, and outside it when the list has allocated.
        const auto* list = reinterpret_cast<const char*>(&points);
        const auto* held = reinterpret_cast<const char*>(points.data());
        EXPECT_EQ(held >= list && held < list + sizeof points, c.inside) << c.text;
    }
}

TEST(SuperString, WhatFollowsThePointBlockBeforeTheClose) {
    // White space alone, a comment, another field or a stray byte between a
    // point block and the string's close, each point form.
    struct follow_case {
        std::string text;
        bool ok;
        std::int32_t data_kind;
        std::size_t points;
        const char* name; // the name field read behind the block, if any
    };
    // Both the success and the stopping place matter here. The run of 40 spaces tests a long gap,
    // and the stray bracket must reject the whole string although its point block is complete.
    const follow_case cases[] = {
        {"{ data_3d {\n 1 2 3\n }\n\n}", true, 2, 1, ""},
        {"{ data_3d { 1 2 3 }}", true, 2, 1, ""},
        {"{ data_3d { 1 2 3 } \t\r\n }", true, 2, 1, ""},
        {"{ data_3d { 1 2 3 }" + std::string(40, ' ') + "}", true, 2, 1, ""},
        {"{ data_3d { 1 2 3 } // a note\n}", true, 2, 1, ""},
        {"{ data_3d { 1 2 3 }\n  name \"n\"\n}", true, 2, 1, "n"},
        {"{ data_3d { 1 2 3 } name \"n\" }", true, 2, 1, "n"},
        {"{ data_2d { 1 2 }\n  }", true, 1, 1, ""},
        {"{ data_2d { 1 2 } name \"n\"}", true, 1, 1, "n"},
        {"{ data { 0 0 1 0 0 }\n}", true, 3, 1, ""},
        {"{ data { 0 0 1 0 0 } name \"n\" }", true, 3, 1, "n"},
        {"{ data_3d { 1 2 3 } ] }", false, 0, 0, ""},
    };
    for (const follow_case& c : cases) {
        // Calls the reader directly, since read_super does not hand back the position that a
        // successful read must leave at the end of the text.
        auto s = create_string_super();
        parse_context_t context;
        text_iterator pos = c.text.data();
        const text_iterator end = c.text.data() + c.text.size();
        ASSERT_EQ(read_string_super(context, pos, end, s.get()), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(pos, c.text.data()) << c.text;
            continue;
        }
        EXPECT_EQ(pos, end) << c.text;
        EXPECT_EQ(data_kind(*s), c.data_kind) << c.text;
        EXPECT_EQ(s->name, c.name) << c.text;
        std::size_t points = 0;
        if (auto* d3 = boost::get<super_data_3d_t>(&s->data))
            points = d3->points.size();
        else if (auto* d2 = boost::get<super_data_2d_t>(&s->data))
            points = d2->points.size();
        else if (auto* poly = boost::get<super_data_polyline_t>(&s->data))
            points = poly->vertices.size();
        EXPECT_EQ(points, c.points) << c.text;
    }
}

TEST(SuperString, ArcListsReadIndependently) {
    // The radius list ends at the x, so 2.5 is dropped without failing the string. Flags may be
    // letters or digits: t, f, 1 gives 1, 0, 1.
    auto s = read_super("{ data_2d { 0 0 1 1 2 2 } radius_data { 1.5 x 2.5 } "
                        "major_data { t f\n1 } }");
    auto& arcs = boost::get<super_arcs_t>(boost::get<super_data_2d_t>(s->data).segments);
    EXPECT_EQ(arcs.radius_data, std::vector<double>{1.5});
    EXPECT_EQ(arcs.major_data, (std::vector<std::int16_t>{1, 0, 1}));
    // Flags need no space between them, and a repeated radius_data replaces its own list while the
    // flags stay.
    s = read_super("{ data_2d { 0 0 } major_data { tf } radius_data { 1 2 } radius_data { 3 } }");
    auto& again = boost::get<super_arcs_t>(boost::get<super_data_2d_t>(s->data).segments);
    EXPECT_EQ(again.major_data, (std::vector<std::int16_t>{1, 0}));
    EXPECT_EQ(again.radius_data, std::vector<double>{3});
}

TEST(SuperString, GeometryBlocksAppend) {
    // Unlike a repeated point block, a second geometry_data adds to the first: the straight stays
    // at index 0 and the arc follows it.
    auto s = read_super("{ data_3d { 0 0 0 1 1 1 2 2 2 } geometry_data { straight { } } "
                        "geometry_data { arc { radius 5 major yes } } }");
    auto& g = boost::get<geometry_data_t>(boost::get<super_data_3d_t>(s->data).segments);
    ASSERT_EQ(g.elements.size(), 2u);
    EXPECT_EQ(g.elements[1]->kind_id(), 1);
}

TEST(SuperString, WeightAndSolidFill) {
    // For weight, -999 is an ordinary number and not a missing value as it is for z. The unknown
    // word inside solid_fill does not fail the read.
    auto s = read_super("{ weight -999 solid_fill { blend 0.5 } "
                        "solid_fill { colour rgb(1,2,3) unknown 5 } }");
    ASSERT_TRUE(s->weight);
    EXPECT_EQ(*s->weight, -999.0);
    ASSERT_TRUE(s->solid_fill);
    EXPECT_EQ(s->solid_fill->blend, 0.0); // the second block replaced the first whole
    EXPECT_EQ(boost::get<rgb_t>(s->solid_fill->colour.value), rgb_t(1, 2, 3));
    s = read_super("{ solid_fill { } }");
    ASSERT_TRUE(s->solid_fill);
    EXPECT_TRUE(colour_is_blank(s->solid_fill->colour));
}

TEST(SuperString, FailuresRejectTheString) {
    // Segments need a point form before them, so radius_data alone, or major_data behind a data
    // block, is refused. A bad value deep inside a nested block rejects the whole string too.
    const char* texts[] = {
        "{ radius_data { 1 } }",
        "{ data { 0 0 1 0 0 } major_data { 1 } }",
        "{ geometry_data { } }",
        "{ data_2d 5 }",
        "{ data_3d }",
        "{ z x }",
        "{ weight }",
        "{ solid_fill 5 }",
        "{ solid_fill { blend x } }",
        "{ data_2d { 0 0 } geometry_data { arc { radius x } } }",
        "data_2d { }",
    };
    for (const char* t : texts)
        read_super(t, false);
    // The text is a valid empty string, so the null target alone causes the refusal.
    parse_context_t context;
    std::string text = "{ }";
    text_iterator pos = text.data();
    EXPECT_FALSE(read_string_super(context, pos, text.data() + 3, nullptr));
}

TEST(SuperSegmentsOf, OnlyThePointForms) {
    auto s = create_string_super();
    // Starts at a non-null value that is never dereferenced, so the check can tell that a refused
    // call resets the pointer.
    super_segments_t* segments = reinterpret_cast<super_segments_t*>(1);
    EXPECT_FALSE(super_segments_of(*s, segments));
    EXPECT_EQ(segments, nullptr);
    s->data = super_data_polyline_t();
    EXPECT_FALSE(super_segments_of(*s, segments));
    s->data = super_data_3d_t();
    EXPECT_TRUE(super_segments_of(*s, segments));
    // The pointer leads to the member inside the string and not to a copy, so writing through it
    // changes the string.
    EXPECT_EQ(segments, &boost::get<super_data_3d_t>(s->data).segments);
}
