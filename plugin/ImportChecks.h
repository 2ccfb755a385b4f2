// The numbers of a 12d object that the import would hand to the host, checked
// before any host object is made of them. The reader takes nan and inf as
// reals; the host must never see one. A plan value (a position's x or y, a
// radius, a chainage, an alignment record's value) that is not finite keeps
// the whole object out; a height that is not finite is taken as no height.
//
// Each check runs one pass without branches over the values and looks again,
// slowly, only when that pass found something.
#pragma once

#include "parser/objects12d.h"

#include <cmath>
#include <cstddef>
#include <string>

namespace brv::ie {

struct value_check_t {
    // The first plan value that is not finite ("a vertex's x"), or null.
    const char* plan = nullptr;
    double plan_value = 0.0;
    // Heights that are not finite, of how many heights the object holds, and
    // the first of them. `single` names an object's one height ("the height").
    std::size_t bad_heights = 0;
    std::size_t heights = 0;
    double height_value = 0.0;
    const char* single = nullptr;

    bool importable() const { return plan == nullptr; }
    bool clean() const { return plan == nullptr && bad_heights == 0; }
};

// "nan", "inf" or "-inf".
std::string non_finite_text(double value);

// The record for an object that is not imported, or imported without some of
// its heights; empty for a clean check.
std::string check_message(const value_check_t& check, const std::string& label);

// One check for each kind the import converts. `radii`: whether the
// vertices' radii (and a super string's radius list) are used, as they are
// for a line but not for design points.
// The points of a super string's data_3d that has no segments: what the
// super string's own check gives for it. Nearly every string of a survey
// pickup is checked so: the quick pass is inline.
value_check_t check_points_slowly(const point_3d_list_t& points);
inline value_check_t check_values(const point_3d_list_t& points) {
    bool found = false;
    for (const point_3d_t& p : points)
        found |= !std::isfinite(p.x) | !std::isfinite(p.y) | (p.z && !std::isfinite(*p.z));
    return found ? check_points_slowly(points) : value_check_t();
}
value_check_t check_values(const string_2d_t& string);
value_check_t check_values(const string_3d_t& string);
value_check_t check_values(const string_4d_t& string);
value_check_t check_values(const string_polyline_t& string, bool radii);
value_check_t check_values(const string_arc_t& string);
value_check_t check_values(const string_circle_t& string);
value_check_t check_values(const string_face_t& string);
value_check_t check_values(const string_alignment_t& string);
// `heights`: false for a super string that becomes an alignment, whose heights
// are not used.
value_check_t check_values(const string_super_t& string, bool radii, bool heights);

} // namespace brv::ie
