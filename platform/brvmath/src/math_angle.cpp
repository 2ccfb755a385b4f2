#include "brvmath/math_angle.h"

#include <cmath>

namespace brv_math {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
} // namespace

CMathAngle CMathAngle::fromDeg(double degrees) {
    CMathAngle a;
    a.setDeg(degrees);
    return a;
}

double CMathAngle::getDeg() const {
    return m_rad * (180.0 / kPi);
}

void CMathAngle::setRad(double radians) {
    double r = std::fmod(radians, kTwoPi);
    if (r < 0.0)
        r += kTwoPi;
    // A tiny negative value lands exactly on 2 pi after the addition.
    if (r >= kTwoPi)
        r = 0.0;
    m_rad = r;
}

void CMathAngle::setDeg(double degrees) {
    // Whole turns are taken off in degrees first, so that 360 and -90 come out
    // exact rather than through a rounded pi.
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0)
        d += 360.0;
    if (d >= 360.0)
        d = 0.0;
    setRad(d * (kPi / 180.0));
}

CMathAngle& CMathAngle::operator+=(double radians) {
    setRad(m_rad + radians);
    return *this;
}

double angleDifference(const CMathAngle& from, const CMathAngle& to) {
    double d = to.getRad() - from.getRad();
    if (d > kPi)
        d -= kTwoPi;
    else if (d <= -kPi)
        d += kTwoPi;
    return d;
}

double distance(const C2dPos& a, const C2dPos& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

bool samePos(const C2dPos& a, const C2dPos& b) {
    return distance(a, b) <= kPosTolerance;
}

CMathAngle direction(const C2dPos& a, const C2dPos& b) {
    if (samePos(a, b))
        return CMathAngle();
    return CMathAngle(std::atan2(b.y - a.y, b.x - a.x));
}

C2dPos polarPoint(const C2dPos& from, const CMathAngle& az, double length) {
    return C2dPos(from.x + length * std::cos(az.getRad()), from.y + length * std::sin(az.getRad()));
}

} // namespace brv_math
