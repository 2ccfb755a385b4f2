// Point lists as short texts, so that a failed comparison shows the points:
// "x y z|x y z", a number as %g, an unset height as "-".
#pragma once

#include "parser/records.h"

#include <boost/optional.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace twelved_test {

// The list the readers fill with records of a kind: 3d points have a list
// with room for one inside, every other record a vector.
template <class Record> struct record_list { using type = std::vector<Record>; };
template <> struct record_list<brv::ie::point_3d_t> { using type = brv::ie::point_3d_list_t; };
template <class Record> using record_list_t = typename record_list<Record>::type;

inline std::string num(double d) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", d);
    return buffer;
}

inline std::string height(const boost::optional<double>& z) {
    return z ? num(*z) : "-";
}

inline std::string render(const brv::ie::point_3d_list_t& list) {
    std::string out;
    for (const auto& p : list)
        out += (out.empty() ? "" : "|") + num(p.x) + " " + num(p.y) + " " + height(p.z);
    return out;
}

} // namespace twelved_test
