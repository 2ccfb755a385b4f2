/*
 * Checks the planar helpers against values worked by hand, from the snapping of coordinates up to
 * the arc drawn over a chord. Points go through near, which allows 1e-12, while results that must
 * be exact are compared for equality. Each coord_2d_t snaps small values to zero as it is built,
 * so tiny inputs reach the functions as zeros. The arc tests also check the outputs of a refused
 * call and the log after good ones.
 */
#include "parser/geometry2d.h"

#include <brvutils/brv_logging.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace brv::ie;

namespace {
const double pi = 2.0 * std::asin(1.0);
const double r3 = std::sqrt(3.0);

::testing::AssertionResult near(const coord_2d_t& p, double x, double y) {
    // A NaN coordinate makes both comparisons false, so it fails here and cannot slip through as a
    // match.
    if (std::fabs(p.x - x) < 1e-12 && std::fabs(p.y - y) < 1e-12)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << p.x << ", " << p.y << ") != (" << x << ", " << y << ")";
}
} // namespace

TEST(Coord2d, SnapsValuesWithinTheTolerance) {
    coord_2d_t a(-0.0, 0.00001);
    EXPECT_EQ(a.x, 0.0);
    // -0.0 equals 0.0, so the comparison above cannot see a sign left on the zero.
    EXPECT_FALSE(std::signbit(a.x));
    EXPECT_EQ(a.y, 0.0);
    coord_2d_t b(0.0000101, 1);
    EXPECT_EQ(b.x, 0.0000101);
    EXPECT_EQ(b.y, 1.0);
}

TEST(Scalars, ZeroSignAndAbsolute) {
    EXPECT_TRUE(is_zero(0.00001));
    EXPECT_FALSE(is_zero(0.0000101));
    EXPECT_FALSE(is_zero(std::nan("")));
    EXPECT_EQ(sign_of(0.0), 1.0);
    EXPECT_EQ(sign_of(-0.0), 1.0);
    // Zeros of either sign and NaN all count as positive; -1 is for values below zero.
    EXPECT_EQ(sign_of(std::nan("")), 1.0);
    EXPECT_EQ(sign_of(-3.0), -1.0);
    EXPECT_EQ(absolute(-2.5), 2.5);
    EXPECT_NEAR(deg_to_rad(180.0), pi, 1e-15);
    EXPECT_NEAR(rad_to_deg(pi / 2), 90.0, 1e-12);
    EXPECT_EQ(deg_to_rad(1.0), 0.017453292519943295);
    EXPECT_EQ(rad_to_deg(1.0), 57.29577951308232);
}

TEST(Distances, LengthsDirectionsMidpoints) {
    const coord_2d_t o(0, 0);
    EXPECT_EQ(distance(o, coord_2d_t(3, 4)), 5.0);
    EXPECT_EQ(distance(o, coord_2d_t(0.000001, 0)), 0.0);
    // The last two rows rest on snapping: (0.000001, 0.000001) becomes the origin itself, which
    // has direction 0, and (1, 0.000001) lies exactly on the x axis.
    struct {
        coord_2d_t to;
        double angle;
    } directions[] = {
        {coord_2d_t(1, 0), 0.0},
        {coord_2d_t(0, 1), pi / 2},
        {coord_2d_t(-1, 0), pi},
        {coord_2d_t(0, -1), -pi / 2},
        {coord_2d_t(0.000001, 0.000001), 0.0},
        {coord_2d_t(1, 0.000001), 0.0},
    };
    for (const auto& d : directions)
        EXPECT_DOUBLE_EQ(direction_angle(o, d.to), d.angle) << d.to.x << "," << d.to.y;
    double length = -1;
    EXPECT_DOUBLE_EQ(direction_and_length(o, coord_2d_t(0, 2), &length), pi / 2);
    EXPECT_EQ(length, 2.0);
    EXPECT_TRUE(near(midpoint(segment_2d_t(o, coord_2d_t(0.00001, 1))), 0.0, 0.5));
}

TEST(Transforms, RotationIsClockwiseAboutTheOrigin) {
    EXPECT_TRUE(near(rotate_point(coord_2d_t(1, 0), pi / 2), 0.0, -1.0));
    EXPECT_TRUE(near(rotate_point(coord_2d_t(0, 1), pi / 2), 1.0, 0.0));
    // An angle within the tolerance turns nothing. A real turn would add 3 * 0.000001 to x, far
    // more than near allows.
    EXPECT_TRUE(near(rotate_point(coord_2d_t(2, 3), 0.000001), 2.0, 3.0));
    EXPECT_TRUE(near(translate_point(coord_2d_t(1, 1), 2, -1), 3.0, 0.0));
    segment_2d_t s = translate_segment(segment_2d_t(coord_2d_t(0, 0), coord_2d_t(1, 0)), 1, 1);
    EXPECT_TRUE(near(s.start, 1, 1));
    EXPECT_TRUE(near(s.end, 2, 1));
    // The turn is about the origin and not the segment's own start, so (1, 1) goes to (-1, -1).
    s = rotate_segment(s, pi);
    EXPECT_TRUE(near(s.start, -1, -1));
    EXPECT_TRUE(near(s.end, -2, -1));
}

TEST(ArcFromChord, WorkedValues) {
    const segment_2d_t flat(coord_2d_t(0, 0), coord_2d_t(2, 0));
    const segment_2d_t up(coord_2d_t(0, 0), coord_2d_t(0, 2));
    struct {
        segment_2d_t chord;
        double radius;
        bool major;
        // A positive radius bulges to the left of the chord's direction. For chord 2 and radius 2
        // the centre lies sqrt(4 - 1) = r3 off the chord, so the minor arc rises 2 - r3 and the
        // major 2 + r3.
        double mx, my, cx, cy;
    } cases[] = {
        {flat, 1, false, 1, 1, 1, 0},           {flat, -1, false, 1, -1, 1, 0},
        {flat, 2, false, 1, 2 - r3, 1, -r3},    {flat, 2, true, 1, 2 + r3, 1, r3},
        {flat, -2, true, 1, -(2 + r3), 1, -r3}, {flat, -2, false, 1, -(2 - r3), 1, r3},
        {up, 2, false, -(2 - r3), 1, r3, 1},
    };
    brv_logging::clear_log();
    for (const auto& c : cases) {
        coord_2d_t mid, centre;
        ASSERT_TRUE(arc_from_chord(c.chord, c.radius, c.major, mid, &centre)) << c.radius;
        EXPECT_TRUE(near(mid, c.mx, c.my)) << c.radius << (c.major ? " major" : " minor");
        EXPECT_TRUE(near(centre, c.cx, c.cy)) << c.radius << (c.major ? " major" : " minor");
    }
    EXPECT_TRUE(brv_logging::log_records().empty());
}

TEST(ArcFromChord, RefusesImpossibleArcsAndWritesNothing) {
    const segment_2d_t flat(coord_2d_t(0, 0), coord_2d_t(2, 0));
    // The end snaps onto the start, leaving a chord without length or direction.
    const segment_2d_t tiny(coord_2d_t(0, 0), coord_2d_t(0.000001, 0));
    struct {
        segment_2d_t chord;
        double radius;
    } cases[] = {{flat, 0.99}, {flat, 0.000001}, {tiny, 1.0}, {flat, -0.99}};
    for (const auto& c : cases) {
        coord_2d_t mid(7, 7), centre(8, 8);
        EXPECT_FALSE(arc_from_chord(c.chord, c.radius, false, mid, &centre)) << c.radius;
        EXPECT_TRUE(near(mid, 7, 7));
        EXPECT_TRUE(near(centre, 8, 8));
    }
}

TEST(ArcFromChord, WithoutACentreTargetWritesOnlyTheMidArcPoint) {
    coord_2d_t mid;
    ASSERT_TRUE(arc_from_chord(segment_2d_t(coord_2d_t(0, 0), coord_2d_t(2, 0)), 1, false, mid));
    EXPECT_TRUE(near(mid, 1, 1));
    // Exactly the diameter is a half circle, not a refusal.
    ASSERT_TRUE(arc_from_chord(segment_2d_t(coord_2d_t(0, 0), coord_2d_t(4, 0)), 2, true, mid));
    EXPECT_TRUE(near(mid, 2, 2));
}
