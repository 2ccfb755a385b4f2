// brvmath: angles and plane positions, and the conventions every part of the
// library keeps.
//
// Conventions
// - The plane frame is right-handed: a C2dPos is (x, y) with x to the right
//   (east) and y up (north). Callers holding survey coordinates in the order
//   (y, x) swap them when they build a C2dPos.
// - An azimuth (direction) is measured from the +x axis towards the +y axis,
//   that is counter-clockwise, the same as atan2(dy, dx): east 0, north 90
//   degrees, west 180, south 270.
// - A CMathAngle holds radians, normalised into [0, 2 pi); getDeg() is
//   therefore in [0, 360). A direction of -45 degrees reads back as 315.
// - Turns and sweeps are signed radians, positive counter-clockwise (a left
//   turn when walking along the curve).
// - A signed radius is positive for a curve that turns counter-clockwise,
//   negative for one that turns clockwise; 0 stands for an infinite radius
//   (a straight, or the straight end of a spiral).
// - Lengths are in the units of the coordinates.
#pragma once

namespace brv_math {

// Two positions closer than this count as the same point.
constexpr double kPosTolerance = 1e-9;

class CMathAngle {
public:
    CMathAngle() = default;
    // From radians; any finite value, normalised into [0, 2 pi).
    explicit CMathAngle(double radians) { setRad(radians); }
    static CMathAngle fromDeg(double degrees);

    double getRad() const { return m_rad; }
    double getDeg() const;
    void setRad(double radians);
    void setDeg(double degrees);

    // Turns the angle by a signed number of radians.
    CMathAngle& operator+=(double radians);

private:
    double m_rad = 0.0;
};

// The smallest signed difference to - from, in (-pi, pi].
double angleDifference(const CMathAngle& from, const CMathAngle& to);

class C2dPos {
public:
    C2dPos() = default;
    C2dPos(double x_, double y_) : x(x_), y(y_) {}

    double x = 0.0;
    double y = 0.0;
};

double distance(const C2dPos& a, const C2dPos& b);
// Within kPosTolerance of each other.
bool samePos(const C2dPos& a, const C2dPos& b);
// The direction from a to b; 0 when the points are the same.
CMathAngle direction(const C2dPos& a, const C2dPos& b);
// The point at `length` from `from` in direction `az`.
C2dPos polarPoint(const C2dPos& from, const CMathAngle& az, double length);

} // namespace brv_math
