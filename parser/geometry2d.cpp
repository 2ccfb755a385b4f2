/*
 * Turns a chord, a signed radius and a major flag into the arc's mid-arc point and, when asked
 * for, its centre. arc_from_chord moves the chord's midpoint to the origin, turns the chord onto
 * the x axis, finds both points on the y axis there and undoes the two moves. The small helpers
 * carry out these steps and share one tolerance; no state is kept between calls.
 */
#include "parser/geometry2d.h"
#include "parser/context.h"
#include "parser/log_codes.h"

#include <brvutils/brv_logging.h>

#include <cmath>

namespace brv::ie {

namespace {
constexpr double k_tolerance = 1e-5;
} // namespace

coord_2d_t::coord_2d_t(double x_, double y_)
    : x(is_zero(x_) ? 0.0 : x_), y(is_zero(y_) ? 0.0 : y_) {}

bool is_zero(double v) {
    return absolute(v) <= k_tolerance;
}

// Zero counts as positive, so the result is never 0 and absolute can multiply by it.
double sign_of(double v) {
    return 0.0 > v ? -1.0 : 1.0;
}

double absolute(double v) {
    return sign_of(v) * v;
}

double distance(const coord_2d_t& a, const coord_2d_t& b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double d = std::sqrt(dy * dy + dx * dx);
    return is_zero(d) ? 0.0 : d;
}

double segment_length(const segment_2d_t& s) {
    return distance(s.start, s.end);
}

double direction_angle(const coord_2d_t& a, const coord_2d_t& b) {
    double dx = b.x - a.x;
    double dy = b.y - a.y;
    const bool zx = is_zero(dx);
    const bool zy = is_zero(dy);
    // Snapping before atan2 gives exact axis directions: dx = -5 with dy = -1e-6 yields pi, where
    // the raw values would yield almost -pi.
    if (zx)
        dx = 0.0;
    if (zy)
        dy = 0.0;
    if (zx && zy)
        return 0.0;
    return std::atan2(dy, dx);
}

double segment_angle(const segment_2d_t& s) {
    return direction_angle(s.start, s.end);
}

double direction_and_length(const coord_2d_t& a, const coord_2d_t& b, double* length) {
    if (length)
        *length = distance(a, b);
    return direction_angle(a, b);
}

coord_2d_t midpoint(const segment_2d_t& s) {
    return coord_2d_t((s.end.x + s.start.x) * 0.5, (s.end.y + s.start.y) * 0.5);
}

coord_2d_t translate_point(const coord_2d_t& p, double dx, double dy) {
    return coord_2d_t(dx + p.x, p.y + dy);
}

segment_2d_t translate_segment(const segment_2d_t& s, double dx, double dy) {
    return segment_2d_t(translate_point(s.start, dx, dy), translate_point(s.end, dx, dy));
}

coord_2d_t rotate_point(const coord_2d_t& p, double a) {
    if (is_zero(a))
        a = 0.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    return coord_2d_t(s * p.y + p.x * c, p.y * c - p.x * s);
}

segment_2d_t rotate_segment(const segment_2d_t& s, double a) {
    return segment_2d_t(rotate_point(s.start, a), rotate_point(s.end, a));
}

double deg_to_rad(double d) {
    return radians_per_degree() * d;
}

double rad_to_deg(double r) {
    return degrees_per_radian() * r;
}

bool arc_from_chord(const segment_2d_t& chord, double radius, bool major, coord_2d_t& mid_arc,
                    coord_2d_t* centre) {
    const double c = segment_length(chord);
    const double r = absolute(radius);
    // With c no longer than the diameter, the square root below never gets a negative argument.
    if (is_zero(c) || is_zero(r) || c > 2.0 * r)
        return false;
    const coord_2d_t m = midpoint(chord);
    const double h = std::sqrt(r * r - (c * c) * 0.25);
    const double s = r - h;
    const double theta = segment_angle(chord);

    // The chord moved to the origin and turned onto the x axis must have its
    // midpoint at the origin; anything else means the rotation is off.
    const segment_2d_t u = rotate_segment(translate_segment(chord, -m.x, -m.y), theta);
    const coord_2d_t v = midpoint(u);
    if (!is_zero(v.x) || !is_zero(v.y))
        brv_logging::brv_err_log(log_code::common::source, log_code::common::chord_off_axis, "");

    // A chord of 8 with radius 5 gives h = 3 and s = 2: the mid-arc point lies 2 from the chord on
    // the minor arc, 8 on the major one.
    const double offset = major ? 2.0 * r - s : s;
    const coord_2d_t p(v.x, sign_of(radius) * offset);
    mid_arc = translate_point(rotate_point(p, -theta), m.x, m.y);
    if (centre) {
        // The centre lies across the chord from a minor arc and on the same side as a major one.
        // With radius +5 and h = 3, q is -3 or +3, so the mid-arc point at 2 or 8 is 5 away either
        // way.
        const bool below = major ? radius < 0.0 : radius >= 0.0;
        const double q = below ? 0.0 - h : 0.0 + h;
        *centre = translate_point(rotate_point(coord_2d_t(0.0, q), -theta), m.x, m.y);
    }
    return true;
}

} // namespace brv::ie
