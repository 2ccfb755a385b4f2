// Plane geometry of the format's arcs: chords, signed radii and major flags
// turned into mid-arc points and centres for the host. Coordinates within
// 1e-5 of zero snap to zero.
#pragma once

namespace brv::ie {

struct coord_2d_t {
    double x = 0.0;
    double y = 0.0;
    coord_2d_t() = default;
    // Stores 0.0 for a value that counts as zero (|v| <= 1e-5).
    coord_2d_t(double x_, double y_);
};

struct segment_2d_t {
    coord_2d_t start;
    coord_2d_t end;
    segment_2d_t() = default;
    segment_2d_t(const coord_2d_t& a, const coord_2d_t& b) : start(a), end(b) {}
};

bool is_zero(double v);
double sign_of(double v);
double absolute(double v);
double distance(const coord_2d_t& a, const coord_2d_t& b);
double segment_length(const segment_2d_t& s);
// Radians from +x towards +y, in (-pi, pi]; 0.0 when both components count
// as zero.
double direction_angle(const coord_2d_t& a, const coord_2d_t& b);
double segment_angle(const segment_2d_t& s);
double direction_and_length(const coord_2d_t& a, const coord_2d_t& b, double* length = nullptr);
coord_2d_t midpoint(const segment_2d_t& s);
coord_2d_t translate_point(const coord_2d_t& p, double dx, double dy);
segment_2d_t translate_segment(const segment_2d_t& s, double dx, double dy);
// Rotation about the origin, clockwise for a positive angle.
coord_2d_t rotate_point(const coord_2d_t& p, double a);
segment_2d_t rotate_segment(const segment_2d_t& s, double a);
double deg_to_rad(double d);
double rad_to_deg(double r);
// The arc runs from chord.start to chord.end; a positive radius puts the
// mid-arc point on the left of the chord. False, writing nothing, for a
// chord or radius that counts as zero or a chord longer than the diameter.
bool arc_from_chord(const segment_2d_t& chord, double radius, bool major, coord_2d_t& mid_arc,
                    coord_2d_t* centre = nullptr);

} // namespace brv::ie
