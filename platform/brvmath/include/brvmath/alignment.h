// brvmath: horizontal alignments: an ordered chain of elements (straights,
// arcs and clothoid spirals) from a start point. The conventions (frame,
// azimuths, signs) are in math_angle.h.
//
// Ownership: CAlntH keeps its own copies of the elements it accepts; the
// caller keeps, and destroys, the element it hands to addHe.
#pragma once

#include "brvmath/curves.h"
#include "brvmath/math_angle.h"

#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

namespace brv_math {

enum AlntElementType : int {
    ALNT_ELEMENT_SEGMENT = 0,
    ALNT_ELEMENT_ARC = 1,
    ALNT_ELEMENT_SPIRAL = 2
};

// One element of a horizontal alignment: its start point, its start azimuth
// and its shape. Its end azimuth follows from them: a straight keeps its
// azimuth, an arc turns by its sweep, a spiral by +-L / (2 R).
//
// The start azimuth is the one fixed with setFixedStartAzInDeg when it was
// fixed; otherwise a straight takes the direction of its chord and an arc
// the tangent of its circle at the start, while a spiral has none.
class CAlntHe {
public:
    virtual ~CAlntHe();

    virtual AlntElementType getElementType() const = 0;
    // A copy of the element, allocated with new.
    virtual std::unique_ptr<CAlntHe> clone() const = 0;

    // The shape is complete: a straight with its two points, an arc with its
    // three, a spiral with its length and radius.
    virtual bool isDefined() const = 0;
    virtual double getLength() const = 0;
    // The signed angle turned from start to end, positive counter-clockwise.
    virtual double getTurn() const = 0;
    // Answer false while the position is not known (a spiral before it is
    // placed; see CAlntH::addHe).
    virtual bool getStartPoint(C2dPos& pos) const = 0;
    virtual bool getEndPoint(C2dPos& pos) const = 0;

    bool isStartAzFixed() const { return m_startAzFixed; }
    // getStartAz answers false, leaving `az` unchanged, when no azimuth was
    // fixed and the shape gives none (a spiral, or a shape not yet defined);
    // getEndAz also when the shape is not defined.
    bool getStartAz(CMathAngle& az) const;
    bool getEndAz(CMathAngle& az) const;

protected:
    CAlntHe() = default;
    CAlntHe(const CAlntHe&) = default;
    CAlntHe& operator=(const CAlntHe&) = default;

    // The start azimuth that the shape gives by itself.
    virtual bool getOwnStartAz(CMathAngle& az) const = 0;
    // Called by CAlntH::addHe for an element without a start position.
    virtual void placeAt(const C2dPos&) {}

    bool m_startAzFixed = false;
    CMathAngle m_fixedStartAz;

    friend class CAlntH;
};

// An element holding its curve: the element is also the curve, so the
// curve's operations are called on it directly and it is given wherever the
// curve is wanted.
template <typename Curve> class CAlntHeT : public CAlntHe, public Curve {
public:
    // Fixes the start azimuth, in degrees (any finite value; it is normalised
    // into [0, 360)). Answers false and changes nothing for a value that is
    // not finite.
    bool setFixedStartAzInDeg(double degrees);

    Curve& getCurve() { return *this; }
    const Curve& getCurve() const { return *this; }
};

class CAlntHeSegment : public CAlntHeT<CCurveSegment> {
public:
    AlntElementType getElementType() const override { return ALNT_ELEMENT_SEGMENT; }
    std::unique_ptr<CAlntHe> clone() const override;
    bool isDefined() const override { return CCurveSegment::isDefined(); }
    double getLength() const override { return CCurveSegment::getLength(); }
    double getTurn() const override { return 0.0; }
    bool getStartPoint(C2dPos& pos) const override;
    bool getEndPoint(C2dPos& pos) const override;

protected:
    bool getOwnStartAz(CMathAngle& az) const override;
};

class CAlntHeArc : public CAlntHeT<CCurveArc> {
public:
    AlntElementType getElementType() const override { return ALNT_ELEMENT_ARC; }
    std::unique_ptr<CAlntHe> clone() const override;
    bool isDefined() const override { return CCurveArc::isDefined(); }
    double getLength() const override { return CCurveArc::getLength(); }
    double getTurn() const override { return getSweep(); }
    bool getStartPoint(C2dPos& pos) const override;
    bool getEndPoint(C2dPos& pos) const override;

protected:
    bool getOwnStartAz(CMathAngle& az) const override;
};

// A spiral has no points of its own: CAlntH::addHe places it at the end of
// the alignment, and its end point follows from its start point, its fixed
// start azimuth and its shape.
class CAlntHeSpiral : public CAlntHeT<CCurveSpiral> {
public:
    AlntElementType getElementType() const override { return ALNT_ELEMENT_SPIRAL; }
    std::unique_ptr<CAlntHe> clone() const override;
    bool isDefined() const override { return CCurveSpiral::isDefined(); }
    double getLength() const override { return CCurveSpiral::getLength(); }
    double getTurn() const override { return CCurveSpiral::getTurn(); }
    bool getStartPoint(C2dPos& pos) const override;
    bool getEndPoint(C2dPos& pos) const override;

protected:
    bool getOwnStartAz(CMathAngle&) const override { return false; }
    void placeAt(const C2dPos& pos) override { setStartPos(pos); }
};

// A horizontal alignment: a start point and its elements in order.
class CAlntH {
public:
    CAlntH();
    ~CAlntH();
    CAlntH(const CAlntH&) = delete;
    CAlntH& operator=(const CAlntH&) = delete;

    // The start point, given in survey order: y (north) first, then x (east),
    // then the height. Answers false and changes nothing when a value is not
    // finite.
    bool setStartPoint(double y, double x, double z);
    bool hasStartPoint() const { return m_hasStart; }
    // In the plane frame (x, y); false while no start point is set.
    bool getStartPoint(C2dPos& pos) const;
    double getStartHeight() const { return m_startZ; }

    // Appends a copy of `he` and answers true, or refuses it and answers
    // false, changing nothing. Refused are: an element whose shape is not
    // defined; an element without a start azimuth (a spiral whose azimuth
    // was not fixed); an element without a start position when the alignment
    // has neither a last element nor a start point to place it at.
    // An element without a start position (a spiral) is placed at the end of
    // the alignment: the end of the last element, else the start point. The
    // placement is also made on `he` itself, so that the caller's element
    // knows its position as well.
    bool addHe(CAlntHe& he);

    // The last element appended, or null while there is none.
    const CAlntHe* getLastHe() const;
    int getNumberOfHe() const { return static_cast<int>(m_elements.size()); }
    // The element at `index` (0-based), or null outside the range.
    const CAlntHe* getHe(int index) const;
    // The end of the last element, else the start point; false when neither
    // is known.
    bool getEndPoint(C2dPos& pos) const;
    double getLength() const;

private:
    std::vector<std::unique_ptr<CAlntHe>> m_elements;
    C2dPos m_start;
    double m_startZ = 0.0;
    bool m_hasStart = false;
};

// The start azimuth of an element that runs from `start` to `end` with the
// signed radii startRadius and endRadius (0 for an infinite radius) and the
// given length along the curve: the direction of the chord minus the angle
// between the start tangent and the chord.
// - Both radii 0: a straight; the azimuth of the chord (length unused).
// - Equal radii: an arc of sweep length / radius (half of it lies between
//   tangent and chord, also for a major arc).
// - Otherwise a transition whose curvature changes linearly from the start
//   to the end radius over the length (a clothoid for spiralType 0); one
//   radius 0 gives an entry (0, R) or exit (R, 0) spiral.
// Writes `az` and answers true; answers false, leaving `az` unchanged, when
// start and end are the same point, a value is not finite, a curve has a
// length that is not above 0, the spiral type is not supported, or the curve
// closes on itself (its end coincides with its start).
bool getAlntElementAzimuth(CMathAngle& az, const C2dPos& start, const C2dPos& end,
                           double startRadius, double endRadius, double length,
                           AlntMathSpiralType spiralType);

template <typename Curve> bool CAlntHeT<Curve>::setFixedStartAzInDeg(double degrees) {
    if (!std::isfinite(degrees))
        return false;
    m_fixedStartAz.setDeg(degrees);
    m_startAzFixed = true;
    if constexpr (std::is_base_of<CCurveSpiral, Curve>::value)
        this->setStartDirection(m_fixedStartAz);
    return true;
}

} // namespace brv_math
