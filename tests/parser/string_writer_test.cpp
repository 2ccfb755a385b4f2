// The string and super string writers: field lines, data forms, blocks and
// their closings, failures with their log lines, and a round trip through
// the super string reader.
#include "parser/keywords.h"
#include "parser/kind_readers.h"
#include "parser/string_writer.h"
#include "parser/tables.h"
#include "parser/writer.h"

#include <brvutils/brv_logging.h>

#include <gtest/gtest.h>

#include <boost/variant/get.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace brv::ie;
using log_lines = std::vector<std::pair<std::string, int>>;

// The log is shared by the whole process, so it is emptied at both ends: earlier records do not
// count here, and the records of this scope do not reach later tests. Create it right before the
// calls whose records matter.
struct log_capture {
    log_capture() { brv_logging::clear_log(); }
    ~log_capture() { brv_logging::clear_log(); }
    // Reduces each record to its source and line, in the order logged, and expects the writers to
    // log no message text.
    log_lines entries() const {
        log_lines out;
        for (const auto& e : brv_logging::log_records()) {
            EXPECT_EQ(e.message, "");
            out.emplace_back(e.source, e.line);
        }
        return out;
    }
};

// Takes a keyword out of the table for the life of the scope (none for 0).
struct keyword_removed {
    bool active = false;
    table_entry saved;
    // The id must be 0 or be present in the table, because the result of the lookup is used
    // directly.
    explicit keyword_removed(std::int32_t id) {
        if (id == 0)
            return;
        auto& index = keyword_table().get<by_id>();
        auto it = index.find(id);
        // The entry is copied before the erase, which makes the iterator invalid; the destructor
        // needs the copy.
        saved = *it;
        index.erase(it);
        active = true;
    }
    // Puts the entry back on every way out of the scope, including an early return from a failed
    // assertion, so later tests find the full table.
    ~keyword_removed() {
        if (active)
            keyword_table().insert(saved);
    }
};

// Goes through indent rather than setting the level, so that indent_level and indent_text agree:
// level 1 goes with two spaces.
parse_context_t context_at(std::uint32_t level) {
    parse_context_t context;
    for (std::uint32_t i = 0; i < level; ++i)
        indent(context);
    return context;
}

// What the exporter puts in front of a super string's block.
std::string string_super_prefix() {
    return keyword_name(kw_string) + " " + keyword_name(kw_super) + " ";
}

// Passing boost::none for z makes a vertex without a height, while a plain number converts to a
// set one.
polyline_vertex_t vertex(double x, double y, boost::optional<double> z, double radius,
                         std::int16_t major) {
    polyline_vertex_t v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.radius = radius;
    v.major = major;
    return v;
}

// Leaves the colour and both time stamps unset on purpose: the colour still gets a line with its
// default, the time stamps get none.
string_super_t worked_example() {
    string_super_t s;
    s.name = "S1";
    s.style = "1";
    s.closed = 1;
    s.chainage = 0.0;
    super_data_2d_t data;
    data.z = 10.5;
    data.points = {{1, 2}, {3, 4.25}};
    super_arcs_t arcs;
    arcs.radius_data = {5, 0};
    arcs.major_data = {1, 0};
    data.segments = arcs;
    s.data = data;
    return s;
}

TEST(WriteStringSuper, WorkedExampleWithArcs) {
    log_capture log;
    parse_context_t context;
    // The text starts with the prefix, which the writer must keep and append to.
    std::string out = string_super_prefix();
    ASSERT_TRUE(write_string_super(context, worked_example(), out, true));
    // The layout differs by block and is compared byte for byte. Point lines end in a space and a
    // blank line comes before the brace of data_2d and of the string, but not before the brace of
    // radius_data or major_data. The height is a line of its own ahead of data_2d.
    EXPECT_EQ(out, "string super {\n"
                   "  name \"S1\"\n"
                   "  style \"1\"\n"
                   "  colour red\n"
                   "  closed 1\n"
                   "  chainage 0.0\n"
                   "  z 10.5\n"
                   "  data_2d {\n"
                   "    1.0 2.0 \n"
                   "    3.0 4.25 \n"
                   "\n"
                   "  }\n"
                   "  radius_data {\n"
                   "    5.0 0.0 \n"
                   "  }\n"
                   "  major_data {\n"
                   "    t f \n"
                   "  }\n"
                   "\n"
                   "}\n");
    EXPECT_EQ(context.indent_level, 0u);
    EXPECT_TRUE(log.entries().empty());
}

TEST(WriteStringSuper, WorkedExampleWithPolylineVertices) {
    string_super_t s;
    s.name = "P";
    super_data_polyline_t data;
    data.vertices = {vertex(100, 200, 50.25, 0, 0), vertex(110.5, 200, boost::none, 0, 0)};
    s.data = data;
    parse_context_t context;
    std::string out;
    ASSERT_TRUE(write_string_super(context, s, out, true));
    // Vertex lines carry x, y, z, radius and flag with no space at the end, and no blank line
    // comes before the closing brace of data. The missing height takes its column as -999, so the
    // radius stays in fourth place.
    EXPECT_EQ(out, "{\n"
                   "  name \"P\"\n"
                   "  colour red\n"
                   "  closed 0\n"
                   "  chainage 0.0\n"
                   "  data {\n"
                   "    100.0 200.0 50.25 0.0 f\n"
                   "    110.5 200.0 -999 0.0 f\n"
                   "  }\n"
                   "\n"
                   "}\n");
}

// The base fields, each case at level 1 with braces and then without.
TEST(WriteStringBase, Fields) {
    // Each setup changes a new string, and inside holds the lines expected between the braces. The
    // same lines are expected again when no braces are asked for.
    struct row {
        const char* name;
        std::function<void(string_base_t&)> setup;
        const char* inside; // the lines at level 2
    };
    const row rows[] = {
        {"nothing set: colour, closed and chainage only", [](string_base_t&) {},
         "    colour red\n    closed 0\n    chainage 0.0\n"},
        {"texts in field order",
         [](string_base_t& s) {
             // Set in a different order from the one expected, since the output follows the order
             // of the writer: model, name, style. The quote inside the name comes out with a
             // backslash before it.
             s.style = "st";
             s.name = "n\"q";
             s.model = "M 1";
         },
         "    model \"M 1\"\n    name \"n\\\"q\"\n    style \"st\"\n    colour red\n"
         "    closed 0\n    chainage 0.0\n"},
        {"time stamps, date alone and date with time",
         [](string_base_t& s) {
             // A stamp with no time of day is written as the date alone. With one, hours, minutes
             // and seconds are padded to two digits, as in 23:04:05.
             s.time_created.date = date_t(2024, 3, 5);
             s.time_updated.date = date_t(2025, 12, 31);
             s.time_updated.time = time_of_day_t(23, 4, 5);
         },
         "    time_created \"05-Mar-2024\"\n    time_updated \"31-Dec-2025 23:04:05\"\n"
         "    colour red\n    closed 0\n    chainage 0.0\n"},
        {"rgb colour, closed 5 and a chainage",
         [](string_base_t& s) {
             // The component 300 goes out unchanged, with no limit at 255. A closed value of 5 is
             // written as 1, and 1234.5678 is rounded to 1234.568.
             s.colour = colour_t(rgb_t(1, 2, 300));
             s.closed = 5;
             s.chainage = 1234.5678;
         },
         "    colour \"rgb(1,2,300)\"\n    closed 1\n    chainage 1234.568\n"},
        {"breakline and attributes are not written",
         [](string_base_t& s) {
             // Both members are given values, yet the expected lines equal those of the row with
             // nothing set.
             s.breakline = 0;
             s.attributes = create_attributes();
         },
         "    colour red\n    closed 0\n    chainage 0.0\n"},
    };
    for (const row& r : rows) {
        string_super_t s;
        r.setup(s);
        parse_context_t context = context_at(1);
        // The leading text shows that the writer appends to what the caller already has.
        std::string out = "x ";
        ASSERT_TRUE(write_string_base(context, s, out, true)) << r.name;
        EXPECT_EQ(out, std::string("x {\n") + r.inside + "\n  }\n") << r.name;
        // The writer goes one level deeper for its lines and must come back, or whatever the
        // caller writes next would be indented wrongly.
        EXPECT_EQ(context.indent_level, 1u);

        // Without braces the lines keep their depth of two levels; just the braces go. The context
        // is the one used before, so this also relies on its level having been restored.
        out.clear();
        ASSERT_TRUE(write_string_base(context, s, out, false)) << r.name;
        EXPECT_EQ(out, r.inside) << r.name;
        EXPECT_EQ(context.indent_text, "  ");
    }
}

// Weight, solid fill and the data forms, after the base fields of a string
// with nothing else set, at level 0.
TEST(WriteStringSuper, WeightFillAndDataForms) {
    // Common start of the expected texts. A row gives just what follows it, which always includes
    // the blank line and the closing brace of the string.
    const std::string base = "{\n  colour red\n  closed 0\n  chainage 0.0\n";
    struct row {
        const char* name;
        std::function<void(string_super_t&)> setup;
        const char* after_base;
    };
    const row rows[] = {
        {"blank data", [](string_super_t&) {}, "\n}\n"},
        {"weight", [](string_super_t& s) { s.weight = 2.0; }, "  weight 2.0\n\n}\n"},
        {"weight and solid fill",
         [](string_super_t& s) {
             // Rounded at the fifth decimal, -0.000006 becomes -0.00001 rather than zero.
             s.weight = -0.000006;
             solid_fill_t fill;
             fill.colour = colour_t(rgb_t(10, 20, 30));
             fill.blend = 0.5;
             s.solid_fill = fill;
         },
         "  weight -0.00001\n  solid_fill {\n    colour \"rgb(10,20,30)\"\n    blend 0.5\n  }\n"
         "\n}\n"},
        {"solid fill with a blank colour", [](string_super_t& s) { s.solid_fill = solid_fill_t(); },
         "  solid_fill {\n    colour red\n    blend 0.0\n  }\n\n}\n"},
        {"data_2d without z or points", [](string_super_t& s) { s.data = super_data_2d_t(); },
         "  data_2d {\n\n  }\n\n}\n"},
        {"data_3d with and without heights",
         [](string_super_t& s) {
             super_data_3d_t data;
             // The two-argument point has no height and is written with -999. Its y of 0.000004
             // rounds down to 0.0.
             data.points = {point_3d_t(1, 2, 3.5), point_3d_t(-4, 0.000004)};
             s.data = data;
         },
         "  data_3d {\n    1.0 2.0 3.5 \n    -4.0 0.0 -999 \n\n  }\n\n}\n"},
        {"data_3d without points", [](string_super_t& s) { s.data = super_data_3d_t(); },
         "  data_3d {\n\n  }\n\n}\n"},
        {"data without vertices", [](string_super_t& s) { s.data = super_data_polyline_t(); },
         "  data {\n\n  }\n\n}\n"},
        {"vertex radius and major",
         [](string_super_t& s) {
             super_data_polyline_t data;
             // The large radius switches to exponent form, -1.235e05, and the flag 2 is written as
             // t, as is any flag here other than 0.
             data.vertices = {vertex(1, 2, 3, -123456, 1), vertex(0, 0, boost::none, 0.5, 2)};
             s.data = data;
         },
         "  data {\n    1.0 2.0 3.0 -1.235e05 t\n    0.0 0.0 -999 0.5 t\n  }\n\n}\n"},
        {"arcs without major flags are not written",
         [](string_super_t& s) {
             super_data_2d_t data;
             super_arcs_t arcs;
             // A radius list with no flags beside it produces neither block, so the output equals
             // that of a data_2d with no segments at all.
             arcs.radius_data = {5.0};
             data.segments = arcs;
             s.data = data;
         },
         "  data_2d {\n\n  }\n\n}\n"},
        {"major flags 1, 0, 2",
         [](string_super_t& s) {
             super_data_3d_t data;
             super_arcs_t arcs;
             arcs.radius_data = {1.5};
             // The lists need not match in length: one radius and three flags are written as they
             // stand, even with no points in the string.
             arcs.major_data = {1, 0, 2};
             data.segments = arcs;
             s.data = data;
         },
         "  data_3d {\n\n  }\n  radius_data {\n    1.5 \n  }\n  major_data {\n    t f t \n  }\n"
         "\n}\n"},
        {"geometry segments",
         [](string_super_t& s) {
             super_data_3d_t data;
             geometry_data_t geometry(1);
             // An element brings its own block, so the closings nest: the straight, geometry_data
             // and the string each have a blank line before the brace.
             geometry.elements.push_back(create_straight());
             data.segments = geometry;
             s.data = data;
         },
         "  data_3d {\n\n  }\n  geometry_data {\n    straight {\n\n    }\n\n  }\n\n}\n"},
        {"geometry without elements is not written",
         [](string_super_t& s) {
             super_data_2d_t data;
             // An empty geometry list leaves out the whole block, keyword included, and still
             // counts as success.
             data.segments = geometry_data_t(1);
             s.data = data;
         },
         "  data_2d {\n\n  }\n\n}\n"},
    };
    for (const row& r : rows) {
        string_super_t s;
        r.setup(s);
        parse_context_t context;
        std::string out;
        ASSERT_TRUE(write_string_super(context, s, out, true)) << r.name;
        EXPECT_EQ(out, base + r.after_base) << r.name;
        EXPECT_EQ(context.indent_level, 0u) << r.name;
    }
}

// Dropping the braces also drops the blank line that comes before the closing brace of the string.
// The nested data block keeps its own braces, and the lines stand at level 2 for a call made at
// level 1.
TEST(WriteStringSuper, WithoutBracesOnlyTheInsideOneLevelDeeper) {
    parse_context_t context = context_at(1);
    std::string out;
    string_super_t s;
    s.weight = 1.0;
    s.data = super_data_polyline_t();
    ASSERT_TRUE(write_string_super(context, s, out, false));
    EXPECT_EQ(out, "    colour red\n    closed 0\n    chainage 0.0\n    weight 1.0\n"
                   "    data {\n\n    }\n");
    EXPECT_EQ(context.indent_level, 1u);
}

TEST(WriteStringSuper, TheContextsNullTextStandsForMissingHeights) {
    parse_context_t context;
    // The text for a missing height belongs to the context and is copied out as given, not
    // formatted as a number. Both the point and the vertex writer must take it from there.
    set_null_text(context, "-1e30");
    super_data_3d_t data;
    data.points = {point_3d_t(1, 2)};
    std::string out;
    // Called on its own, the form writer gives the keyword and the block, without any field of the
    // string around it.
    ASSERT_TRUE(write_super_data_3d(context, data, out));
    EXPECT_EQ(out, "data_3d {\n  1.0 2.0 -1e30 \n\n}\n");

    super_data_polyline_t vertices;
    vertices.vertices = {vertex(1, 2, boost::none, 0, 0)};
    out.clear();
    ASSERT_TRUE(write_super_data_polyline(context, vertices, out));
    EXPECT_EQ(out, "data {\n  1.0 2.0 -1e30 0.0 f\n}\n");
}

// The block writers on their own: braces only when asked for, the closings
// of their kind, and the inside always one level deeper than the call.
TEST(WriteBlocks, ClosingForms) {
    // The lambdas in the table hold these lists by reference, so the lists must stay alive for as
    // long as the rows are used.
    const std::vector<point_2d_t> points = {{1, 2}};
    const point_3d_list_t points_3d = {point_3d_t(1, 2, 3)};
    const std::vector<polyline_vertex_t> vertices = {vertex(1, 2, 3, 4, 0)};
    const std::vector<double> radii = {1, 2};
    const std::vector<std::int16_t> flags = {0, 1};
    struct row {
        const char* name;
        // The last argument asks for braces. The two texts behind it are the results with and
        // without them.
        std::function<bool(parse_context_t&, std::string&, bool)> write;
        const char* with_braces;
        const char* without;
    };
    const row rows[] = {
        {"data_2d",
         [&](parse_context_t& c, std::string& o, bool b) {
             return write_data_2d_block(c, points, o, b);
         },
         "{\n    1.0 2.0 \n\n  }\n", "    1.0 2.0 \n"},
        {"data_2d empty",
         [&](parse_context_t& c, std::string& o, bool b) {
             // An empty list with braces still gives a block, with one blank line inside. Without
             // braces it gives no text at all, and both calls succeed.
             return write_data_2d_block(c, {}, o, b);
         },
         "{\n\n  }\n", ""},
        {"data_3d",
         [&](parse_context_t& c, std::string& o, bool b) {
             return write_data_3d_block(c, points_3d, o, b);
         },
         "{\n    1.0 2.0 3.0 \n\n  }\n", "    1.0 2.0 3.0 \n"},
        {"polyline",
         [&](parse_context_t& c, std::string& o, bool b) {
             // With vertices there is no blank line before the brace, unlike data_2d and data_3d.
             // The empty row below does have one, so the blank line depends on the list being
             // empty.
             return write_polyline_data(c, vertices, o, b);
         },
         "{\n    1.0 2.0 3.0 4.0 f\n  }\n", "    1.0 2.0 3.0 4.0 f\n"},
        {"polyline empty",
         [&](parse_context_t& c, std::string& o, bool b) {
             return write_polyline_data(c, {}, o, b);
         },
         "{\n\n  }\n", ""},
        {"radius_data",
         [&](parse_context_t& c, std::string& o, bool b) {
             // Without braces the values end in a space with no line break; the break belongs to
             // the closing of the block. A caller that adds a line of its own must end this one
             // first.
             return write_radius_data(c, radii, o, b);
         },
         "{\n    1.0 2.0 \n  }\n", "    1.0 2.0 "},
        {"major_data",
         [&](parse_context_t& c, std::string& o, bool b) {
             return write_major_data(c, flags, o, b);
         },
         "{\n    f t \n  }\n", "    f t "},
        {"solid_fill",
         [&](parse_context_t& c, std::string& o, bool b) {
             // A default fill still gives both lines, with red for the blank colour.
             return write_solid_fill(c, solid_fill_t(), o, b);
         },
         "{\n    colour red\n    blend 0.0\n  }\n", "    colour red\n    blend 0.0\n"},
    };
    for (const row& r : rows) {
        // Level 1 and not 0, so that a closing brace written at the wrong depth would show in the
        // text.
        parse_context_t context = context_at(1);
        std::string out;
        ASSERT_TRUE(r.write(context, out, true)) << r.name;
        EXPECT_EQ(out, r.with_braces) << r.name;
        out.clear();
        ASSERT_TRUE(r.write(context, out, false)) << r.name;
        EXPECT_EQ(out, r.without) << r.name;
        EXPECT_EQ(context.indent_text, "  ") << r.name;
    }
}

TEST(WriteVisitors, BlankWritesNothing) {
    parse_context_t context;
    std::string out;
    // Having nothing to write is a success, not a failure; otherwise a string with blank data
    // could not be written.
    EXPECT_TRUE(boost::apply_visitor(super_data_writer_visitor(context, out), super_data_t()));
    EXPECT_TRUE(boost::apply_visitor(segments_writer_visitor(context, out), super_segments_t()));
    EXPECT_EQ(out, "");
}

// ---------------------------------------------------------------------------
// Failures: the output holds exactly what the complete text holds before the
// line that failed, no closing brace follows, the indentation is back where
// it was, and the log holds the lines of the writers that failed.

string_super_t full_string(const super_data_t& data) {
    // Sets the optional fields so that their lines appear and each can be the one that fails.
    // Colour, closed and chainage keep their defaults, since they are written anyway.
    string_super_t s;
    s.model = "M";
    s.name = "N";
    s.style = "S";
    s.time_created.date = date_t(2024, 1, 2);
    s.time_updated.date = date_t(2024, 1, 3);
    s.weight = 1.5;
    s.solid_fill = solid_fill_t();
    s.data = data;
    return s;
}

// One value of each part is enough: the z, data_2d, radius_data and major_data lines all appear,
// in that order, and a failure can be placed at each.
super_data_t data_2d_with_arcs() {
    super_data_2d_t data;
    data.z = 1.0;
    data.points = {{1, 2}};
    super_arcs_t arcs;
    arcs.radius_data = {3};
    arcs.major_data = {1};
    data.segments = arcs;
    return data;
}

// The order matters to the failure table: the straight comes first, so it is already written when
// the spiral at index 1 is refused.
super_data_t data_3d_with_geometry() {
    super_data_3d_t data;
    data.points = {point_3d_t(1, 2, 3)};
    geometry_data_t geometry(1);
    geometry.elements.push_back(create_straight());
    geometry.elements.push_back(create_spiral());
    data.segments = geometry;
    return data;
}

super_data_t polyline_data() {
    super_data_polyline_t data;
    data.vertices = {vertex(1, 2, 3, 0, 0)};
    return data;
}

TEST(WriteStringSuper, Failures) {
    struct row {
        const char* name;
        std::function<super_data_t()> data;
        std::int32_t removed;                       // a keyword taken out of the table, or 0
        std::function<void(string_super_t&)> spoil; // or a value that its writer refuses
        const char* failed_line;                    // where the complete text is cut
        log_lines log;
    };
    // An empty function tests as false, which marks the rows that fail through a missing keyword
    // and not through a bad value.
    const std::function<void(string_super_t&)> none;
    // The log pairs are compared exactly and in order, so a change to what the writers record must
    // be followed here. A missing keyword in the base fields logs twice, first from the base
    // writer and then from the super string writer, while the refused time stamp with month 13
    // logs just the second. Output is kept up to the failed line, except that a failing blend
    // takes the already started solid_fill block with it.
    const row rows[] = {
        {"model keyword",
         data_2d_with_arcs,
         kw_model,
         none,
         "    model",
         {{"parser/string_base", 148}, {"parser/string_super", 566}}},
        {"chainage keyword",
         data_2d_with_arcs,
         kw_chainage,
         none,
         "    chainage",
         {{"parser/string_base", 148}, {"parser/string_super", 566}}},
        {"time stamp refused",
         data_2d_with_arcs,
         0,
         [](string_super_t& s) { s.time_updated.date = date_t(2024, 13, 1); },
         "    time_updated",
         {{"parser/string_super", 566}}},
        {"weight keyword",
         data_2d_with_arcs,
         kw_weight,
         none,
         "    weight",
         {{"parser/string_super", 584}}},
        {"solid_fill keyword",
         data_2d_with_arcs,
         kw_solid_fill,
         none,
         "    solid_fill",
         {{"parser/string_super", 584}}},
        {"blend keyword drops the whole solid_fill line",
         data_2d_with_arcs,
         kw_blend,
         none,
         "    solid_fill",
         {{"parser/objects12d", 1037}}},
        {"z keyword", data_2d_with_arcs, kw_z, none, "    z ", {{"parser/string_super", 435}}},
        {"data_2d keyword",
         data_2d_with_arcs,
         kw_data_2d,
         none,
         "    data_2d",
         {{"parser/string_super", 435}}},
        {"radius_data keyword",
         data_2d_with_arcs,
         kw_radius_data,
         none,
         "    radius_data",
         {{"parser/string_super", 395}}},
        {"major_data keyword keeps the radius list",
         data_2d_with_arcs,
         kw_major_data,
         none,
         "    major_data",
         {{"parser/string_super", 395}}},
        {"data_3d keyword",
         data_3d_with_geometry,
         kw_data_3d,
         none,
         "    data_3d",
         {{"parser/string_super", 487}}},
        {"spiral without a type name keeps the open geometry block",
         data_3d_with_geometry,
         0,
         [](string_super_t& s) {
             // Reaches the element through both variants. The cast relies on index 1 being the
             // spiral that data_3d_with_geometry put there. A type of 0 is refused with no log
             // record, and the straight before it stays in the output.
             auto& data = boost::get<super_data_3d_t>(s.data);
             auto& geometry = boost::get<geometry_data_t>(data.segments);
             static_cast<geometry_data_t::spiral_t&>(*geometry.elements[1]).type = 0;
         },
         "      spiral",
         {}},
        {"geometry element keyword",
         data_3d_with_geometry,
         kw_straight,
         none,
         "      straight",
         {{"parser/geometry_data", 569}}},
        {"data keyword", polyline_data, kw_data, none, "    data ", {{"parser/string_super", 530}}},
    };
    for (const row& r : rows) {
        string_super_t s = full_string(r.data());
        parse_context_t context = context_at(1);
        std::string complete = "string super ";
        // The reference text must be written before the string is spoiled and while the keyword is
        // still in the table.
        ASSERT_TRUE(write_string_super(context, s, complete, true)) << r.name;
        const std::size_t cut = complete.find(r.failed_line);
        // Stops here if the line is not found, because cutting at npos would keep the whole text
        // and compare against the wrong thing.
        ASSERT_NE(cut, std::string::npos) << r.name;

        if (r.spoil)
            r.spoil(s);
        // Created after the complete write, so the records compared below come from the failing
        // write alone.
        log_capture log;
        std::string out = "string super ";
        {
            // Lives just for the one call: the inner scope puts the keyword back before the checks
            // and before the next row writes its complete text.
            keyword_removed removed(r.removed);
            EXPECT_FALSE(write_string_super(context, s, out, true)) << r.name;
        }
        // An exact match proves two things at once: nothing before the failed line is lost, and no
        // part of that line or closing brace follows.
        EXPECT_EQ(out, complete.substr(0, cut)) << r.name;
        EXPECT_EQ(context.indent_level, 1u) << r.name;
        // The level and its text are checked separately, as a failing writer has to undo both for
        // each block it had opened.
        EXPECT_EQ(context.indent_text, "  ") << r.name;
        EXPECT_EQ(log.entries(), r.log) << r.name;
    }
}

// ---------------------------------------------------------------------------
// Round trip: what the writer gives, the super string reader reads back to
// the same data, so writing it again gives the same text.

string_super_t round_trip_base(const super_data_t& data) {
    // The numbers are chosen to survive the text unchanged, since the chainage is later compared
    // exactly: 1250.125 comes back whole, whereas 1234.5678 would return as 1234.568. One stamp
    // has a time of day and the other has none, so both layouts are read back.
    string_super_t s;
    s.model = "Design model";
    s.name = "Kerb 1";
    s.style = "dash";
    s.colour = colour_t(rgb_t(12, 34, 56));
    s.closed = 1;
    s.chainage = 1250.125;
    s.time_created.date = date_t(2023, 7, 14);
    s.time_created.time = time_of_day_t(8, 9, 10);
    s.time_updated.date = date_t(2024, 2, 29);
    s.weight = 0.35;
    solid_fill_t fill;
    fill.colour = colour_t(rgb_t(200, 100, 0));
    fill.blend = 0.75;
    s.solid_fill = fill;
    s.data = data;
    return s;
}

super_data_t geometry_3d() {
    super_data_3d_t data;
    // Covers a plain height, a missing one and a height given as -999. What is required of them is
    // that the second writing matches the first, not that the heights compare equal in memory.
    data.points = {point_3d_t(100.5, 200.25, 10.125), point_3d_t(150, 250, boost::none),
                   point_3d_t(-75.00001, 300, -999)};
    geometry_data_t geometry(1);
    geometry.elements.push_back(create_straight());
    auto arc = create_arc();
    arc->radius = -350.5;
    arc->major = 1;
    geometry.elements.push_back(arc);
    auto spiral = create_spiral();
    // The type must be one the writer accepts; 0 would make it refuse the spiral, as the failure
    // table shows.
    spiral->type = 3;
    spiral->leading = 1;
    spiral->l1 = 40;
    spiral->r2 = 350.5;
    spiral->a2 = 0.125;
    geometry.elements.push_back(spiral);
    data.segments = geometry;
    return data;
}

super_data_t arcs_2d() {
    super_data_2d_t data;
    data.z = 12.5;
    // The y of 10.00001 uses the fifth decimal, the last one kept for a number of this size, so it
    // is neither rounded away nor changed on the way back.
    data.points = {{0, 0}, {10, 0}, {10, 10.00001}};
    super_arcs_t arcs;
    arcs.radius_data = {0, 25.5};
    arcs.major_data = {0, 1};
    data.segments = arcs;
    return data;
}

super_data_t vertices() {
    super_data_polyline_t data;
    // The middle vertex has no height, so its null text must be read as a column of its own, or
    // the radius of -12.5 would move into the place of z.
    data.vertices = {vertex(1, 2, 3, 0, 0), vertex(4.5, 5.5, boost::none, -12.5, 1),
                     vertex(7, 8, 9.75, 0, 0)};
    return data;
}

super_data_t empty_2d() {
    super_data_t data;
    // The type of the pointer tells get_or_create which form to make; the pointer itself is not
    // needed afterwards.
    super_data_2d_t* form = nullptr;
    get_or_create(data, form, true);
    return data;
}

TEST(WriteStringSuper, ReadsBackTheSame) {
    // Functions rather than ready values, so each pass builds its own data. The last one gives
    // blank data, a string with no point block at all.
    const std::function<super_data_t()> forms[] = {arcs_2d, geometry_3d, vertices, empty_2d,
                                                   [] { return super_data_t(); }};
    for (const auto& form : forms) {
        const string_super_t original = round_trip_base(form());
        // One context serves the write, the read and the second write, so the first write has to
        // leave the indentation at level 0 for the texts to match.
        parse_context_t context;
        std::string text;
        ASSERT_TRUE(write_string_super(context, original, text, true));

        auto back = create_string_super();
        const char* pos = text.data();
        // The text has no prefix in front, because the reader expects to start at the opening
        // brace.
        ASSERT_TRUE(read_string_super(context, pos, text.data() + text.size(), back.get())) << text;
        // The line break that the writer puts behind the brace is left unread.
        EXPECT_STREQ(pos, "\n") << text; // just past the closing brace

        EXPECT_EQ(back->name, original.name);
        EXPECT_EQ(back->chainage, original.chainage);
        EXPECT_EQ(boost::apply_visitor(super_data_kind_visitor(), back->data),
                  boost::apply_visitor(super_data_kind_visitor(), original.data))
            << text;
        std::string again;
        ASSERT_TRUE(write_string_super(context, *back, again, true));
        // Equal text covers the fields not compared one by one above, such as colours, stamps,
        // radii and flags, as far as the written form shows them.
        EXPECT_EQ(again, text);
    }
}

} // namespace
