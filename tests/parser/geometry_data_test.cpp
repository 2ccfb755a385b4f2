// Geometry data: the element classes and their creation.
#include "parser/geometry_data.h"

#include <brvutils/brv_new.h>

#include <gtest/gtest.h>

#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

using namespace brv::ie;
using element_ptr = geometry_data_t::element_ptr;

struct allocation_guard {
    ~allocation_guard() { brv_testing::reset_allocation_failures(); }
};

TEST(GeometryElements, CreateElementByToken) {
    struct row {
        std::int32_t token;
        std::int32_t kind; // -1: no element
    };
    const row rows[] = {{35, 1},  {36, 0},  {37, 2},  {73, 3},  {0, -1},
                        {-1, -1}, {34, -1}, {38, -1}, {72, -1}, {74, -1}};
    for (const row& r : rows) {
        element_ptr e = create_element(r.token);
        if (r.kind < 0) {
            EXPECT_FALSE(e) << r.token;
        } else {
            ASSERT_TRUE(e) << r.token;
            EXPECT_EQ(e->kind_id(), r.kind) << r.token;
        }
    }
}

TEST(GeometryElements, NewElementsHoldTheirInitialValues) {
    auto arc = create_arc();
    EXPECT_EQ(arc->radius, 0.0);
    EXPECT_EQ(arc->major, 0);
    auto parabola = create_parabola();
    EXPECT_EQ(parabola->chainage, 0.0);
    EXPECT_EQ(parabola->height, 0.0);
    auto spiral = create_spiral();
    EXPECT_EQ(spiral->type, 1);
    EXPECT_EQ(spiral->leading, 0);
    EXPECT_EQ(spiral->l1 + spiral->r1 + spiral->a1 + spiral->l2 + spiral->r2 + spiral->a2, 0.0);
    EXPECT_EQ(create_straight()->kind_id(), 0);
}

// Every creation path, one allocation each, and nothing when it fails.
const std::vector<std::function<element_ptr()>> k_creators = {
    [] { return element_ptr(create_straight()); },
    [] { return element_ptr(create_arc()); },
    [] { return element_ptr(create_parabola()); },
    [] { return element_ptr(create_spiral()); },
    [] { return create_element(35); },
    [] { return create_element(36); },
    [] { return create_element(37); },
    [] { return create_element(73); }};

TEST(GeometryElements, EachCreationAllocatesOnceAndGivesANewElement) {
    for (std::size_t i = 0; i < k_creators.size(); ++i) {
        const std::size_t before = brv_testing::allocation_count();
        element_ptr a = k_creators[i]();
        EXPECT_EQ(brv_testing::allocation_count() - before, 1u) << i;
        element_ptr b = k_creators[i]();
        ASSERT_TRUE(a && b) << i;
        EXPECT_NE(a.get(), b.get()) << i;
    }
}

TEST(GeometryElements, AFailedAllocationGivesAnEmptyPointerAndNoException) {
    allocation_guard guard;
    for (std::size_t i = 0; i < k_creators.size(); ++i) {
        brv_testing::fail_nth_allocation(1);
        element_ptr e;
        EXPECT_NO_THROW(e = k_creators[i]()) << i;
        EXPECT_FALSE(e) << i;
    }
}

TEST(GeometryData, EmptyTracksTheElementListNotTheFlag) {
    geometry_data_t with_flag(1);
    EXPECT_EQ(with_flag.flag, 1);
    EXPECT_TRUE(with_flag.empty());
    with_flag.elements.push_back(create_element(36));
    EXPECT_FALSE(with_flag.empty());

    geometry_data_t without_flag(0);
    EXPECT_EQ(without_flag.flag, 0);
    EXPECT_TRUE(without_flag.empty());
}

TEST(GeometryData, CopiesShareTheirElementsWhichDieWithTheLastHolder) {
    boost::weak_ptr<geometry_data_t::element_base_t> watched;
    {
        geometry_data_t original(1);
        original.elements.push_back(create_element(73));
        watched = original.elements[0];
        geometry_data_t copy = original;
        original.elements.clear();
        EXPECT_FALSE(watched.expired());
        EXPECT_EQ(copy.elements[0]->kind_id(), 3);
    }
    EXPECT_TRUE(watched.expired());
}

} // namespace
