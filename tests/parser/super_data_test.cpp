// Super string data: get-or-create of each form, the kind codes and the
// emptiness test of the arc lists.
#include "parser/super_data.h"

#include <gtest/gtest.h>

#include <boost/variant/apply_visitor.hpp>
#include <boost/variant/get.hpp>

#include <cstdint>
#include <vector>

namespace {

using namespace brv::ie;

std::int32_t kind_of(const super_data_t& data) {
    return boost::apply_visitor(super_data_kind_visitor(), data);
}
std::int32_t kind_of(const super_segments_t& segments) {
    return boost::apply_visitor(segments_kind_visitor(), segments);
}

super_data_3d_t filled_3d() {
    super_data_3d_t d;
    d.points = {point_3d_t(1, 2, 3.0), point_3d_t(4, 5)};
    super_arcs_t arcs;
    arcs.radius_data = {10.0};
    arcs.major_data = {1};
    d.segments = arcs;
    return d;
}

TEST(SuperData, KindCodes) {
    super_data_t data;
    EXPECT_EQ(kind_of(data), 0);
    data = super_data_2d_t();
    EXPECT_EQ(kind_of(data), 1);
    data = super_data_3d_t();
    EXPECT_EQ(kind_of(data), 2);
    data = super_data_polyline_t();
    EXPECT_EQ(kind_of(data), 3);

    super_segments_t segments;
    EXPECT_EQ(kind_of(segments), 0);
    segments = super_arcs_t();
    EXPECT_EQ(kind_of(segments), 1);
    segments = geometry_data_t(1);
    EXPECT_EQ(kind_of(segments), 2);
}

TEST(SuperData, CreatingAnotherFormReplacesTheDataWhole) {
    super_data_t data = filled_3d();
    super_data_2d_t* d2 = reinterpret_cast<super_data_2d_t*>(&data);
    EXPECT_FALSE(get_or_create(data, d2, false));
    EXPECT_EQ(d2, nullptr);
    ASSERT_EQ(kind_of(data), 2); // untouched
    EXPECT_EQ(boost::get<super_data_3d_t>(data).points.size(), 2u);

    ASSERT_TRUE(get_or_create(data, d2, true));
    ASSERT_EQ(d2, boost::get<super_data_2d_t>(&data));
    EXPECT_FALSE(d2->z);
    EXPECT_TRUE(d2->points.empty());
    EXPECT_EQ(kind_of(d2->segments), 0);

    super_data_polyline_t* poly = nullptr;
    ASSERT_TRUE(get_or_create(data, poly, true));
    EXPECT_TRUE(poly->vertices.empty());
    EXPECT_EQ(kind_of(data), 3);

    super_data_3d_t* d3 = nullptr;
    ASSERT_TRUE(get_or_create(data, d3, true));
    EXPECT_TRUE(d3->points.empty());
    EXPECT_EQ(kind_of(d3->segments), 0);
}

TEST(SuperData, GettingThePresentFormLeavesItUntouched) {
    for (bool create : {false, true}) {
        super_data_2d_t filled;
        filled.z = 5.0;
        filled.points = {point_2d_t(1, 2), point_2d_t(3, 4), point_2d_t(5, 6)};
        super_arcs_t arcs;
        arcs.radius_data = {1.0, 2.0};
        arcs.major_data = {0, 1};
        filled.segments = arcs;
        super_data_t data = filled;

        super_data_2d_t* d2 = nullptr;
        ASSERT_TRUE(get_or_create(data, d2, create)) << create;
        ASSERT_EQ(d2, boost::get<super_data_2d_t>(&data));
        EXPECT_EQ(d2->z.value_or(0.0), 5.0);
        EXPECT_EQ(d2->points.size(), 3u);
        EXPECT_EQ(boost::get<super_arcs_t>(d2->segments).radius_data.size(), 2u);
    }
}

TEST(SuperData, BlankDataGivesNothingWithoutCreate) {
    super_data_t data;
    super_data_3d_t* d3 = nullptr;
    super_data_polyline_t* poly = nullptr;
    EXPECT_FALSE(get_or_create(data, d3, false));
    EXPECT_FALSE(get_or_create(data, poly, false));
    EXPECT_EQ(kind_of(data), 0);
}

TEST(SuperSegments, ArcsAndGeometryReplaceEachOther) {
    super_segments_t segments = geometry_data_t(1);
    boost::get<geometry_data_t>(segments).elements.push_back(create_element(36));

    geometry_data_t* geometry = nullptr;
    ASSERT_TRUE(get_or_create(segments, geometry, false));
    EXPECT_EQ(geometry->elements.size(), 1u);

    super_arcs_t* arcs = nullptr;
    EXPECT_FALSE(get_or_create(segments, arcs, false));
    EXPECT_EQ(kind_of(segments), 2);
    ASSERT_TRUE(get_or_create(segments, arcs, true));
    EXPECT_TRUE(arcs->radius_data.empty());
    EXPECT_TRUE(arcs->major_data.empty());
    arcs->radius_data.push_back(3.0);

    ASSERT_TRUE(get_or_create(segments, geometry, true));
    EXPECT_EQ(geometry->flag, 1); // parabolas are not read into it
    EXPECT_TRUE(geometry->empty());
    EXPECT_EQ(kind_of(segments), 2);
}

TEST(SuperSegments, BlankSegmentsCreateAnEmptyGeometryWithFlagOne) {
    super_segments_t segments;
    geometry_data_t* geometry = nullptr;
    EXPECT_FALSE(get_or_create(segments, geometry, false));
    EXPECT_EQ(geometry, nullptr);
    ASSERT_TRUE(get_or_create(segments, geometry, true));
    EXPECT_EQ(geometry->flag, 1);
    EXPECT_TRUE(geometry->empty());
}

TEST(SuperArcs, EmptyWhenEitherListIsEmpty) {
    struct row {
        std::vector<double> radius;
        std::vector<std::int16_t> major;
        bool empty;
    };
    const std::vector<row> rows = {{{}, {}, true},
                                   {{10.0}, {}, true},
                                   {{}, {1}, true},
                                   {{10.0}, {1}, false},
                                   {{10.0, 20.0, 30.0}, {0}, false},
                                   {{5.0}, {0, 1, 1}, false}};
    for (const row& r : rows) {
        super_arcs_t arcs;
        arcs.radius_data = r.radius;
        arcs.major_data = r.major;
        EXPECT_EQ(arcs.empty(), r.empty) << r.radius.size() << "/" << r.major.size();
    }
}

} // namespace
