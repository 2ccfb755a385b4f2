// The data of a super string: its vertices in one of three forms, and for the
// first two forms what joins the vertices (arcs or alignment geometry).
#pragma once

#include "parser/geometry_data.h"
#include "parser/records.h"

#include <boost/blank.hpp>
#include <boost/optional.hpp>
#include <boost/variant/static_visitor.hpp>
#include <boost/variant/variant.hpp>

#include <cstdint>
#include <vector>

namespace brv::ie {

// The arcs of the spans: the two lists are independent of each other and of
// the point list; users pair them with the points by index.
struct super_arcs_t {
    std::vector<double> radius_data;
    std::vector<std::int16_t> major_data; // 0 minor, 1 major
    // True when either list is empty: the arcs are then taken as absent.
    bool empty() const { return radius_data.empty() || major_data.empty(); }
};

// Kind codes: 0 nothing (straight lines), 1 arcs, 2 geometry.
using super_segments_t = boost::variant<boost::blank, super_arcs_t, geometry_data_t>;

struct super_data_2d_t {
    boost::optional<double> z; // one height for all points
    std::vector<point_2d_t> points;
    super_segments_t segments;
};

struct super_data_3d_t {
    point_3d_list_t points;
    super_segments_t segments;
};

struct super_data_polyline_t {
    std::vector<polyline_vertex_t> vertices;
};

// Kind codes: 0 nothing, 1 data_2d, 2 data_3d, 3 data (polyline vertices).
using super_data_t =
    boost::variant<boost::blank, super_data_2d_t, super_data_3d_t, super_data_polyline_t>;

// Gets the alternative asked for. When the holder holds another one (or
// nothing), it is replaced by a new, empty value of the type asked for when
// `create` is true, and left alone otherwise (false). `out` is null whenever
// the result is false; an exception while replacing gives false.
bool get_or_create(super_data_t& holder, super_data_2d_t*& out, bool create);
bool get_or_create(super_data_t& holder, super_data_3d_t*& out, bool create);
bool get_or_create(super_data_t& holder, super_data_polyline_t*& out, bool create);
bool get_or_create(super_segments_t& holder, super_arcs_t*& out, bool create);
// A new geometry block has flag 1, so parabola elements are not read into it.
bool get_or_create(super_segments_t& holder, geometry_data_t*& out, bool create);

// The kind code of a super_data_t (0 to 3).
struct super_data_kind_visitor : boost::static_visitor<std::int32_t> {
    std::int32_t operator()(const boost::blank&) const { return 0; }
    std::int32_t operator()(const super_data_2d_t&) const { return 1; }
    std::int32_t operator()(const super_data_3d_t&) const { return 2; }
    std::int32_t operator()(const super_data_polyline_t&) const { return 3; }
};

// The kind code of a super_segments_t (0 to 2).
struct segments_kind_visitor : boost::static_visitor<std::int32_t> {
    std::int32_t operator()(const boost::blank&) const { return 0; }
    std::int32_t operator()(const super_arcs_t&) const { return 1; }
    std::int32_t operator()(const geometry_data_t&) const { return 2; }
};

} // namespace brv::ie
