/*
 * Checks the text that exportPolyLine writes for polylines and areas. A test builds a host object,
 * gives it properties, a layer and codes, and passes it to line_text, which runs the export
 * against the fixture's shared context and returns the text with its produced flag. The assertions
 * then compare the whole text, search for a block in it, or pick one keyword's value with field.
 * Table-driven tests cover the order in which sources are asked for colour, width, dash style and
 * fill. The remaining tests cover failed allocation, unsuitable objects, the code page and
 * indentation.
 */
#include "plugin/ExportLines.h"

#include "parser/context.h"
#include "tests/support/export_conversion.h"

#include <brvutils/brv_logging.h>
#include <brvutils/brv_new.h>
#include <dexcore/dexcore.h>
#include <win32/sysinfo.h>

#include "tests/support/export_texts.h"

#include <boost/optional.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace brv::ie;
using brv_text::CBrvStringW;

namespace {

// Every export here runs at the pinned clock.
struct ExportLinesTest : twelved_test::pinned_export_test {
    DexDrawDictionary layers; // owns the layers the objects refer to

    // Gives back a pointer to a layer that the fixture's dictionary holds, so a test must not
    // delete it. Loops call this with the same name in each round, which adds a new layer every
    // time; the result is the one just made, without draw properties.
    DexLayer* layer(const wchar_t* name) {
        auto* l = new DexLayer();
        l->setName(CBrvStringW(name));
        layers.addLayer(l);
        return l;
    }

    // The export sees the fixture's context by pointer, so a test that wants other settings
    // changes context before calling this. A null object is passed straight on to the exporter.
    ExportText line_text(const DexObject* object) {
        ExportText out;
        out.context = &context;
        exportPolyLine(out, object);
        return out;
    }
};

// Takes y before x, the reverse of the order in the exported text: station(0, 10, 1.0) is written
// as "10.0 0.0 1.0". A missing z still needs some number for setPosition, so 0.0 goes in and the
// height is then marked undefined, which keeps it distinct from a real height of 0.
DexStation station(double y, double x, boost::optional<double> z) {
    DexStation s(eDexStationDesign, eDexCSPlaneGrid);
    s.setPosition(y, x, z.value_or(0.0));
    if (!z)
        s.setHeightUndefined();
    return s;
}

// What a draw-property source answers: each value set or not.
struct line_values {
    boost::optional<DexColor> colour;
    boost::optional<std::uint8_t> width;
    boost::optional<int> dash;
};

// Calls a setter only for a value that is present, so an unset width stays different from a width
// set to 0. LineChain depends on that difference. The tests hand the result straight to an
// object's setter and do not delete it.
DexDrawLineProperties* line_properties(const line_values& v) {
    auto* p = new DexDrawLineProperties();
    if (v.colour)
        p->setColor(*v.colour);
    if (v.width)
        p->setWidth(*v.width);
    if (v.dash)
        p->setDashStyle(*v.dash);
    return p;
}

// The fill counterpart of line_values. Transparency is a percentage: 40 comes out as a blend of
// 0.4.
struct area_values {
    boost::optional<DexColor> colour;
    boost::optional<std::int16_t> transparency;
};

// Like line_properties, it leaves a missing value unset instead of writing a zero, so that the
// search for that value can go on to the next source.
DexDrawAreaProperties* area_properties(const area_values& v) {
    auto* p = new DexDrawAreaProperties();
    if (v.colour)
        p->setColor(*v.colour);
    if (v.transparency)
        p->setFillTransparency(*v.transparency);
    return p;
}

using twelved_test::field;

// The second station has no height, so the expected text covers both a defined and an undefined z.
// The empty log shows that a missing height is not reported as an error.
TEST_F(ExportLinesTest, PolylineOnItsLayerWithOwnProperties) {
    DexPolyLine line(false);
    line.setName(CBrvStringW(L"PL1"));
    line.setLayer(layer(L"Road"), false);
    line.setDrawProperties(line_properties({dexColor(255, 0, 0), 2, boost::none}));
    line.addStation(station(200, 100, 50.25));
    line.addStation(station(200, 110.5, boost::none));

    const ExportText out = line_text(&line);
    EXPECT_TRUE(out.produced);
    EXPECT_EQ(out.text, twelved_test::road_polyline_text);
    EXPECT_TRUE(brv_logging::log_records().empty());
}

TEST_F(ExportLinesTest, BarePolylineAndNoStations) {
    // The polyline is constructed open in both rounds and closed afterwards through
    // addCloseStatus, so the flag in the text has to come from the object's present state.
    for (bool closed : {false, true}) {
        DexPolyLine line(false);
        if (closed)
            line.addCloseStatus(true);
        const ExportText out = line_text(&line);
        ASSERT_TRUE(out.produced);
        // Without a name or layer there is no name or model line, while style "1" and colour red
        // are written as defaults. The data block stays, holding one empty line. The creation time
        // is predictable only because the fixture pins the clock.
        EXPECT_EQ(out.text, std::string("string super {\n"
                                        "  style \"1\"\n"
                                        "  time_created \"19-Dec-2026 12:00:00\"\n"
                                        "  colour red\n"
                                        "  closed ") +
                                (closed ? "1" : "0") +
                                "\n"
                                "  chainage 0.0\n"
                                "  data {\n"
                                "\n"
                                "  }\n"
                                "\n"
                                "}\n");
    }
}

TEST_F(ExportLinesTest, AreaSolidFill) {
    struct fill_case {
        const char* what;
        boost::optional<area_values> own;
        boost::optional<line_values> line;
        const char* expected_fill;
    };
    // A transparency counts only together with a fill colour: 40 with a colour gives blend 0.4,
    // but 40 alone falls back to colour red and blend 0.0, the same block as with no fill
    // properties.
    const fill_case cases[] = {
        {"fill colour and transparency", area_values{dexColor(0, 128, 0), 40}, boost::none,
         "  solid_fill {\n    colour \"rgb(0,128,0)\"\n    blend 0.4\n  }\n"},
        {"transparency without a colour", area_values{boost::none, 40}, boost::none,
         "  solid_fill {\n    colour red\n    blend 0.0\n  }\n"},
        {"no fill properties", boost::none, boost::none,
         "  solid_fill {\n    colour red\n    blend 0.0\n  }\n"},
        {"colour without transparency", area_values{dexColor(1, 2, 3), boost::none}, boost::none,
         "  solid_fill {\n    colour \"rgb(1,2,3)\"\n    blend 0.0\n  }\n"},
        // The line colour is the string's colour, never the fill's.
        {"line colour only", boost::none, line_values{dexColor(9, 9, 9), 3, boost::none},
         "  weight 3.0\n  solid_fill {\n    colour red\n    blend 0.0\n  }\n"},
    };
    for (const fill_case& c : cases) {
        SCOPED_TRACE(c.what);
        DexArea area(false);
        area.setName(CBrvStringW(L"A1"));
        area.addCloseStatus(true);
        area.setLayer(layer(L"Site"), false);
        if (c.own)
            area.setAreaDrawProperties(area_properties(*c.own));
        if (c.line)
            area.setDrawProperties(line_properties(*c.line));
        area.addStation(station(0, 0, 1.0));
        area.addStation(station(0, 10, 1.0));
        area.addStation(station(10, 10, 1.0));
        const ExportText out = line_text(&area);
        ASSERT_TRUE(out.produced);
        // The searched text runs without a gap from the chainage line to the closing brace, so it
        // also fixes the place of the fill, and of weight when there is one, before the data
        // block.
        EXPECT_NE(out.text.find("  chainage 0.0\n" + std::string(c.expected_fill) +
                                "  data {\n"
                                "    0.0 0.0 1.0 0.0 f\n"
                                "    10.0 0.0 1.0 0.0 f\n"
                                "    10.0 10.0 1.0 0.0 f\n"
                                "  }\n\n}\n"),
                  std::string::npos)
            << out.text;
        EXPECT_EQ(field(out.text, "closed"), "1");
        EXPECT_EQ(field(out.text, "model"), "\"Site\"");
    }
}

// Each of colour, width and dash style is taken from the first source that
// answers it: the object's own properties, its first code's description, then
// the layer (the object's own, else the description's).
TEST_F(ExportLinesTest, LineChain) {
    // In own, description and layer, boost::none means that no properties object is attached at
    // all. The expected strings are in the form field returns, quotes included, with "(none)" for
    // a keyword that has no line in the text.
    struct chain_case {
        const char* what;
        boost::optional<line_values> own, description, layer;
        bool layer_only_through_description;
        const char* colour;
        const char* weight;
        const char* style;
    };
    // A properties object that exists but answers nothing. It must not stop the search, unlike a
    // value that is set to 0.
    const line_values none{};
    // The three values are searched separately, so one row can draw on several sources: own colour
    // 10,20,30 goes with the description's width 3. A width of 0 counts as an answer: it hides the
    // layer's 5 and then yields no weight line. Dash style 0 likewise hides the layer's 1 and
    // gives "1", while 1 and 7 both give "DASHED".
    const chain_case cases[] = {
        {"nothing anywhere", boost::none, boost::none, boost::none, false, "red", "(none)",
         "\"1\""},
        {"empty properties everywhere", none, none, none, false, "red", "(none)", "\"1\""},
        {"colour from the object, width from the description",
         line_values{dexColor(10, 20, 30), boost::none, boost::none},
         line_values{dexColor(1, 1, 1), 3, boost::none}, boost::none, false, "\"rgb(10,20,30)\"",
         "3.0", "\"1\""},
        {"a width of 0 ends the search", line_values{boost::none, 0, boost::none}, boost::none,
         line_values{boost::none, 5, boost::none}, false, "red", "(none)", "\"1\""},
        {"a dash style of 0 ends the search", line_values{boost::none, boost::none, 0}, boost::none,
         line_values{boost::none, boost::none, 1}, false, "red", "(none)", "\"1\""},
        {"dashed layer", boost::none, boost::none, line_values{boost::none, boost::none, 1}, false,
         "red", "(none)", "\"DASHED\""},
        {"a further pattern is dashed too", line_values{boost::none, boost::none, 7}, boost::none,
         boost::none, false, "red", "(none)", "\"DASHED\""},
        {"empty own, colour from the description before the layer", none,
         line_values{dexColor(0, 0, 255), boost::none, boost::none},
         line_values{dexColor(255, 255, 255), 4, boost::none}, false, "\"rgb(0,0,255)\"", "4.0",
         "\"1\""},
        {"everything from the layer", boost::none, boost::none,
         line_values{dexColor(7, 8, 9), 255, 1}, false, "\"rgb(7,8,9)\"", "255.0", "\"DASHED\""},
        {"layer reachable only through the description", boost::none, boost::none,
         line_values{dexColor(4, 5, 6), 2, 1}, true, "\"rgb(4,5,6)\"", "2.0", "\"DASHED\""},
    };
    for (const chain_case& c : cases) {
        SCOPED_TRACE(c.what);
        DexPolyLine line(false);
        line.addStation(station(1, 2, 3.0));
        if (c.own)
            line.setDrawProperties(line_properties(*c.own));
        // The layer exists in every row, even when the row gives it no properties, because the
        // model name checked at the end comes from it.
        DexLayer* l = layer(L"Road");
        if (c.layer)
            l->setDrawProperties(line_properties(*c.layer));
        // A code with a description is attached in every row, so a row without description values
        // also shows that a description without properties is passed over.
        auto* description = new DexCodeDescription();
        if (c.description)
            description->setDrawProperties(line_properties(*c.description));
        // The layer goes to either the description or the line, not to both; otherwise the row for
        // the indirect layer could get its values by the direct way.
        if (c.layer_only_through_description)
            description->setLayer(l);
        else
            line.setLayer(l, false);
        line.addCode(new DexCodeValues(description));

        const ExportText out = line_text(&line);
        ASSERT_TRUE(out.produced);
        EXPECT_EQ(field(out.text, "colour"), c.colour);
        EXPECT_EQ(field(out.text, "weight"), c.weight);
        EXPECT_EQ(field(out.text, "style"), c.style);
        // Only the object's own layer names the model.
        EXPECT_EQ(field(out.text, "model"),
                  c.layer_only_through_description ? "(none)" : "\"Road\"");
    }
}

TEST_F(ExportLinesTest, OnlyTheFirstCodeAndTheOwnLayerCount) {
    DexPolyLine line(false);
    DexLayer* own_layer = layer(L"Own");
    DexLayer* other = layer(L"Other");
    // Each styled source has its own numbers, here width 9 against the second code's 6, so a wrong
    // value in the text tells which source was wrongly asked.
    other->setDrawProperties(line_properties({dexColor(1, 2, 3), 9, 1}));
    line.setLayer(own_layer, false);
    // The first code has a description without properties whose layer is
    // styled; the object's own layer wins over it, and the second code is
    // never asked.
    auto* first = new DexCodeDescription();
    first->setLayer(other);
    auto* second = new DexCodeDescription();
    second->setDrawProperties(line_properties({dexColor(50, 50, 50), 6, 1}));
    line.addCode(new DexCodeValues(first));
    line.addCode(new DexCodeValues(second));

    const ExportText out = line_text(&line);
    // The search ends at the object's own layer even though that layer has no properties. The
    // styled layer behind the description is not a further fallback, so the defaults appear.
    EXPECT_EQ(field(out.text, "colour"), "red");
    EXPECT_EQ(field(out.text, "weight"), "(none)");
    EXPECT_EQ(field(out.text, "model"), "\"Own\"");
}

// The fill follows the same order as the line: the area's own fill properties, the first code's
// description, then the layer.
TEST_F(ExportLinesTest, AreaChain) {
    struct area_case {
        const char* what;
        boost::optional<area_values> own, description, layer;
        const char* colour;
        const char* blend;
    };
    // Colour and transparency are searched separately and the percentage is divided by 100: a
    // description colour of 0,128,0 with a layer transparency of 25 gives blend 0.25. In the third
    // row all three sources have a transparency, yet without a colour from any of them the blend
    // is 0.0.
    const area_case cases[] = {
        {"colour from the description, transparency from the layer", boost::none,
         area_values{dexColor(0, 128, 0), boost::none}, area_values{dexColor(1, 1, 1), 25},
         "\"rgb(0,128,0)\"", "0.25"},
        {"own transparency before the layer's", area_values{boost::none, 10}, boost::none,
         area_values{dexColor(2, 2, 2), 90}, "\"rgb(2,2,2)\"", "0.1"},
        {"transparency everywhere, no colour", area_values{boost::none, 40},
         area_values{boost::none, 50}, area_values{boost::none, 60}, "red", "0.0"},
        {"fully transparent", boost::none, boost::none, area_values{dexColor(3, 3, 3), 100},
         "\"rgb(3,3,3)\"", "1.0"},
    };
    for (const area_case& c : cases) {
        SCOPED_TRACE(c.what);
        DexArea area(false);
        if (c.own)
            area.setAreaDrawProperties(area_properties(*c.own));
        DexLayer* l = layer(L"Site");
        // A layer or description takes line and area properties through the same
        // setDrawProperties, so the type of the object passed in decides whether it can answer for
        // the fill. The area itself has a separate setter for its fill.
        if (c.layer)
            l->setDrawProperties(area_properties(*c.layer));
        area.setLayer(l, false);
        auto* description = new DexCodeDescription();
        if (c.description)
            description->setDrawProperties(area_properties(*c.description));
        area.addCode(new DexCodeValues(description));

        const ExportText out = line_text(&area);
        ASSERT_TRUE(out.produced);
        const std::string fill = std::string("  solid_fill {\n    colour ") + c.colour +
                                 "\n    blend " + c.blend + "\n  }\n";
        EXPECT_NE(out.text.find(fill), std::string::npos) << out.text;
        // Fill properties never colour the line.
        EXPECT_EQ(field(out.text, "colour"), "red");
    }
}

TEST_F(ExportLinesTest, LinePropertiesOfAnAreaSourceAreNotFill) {
    // A layer with line properties only gives the area's line colour; its
    // fill stays blank.
    DexArea area(false);
    DexLayer* l = layer(L"Site");
    l->setDrawProperties(line_properties({dexColor(200, 0, 0), boost::none, boost::none}));
    area.setLayer(l, false);
    const ExportText out = line_text(&area);
    EXPECT_EQ(field(out.text, "colour"), "\"rgb(200,0,0)\"");
    EXPECT_NE(out.text.find("  solid_fill {\n    colour red\n    blend 0.0\n  }\n"),
              std::string::npos);
}

TEST_F(ExportLinesTest, NamesInTheEightBitCodePage) {
    DexPolyLine line(false);
    line.setName(CBrvStringW(L"Stra\u00dfe \u20ac"));
    const ExportText out = line_text(&line);
    // U+00DF becomes the byte DF and U+20AC the byte 80, as in Windows code page 1252. The literal
    // is split because a hex escape takes in all hex digits that follow, and the "e" would
    // otherwise become part of it.
    EXPECT_EQ(field(out.text, "name"), "\"Stra\xdf"
                                       "e \x80\"");
}

TEST_F(ExportLinesTest, AllocationFailureIsLoggedAndProducesNothing) {
    DexPolyLine line(false);
    // Armed after the polyline is built, so the first allocation to fail is one made during the
    // export. The failure is reset before the assertions run.
    brv_testing::fail_nth_allocation(1, true);
    const ExportText line_out = line_text(&line);
    brv_testing::reset_allocation_failures();

    EXPECT_FALSE(line_out.produced);
    EXPECT_TRUE(line_out.text.empty());
    const auto log = brv_logging::log_records();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].source, "ExportLines");
    // The logged line number is part of the expected result, so an exporter change that alters the
    // number it logs needs a matching change here.
    EXPECT_EQ(log[0].line, 91);
}

// An unsuitable object is an ordinary outcome: nothing is produced and nothing is logged, whereas
// a failed allocation leaves one log record.
TEST_F(ExportLinesTest, NullAndNonLineObjectsProduceNothing) {
    DexDesignPoint point;
    EXPECT_FALSE(line_text(nullptr).produced);
    EXPECT_FALSE(line_text(&point).produced);
    EXPECT_TRUE(brv_logging::log_records().empty());
}

TEST_F(ExportLinesTest, IndentationOfTheContext) {
    // The keyword prefix follows the context's indent text, and the writers
    // leave the context as they found it.
    DexPolyLine line(false);
    context.indent_level = 1;
    context.indent_text = "  ";
    const ExportText out = line_text(&line);
    // The 16 characters compared are two of indentation and the 14 of "string super {".
    EXPECT_EQ(out.text.compare(0, 16, "  string super {"), 0) << out.text;
    EXPECT_EQ(context.indent_level, 1u);
    EXPECT_EQ(context.indent_text, "  ");
}

} // namespace
