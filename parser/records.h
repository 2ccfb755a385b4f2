// The small records held in the lists and optional fields of the object
// model. Plain structs, held by value; x and y stay in the text's order.
#pragma once

#include <boost/container/small_vector.hpp>
#include <boost/optional.hpp>

#include <cstdint>
#include <string>

namespace brv::ie {

struct point_2d_t {
    double x = 0.0;
    double y = 0.0;
    point_2d_t() = default;
    point_2d_t(double x_, double y_) : x(x_), y(y_) {}
};

struct point_3d_t {
    double x = 0.0;
    double y = 0.0;
    boost::optional<double> z;
    point_3d_t() = default;
    point_3d_t(double x_, double y_, boost::optional<double> z_ = boost::none)
        : x(x_), y(y_), z(z_) {}
};

// A list of points with room for one inside: most survey strings hold one
// point, which then costs no allocation of its own.
using point_3d_list_t = boost::container::small_vector<point_3d_t, 1>;

struct point_4d_t {
    double x = 0.0;
    double y = 0.0;
    boost::optional<double> z;
    std::string text;
};

struct polyline_vertex_t {
    double x = 0.0;
    double y = 0.0;
    boost::optional<double> z;
    double radius = 0.0;
    std::int16_t major = 0; // 0 minor arc, 1 major arc
};

struct hip_t {
    double x = 0.0;
    double y = 0.0;
    double radius = 0.0;
    boost::optional<double> spil1;
    boost::optional<double> spil2;
};

struct vip_t {
    double chainage = 0.0;
    double height = 0.0;
    double value = 0.0;
    std::int32_t type = 0; // 0 parabola, 1 circle
};

struct interface_point_t {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    std::int32_t flag = 0;
};

struct text_size_t {
    double size = 0.0;
    std::int32_t unit = 0; // 0 worldsize, 1 papersize, 2 screensize
};

struct tin_point_t {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct tin_triangle_t {
    std::uint32_t p1 = 0; // point numbers counted from 1
    std::uint32_t p2 = 0;
    std::uint32_t p3 = 0;
};

} // namespace brv::ie
