/*
 * Computes the plane geometry of straights, circular arcs and spirals whose curvature changes
 * evenly along their length. Setters check their input and store the shape; getters derive
 * lengths, directions and end points from it. Counter-clockwise turning is positive and angles are
 * in radians. A spiral's end point needs its shape, start position and start azimuth first:
 * localCurveEnd integrates from the origin along the x axis, and getEndPos rotates and shifts the
 * result into place.
 */
#include "brvmath/curves.h"

#include <algorithm>
#include <cmath>

namespace brv_math {

namespace {

constexpr double kPi = 3.14159265358979323846;

bool finite(const C2dPos& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Twice the signed area of the triangle a, b, c: positive when a -> b -> c
// runs counter-clockwise.
double cross(const C2dPos& a, const C2dPos& b, const C2dPos& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The angle from `from` to `to` going counter-clockwise, in (0, 2 pi].
double ccwAngle(double from, double to) {
    // fmod keeps the sign of its first argument, hence the added turn: from 3 pi/2 to 0 gives -3
    // pi/2, then pi/2. Equal angles give a full turn, not 0.
    double d = std::fmod(to - from, 2.0 * kPi);
    if (d <= 0.0)
        d += 2.0 * kPi;
    return d;
}

} // namespace

bool CCurveSegment::setStartAndFinal(const C2dPos& start, const C2dPos& final) {
    if (!finite(start) || !finite(final))
        return false;
    m_start = start;
    m_final = final;
    // Finite points that coincide are stored as well and mark the segment defined, so a false
    // answer does not mean that the old points remain.
    m_defined = true;
    return !samePos(start, final);
}

double CCurveSegment::getLength() const {
    return distance(m_start, m_final);
}

CMathAngle CCurveSegment::getAzimuth() const {
    return direction(m_start, m_final);
}

bool CCurveArc::setStartEndPosOnCurve(const C2dPos& start, const C2dPos& end,
                                      const C2dPos& onCurve) {
    if (!finite(start) || !finite(end) || !finite(onCurve))
        return false;
    if (samePos(start, end) || samePos(start, onCurve) || samePos(onCurve, end))
        return false;
    const double c = cross(start, onCurve, end);
    // The cross product is an area, so it is compared with the longest chord squared: at 1000 the
    // limit is 1e-6.
    const double scale =
        std::max({distance(start, end), distance(start, onCurve), distance(onCurve, end)});
    // Collinear within rounding: no circle, or one too large to mean anything.
    if (std::fabs(c) <= 1e-12 * scale * scale)
        return false;

    // Circumcentre, relative to the start point.
    const double bx = onCurve.x - start.x, by = onCurve.y - start.y;
    const double cx = end.x - start.x, cy = end.y - start.y;
    // d is 2c, so the collinear test above also prevents a division by zero. For (0, 0), (1, 1),
    // (2, 0), d is -4, the centre (1, 0) and the sweep -pi.
    const double d = 2.0 * (bx * cy - by * cx);
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const C2dPos centre(start.x + (cy * b2 - by * c2) / d, start.y + (bx * c2 - cx * b2) / d);

    const double aStart = std::atan2(start.y - centre.y, start.x - centre.x);
    const double aEnd = std::atan2(end.y - centre.y, end.x - centre.x);
    // start -> onCurve -> end counter-clockwise means the arc runs that way.
    const double sweep = c > 0.0 ? ccwAngle(aStart, aEnd) : -ccwAngle(aEnd, aStart);

    // Nothing is assigned before the last check, so refused input leaves an earlier arc intact.
    m_start = start;
    m_end = end;
    m_centre = centre;
    m_radius = distance(centre, start);
    m_sweep = sweep;
    m_defined = true;
    return true;
}

double CCurveArc::getLength() const {
    return std::fabs(m_sweep) * m_radius;
}

CMathAngle CCurveArc::getStartDirection() const {
    CMathAngle az = direction(m_centre, m_start);
    // The tangent is square to the radius, a quarter turn towards the direction of travel.
    az += isCounterClockwise() ? kPi / 2.0 : -kPi / 2.0;
    return az;
}

CMathAngle CCurveArc::getEndDirection() const {
    CMathAngle az = getStartDirection();
    az += m_sweep;
    return az;
}

bool CCurveDataSpiral::setLenAndR(double length, AlntElementLengthDisplay lengthDisplay,
                                  double radius, AlntElementRadiusDisplay radiusDisplay,
                                  bool counterClockwise, bool fromInfinity) {
    if (lengthDisplay != ALNT_LENGTH_ALONG_CURVE || radiusDisplay != ALNT_RADIUS_AS_RADIUS)
        return false;
    if (!std::isfinite(length) || !std::isfinite(radius) || !(length > 0.0) || !(radius > 0.0))
        return false;
    m_length = length;
    m_radius = radius;
    m_ccw = counterClockwise;
    m_fromInfinity = fromInfinity;
    m_defined = true;
    return true;
}

double CCurveDataSpiral::getParameter() const {
    return std::sqrt(m_radius * m_length);
}

double CCurveDataSpiral::getTurn() const {
    if (!m_defined)
        return 0.0;
    // Curvature runs evenly between 0 and 1/R, averaging 1/(2R): length 100 and radius 400 turn
    // 0.125 rad.
    const double t = m_length / (2.0 * m_radius);
    return m_ccw ? t : -t;
}

double CCurveDataSpiral::getStartSignedRadius() const {
    // 0 stands for the straight end, whose radius is infinite; getEndPos turns it into zero
    // curvature.
    if (!m_defined || m_fromInfinity)
        return 0.0;
    return m_ccw ? m_radius : -m_radius;
}

double CCurveDataSpiral::getEndSignedRadius() const {
    if (!m_defined || !m_fromInfinity)
        return 0.0;
    return m_ccw ? m_radius : -m_radius;
}

void CCurveSpiral::setStartPos(const C2dPos& start) {
    m_start = start;
    m_hasStartPos = true;
}

void CCurveSpiral::setStartDirection(const CMathAngle& az) {
    m_startAz = az;
    m_hasStartAz = true;
}

bool CCurveSpiral::getEndPos(C2dPos& end) const {
    if (!isDefined() || !m_hasStartPos || !m_hasStartAz)
        return false;
    const double k1 = getStartSignedRadius() == 0.0 ? 0.0 : 1.0 / getStartSignedRadius();
    const double k2 = getEndSignedRadius() == 0.0 ? 0.0 : 1.0 / getEndSignedRadius();
    const C2dPos local = localCurveEnd(getLength(), k1, k2);
    const double c = std::cos(m_startAz.getRad()), s = std::sin(m_startAz.getRad());
    end = C2dPos(m_start.x + local.x * c - local.y * s, m_start.y + local.x * s + local.y * c);
    return true;
}

bool CCurveSpiral::getEndDirection(CMathAngle& az) const {
    if (!isDefined() || !m_hasStartAz)
        return false;
    az = m_startAz;
    az += getTurn();
    return true;
}

C2dPos localCurveEnd(double length, double k1, double k2) {
    if (!(length > 0.0))
        return C2dPos();
    if (k1 == k2) {
        const double turn = k1 * length;
        // Dividing by k1 would give 0/0 on a straight, so a tiny turn uses the leading series
        // terms.
        if (std::fabs(turn) < 1e-9)
            return C2dPos(length, 0.5 * turn * length);
        return C2dPos(std::sin(turn) / k1, (1.0 - std::cos(turn)) / k1);
    }
    // theta(s) = k1 s + (k2 - k1) s^2 / (2 L); composite Simpson with enough
    // intervals per radian turned, bounded so that absurd input stays cheap.
    const double maxTurn = length * (std::fabs(k1) + std::fabs(k2));
    const double want = std::ceil(64.0 * (1.0 + maxTurn));
    // Simpson needs an even count, hence the doubling. Capping before the cast keeps a huge value
    // within long. Length 100 with curvatures 0 and 1/400 wants 80, so 160 intervals.
    const long n = 2 * static_cast<long>(std::min(want, double(1 << 19)));
    const double h = length / static_cast<double>(n);
    const double dk = (k2 - k1) / (2.0 * length);
    double sx = 0.0, sy = 0.0;
    for (long i = 0; i <= n; ++i) {
        const double s = h * static_cast<double>(i);
        // At s = L this is L (k1 + k2) / 2, the angle getTurn gives for a spiral.
        const double theta = k1 * s + dk * s * s;
        const double w = (i == 0 || i == n) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
        sx += w * std::cos(theta);
        sy += w * std::sin(theta);
    }
    return C2dPos(sx * h / 3.0, sy * h / 3.0);
}

} // namespace brv_math
