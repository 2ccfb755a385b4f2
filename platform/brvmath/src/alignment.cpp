/*
 * Keeps a chain of curve elements and finds the directions and points where they start and end.
 * Each element answers from the curve it inherits, while the base class lets a fixed azimuth
 * override the shape's own. Elements enter through addHe, which takes the chain's current end as
 * the start of an unplaced spiral, so a start point or an earlier element must exist by then.
 * getAlntElementAzimuth uses no alignment state and works from its arguments alone.
 */
#include "brvmath/alignment.h"

#include <cmath>

namespace brv_math {

CAlntHe::~CAlntHe() = default;

// The fixed azimuth is tested before the shape, so it is given even while the shape is undefined.
bool CAlntHe::getStartAz(CMathAngle& az) const {
    if (m_startAzFixed) {
        az = m_fixedStartAz;
        return true;
    }
    if (!isDefined())
        return false;
    return getOwnStartAz(az);
}

bool CAlntHe::getEndAz(CMathAngle& az) const {
    CMathAngle a;
    if (!isDefined() || !getStartAz(a))
        return false;
    // The addition normalises again: a start of 350 degrees with a turn of +20 ends at 10.
    a += getTurn();
    az = a;
    return true;
}

std::unique_ptr<CAlntHe> CAlntHeSegment::clone() const {
    return std::make_unique<CAlntHeSegment>(*this);
}

bool CAlntHeSegment::getStartPoint(C2dPos& pos) const {
    if (!CCurveSegment::isDefined())
        return false;
    pos = getStartPos();
    return true;
}

bool CAlntHeSegment::getEndPoint(C2dPos& pos) const {
    if (!CCurveSegment::isDefined())
        return false;
    pos = getFinalPos();
    return true;
}

bool CAlntHeSegment::getOwnStartAz(CMathAngle& az) const {
    az = getAzimuth();
    return true;
}

std::unique_ptr<CAlntHe> CAlntHeArc::clone() const {
    return std::make_unique<CAlntHeArc>(*this);
}

bool CAlntHeArc::getStartPoint(C2dPos& pos) const {
    if (!CCurveArc::isDefined())
        return false;
    pos = CCurveArc::getStartPos();
    return true;
}

bool CAlntHeArc::getEndPoint(C2dPos& pos) const {
    if (!CCurveArc::isDefined())
        return false;
    pos = CCurveArc::getEndPos();
    return true;
}

bool CAlntHeArc::getOwnStartAz(CMathAngle& az) const {
    az = getStartDirection();
    return true;
}

std::unique_ptr<CAlntHe> CAlntHeSpiral::clone() const {
    return std::make_unique<CAlntHeSpiral>(*this);
}

bool CAlntHeSpiral::getStartPoint(C2dPos& pos) const {
    if (!hasStartPos())
        return false;
    pos = CCurveSpiral::getStartPos();
    return true;
}

bool CAlntHeSpiral::getEndPoint(C2dPos& pos) const {
    return CCurveSpiral::getEndPos(pos);
}

CAlntH::CAlntH() = default;
CAlntH::~CAlntH() = default;

bool CAlntH::setStartPoint(double y, double x, double z) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return false;
    m_start = C2dPos(x, y);
    m_startZ = z;
    m_hasStart = true;
    return true;
}

bool CAlntH::getStartPoint(C2dPos& pos) const {
    if (!m_hasStart)
        return false;
    pos = m_start;
    return true;
}

// When the last element cannot give its end, the result is false; the start point is used only for
// an empty chain.
bool CAlntH::getEndPoint(C2dPos& pos) const {
    if (!m_elements.empty())
        return m_elements.back()->getEndPoint(pos);
    return getStartPoint(pos);
}

bool CAlntH::addHe(CAlntHe& he) {
    CMathAngle az;
    if (!he.isDefined() || !he.getStartAz(az))
        return false;
    C2dPos start;
    // An element that already has a position keeps it, even if it does not meet the end of the
    // chain.
    if (!he.getStartPoint(start)) {
        C2dPos at;
        if (!getEndPoint(at))
            return false;
        // Placing comes before the clone so that the stored copy carries the position too.
        he.placeAt(at);
        if (!he.getStartPoint(start))
            return false;
    }
    m_elements.push_back(he.clone());
    return true;
}

const CAlntHe* CAlntH::getLastHe() const {
    return m_elements.empty() ? nullptr : m_elements.back().get();
}

const CAlntHe* CAlntH::getHe(int index) const {
    if (index < 0 || index >= getNumberOfHe())
        return nullptr;
    return m_elements[static_cast<std::size_t>(index)].get();
}

double CAlntH::getLength() const {
    double sum = 0.0;
    for (const auto& e : m_elements)
        sum += e->getLength();
    return sum;
}

bool getAlntElementAzimuth(CMathAngle& az, const C2dPos& start, const C2dPos& end,
                           double startRadius, double endRadius, double length,
                           AlntMathSpiralType spiralType) {
    if (spiralType != ALNT_SPIRAL_CLOTHOID)
        return false;
    if (!std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(end.x) ||
        !std::isfinite(end.y) || !std::isfinite(startRadius) || !std::isfinite(endRadius) ||
        !std::isfinite(length))
        return false;
    if (samePos(start, end))
        return false;
    const double chord = std::atan2(end.y - start.y, end.x - start.x);
    if (startRadius == 0.0 && endRadius == 0.0) {
        az = CMathAngle(chord);
        return true;
    }
    if (!(length > 0.0))
        return false;
    // A radius of 0 means infinite, so its curvature is set to 0 instead of dividing by it.
    const double k1 = startRadius == 0.0 ? 0.0 : 1.0 / startRadius;
    const double k2 = endRadius == 0.0 ? 0.0 : 1.0 / endRadius;
    const C2dPos local = localCurveEnd(length, k1, k2);
    if (std::hypot(local.x, local.y) <= kPosTolerance)
        return false;
    // Only the chord's direction comes from the points. A left quarter circle of radius 100 and
    // length 157.08 has its local end near (100, 100), at 45 degrees; with a chord at 45 degrees
    // the azimuth is 0.
    az = CMathAngle(chord - std::atan2(local.y, local.x));
    return true;
}

} // namespace brv_math
