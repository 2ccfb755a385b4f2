/*
 * Checks how alignment strings and super-string geometry become host alignments. convertAlignment
 * fills a DexAlignment with a horizontal part and, where there are vertical points, a vertical
 * part. createHorzSegment makes one host segment from two points and an element and records the
 * element in the builder's geometry, from which later elements take their start direction;
 * buildHorzAlignment does this along a whole string. Small factories supply the input, and
 * expected directions come from the geometry library or plain trigonometry. Several tests fail one
 * allocation at a time, so they depend on the exact order of allocations.
 */
#include "plugin/ImportAlignments.h"

#include "parser/objects12d.h"
#include "tests/support/import_conversion.h"

#include <brvmath/brvmath.h>
#include <brvutils/brv_logging.h>
#include <brvutils/brv_new.h>
#include <dexcore/dex_testing.h>
#include <dexcore/dexcore.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

using namespace brv::ie;
namespace bm = brv_math;

namespace {

const double pi = 2.0 * std::asin(1.0);

using element_ptr = geometry_data_t::element_ptr;

using twelved_test::Import;
using twelved_test::loggedLines;
using twelved_test::text;

// Degrees apart on the circle, 0 to 180.
double degreesApart(double a, double b) {
    // The remainder lies between -180 and 180, so directions either side of north compare as
    // close: 359 and 1 differ by 358, which becomes -2 and then 2.
    return std::fabs(std::remainder(a - b, 360.0));
}

// The geometry library's azimuth as a host direction (from north, clockwise).
double bearing(double azimuthDeg) {
    // Azimuths here run counter-clockwise from the x axis, so the bearing is 90 minus the azimuth.
    // Using 450 adds a full turn, which keeps the value from going negative for azimuths up to
    // 360: 0 gives 90, 90 gives 0 and 225 gives 225.
    return std::fmod(450.0 - azimuthDeg, 360.0);
}

// Also checks that the start azimuth was fixed explicitly. EXPECT is used because ASSERT cannot
// return from a function with a result; if the element is missing, the failure is recorded and a
// default angle comes back, so the test can go on.
double fixedStartAz(const bm::CAlntH& geometry, int index) {
    const bm::CAlntHe* he = geometry.getHe(index);
    EXPECT_NE(he, nullptr);
    bm::CMathAngle az;
    EXPECT_TRUE(he && he->isStartAzFixed());
    if (he)
        he->getStartAz(az);
    return az.getDeg();
}

// Asks the geometry library directly, as a reference for the azimuth the builder should have
// stored. A negative radius means clockwise and 0 means a straight end. Arcs use the same call
// with equal radii at both ends.
double expectedAzimuth(const coord_2d_t& p, const coord_2d_t& q, double startRadius,
                       double endRadius, double length) {
    bm::CMathAngle az(0.0);
    EXPECT_TRUE(bm::getAlntElementAzimuth(az, bm::C2dPos(p.x, p.y), bm::C2dPos(q.x, q.y),
                                          startRadius, endRadius, length,
                                          bm::ALNT_SPIRAL_CLOTHOID));
    return az.getDeg();
}

element_ptr straight() {
    return create_straight();
}
// A positive radius turns clockwise from the first point to the second, a negative one
// counter-clockwise. A non-zero major picks the longer way round the circle.
element_ptr arc(double radius, int major = 0) {
    auto e = create_arc();
    e->radius = radius;
    e->major = static_cast<std::int16_t>(major);
    return e;
}
// The length along the curve is l2 minus l1, so spiral(10, 60, ...) is 50 long and equal values
// leave no length. The sign of r2 gives the sense, positive being clockwise.
element_ptr spiral(double l1, double l2, double r2, double a2) {
    auto e = create_spiral();
    e->l1 = l1;
    e->l2 = l2;
    e->r2 = r2;
    e->a2 = a2;
    // Fields the conversion does not use, set so that a use would show.
    e->r1 = 5.0;
    e->a1 = 77.0;
    e->leading = 1;
    e->type = 2;
    return e;
}
// An element kind for which the horizontal build makes no segment, used to provoke a failure.
element_ptr parabola() {
    return create_parabola();
}

geometry_data_t geometry(std::vector<element_ptr> elements) {
    geometry_data_t g(1);
    g.elements = std::move(elements);
    return g;
}

// One height z serves all the points in this form, while data3d has a height for each point.
// Neither factory checks that the number of elements fits the number of points, so tests can pass
// mismatched lists.
super_data_t data2d(std::vector<point_2d_t> points, std::vector<element_ptr> elements) {
    super_data_2d_t d;
    d.z = 4.0;
    d.points = std::move(points);
    d.segments = geometry(std::move(elements));
    return d;
}

super_data_t data3d(point_3d_list_t points, std::vector<element_ptr> elements) {
    super_data_3d_t d;
    d.points = std::move(points);
    d.segments = geometry(std::move(elements));
    return d;
}

using segment_holder = std::unique_ptr<DexAlignmentSegment>;

// ---------------------------------------------------------------------------
// Alignment strings.

hip_t hip(double x, double y, double radius, boost::optional<double> spil1 = boost::none,
          boost::optional<double> spil2 = boost::none) {
    // A spiral length that is left out stays boost::none, which is not the same as a length of 0.
    hip_t h;
    h.x = x;
    h.y = y;
    h.radius = radius;
    h.spil1 = spil1;
    h.spil2 = spil2;
    return h;
}

// What value means depends on type: for 0 it is a length, for 1 it is both radius and length. Type
// 2 is used as an unknown type that yields no section.
vip_t vip(double chainage, double height, double value, int type) {
    vip_t v;
    v.chainage = chainage;
    v.height = height;
    v.value = value;
    v.type = type;
    return v;
}

// Three intersection points (one without radius, one with a negative radius
// and both spirals, one with the exit spiral only) and three vertical points
// (a parabola, one of an unknown type, a circle).
void fillAlignment(string_alignment_t& s) {
    // The name is in the eight-bit code page, with the literal split so that the "e" is not read
    // as part of the hex escape. The tests expect it converted to wide characters.
    s.name = "Stra\xdf"
             "e 1";
    s.chainage = 1250.5;
    s.hipdata = {hip(100.0, 200.0, 0.0, 2.0), hip(300.0, 250.0, -150.0, 30.0, 40.0),
                 hip(500.0, 180.0, 200.0, boost::none, 25.0)};
    s.vipdata = {vip(1250.5, 12.0, 80.0, 0), vip(1400.0, 15.0, 60.0, 2),
                 vip(1600.0, 11.0, 3000.0, 1)};
}

// What expectPoint should find in one intersection point. A number is compared only when its flag
// is true; with a false flag the point must report the value as absent.
struct point_expect {
    double y, x;
    bool hasRadius;
    double radius;
    bool hasIn;
    double in;
    bool hasOut;
    double out;
};

// The coordinates are swapped against the input: hip(100, 200) is expected as y 200, x 100. The
// first point has an entry spiral of 2 but radius 0, so neither radius nor spiral is expected. The
// second loses the sign of its radius, -150 becoming 150.
const point_expect k_points[] = {
    {200.0, 100.0, false, 0.0, false, 0.0, false, 0.0},
    {250.0, 300.0, true, 150.0, true, 30.0, true, 40.0},
    {180.0, 500.0, true, 200.0, false, 0.0, true, 25.0},
};

// What expectSection should find in one long section. The rows below skip the vertical point of
// type 2, so their indexes are those of the sections made, not of the input records.
struct section_expect {
    int type;
    double chainage, height, length;
    bool hasRadius;
    double radius;
};

const section_expect k_sections[] = {
    {0, 1250.5, 12.0, 80.0, false, 0.0},
    // A circle carries its value as radius and, like a parabola, as length.
    {1, 1600.0, 11.0, 3000.0, true, 3000.0},
};

// An ASSERT in here ends only this helper, and the calling test goes on with its next point. The
// type check has to come before the cast, which does no checking of its own.
void expectPoint(const IDexAlignmentObjInterface* segment, const point_expect& e) {
    ASSERT_NE(segment, nullptr);
    ASSERT_EQ(segment->getAlignmentObjType(), eDexAlnIntersectionPoint);
    const auto* p = static_cast<const DexIntersectionPoint*>(segment);
    EXPECT_FALSE(p->isSpiralsAsParameter());
    EXPECT_TRUE(p->hasPosition());
    EXPECT_EQ(p->getY(), e.y);
    EXPECT_EQ(p->getX(), e.x);
    // The variable is reused for each value, so it is compared only when getData was expected to
    // deliver one. Otherwise an earlier value could be taken for the present one.
    double v = -1.0;
    EXPECT_EQ(p->getData(DexIntersectionPoint::eRadius, v), e.hasRadius);
    if (e.hasRadius) {
        EXPECT_EQ(v, e.radius);
    }
    EXPECT_EQ(p->getData(DexIntersectionPoint::eSpiralIn, v), e.hasIn);
    if (e.hasIn) {
        EXPECT_EQ(v, e.in);
    }
    EXPECT_EQ(p->getData(DexIntersectionPoint::eSpiralOut, v), e.hasOut);
    if (e.hasOut) {
        EXPECT_EQ(v, e.out);
    }
}

// Chainage, height and length must be present for both types, while eParameter must stay unset. A
// radius is expected for the circle alone.
void expectSection(const DexLongSection* s, const section_expect& e) {
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getType(), e.type);
    double v = -1.0;
    EXPECT_TRUE(s->getData(DexLongSection::eChainage, v));
    EXPECT_EQ(v, e.chainage);
    EXPECT_TRUE(s->getData(DexLongSection::eHeight, v));
    EXPECT_EQ(v, e.height);
    EXPECT_TRUE(s->getData(DexLongSection::eLength, v));
    EXPECT_EQ(v, e.length);
    EXPECT_FALSE(s->getData(DexLongSection::eParameter, v));
    EXPECT_EQ(s->getData(DexLongSection::eRadius, v), e.hasRadius);
    if (e.hasRadius) {
        EXPECT_EQ(v, e.radius);
    }
}

TEST_F(Import, AlignmentStringGivesBothPartsNamedAndStationed) {
    for (const bool pipeline : {false, true}) {
        SCOPED_TRACE(pipeline ? "pipeline string" : "alignment string");
        boost::shared_ptr<string_alignment_t> s;
        // Both kinds of string are handled through the same pointer type, so a pipeline string
        // must convert exactly like an alignment string.
        if (pipeline)
            s = create_string_pipeline();
        else
            s = create_string_alignment();
        ASSERT_TRUE(s);
        fillAlignment(*s);
        std::unique_ptr<DexAlignment> alignment(new DexAlignment());
        convertAlignment(alignment.get(), *s);

        const std::wstring name = L"Stra\u00dfe 1";
        EXPECT_EQ(text(alignment->getName()), name);
        EXPECT_EQ(alignment->getStaStart(), 1250.5);

        DexHorizontalAlignment* h = alignment->getHorizontalAlignment();
        ASSERT_NE(h, nullptr);
        // Part 0 is the horizontal and part 1 the vertical alignment; later tests use these
        // indexes directly. One holder means that nothing but the alignment holds the part so far.
        EXPECT_EQ(alignment->getAlignmentPart(0), h);
        EXPECT_EQ(h->getHolderCount(), 1);
        EXPECT_EQ(text(h->getName()), name);
        EXPECT_EQ(h->getStaStart(), 1250.5);
        ASSERT_EQ(h->getNumberOfSegments(), 3);
        for (int i = 0; i < 3; ++i)
            expectPoint(h->getSegmentAt(i), k_points[i]);

        DexVerticalAlignment* v = alignment->getVerticalAlignment();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(alignment->getAlignmentPart(1), v);
        EXPECT_EQ(text(v->getName()), name);
        EXPECT_EQ(v->getStaStart(), 1250.5);
        // The vertical point of type 2 gives nothing; the others still do.
        ASSERT_EQ(v->getNumberOfLongSections(), 2);
        for (int i = 0; i < 2; ++i)
            expectSection(v->getLongSectionAt(i), k_sections[i]);
    }
    // Dropping the vertical point of unknown type is silent.
    EXPECT_TRUE(loggedLines().empty());
}

TEST_F(Import, AlignmentPartsFollowTheRecordsPresent) {
    // Without intersection points nothing is built, vertical points or not.
    auto s = create_string_alignment();
    fillAlignment(*s);
    s->hipdata.clear();
    std::unique_ptr<DexAlignment> empty(new DexAlignment());
    convertAlignment(empty.get(), *s);
    EXPECT_EQ(empty->getAlignmentPart(0), nullptr);
    EXPECT_EQ(empty->getAlignmentPart(1), nullptr);
    // The alignment is left wholly untouched, without even its name or start station, because the
    // missing intersection points stop the conversion before anything is set.
    EXPECT_TRUE(empty->getName().IsEmpty());
    EXPECT_EQ(empty->getStaStart(), 0.0);

    // Without vertical points only the horizontal part.
    fillAlignment(*s);
    s->vipdata.clear();
    std::unique_ptr<DexAlignment> flat(new DexAlignment());
    convertAlignment(flat.get(), *s);
    ASSERT_NE(flat->getHorizontalAlignment(), nullptr);
    EXPECT_EQ(flat->getHorizontalAlignment()->getNumberOfSegments(), 3);
    EXPECT_EQ(flat->getAlignmentPart(1), nullptr);
    EXPECT_EQ(text(flat->getName()), L"Stra\u00dfe 1");
    EXPECT_TRUE(loggedLines().empty());
}

// What the importer does with an alignment it collected when an import ends
// early: its parts are registered already, and destroying the alignment
// leaves them to the dictionary.
TEST_F(Import, RegisteredPartsOutliveTheirDestroyedAlignment) {
    DexData data;
    auto s = create_string_alignment();
    fillAlignment(*s);
    DexAlignment* alignment = new DexAlignment();
    convertAlignment(alignment, *s);
    DexAlignmentPartsDictionary* parts = data.getIEAlignmentPartsDictionary();
    // Registration has to come before the delete, since the dictionary's hold is what keeps the
    // parts alive afterwards.
    ASSERT_TRUE(parts->addAlignmentPart(alignment->getAlignmentPart(0)));
    ASSERT_TRUE(parts->addAlignmentPart(alignment->getAlignmentPart(1)));
    delete alignment;
    ASSERT_EQ(parts->getNumberOfParts(), 2);
    // The alignment's hold went with it, so the single holder left is the dictionary. The checks
    // below read the name and sections to show that the content survived too.
    EXPECT_EQ(parts->getPartAt(0)->getHolderCount(), 1);
    EXPECT_EQ(text(parts->getPartAt(1)->getName()), L"Stra\u00dfe 1");
    EXPECT_EQ(static_cast<DexVerticalAlignment*>(parts->getPartAt(1))->getNumberOfLongSections(),
              2);
}

// The allocations of one alignment, in order: the horizontal part, the three
// intersection points, the vertical part, the two long sections. Each one
// failed in turn leaves out what it was for and nothing else.
TEST_F(Import, EachFailedAllocationOfAnAlignmentLeavesOutItsOwnRecord) {
    auto s = create_string_alignment();
    fillAlignment(*s);
    {
        const std::size_t before = brv_testing::allocation_count();
        std::unique_ptr<DexAlignment> alignment(new DexAlignment());
        convertAlignment(alignment.get(), *s);
        // Eight is one for the alignment, one for the horizontal part, three points, one for the
        // vertical part and two sections. The vertical point of type 2 allocates nothing. If this
        // count changes, the numbers used in the loop below have to change with it.
        ASSERT_EQ(brv_testing::allocation_count() - before, 8u); // with the alignment
    }
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        std::unique_ptr<DexAlignment> alignment(new DexAlignment());
        // Armed after the alignment is made, so allocation 1 is the horizontal part and the
        // alignment's own allocation is not counted.
        brv_testing::fail_nth_allocation(static_cast<std::size_t>(n));
        convertAlignment(alignment.get(), *s);
        brv_testing::reset_allocation_failures();

        DexHorizontalAlignment* h = alignment->getHorizontalAlignment();
        if (n == 1) {
            // No horizontal part: the alignment is left without parts, for
            // the importer to drop.
            EXPECT_EQ(h, nullptr);
            EXPECT_EQ(alignment->getAlignmentPart(1), nullptr);
            continue;
        }
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(text(alignment->getName()), L"Stra\u00dfe 1");
        std::vector<int> points;
        // Allocations 2 to 4 are the points 0 to 2. With n = 3, point 1 is missing and points 0
        // and 2 must follow each other without a gap.
        for (int i = 0; i < 3; ++i)
            if (n != 2 + i)
                points.push_back(i);
        ASSERT_EQ(h->getNumberOfSegments(), static_cast<int>(points.size()));
        for (std::size_t i = 0; i < points.size(); ++i)
            expectPoint(h->getSegmentAt(static_cast<int>(i)), k_points[points[i]]);

        DexVerticalAlignment* v = alignment->getVerticalAlignment();
        // Losing the vertical part leaves the horizontal part complete, as checked above, but
        // there are no sections left to look at.
        if (n == 5) {
            EXPECT_EQ(v, nullptr);
            continue;
        }
        ASSERT_NE(v, nullptr);
        std::vector<int> sections;
        // Allocations 6 and 7 are the two sections: n = 6 leaves the circle alone and n = 7 the
        // parabola.
        for (int i = 0; i < 2; ++i)
            if (n != 6 + i)
                sections.push_back(i);
        ASSERT_EQ(v->getNumberOfLongSections(), static_cast<int>(sections.size()));
        for (std::size_t i = 0; i < sections.size(); ++i)
            expectSection(v->getLongSectionAt(static_cast<int>(i)), k_sections[sections[i]]);
    }
    // A failed allocation in this conversion is passed over in silence, unlike in the exporters,
    // which log it.
    EXPECT_TRUE(loggedLines().empty());
}

// ---------------------------------------------------------------------------
// Horizontal alignments from super-string geometry.

TEST_F(Import, FirstStraightTakesTheAzimuthOfItsChordAndSetsTheStart) {
    struct row {
        coord_2d_t p, q;
        double az;
    };
    // The azimuth is measured from the x axis towards y. From (10, 20) to (5, 15) both differences
    // are -5, which gives 225.
    const row rows[] = {
        {{0, 0}, {1, 1}, 45.0},
        {{0, 0}, {0, 1}, 90.0},
        {{10, 20}, {15, 20}, 0.0},
        {{10, 20}, {5, 15}, 225.0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.q.x) + ", " + std::to_string(r.q.y));
        HorzAlignmentBuilder builder;
        // The returned segment belongs to the caller, and the holder frees it. The builder keeps
        // its own record of the element in geometry.
        segment_holder segment(createHorzSegment(builder, r.p, r.q, straight()));
        ASSERT_NE(segment, nullptr);
        ASSERT_EQ(segment->getAlignmentObjType(), eDexAlnLine);
        bm::C2dPos start;
        // The first element also fixes where the geometry starts. Later elements depend on it, so
        // a build has to go through its elements in order.
        ASSERT_TRUE(builder.geometry.getStartPoint(start));
        EXPECT_EQ(start.x, r.p.x);
        EXPECT_EQ(start.y, r.p.y);
        EXPECT_EQ(builder.geometry.getStartHeight(), 0.0);
        EXPECT_NEAR(degreesApart(fixedStartAz(builder.geometry, 0), r.az), 0.0, 1e-12);
        EXPECT_EQ(segment->getStartY(), r.p.y);
        EXPECT_EQ(segment->getStartX(), r.p.x);
        EXPECT_EQ(segment->getEndY(), r.q.y);
        EXPECT_EQ(segment->getEndX(), r.q.x);
        EXPECT_NEAR(degreesApart(segment->getStartDirection(), bearing(r.az)), 0.0, 1e-9);
        // A segment made on its own carries no stationing; both ends stay at 0.
        EXPECT_EQ(segment->getStaStart(), 0.0);
        EXPECT_EQ(segment->getStaEnd(), 0.0);
    }
}

TEST_F(Import, FirstArcAsksForTheAzimuthOfItsSignedRadiusAndLength) {
    const coord_2d_t p(0, 0), q(10, 0);
    // A chord of 10 on a radius of 10 spans 60 degrees, a third of pi, so the length is 10 * pi /
    // 3. The centre lies at x = 5, sqrt(100 - 25) or about 8.66 to one side of the chord.
    const double length = 10.0 * pi / 3.0; // about 10.471976
    struct row {
        double radius;
        double centreY;
        double asked; // the signed radius handed on for both ends
        double sweep; // host degrees, clockwise positive
    };
    // The sign is turned round on the way to the geometry library: an element radius of 10 is
    // clockwise and is asked for as -10.
    const row rows[] = {
        {10.0, -8.660254037844386, -10.0, 60.0},
        {-10.0, 8.660254037844386, 10.0, -60.0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.radius);
        HorzAlignmentBuilder builder;
        segment_holder segment(createHorzSegment(builder, p, q, arc(r.radius)));
        ASSERT_NE(segment, nullptr);
        ASSERT_EQ(segment->getAlignmentObjType(), eDexAlnCurve);
        const auto* curve = static_cast<const DexCurve*>(segment.get());
        EXPECT_NEAR(curve->getCentreX(), 5.0, 1e-9);
        EXPECT_NEAR(curve->getCentreY(), r.centreY, 1e-9);
        EXPECT_NEAR(curve->getRadius(), 10.0, 1e-9);
        EXPECT_NEAR(curve->getSweep(), r.sweep, 1e-9);
        EXPECT_NEAR(curve->getLength(), length, 1e-9);

        const double az = fixedStartAz(builder.geometry, 0);
        EXPECT_NEAR(degreesApart(az, expectedAzimuth(p, q, r.asked, r.asked, length)), 0.0, 1e-9);
        // The other sense would give another azimuth.
        EXPECT_GT(degreesApart(az, expectedAzimuth(p, q, -r.asked, -r.asked, length)), 1.0);
        // And the azimuth is the arc's own tangent at its start.
        EXPECT_NEAR(degreesApart(bearing(az), curve->getStartDirection()), 0.0, 1e-9);
    }
    EXPECT_TRUE(loggedLines().empty());
}

// The sense and length of an arc follow its radius and major flag wherever
// it lies: also for an arc whose ends lie either side of the negative x axis
// seen from its centre, and for major arcs. The azimuth asked for the first
// element is then the tangent of the arc itself.
TEST_F(Import, FirstArcAzimuthIsItsTangentForEveryPlacement) {
    struct row {
        const char* what;
        coord_2d_t p, q;
        double radius;
        int major;
        double sweep; // host degrees, clockwise positive
    };
    // s and c place the ends 10 degrees above and below the negative x axis on a circle of radius
    // 10 about the origin. There the angle jumps from 180 to -180, so a plain difference of end
    // angles would give 340 instead of 20.
    const double s = 10.0 * std::sin(10.0 * pi / 180.0);
    const double c = 10.0 * std::cos(10.0 * pi / 180.0);
    // The chord and radius fix the minor sweep, and major takes the rest of the circle: 60 becomes
    // 300 and 20 becomes 340. In the last row a chord of 10 * sqrt(2) on radius 10 gives 90
    // degrees.
    const row rows[] = {
        {"minor, clockwise", {0, 0}, {10, 0}, 10.0, 0, 60.0},
        {"major, clockwise", {0, 0}, {10, 0}, 10.0, 1, 300.0},
        {"major, counter-clockwise", {0, 0}, {10, 0}, -10.0, 1, -300.0},
        {"ends across the negative x axis", {-c, s}, {-c, -s}, -10.0, 0, -20.0},
        {"ends across the negative x axis, major", {-c, s}, {-c, -s}, 10.0, 1, 340.0},
        {"far from the origin", {500000.0, 6000000.0}, {500010.0, 6000010.0}, 10.0, 0, 90.0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        HorzAlignmentBuilder builder;
        segment_holder segment(createHorzSegment(builder, r.p, r.q, arc(r.radius, r.major)));
        ASSERT_NE(segment, nullptr);
        const auto* curve = static_cast<const DexCurve*>(segment.get());
        EXPECT_NEAR(curve->getSweep(), r.sweep, 1e-6);
        const double az = fixedStartAz(builder.geometry, 0);
        EXPECT_NEAR(degreesApart(bearing(az), curve->getStartDirection()), 0.0, 1e-6);
        // A clockwise sweep needs a negative radius for the library. The length is the unsigned
        // sweep in radians times 10, so 300 degrees gives about 52.36.
        const double signedRadius = r.sweep > 0.0 ? -10.0 : 10.0;
        const double length = std::fabs(r.sweep) * pi / 180.0 * 10.0;
        EXPECT_NEAR(degreesApart(az, expectedAzimuth(r.p, r.q, signedRadius, signedRadius, length)),
                    0.0, 1e-6);
    }
}

TEST_F(Import, FirstSpiralAsksForItsAzimuthAndShape) {
    const coord_2d_t p(0, 0), q(30, 10);
    struct row {
        double r2;
        bool ccw;
        double asked;
    };
    // The rows differ only in the sign of r2, so both senses are checked against the same chord
    // and length.
    for (const row& r : {row{100.0, false, -100.0}, row{-100.0, true, 100.0}}) {
        SCOPED_TRACE(r.r2);
        HorzAlignmentBuilder builder;
        segment_holder segment(createHorzSegment(builder, p, q, spiral(0.0, 40.0, r.r2, 30.0)));
        ASSERT_NE(segment, nullptr);
        ASSERT_EQ(segment->getAlignmentObjType(), eDexAlnSpiral);

        // What setLenAndR was given: length 40 along the curve, radius 100,
        // the sense, starting straight.
        const auto* he = dynamic_cast<const bm::CAlntHeSpiral*>(builder.geometry.getHe(0));
        ASSERT_NE(he, nullptr);
        EXPECT_EQ(he->getLength(), 40.0);
        // The radius is stored without its sign and the sense separately, so the two must be
        // checked together.
        EXPECT_EQ(he->getRadius(), 100.0);
        EXPECT_EQ(he->isCounterClockwise(), r.ccw);
        EXPECT_TRUE(he->isFromInfinity());

        const double az = fixedStartAz(builder.geometry, 0);
        // The start radius is 0 because the spiral begins straight. The next check asks with the
        // opposite sign and must get a clearly different azimuth; without it, a wrong sense could
        // go unnoticed.
        EXPECT_NEAR(degreesApart(az, expectedAzimuth(p, q, 0.0, r.asked, 40.0)), 0.0, 1e-9);
        EXPECT_GT(degreesApart(az, expectedAzimuth(p, q, 0.0, -r.asked, 40.0)), 1.0);

        const auto* host = static_cast<const DexSpiral*>(segment.get());
        EXPECT_EQ(host->getRadius(), 100.0);
        EXPECT_EQ(host->getLength(), 40.0);
        EXPECT_TRUE(host->isFromInfinity());
        // The sweep of a clothoid starting straight is its length over twice its radius: 40 / 200
        // = 0.2 radians, about 11.46 degrees, positive for clockwise.
        EXPECT_NEAR(host->getSweep(), (r.ccw ? -1.0 : 1.0) * 0.2 * 180.0 / pi, 1e-9);
        EXPECT_EQ(host->getStartY(), 0.0);
        EXPECT_EQ(host->getStartX(), 0.0);
        EXPECT_NEAR(degreesApart(host->getStartDirection(), bearing(az)), 0.0, 1e-9);
    }
    EXPECT_TRUE(loggedLines().empty());
}

// The sense of a spiral is that of its r2 wherever the spiral lies and
// whatever its a2: the auxiliary arc that gives it is never read across the
// negative x axis.
TEST_F(Import, SpiralSenseFollowsR2ForEveryPlacement) {
    const coord_2d_t starts[] = {{0, 0},    {100, 0},     {0, 100},
                                 {-100, 0}, {-100, -100}, {500000.0, 6000000.0}};
    // All combinations are run, six starts by six angles by two senses. The end point keeps the
    // same offset from the start, so only the position changes between starts.
    for (const coord_2d_t& p : starts) {
        for (const double a2 : {0.0, 30.0, 120.0, 180.0, 270.0, 330.0}) {
            for (const double r2 : {250.0, -250.0}) {
                SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y) + " a2 " +
                             std::to_string(a2) + " r2 " + std::to_string(r2));
                HorzAlignmentBuilder builder;
                const coord_2d_t q(p.x + 30.0, p.y + 10.0);
                segment_holder segment(
                    createHorzSegment(builder, p, q, spiral(10.0, 60.0, r2, a2)));
                ASSERT_NE(segment, nullptr);
                const auto* host = static_cast<const DexSpiral*>(segment.get());
                EXPECT_EQ(host->getSweep() > 0.0, r2 > 0.0); // clockwise for r2 > 0
                // The length is the difference of the two distances, 60 - 10, and not l2 itself.
                EXPECT_EQ(host->getLength(), 50.0);
                EXPECT_EQ(host->getStartY(), p.y);
                EXPECT_EQ(host->getStartX(), p.x);
            }
        }
    }
    EXPECT_TRUE(loggedLines().empty());
}

// After the first element every arc and spiral starts where the element
// before it ends; a straight keeps the azimuth of its own chord.
TEST_F(Import, LaterElementsContinueFromTheElementBefore) {
    HorzAlignmentBuilder builder;
    // East along a straight, a quarter circle to the left, a spiral, then a
    // straight whose chord runs north-west.
    const super_data_t data =
        data2d({{0, 0}, {10, 0}, {20, 10}, {20, 30}, {0, 50}},
               {straight(), arc(-10.0), spiral(0.0, 20.0, 100.0, 0.0), straight()});
    buildHorzAlignment(builder, data);
    ASSERT_TRUE(builder.ok);
    ASSERT_NE(builder.part, nullptr);
    ASSERT_EQ(builder.part->getNumberOfSegments(), 4);
    ASSERT_EQ(builder.geometry.getNumberOfHe(), 4);

    bm::CMathAngle end;
    ASSERT_TRUE(builder.geometry.getHe(0)->getEndAz(end));
    // The arc's start azimuth must equal the azimuth at which the straight ends, not one worked
    // out from the arc's own chord.
    EXPECT_NEAR(degreesApart(fixedStartAz(builder.geometry, 1), end.getDeg()), 0.0, 1e-12);
    ASSERT_TRUE(builder.geometry.getHe(1)->getEndAz(end));
    // The straight heads along 0 and the quarter circle turns left, so the arc ends at 90, due
    // north. That is the direction the spiral has to take over.
    EXPECT_NEAR(degreesApart(end.getDeg(), 90.0), 0.0, 1e-9);
    EXPECT_NEAR(degreesApart(fixedStartAz(builder.geometry, 2), end.getDeg()), 0.0, 1e-12);
    // The last straight ignores the direction in which the spiral ends. Its chord goes from (20,
    // 30) to (0, 50), that is -20 and 20, which gives 135.
    EXPECT_NEAR(degreesApart(fixedStartAz(builder.geometry, 3), 135.0), 0.0, 1e-12);

    const auto* line = static_cast<const DexAlignmentSegment*>(builder.part->getSegmentAt(0));
    const auto* curve = static_cast<const DexCurve*>(builder.part->getSegmentAt(1));
    const auto* spiralSeg = static_cast<const DexSpiral*>(builder.part->getSegmentAt(2));
    EXPECT_EQ(line->getAlignmentObjType(), eDexAlnLine);
    EXPECT_EQ(curve->getAlignmentObjType(), eDexAlnCurve);
    EXPECT_EQ(spiralSeg->getAlignmentObjType(), eDexAlnSpiral);
    EXPECT_EQ(builder.part->getSegmentAt(3)->getAlignmentObjType(), eDexAlnLine);
    EXPECT_NEAR(curve->getSweep(), -90.0, 1e-9);
    // The spiral is placed at the arc's end, heading north.
    EXPECT_NEAR(spiralSeg->getStartY(), 10.0, 1e-9);
    EXPECT_NEAR(spiralSeg->getStartX(), 20.0, 1e-9);
    EXPECT_NEAR(degreesApart(spiralSeg->getStartDirection(), 0.0), 0.0, 1e-9);
    EXPECT_TRUE(loggedLines().empty());
}

TEST_F(Import, SegmentsPairElementsWithConsecutivePoints) {
    struct row {
        const char* what;
        std::size_t points;
        std::size_t elements;
        int segments;
    };
    // The number of segments is the smaller of the elements and the points less one, and 0 without
    // points. Three points take two of five elements; five points with two elements leave the last
    // two points unused.
    const row rows[] = {
        {"three points, two elements", 3, 2, 2},
        {"three points, five elements", 3, 5, 2},
        {"five points, two elements", 5, 2, 2},
        {"one point", 1, 1, 0},
        {"no point", 0, 3, 0},
        {"no element", 4, 0, 0},
    };
    for (const row& r : rows) {
        for (const bool threeD : {false, true}) {
            SCOPED_TRACE(std::string(r.what) + (threeD ? " (data_3d)" : " (data_2d)"));
            std::vector<element_ptr> elements;
            for (std::size_t i = 0; i < r.elements; ++i)
                elements.push_back(straight());
            std::vector<point_2d_t> p2;
            point_3d_list_t p3;
            for (std::size_t i = 0; i < r.points; ++i) {
                // The points lie on a curve, (0, 0), (10, 5), (20, 20), so each chord differs and
                // a segment paired with the wrong points would fail the coordinate checks.
                p2.emplace_back(10.0 * i, 5.0 * i * i);
                p3.emplace_back(10.0 * i, 5.0 * i * i, 100.0 + i);
            }
            HorzAlignmentBuilder builder;
            buildHorzAlignment(builder, threeD ? data3d(p3, elements) : data2d(p2, elements));
            // Surplus points or elements are no failure, and neither is a string that yields no
            // segment: ok stays true and the part is simply empty.
            EXPECT_TRUE(builder.ok);
            ASSERT_NE(builder.part, nullptr);
            ASSERT_EQ(builder.part->getNumberOfSegments(), r.segments);
            for (int i = 0; i < r.segments; ++i) {
                const auto* s =
                    static_cast<const DexAlignmentSegment*>(builder.part->getSegmentAt(i));
                EXPECT_EQ(s->getStartX(), 10.0 * i);
                EXPECT_EQ(s->getEndY(), 5.0 * (i + 1) * (i + 1));
            }
        }
    }
}

TEST_F(Import, BuildWithoutPointDataFails) {
    super_data_polyline_t vertices;
    vertices.vertices.resize(3);
    // The first data holds nothing and the second holds polyline vertices. Neither form supplies
    // the points that the elements need, and here, unlike with an empty point list, the build
    // fails.
    for (const super_data_t& data : {super_data_t(), super_data_t(vertices)}) {
        HorzAlignmentBuilder builder;
        buildHorzAlignment(builder, data);
        EXPECT_FALSE(builder.ok);
        EXPECT_EQ(builder.part->getNumberOfSegments(), 0);
    }
}

// Elements that give no segment: the element alone, and as the second of a
// build, which then fails (the builder keeps the part with the segment made
// before and destroys it).
TEST_F(Import, ElementsWithoutSegmentFailTheBuild) {
    // Here logged is the list of line numbers the attempt must log; an empty list means it fails
    // in silence.
    struct row {
        const char* what;
        coord_2d_t p, q;
        element_ptr element;
        std::vector<int> logged;
    };
    // A radius of 4.9 gives a diameter of 9.8, too short for a chord of 10. The square of 1e155
    // would be 1e310, beyond the range of a double, and twice 1e308 is out of range as well. Equal
    // l1 and l2 give a spiral of length 0.
    const row rows[] = {
        {"parabola", {0, 0}, {10, 0}, parabola(), {}},
        {"empty element", {0, 0}, {10, 0}, element_ptr(), {}},
        {"arc chord longer than the diameter", {0, 0}, {10, 0}, arc(4.9), {830}},
        {"arc without radius", {0, 0}, {10, 0}, arc(0.0), {830}},
        // Radii that pass the chord test and then overflow, or are no number.
        {"arc radius whose square overflows", {0, 0}, {10, 0}, arc(1e155), {830}},
        {"arc radius nan", {0, 0}, {10, 0}, arc(std::nan("")), {830}},
        {"arc radius infinite", {0, 0}, {10, 0}, arc(-HUGE_VAL), {830}},
        {"major arc whose diameter overflows", {0, 0}, {10, 0}, arc(1e308, 1), {830}},
        {"spiral angle nan", {0, 0}, {30, 10}, spiral(0.0, 40.0, 100.0, std::nan("")), {979}},
        {"spiral length infinite", {0, 0}, {30, 10}, spiral(0.0, HUGE_VAL, 100.0, 30.0), {1022}},
        {"spiral radius nan", {0, 0}, {30, 10}, spiral(0.0, 40.0, std::nan(""), 30.0), {1022}},
        {"spiral without chord", {0, 0}, {0, 0}, spiral(0.0, 40.0, 100.0, 30.0), {979}},
        {"spiral without radius", {0, 0}, {30, 10}, spiral(0.0, 40.0, 0.0, 30.0), {1022}},
        {"spiral without length", {0, 0}, {30, 10}, spiral(40.0, 40.0, 100.0, 30.0), {1022}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        {
            // The log is cleared before each half, since both compare it with the complete list
            // for one attempt.
            brv_logging::clear_log();
            HorzAlignmentBuilder builder;
            EXPECT_EQ(createHorzSegment(builder, r.p, r.q, r.element), nullptr);
            EXPECT_EQ(loggedLines(), r.logged);
        }
        {
            brv_logging::clear_log();
            HorzAlignmentBuilder builder;
            // An extra point 10 to the west gives the leading straight a proper chord, so the
            // element under test still runs from p to q but is now the second in the build.
            const coord_2d_t before(r.p.x - 10.0, r.p.y);
            buildHorzAlignment(builder,
                               data2d({{before.x, before.y}, {r.p.x, r.p.y}, {r.q.x, r.q.y}},
                                      {straight(), r.element, straight()}));
            EXPECT_FALSE(builder.ok);
            ASSERT_NE(builder.part, nullptr);
            // Only the leading straight was made. The valid straight after the failing element is
            // not attempted, because the build stops at the first failure.
            EXPECT_EQ(builder.part->getNumberOfSegments(), 1);
            EXPECT_EQ(loggedLines(), r.logged);
        }
    }
}

TEST_F(Import, TakenPartBelongsToTheCaller) {
    DexHorizontalAlignment* part = nullptr;
    {
        HorzAlignmentBuilder builder;
        buildHorzAlignment(builder, data2d({{0, 0}, {10, 0}}, {straight()}));
        ASSERT_TRUE(builder.ok);
        part = builder.takePart();
        EXPECT_EQ(builder.part, nullptr);
        // A second call gives null, so the same part cannot be handed out twice. The builder then
        // goes out of scope while the part lives on.
        EXPECT_EQ(builder.takePart(), nullptr);
    }
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getNumberOfSegments(), 1);
    // The host does not hold the part yet, so until the alignment below accepts it, it rests with
    // this test.
    EXPECT_FALSE(part->isHeldByHost());
    std::unique_ptr<DexAlignment> alignment(new DexAlignment());
    EXPECT_TRUE(alignment->setAlignmentPart(part));
}

// The allocations of a build: the part when the builder is made, then one
// host segment per element. Each failed in turn fails the build without a
// log line; what was made is freed (the sanitizer build checks for leaks).
TEST_F(Import, EachFailedAllocationOfABuildFailsIt) {
    const super_data_t data = data2d({{0, 0}, {10, 0}, {20, 10}, {20, 30}},
                                     {straight(), arc(-10.0), spiral(0.0, 20.0, 100.0, 0.0)});
    {
        const std::size_t before = brv_testing::allocation_count();
        HorzAlignmentBuilder builder;
        buildHorzAlignment(builder, data);
        ASSERT_TRUE(builder.ok);
        // Four is the part and one host segment for each of the three elements. The loop below
        // goes through the same four in this order.
        ASSERT_EQ(brv_testing::allocation_count() - before, 4u);
    }
    for (std::size_t n = 1; n <= 4; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        // Armed before the builder is made, because the builder allocates its part on construction
        // and that has to be allocation 1.
        brv_testing::fail_nth_allocation(n);
        HorzAlignmentBuilder builder;
        EXPECT_EQ(builder.part == nullptr, n == 1);
        // With n = 1 the build runs on a builder that has no part. It must cope with that and
        // report failure through ok.
        buildHorzAlignment(builder, data);
        brv_testing::reset_allocation_failures();
        EXPECT_FALSE(builder.ok);
        if (builder.part) {
            // Allocation 1 is the part and allocation n the segment that fails, so n - 2 segments
            // came before it: none for n = 2, two for n = 4.
            EXPECT_EQ(builder.part->getNumberOfSegments(), static_cast<int>(n) - 2);
        }
    }
    EXPECT_TRUE(loggedLines().empty());
}

} // namespace
