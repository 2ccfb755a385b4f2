/*
 * Checks the text that exportSurface writes for a triangulated surface. The fixture's surface_text
 * runs the export against the shared context and returns the text with its produced flag, which
 * the tests compare whole or by keyword. Besides a small complete surface, the tests cover the
 * colour defaults, a surface without points, a failed allocation and a null surface.
 */
#include "plugin/ExportSurfaces.h"

#include "parser/context.h"
#include "tests/support/export_conversion.h"

#include <brvutils/brv_logging.h>
#include <brvutils/brv_new.h>
#include <dexcore/dexcore.h>
#include <win32/sysinfo.h>

#include "tests/support/export_texts.h"

#include <boost/optional.hpp>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace brv::ie;
using brv_text::CBrvStringW;

namespace {

// Every export here runs at the pinned clock.
struct ExportSurfacesTest : twelved_test::pinned_export_test {
    // Passes a null surface on unchanged, so the exporter's own null check is what gets tested.
    ExportText surface_text(const DexSurface* surface) {
        ExportText out;
        out.context = &context;
        exportSurface(out, surface);
        return out;
    }
};

// Returns an object even when there is no colour. For a surface, empty properties and no
// properties give different results.
DexDrawLineProperties* line_properties(boost::optional<DexColor> colour) {
    auto* p = new DexDrawLineProperties();
    if (colour)
        p->setColor(*colour);
    return p;
}

using twelved_test::field;

TEST_F(ExportSurfacesTest, Surface) {
    DexSurface surface;
    surface.setName(CBrvStringW(L"T1"));
    surface.addPosition(DexPosition3D(200, 100, 10));
    surface.addPosition(DexPosition3D(200, 110, 11));
    surface.addPosition(DexPosition3D(210, 100, 12));
    // Triangles refer to positions from 0, while the text counts from 1: (0, 1, 2) is written as
    // "1 2 3". The second triangle has the same corners reversed and must come out as "3 2 1", so
    // the corner order is kept.
    surface.addTriangle(DexTriangle(0, 1, 2));
    surface.addTriangle(DexTriangle(2, 1, 0));

    const ExportText out = surface_text(&surface);
    EXPECT_TRUE(out.produced);
    EXPECT_EQ(out.text, twelved_test::t1_tin_text("    1 2 3 \n"
                                                  "    3 2 1 \n"));
}

TEST_F(ExportSurfacesTest, SurfaceColour) {
    struct colour_case {
        const char* what;
        bool has_properties;
        boost::optional<DexColor> colour;
        const char* expected;
    };
    // Only a surface without any line properties gets red. Properties with no colour set give
    // rgb(0,0,0), unlike a polyline, where empty properties are passed over and the default red
    // remains.
    const colour_case cases[] = {
        {"no line properties", false, boost::none, "red"},
        {"properties without a colour", true, boost::none, "\"rgb(0,0,0)\""},
        {"a colour", true, dexColor(0, 255, 255), "\"rgb(0,255,255)\""},
    };
    for (const colour_case& c : cases) {
        SCOPED_TRACE(c.what);
        DexSurface surface;
        if (c.has_properties)
            surface.setDrawLineProperties(line_properties(c.colour));
        EXPECT_EQ(field(surface_text(&surface).text, "colour"), c.expected);
    }
}

TEST_F(ExportSurfacesTest, EmptySurfaceStillGivesABlock) {
    DexSurface surface;
    const ExportText out = surface_text(&surface);
    EXPECT_TRUE(out.produced);
    // Both blocks are written even when empty, each with one blank line between its braces.
    EXPECT_NE(out.text.find("  points {\n\n  }\n  triangles {\n\n  }\n\n}\n"), std::string::npos)
        << out.text;
}

TEST_F(ExportSurfacesTest, AllocationFailureIsLoggedAndProducesNothing) {
    DexSurface surface;
    // Armed once the surface exists, so the failure falls inside the export.
    brv_testing::fail_nth_allocation(1, true);
    const ExportText out = surface_text(&surface);
    brv_testing::reset_allocation_failures();

    EXPECT_FALSE(out.produced);
    EXPECT_TRUE(out.text.empty());
    const auto log = brv_logging::log_records();
    ASSERT_EQ(log.size(), 1u);
    // The surface export logs under the same source name as the line export; the line number is
    // what tells the two records apart.
    EXPECT_EQ(log[0].source, "ExportLines");
    EXPECT_EQ(log[0].line, 40);
}

TEST_F(ExportSurfacesTest, NullSurfaceProducesNothing) {
    EXPECT_FALSE(surface_text(nullptr).produced);
    EXPECT_TRUE(brv_logging::log_records().empty());
}

} // namespace
