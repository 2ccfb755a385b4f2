/*
 * Converts a small hand-built tin with convertTin and compares the resulting DexSurface with a
 * table of expected triangles. The same table supplies the input triangles and the expected
 * corners, so both sides stay in step when a row is added. Each test builds its own tin, converts
 * it into an empty surface and hands that to the shared checks for positions and triangles. The
 * tests cover a full run, colours that are not RGB, a failed allocation and a stop at every
 * possible poll.
 */
#include "plugin/ImportSurfaces.h"

#include "parser/objects12d.h"
#include "tests/support/import_conversion.h"

#include <brvutils/brv_logging.h>
#include <brvutils/brv_new.h>
#include <dexcore/dex_testing.h>
#include <dexcore/dexcore.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace brv::ie;

namespace {

using twelved_test::Import;
using twelved_test::loggedLines;
using twelved_test::text;

tin_point_t tinPoint(double x, double y, double z) {
    tin_point_t p;
    p.x = x;
    p.y = y;
    p.z = z;
    return p;
}

// Takes point numbers as the tin stores them, counted from 1; the expected corners in the table
// count from 0.
tin_triangle_t tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    tin_triangle_t t;
    t.p1 = a;
    t.p2 = b;
    t.p3 = c;
    return t;
}

// c0 to c2 are the corners after any swap and are read only when kept is true. For example, (4, 1,
// 3) becomes 3, 0, 2 and, being counter-clockwise, ends as 0, 3, 2.
struct triangle_case {
    tin_triangle_t in;
    bool kept;
    int c0, c1, c2;
};

// Points in the 12d order (x, y): 1 at the origin, 2 north of it, 3 east of
// it, 4 north-east.
const triangle_case k_triangles[] = {
    {tri(1, 2, 3), true, 0, 1, 2},  // clockwise on the map: kept as it is
    {tri(1, 3, 2), true, 2, 0, 1},  // counter-clockwise: first two swapped
    {tri(0, 2, 3), false, 0, 0, 0}, // a point number 0
    {tri(2, 4, 3), true, 1, 3, 2},
    {tri(1, 1, 2), true, 0, 0, 1}, // no area: not clockwise, so swapped
    {tri(2, 3, 0), false, 0, 0, 0},
    {tri(4, 1, 3), true, 0, 3, 2},
    {tri(2, 5, 3), false, 0, 0, 0}, // beyond the points (the reader drops these)
};
constexpr int k_triangle_count = sizeof(k_triangles) / sizeof(k_triangles[0]);

boost::shared_ptr<tin_t> makeTin() {
    auto tin = create_tin();
    // The name holds single bytes 0xE9, which the tests expect back as the wide character U+00E9.
    tin->name = "Ground \xe9t\xe9";
    tin->colour = colour_t(rgb_t(0x1FF, 0x22, 0x33)); // only the low byte counts
    tin->points = {tinPoint(0.0, 0.0, 1.5), tinPoint(0.0, 10.0, 2.5), tinPoint(10.0, 0.0, 3.5),
                   tinPoint(10.0, 10.0, 4.5)};
    // Rows that are not kept go in too, so the converter has to skip them itself.
    for (const auto& c : k_triangles)
        tin->triangles.push_back(c.in);
    return tin;
}

// The triangles that the first `polls` triangles of the tin give.
void expectTriangles(const DexSurface& surface, int polls) {
    // Skipped rows use up a poll but add no triangle: with polls = 3 the third row is dropped and
    // two triangles are expected.
    std::vector<const triangle_case*> kept;
    for (int i = 0; i < polls && i < k_triangle_count; ++i)
        if (k_triangles[i].kept)
            kept.push_back(&k_triangles[i]);
    // A wrong count ends this helper before getTriangleAt can index past the end; the calling test
    // still carries on.
    ASSERT_EQ(surface.getNumberOfTriangles(), static_cast<int>(kept.size()));
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const DexTriangle& t = surface.getTriangleAt(static_cast<int>(i));
        EXPECT_EQ(t.getPosition(0), kept[i]->c0) << "triangle " << i;
        EXPECT_EQ(t.getPosition(1), kept[i]->c1) << "triangle " << i;
        EXPECT_EQ(t.getPosition(2), kept[i]->c2) << "triangle " << i;
    }
}

void expectPositions(const DexSurface& surface) {
    ASSERT_EQ(surface.getNumberOfPositions(), 4);
    // Rows list Y first, then X, then Z, so point 2 at x = 0, y = 10 appears as {10, 0, 2.5}.
    const double want[4][3] = {
        {0.0, 0.0, 1.5}, {10.0, 0.0, 2.5}, {0.0, 10.0, 3.5}, {10.0, 10.0, 4.5}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(surface.getPositionAt(i).getY(), want[i][0]) << i;
        EXPECT_EQ(surface.getPositionAt(i).getX(), want[i][1]) << i;
        EXPECT_EQ(surface.getPositionAt(i).getZ(), want[i][2]) << i;
    }
}

TEST_F(Import, TinGivesPositionsClockwiseTrianglesNameAndColour) {
    auto tin = makeTin();
    DexSurface surface;
    convertTin(&surface, *tin);
    expectPositions(surface);
    expectTriangles(surface, k_triangle_count);
    EXPECT_EQ(text(surface.getName()), L"Ground \u00e9t\u00e9");
    ASSERT_NE(surface.getDrawLineProperties(), nullptr);
    DexColor colour = 0;
    EXPECT_TRUE(surface.getDrawLineProperties()->getColor(colour));
    // Red sits in the lowest byte: 0x1FF is cut to 0xFF, giving blue 0x33, green 0x22, red 0xFF.
    EXPECT_EQ(colour, 0x3322FFu);
    EXPECT_TRUE(loggedLines().empty());
}

TEST_F(Import, TinWithoutRgbColourGetsNoProperties) {
    auto tin = makeTin();
    tin->name.clear();
    for (const colour_t& c : {colour_t(), colour_t(true)}) {
        tin->colour = c;
        DexSurface surface;
        convertTin(&surface, *tin);
        EXPECT_EQ(surface.getDrawLineProperties(), nullptr);
        EXPECT_TRUE(surface.getName().IsEmpty());
        // Five of the eight rows are kept; a missing colour must not affect the triangles.
        EXPECT_EQ(surface.getNumberOfTriangles(), 5);
    }
    tin->colour.value = std::string("red");
    DexSurface named;
    convertTin(&named, *tin);
    EXPECT_EQ(named.getDrawLineProperties(), nullptr);
}

TEST_F(Import, FailedPropertiesAllocationLeavesTheColourOut) {
    auto tin = makeTin();
    DexSurface surface;
    brv_testing::fail_nth_allocation(1);
    convertTin(&surface, *tin);
    // Ends the forced failure before the checks run, so it cannot reach later allocations.
    brv_testing::reset_allocation_failures();
    EXPECT_EQ(surface.getDrawLineProperties(), nullptr);
    expectPositions(surface);
    expectTriangles(surface, k_triangle_count);
    EXPECT_EQ(text(surface.getName()), L"Ground \u00e9t\u00e9");
}

// The flag is polled once before each triangle, skipped ones included. A stop
// keeps the positions and the triangles converted so far, without name and
// colour.
TEST_F(Import, StopAtEachTriangleKeepsThePartialSurface) {
    auto tin = makeTin();
    // The last pass, n equal to the triangle count, lets every poll through and so checks a
    // completed conversion.
    for (int n = 0; n <= k_triangle_count; ++n) {
        SCOPED_TRACE("stop after " + std::to_string(n) + " polls");
        DexSurface surface;
        const unsigned long before = dexcore::testing::stop_polls();
        dexcore::testing::raise_stop_after_polls(static_cast<unsigned long>(n));
        convertTin(&surface, *tin);
        const unsigned long polls = dexcore::testing::stop_polls() - before;
        dexcore::testing::reset_stop();

        // The poll that reports the stop counts as well: n = 3 gives 4 polls, while n = 8 gives 8
        // because no triangle is left to poll for.
        EXPECT_EQ(polls, static_cast<unsigned long>(std::min(n + 1, k_triangle_count)));
        expectPositions(surface);
        expectTriangles(surface, n);
        const bool completed = n == k_triangle_count;
        EXPECT_EQ(surface.getName().IsEmpty(), !completed);
        EXPECT_EQ(surface.getDrawLineProperties() != nullptr, completed);
    }
}

} // namespace
