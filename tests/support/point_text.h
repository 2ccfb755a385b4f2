// Point lists as short texts, so that a failed comparison shows the points:
// "x y z|x y z", a number as %g, an unset height as "-".
#pragma once

#include "parser/records.h"

#include <boost/optional.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace twelved_test {

inline std::string num(double d) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", d);
    return buffer;
}

inline std::string height(const boost::optional<double>& z) {
    return z ? num(*z) : "-";
}

inline std::string render(const std::vector<brv::ie::point_3d_t>& list) {
    std::string out;
    for (const auto& p : list)
        out += (out.empty() ? "" : "|") + num(p.x) + " " + num(p.y) + " " + height(p.z);
    return out;
}

} // namespace twelved_test
