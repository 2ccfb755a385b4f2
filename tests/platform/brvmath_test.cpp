/*
 * Checks the brv_math geometry against values worked out independently: angles, plane points,
 * arcs, transition spirals, the start azimuth of an alignment element, and the alignment that
 * strings elements together. Two local helpers supply expected geometry, one by the clothoid
 * series and one by the height of an arc over its chord, and later tests feed their points into
 * the library. Directions run from x towards y, angles fall in one turn from zero, and a positive
 * signed radius means a counter-clockwise curve. Each test builds its own objects, but within a
 * test the order matters: an element needs its shape and start before its end can be asked for.
 * Several tests also pin that a refused call leaves the earlier values standing.
 */
#include <brvmath/brvmath.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace brv_math;

namespace {

const double kPi = std::acos(-1.0);
double deg(double rad) {
    return rad * 180.0 / kPi;
}

// Clothoid from an infinite radius, by its series (independent of the
// library's integration): the end point in the frame of the start tangent,
// for a counter-clockwise spiral of length L ending at radius R.
C2dPos clothoidEnd(double L, double R) {
    // The tangent's whole turn in radians: L = 40 and R = 100 give 0.2. The end point is then
    // about (39.840, 2.659).
    const double t = L / (2.0 * R);
    const double t2 = t * t;
    // Cut after the t^6 term. At t = 0.2 and L = 40 the next term is about 1.5e-10, inside the
    // 1e-9 tolerance used below; a sharper spiral would need more terms or a looser tolerance.
    const double x = L * (1.0 - t2 / 10.0 + t2 * t2 / 216.0 - t2 * t2 * t2 / 9360.0);
    const double y =
        L * (t / 3.0 - t * t2 / 42.0 + t * t2 * t2 / 1320.0 - t * t2 * t2 * t2 / 75600.0);
    return C2dPos(x, y);
}

// The mid-arc point of the arc from a to b with a signed radius (positive:
// the arc lies to the left of the chord, as the 12d format gives it), minor.
C2dPos midArc(const C2dPos& a, const C2dPos& b, double radius) {
    // Needs two distinct points and a radius of at least half the chord; otherwise the division by
    // c or the square root below gives no usable number.
    const double c = distance(a, b), r = std::fabs(radius);
    // Height of the arc over the middle of its chord. Chord 10 and radius 10 give 10 - 8.660 =
    // 1.340, so from (0,0) to (10,0) the result is (5, 1.340), or (5, -1.340) for radius -10.
    const double s = r - std::sqrt(r * r - c * c / 4.0);
    const double ux = (b.x - a.x) / c, uy = (b.y - a.y) / c; // along the chord
    const double side = radius >= 0.0 ? 1.0 : -1.0;          // left normal is (-uy, ux)
    return C2dPos((a.x + b.x) / 2.0 - side * s * uy, (a.y + b.y) / 2.0 + side * s * ux);
}

} // namespace

TEST(CMathAngle, NormalisesIntoOneTurn) {
    struct Case {
        double in_deg, out_deg;
    } cases[] = {{0.0, 0.0},    {45.0, 45.0},  {-45.0, 315.0}, {360.0, 0.0},
                 {-360.0, 0.0}, {810.0, 90.0}, {-0.0, 0.0},    {359.5, 359.5}};
    // Each input goes in by degrees and by radians, the latter with a looser tolerance for the
    // conversion. The comparison is plain, not circular, so 360 must come out near 0; a result
    // just under 360 would fail.
    for (const auto& c : cases) {
        EXPECT_NEAR(CMathAngle::fromDeg(c.in_deg).getDeg(), c.out_deg, 1e-12) << c.in_deg;
        EXPECT_NEAR(CMathAngle(c.in_deg * kPi / 180.0).getDeg(), c.out_deg, 1e-9) << c.in_deg;
    }
    CMathAngle a(0.0);
    // Adding in place has to normalise as well: -90 degrees must read back as 270.
    a += -kPi / 2.0;
    EXPECT_NEAR(a.getDeg(), 270.0, 1e-12);
    // Adding a full turn to so small a negative number rounds to exactly 2 pi, which is outside
    // the half-open range. Normalising must handle that rounding, hence the check on both bounds.
    EXPECT_GE(CMathAngle(-1e-300).getRad(), 0.0);
    EXPECT_LT(CMathAngle(-1e-300).getRad(), 2.0 * kPi);
    // The difference is second minus first, taken the short way across zero: 10 - 350 = -340
    // becomes +20.
    EXPECT_NEAR(angleDifference(CMathAngle::fromDeg(350.0), CMathAngle::fromDeg(10.0)),
                20.0 * kPi / 180.0, 1e-12);
}

TEST(C2dPos, DirectionIsFromXTowardsY) {
    EXPECT_NEAR(direction(C2dPos(0, 0), C2dPos(1, 0)).getDeg(), 0.0, 1e-12);
    EXPECT_NEAR(direction(C2dPos(0, 0), C2dPos(0, 1)).getDeg(), 90.0, 1e-12);
    EXPECT_NEAR(direction(C2dPos(0, 0), C2dPos(-1, 0)).getDeg(), 180.0, 1e-12);
    EXPECT_NEAR(direction(C2dPos(0, 0), C2dPos(0, -1)).getDeg(), 270.0, 1e-12);
    // Coincident points have no direction; the result is exactly zero, not an error or NaN.
    EXPECT_EQ(direction(C2dPos(3, 4), C2dPos(3, 4)).getRad(), 0.0);
    const C2dPos p = polarPoint(C2dPos(1, 1), CMathAngle::fromDeg(90.0), 2.0);
    EXPECT_NEAR(p.x, 1.0, 1e-12);
    EXPECT_NEAR(p.y, 3.0, 1e-12);
}

TEST(CCurveArc, CircleThroughThreePoints) {
    // Chord (0,0)-(10,0), radius 10, arc on the left of the chord: centre
    // below it, the arc turns clockwise by 60 degrees.
    CCurveArc cw;
    // The helper's sign is the reverse of getSignedRadius: +10 puts the arc left of the chord, and
    // travel from start to end along it is clockwise, so the signed radius reads back as -10.
    ASSERT_TRUE(cw.setStartEndPosOnCurve(C2dPos(0, 0), C2dPos(10, 0), midArc({0, 0}, {10, 0}, 10)));
    EXPECT_NEAR(cw.getCentre().x, 5.0, 1e-9);
    EXPECT_NEAR(cw.getCentre().y, -8.660254037844386, 1e-9);
    EXPECT_NEAR(cw.getRadius(), 10.0, 1e-9);
    EXPECT_NEAR(cw.getSignedRadius(), -10.0, 1e-9);
    // Half the chord over the radius is 0.5, the sine of 30 degrees, so the sweep is 60. The
    // tangents therefore lie 30 degrees either side of the chord direction: 30 at the start and
    // -30, normalised to 330, at the end.
    EXPECT_NEAR(deg(cw.getSweep()), -60.0, 1e-9);
    EXPECT_FALSE(cw.isCounterClockwise());
    EXPECT_NEAR(cw.getLength(), 10.471975511965976, 1e-9);
    EXPECT_NEAR(cw.getStartDirection().getDeg(), 30.0, 1e-9);
    EXPECT_NEAR(cw.getEndDirection().getDeg(), 330.0, 1e-9);

    // The mirror image turns counter-clockwise.
    CCurveArc ccw;
    ASSERT_TRUE(ccw.setStartEndPosOnCurve({0, 0}, {10, 0}, midArc({0, 0}, {10, 0}, -10)));
    EXPECT_NEAR(ccw.getCentre().y, 8.660254037844386, 1e-9);
    EXPECT_NEAR(deg(ccw.getSweep()), 60.0, 1e-9);
    EXPECT_NEAR(ccw.getStartDirection().getDeg(), 330.0, 1e-9);

    // A major arc: through the far side of the circle, 300 degrees.
    CCurveArc major;
    // The third point is the lowest on the same circle as the clockwise arc. Start, end and centre
    // are unchanged, so only this point tells the 300 degree arc from the 60 degree one.
    ASSERT_TRUE(major.setStartEndPosOnCurve({0, 0}, {10, 0}, {5, -8.660254037844386 - 10.0}));
    EXPECT_NEAR(deg(major.getSweep()), 300.0, 1e-9);
    EXPECT_NEAR(major.getLength(), 10.0 * 300.0 * kPi / 180.0, 1e-9);
}

TEST(CCurveArc, RefusesPointsThatMakeNoArc) {
    CCurveArc arc;
    ASSERT_TRUE(arc.setStartEndPosOnCurve({0, 0}, {2, 0}, {1, 1}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In turn: a middle point on the chord, one on its extension, start equal to end, middle equal
    // to end, and a NaN coordinate.
    struct Case {
        C2dPos a, b, m;
    } bad[] = {{{0, 0}, {2, 0}, {1, 0}},
               {{0, 0}, {2, 0}, {4, 0}},
               {{0, 0}, {0, 0}, {1, 1}},
               {{0, 0}, {2, 0}, {2, 0}},
               {{0, 0}, {2, 0}, {nan, 1}}};
    for (const auto& c : bad) {
        EXPECT_FALSE(arc.setStartEndPosOnCurve(c.a, c.b, c.m));
        // Nothing changed: still the half circle of radius 1.
        EXPECT_NEAR(arc.getRadius(), 1.0, 1e-12);
        EXPECT_NEAR(arc.getEndPos().x, 2.0, 1e-12);
    }
}

TEST(CCurveDataSpiral, SetLenAndR) {
    CCurveDataSpiral s;
    EXPECT_FALSE(s.isDefined());
    EXPECT_TRUE(
        s.setLenAndR(40.0, ALNT_LENGTH_ALONG_CURVE, 100.0, ALNT_RADIUS_AS_RADIUS, false, true));
    EXPECT_TRUE(s.isDefined());
    EXPECT_EQ(s.getLength(), 40.0);
    EXPECT_EQ(s.getRadius(), 100.0);
    EXPECT_FALSE(s.isCounterClockwise());
    EXPECT_TRUE(s.isFromInfinity());
    // The turn is length / (2 * radius) = 0.2, negative because the spiral is clockwise. In the
    // signed radii below, 0 stands for the infinite radius at the straight end.
    EXPECT_NEAR(s.getTurn(), -0.2, 1e-15);
    EXPECT_NEAR(s.getParameter(), std::sqrt(4000.0), 1e-12);
    EXPECT_EQ(s.getStartSignedRadius(), 0.0);
    EXPECT_EQ(s.getEndSignedRadius(), -100.0);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each row spoils one argument. A negative radius is refused because the sense of turn comes
    // from the flag, not the sign.
    struct Case {
        double len;
        int len_display;
        double radius;
        int radius_display;
    } bad[] = {{40, 2, 0.0, 1},  {0.0, 2, 100, 1}, {-5, 2, 100, 1}, {40, 2, -100, 1},
               {nan, 2, 100, 1}, {40, 2, inf, 1},  {40, 0, 100, 1}, {40, 2, 100, 0}};
    for (const auto& c : bad) {
        // The flags passed here are the opposite of those stored, so the sense check below would
        // catch a refused call that had already overwritten them.
        EXPECT_FALSE(s.setLenAndR(c.len, AlntElementLengthDisplay(c.len_display), c.radius,
                                  AlntElementRadiusDisplay(c.radius_display), true, false));
        EXPECT_EQ(s.getLength(), 40.0);
        EXPECT_EQ(s.getRadius(), 100.0);
        EXPECT_FALSE(s.isCounterClockwise());
    }

    // An exit spiral starts at the radius and ends straight; it turns the same.
    ASSERT_TRUE(
        s.setLenAndR(40.0, ALNT_LENGTH_ALONG_CURVE, 100.0, ALNT_RADIUS_AS_RADIUS, true, false));
    EXPECT_NEAR(s.getTurn(), 0.2, 1e-15);
    EXPECT_EQ(s.getStartSignedRadius(), 100.0);
    EXPECT_EQ(s.getEndSignedRadius(), 0.0);
}

TEST(CCurveSpiral, EndPointAndDirectionFollowFromTheShape) {
    const double L = 40.0, R = 100.0, t = L / (2.0 * R);
    const C2dPos e = clothoidEnd(L, R);

    CCurveSpiral entry;
    entry.setLenAndR(L, ALNT_LENGTH_ALONG_CURVE, R, ALNT_RADIUS_AS_RADIUS, true, true);
    C2dPos end;
    CMathAngle az;
    // The shape alone is not enough: the end point needs a start position and a start direction
    // too, and the call reports false until it has them.
    EXPECT_FALSE(entry.getEndPos(end)); // not placed yet
    entry.setStartPos({0, 0});
    entry.setStartDirection(CMathAngle(0.0));
    ASSERT_TRUE(entry.getEndPos(end));
    EXPECT_NEAR(end.x, e.x, 1e-9);
    EXPECT_NEAR(end.y, e.y, 1e-9);
    ASSERT_TRUE(entry.getEndDirection(az));
    EXPECT_NEAR(az.getRad(), t, 1e-12);

    // Clockwise, placed at (100, 50) heading north: mirrored and turned.
    CCurveSpiral cw;
    cw.setLenAndR(L, ALNT_LENGTH_ALONG_CURVE, R, ALNT_RADIUS_AS_RADIUS, false, true);
    cw.setStartPos({100, 50});
    cw.setStartDirection(CMathAngle::fromDeg(90.0));
    ASSERT_TRUE(cw.getEndPos(end));
    // Heading north, the distance along the tangent (e.x) goes into y, and the sideways offset
    // (e.y) goes to the right, into +x, because the turn is clockwise.
    EXPECT_NEAR(end.x, 100.0 + e.y, 1e-9);
    EXPECT_NEAR(end.y, 50.0 + e.x, 1e-9);
    ASSERT_TRUE(cw.getEndDirection(az));
    EXPECT_NEAR(az.getDeg(), 90.0 - deg(t), 1e-9);

    // An exit spiral is an entry spiral run backwards.
    CCurveSpiral exit;
    exit.setLenAndR(L, ALNT_LENGTH_ALONG_CURVE, R, ALNT_RADIUS_AS_RADIUS, true, false);
    exit.setStartPos({0, 0});
    exit.setStartDirection(CMathAngle(0.0));
    ASSERT_TRUE(exit.getEndPos(end));
    // Running the entry spiral backwards reverses its sense, so it is also mirrored to stay
    // counter-clockwise. Its chord is then resolved along and across the tangent at the tight end,
    // giving about (39.57, 5.31).
    EXPECT_NEAR(end.x, e.x * std::cos(t) + e.y * std::sin(t), 1e-9);
    EXPECT_NEAR(end.y, e.x * std::sin(t) - e.y * std::cos(t), 1e-9);
}

TEST(GetAlntElementAzimuth, StartAzimuthFromChordRadiiAndLength) {
    const double chordQ = deg(std::atan2(10.0, 30.0)); // (0,0) -> (30,10)
    const C2dPos sp = clothoidEnd(40.0, 100.0);
    // About 3.818 degrees. The chord to (30,10) is 31.6 long while this spiral's own chord is
    // 39.93, so the expected azimuths use only the chord's direction, with the deflection coming
    // from radii and length.
    const double delta = deg(std::atan2(sp.y, sp.x)); // entry spiral: chord vs tangent
    const double t = deg(0.2);
    struct Case {
        const char* what;
        C2dPos p, q;
        // Radii are positive for counter-clockwise, and 0 means infinite. For arcs the azimuth is
        // off the chord by length / (2 * radius): 10.472 / 20 is 30 degrees, and the major arc's
        // 52.36 / 20 is 150. At the tight end of a spiral the offset is t - delta, 11.459 - 3.818
        // = 7.641 degrees.
        double r1, r2, len, expect_deg;
    } cases[] = {
        {"straight diagonal", {0, 0}, {1, 1}, 0, 0, 0, 45.0},
        {"straight north", {0, 0}, {0, 1}, 0, 0, 0, 90.0},
        {"straight south-west", {0, 0}, {-1, -1}, 0, 0, 5, 225.0},
        {"arc clockwise", {0, 0}, {10, 0}, -10, -10, 10.471975511965976, 30.0},
        {"arc counter-clockwise", {0, 0}, {10, 0}, 10, 10, 10.471975511965976, 330.0},
        {"major arc clockwise", {0, 0}, {10, 0}, -10, -10, 10.0 * 300.0 * kPi / 180.0, 150.0},
        {"entry spiral clockwise", {0, 0}, {30, 10}, 0, -100, 40, chordQ + delta},
        {"entry spiral counter-clockwise", {0, 0}, {30, 10}, 0, 100, 40, chordQ - delta},
        {"spiral with both radii infinite", {0, 0}, {30, 10}, 0, 0, 40, chordQ},
        {"exit spiral counter-clockwise", {0, 0}, {30, 10}, 100, 0, 40, chordQ - (t - delta)},
    };
    for (const auto& c : cases) {
        CMathAngle az(1.0);
        ASSERT_TRUE(getAlntElementAzimuth(az, c.p, c.q, c.r1, c.r2, c.len, ALNT_SPIRAL_CLOTHOID))
            << c.what;
        EXPECT_NEAR(az.getDeg(), CMathAngle::fromDeg(c.expect_deg).getDeg(), 1e-7) << c.what;
    }
    // The values that the 12d example spirals give, rounded.
    CMathAngle az;
    getAlntElementAzimuth(az, {0, 0}, {30, 10}, 0.0, -100.0, 40.0, ALNT_SPIRAL_CLOTHOID);
    EXPECT_NEAR(az.getDeg(), 22.2533, 1e-4);
    getAlntElementAzimuth(az, {0, 0}, {30, 10}, 0.0, 100.0, 40.0, ALNT_SPIRAL_CLOTHOID);
    EXPECT_NEAR(az.getDeg(), 14.6166, 1e-4);
}

TEST(GetAlntElementAzimuth, RefusesWhatHasNoStartAzimuth) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A zero length is accepted for a straight but not for an arc. In the last row, 20 pi on
    // radius 10 is a whole turn, which would end where it began and so contradicts a chord of 10.
    struct Case {
        const char* what;
        C2dPos p, q;
        double r1, r2, len;
        int type;
    } cases[] = {
        {"same point", {5, 5}, {5, 5}, 0, 0, 0, 0},
        {"arc without length", {0, 0}, {10, 0}, 10, 10, 0.0, 0},
        {"spiral with negative length", {0, 0}, {10, 0}, 0, 10, -3, 0},
        {"unknown spiral type", {0, 0}, {10, 0}, 0, 10, 3, 1},
        {"not finite", {0, 0}, {nan, 0}, 0, 0, 0, 0},
        {"full circle", {0, 0}, {10, 0}, 10, 10, 20.0 * kPi, 0},
    };
    for (const auto& c : cases) {
        // A marker value: a refused call must leave the caller's angle untouched.
        CMathAngle az = CMathAngle::fromDeg(123.0);
        EXPECT_FALSE(
            getAlntElementAzimuth(az, c.p, c.q, c.r1, c.r2, c.len, AlntMathSpiralType(c.type)))
            << c.what;
        EXPECT_NEAR(az.getDeg(), 123.0, 1e-12) << c.what;
    }
}

// The start azimuth found from the chord is the tangent of the curve that
// produced the chord, for arcs and spirals of either sense.
TEST(GetAlntElementAzimuth, AgreesWithTheCurvesThemselves) {
    for (double radius : {10.0, -10.0, 3.0, -250.0}) {
        // This ratio is the sine of half the sweep and must stay below 1 for midArc. The value
        // 0.999 gives a sweep of about 174.9 degrees, close to the half circle.
        for (double half : {0.3, 0.9, 0.999}) { // chord / (2 |r|)
            const C2dPos a(12, -7);
            const C2dPos b(12 + 2.0 * std::fabs(radius) * half * std::cos(1.1),
                           -7 + 2.0 * std::fabs(radius) * half * std::sin(1.1));
            CCurveArc arc;
            ASSERT_TRUE(arc.setStartEndPosOnCurve(a, b, midArc(a, b, radius)));
            CMathAngle az;
            // The radius is read back from the arc because the loop's value follows midArc's
            // opposite sign.
            ASSERT_TRUE(getAlntElementAzimuth(az, a, b, arc.getSignedRadius(),
                                              arc.getSignedRadius(), arc.getLength(),
                                              ALNT_SPIRAL_CLOTHOID));
            EXPECT_NEAR(angleDifference(az, arc.getStartDirection()), 0.0, 1e-9)
                << radius << " " << half;
        }
    }
    for (bool ccw : {true, false}) {
        for (bool entry : {true, false}) {
            // With radius 150 these lengths turn by 1/30, 4/15 and 1 radian, so the sharpest case
            // goes well past the 0.2 of the other spiral tests.
            for (double L : {10.0, 80.0, 300.0}) {
                CCurveSpiral s;
                s.setLenAndR(L, ALNT_LENGTH_ALONG_CURVE, 150.0, ALNT_RADIUS_AS_RADIUS, ccw, entry);
                s.setStartPos({1000, 2000});
                s.setStartDirection(CMathAngle::fromDeg(200.0));
                C2dPos end;
                ASSERT_TRUE(s.getEndPos(end));
                CMathAngle az;
                ASSERT_TRUE(getAlntElementAzimuth(az, s.getStartPos(), end,
                                                  s.getStartSignedRadius(), s.getEndSignedRadius(),
                                                  L, ALNT_SPIRAL_CLOTHOID));
                EXPECT_NEAR(az.getDeg(), 200.0, 1e-8) << ccw << entry << L;
            }
        }
    }
}

TEST(CAlntH, KeepsStartPointAndElementsInOrder) {
    CAlntH h;
    EXPECT_EQ(h.getLastHe(), nullptr);
    EXPECT_FALSE(h.hasStartPoint());
    // Survey order: y first.
    ASSERT_TRUE(h.setStartPoint(20.0, 10.0, 0.0));
    C2dPos start;
    ASSERT_TRUE(h.getStartPoint(start));
    EXPECT_EQ(start.x, 10.0);
    EXPECT_EQ(start.y, 20.0);
    // NaN is refused, and the start point set before stays in force.
    EXPECT_FALSE(h.setStartPoint(std::nan(""), 0.0, 0.0));
    ASSERT_TRUE(h.getStartPoint(start));
    EXPECT_EQ(start.x, 10.0);

    // A straight east, an arc, a spiral continuing from the arc, a straight.
    CAlntHeSegment seg;
    seg.setStartAndFinal({10, 20}, {30, 20});
    ASSERT_TRUE(seg.setFixedStartAzInDeg(0.0));
    ASSERT_TRUE(h.addHe(seg));
    CMathAngle az;
    ASSERT_TRUE(h.getLastHe()->getEndAz(az));
    EXPECT_NEAR(az.getDeg(), 0.0, 1e-12);

    CAlntHeArc arc;
    ASSERT_TRUE(arc.setStartEndPosOnCurve({30, 20}, {40, 20}, midArc({30, 20}, {40, 20}, -10)));
    // The arc's own tangent at its start is 330 degrees, so its geometry alone would end at 30.
    // The 60 expected below shows that the end azimuth is counted from the fixed start azimuth.
    ASSERT_TRUE(arc.setFixedStartAzInDeg(az.getDeg()));
    ASSERT_TRUE(h.addHe(arc));
    ASSERT_TRUE(h.getLastHe()->getEndAz(az));
    EXPECT_NEAR(az.getDeg(), 60.0, 1e-9); // 0 + a sweep of 60 counter-clockwise

    CAlntHeSpiral spiral;
    spiral.setLenAndR(40.0, ALNT_LENGTH_ALONG_CURVE, 100.0, ALNT_RADIUS_AS_RADIUS, false, false);
    ASSERT_TRUE(spiral.setFixedStartAzInDeg(az.getDeg()));
    ASSERT_TRUE(h.addHe(spiral));
    // Placed at the end of the arc, on the caller's element too.
    C2dPos p;
    ASSERT_TRUE(spiral.getStartPoint(p));
    EXPECT_NEAR(p.x, 40.0, 1e-12);
    EXPECT_NEAR(p.y, 20.0, 1e-12);
    ASSERT_TRUE(h.getLastHe()->getEndAz(az));
    // This exit spiral turns clockwise by 40 / 200 = 0.2 radian, so the azimuth falls from 60 to
    // about 48.54 degrees.
    EXPECT_NEAR(az.getDeg(), 60.0 - deg(0.2), 1e-9);
    C2dPos spiralEnd;
    ASSERT_TRUE(h.getLastHe()->getEndPoint(spiralEnd));
    ASSERT_TRUE(h.getEndPoint(p));
    EXPECT_EQ(p.x, spiralEnd.x);

    // A straight without a fixed azimuth takes its chord's.
    CAlntHeSegment tail;
    tail.setStartAndFinal(spiralEnd, {spiralEnd.x, spiralEnd.y + 5});
    ASSERT_TRUE(h.addHe(tail));
    ASSERT_TRUE(h.getLastHe()->getStartAz(az));
    EXPECT_NEAR(az.getDeg(), 90.0, 1e-9);

    ASSERT_EQ(h.getNumberOfHe(), 4);
    EXPECT_EQ(h.getHe(0)->getElementType(), ALNT_ELEMENT_SEGMENT);
    EXPECT_EQ(h.getHe(1)->getElementType(), ALNT_ELEMENT_ARC);
    EXPECT_EQ(h.getHe(2)->getElementType(), ALNT_ELEMENT_SPIRAL);
    EXPECT_EQ(h.getHe(3)->getElementType(), ALNT_ELEMENT_SEGMENT);
    // An index past the end or below zero gives null, so callers can test the pointer.
    EXPECT_EQ(h.getHe(4), nullptr);
    EXPECT_EQ(h.getHe(-1), nullptr);
    // The arc contributes its curve length, radius 10 times pi / 3, not its chord of 10; the total
    // is about 75.47.
    EXPECT_NEAR(h.getLength(), 20.0 + 10.0 * kPi / 3.0 + 40.0 + 5.0, 1e-9);

    // The alignment holds copies: changing the caller's element changes nothing.
    seg.setFixedStartAzInDeg(45.0);
    ASSERT_TRUE(h.getHe(0)->getStartAz(az));
    EXPECT_NEAR(az.getDeg(), 0.0, 1e-12);
}

TEST(CAlntH, RefusesElementsItCannotPlace) {
    CAlntH h;
    CAlntHeSpiral spiral;
    spiral.setLenAndR(40.0, ALNT_LENGTH_ALONG_CURVE, 100.0, ALNT_RADIUS_AS_RADIUS, true, true);
    spiral.setFixedStartAzInDeg(10.0);
    EXPECT_FALSE(h.addHe(spiral)); // no start point and no element to follow

    h.setStartPoint(0.0, 0.0, 0.0);
    CAlntHeSpiral noAz;
    noAz.setLenAndR(40.0, ALNT_LENGTH_ALONG_CURVE, 100.0, ALNT_RADIUS_AS_RADIUS, true, true);
    // The start point is known now, but a spiral without a fixed azimuth has no direction to be
    // laid out in.
    EXPECT_FALSE(h.addHe(noAz));

    CAlntHeSpiral noShape; // setLenAndR refused a zero radius
    EXPECT_FALSE(
        noShape.setLenAndR(40.0, ALNT_LENGTH_ALONG_CURVE, 0.0, ALNT_RADIUS_AS_RADIUS, true, true));
    noShape.setFixedStartAzInDeg(10.0);
    EXPECT_FALSE(h.addHe(noShape));

    CAlntHeArc noArc;
    // The three points lie on one line, so the arc gets no shape, and a fixed azimuth alone does
    // not make it acceptable.
    noArc.setStartEndPosOnCurve({0, 0}, {2, 0}, {1, 0});
    noArc.setFixedStartAzInDeg(0.0);
    EXPECT_FALSE(h.addHe(noArc));
    EXPECT_FALSE(noArc.setFixedStartAzInDeg(std::numeric_limits<double>::infinity()));

    EXPECT_EQ(h.getNumberOfHe(), 0);
    EXPECT_EQ(h.getLastHe(), nullptr);

    // The first spiral starts at the start point.
    ASSERT_TRUE(h.addHe(spiral));
    C2dPos p;
    ASSERT_TRUE(h.getLastHe()->getStartPoint(p));
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.y, 0.0);
}
