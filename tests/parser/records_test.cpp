#include "parser/records.h"

#include <gtest/gtest.h>

using namespace brv::ie;

namespace {

// An absent height and a height of 0 are different points.
TEST(Records, Point3dHeightOnlyWhenGiven) {
    const point_3d_t without(1.5, -2.0);
    const point_3d_t none(1.5, -2.0, boost::none);
    const point_3d_t zero(1.5, -2.0, 0.0);
    const point_3d_t literal_zero(1.5, -2.0, 0); // an integer 0 is a height, not "none"
    EXPECT_EQ(without.x, 1.5);
    EXPECT_EQ(without.y, -2.0);
    EXPECT_FALSE(without.z);
    EXPECT_FALSE(none.z);
    ASSERT_TRUE(zero.z);
    EXPECT_EQ(*zero.z, 0.0);
    ASSERT_TRUE(literal_zero.z);
    EXPECT_EQ(*literal_zero.z, 0.0);

    const point_2d_t p(3.0, 4.0);
    EXPECT_EQ(p.x, 3.0);
    EXPECT_EQ(p.y, 4.0);
}

} // namespace
