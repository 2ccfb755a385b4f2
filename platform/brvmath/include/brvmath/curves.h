// brvmath: the curves of alignment elements: the straight segment, the
// circular arc and the clothoid spiral. The conventions (frame, azimuths,
// signs) are in math_angle.h.
#pragma once

#include "brvmath/math_angle.h"

namespace brv_math {

// How the length given to CCurveDataSpiral::setLenAndR is measured. The
// library takes the length along the curve only; other values are refused.
enum AlntElementLengthDisplay : int { ALNT_LENGTH_ALONG_CURVE = 2 };

// How the radius given to CCurveDataSpiral::setLenAndR is expressed. The
// library takes the radius itself only; other values are refused.
enum AlntElementRadiusDisplay : int { ALNT_RADIUS_AS_RADIUS = 1 };

// The transition curve of a spiral. The clothoid (curvature linear in the
// length) is the only one; other values are refused.
enum AlntMathSpiralType : int { ALNT_SPIRAL_CLOTHOID = 0 };

// The curves use the words Pos and Direction; the alignment elements that
// hold them (alignment.h) use Point and Az, so that the two never hide each
// other on an element.

// A straight from a start point to a final point.
class CCurveSegment {
public:
    // Stores both points. Answers false when they are the same point (the
    // segment is then defined but has no direction of its own, so its
    // azimuth is 0) or when a coordinate is not finite (nothing is stored).
    bool setStartAndFinal(const C2dPos& start, const C2dPos& final);

    bool isDefined() const { return m_defined; }
    const C2dPos& getStartPos() const { return m_start; }
    const C2dPos& getFinalPos() const { return m_final; }
    double getLength() const;
    // The direction from start to final.
    CMathAngle getAzimuth() const;

private:
    C2dPos m_start;
    C2dPos m_final;
    bool m_defined = false;
};

// A circular arc through three points: its start, its end and any point on
// the curve between them.
class CCurveArc {
public:
    // Finds the circle through the three points and the arc from start to end
    // that passes through onCurve. Answers false and changes nothing when the
    // points do not make an arc: two of them are the same point, the three
    // lie on one line, or a coordinate is not finite.
    bool setStartEndPosOnCurve(const C2dPos& start, const C2dPos& end, const C2dPos& onCurve);

    bool isDefined() const { return m_defined; }
    const C2dPos& getStartPos() const { return m_start; }
    const C2dPos& getEndPos() const { return m_end; }
    const C2dPos& getCentre() const { return m_centre; }
    // The radius, always positive.
    double getRadius() const { return m_radius; }
    // The radius with the sign of the turn: positive counter-clockwise.
    double getSignedRadius() const { return m_sweep < 0.0 ? -m_radius : m_radius; }
    // The signed angle turned from start to end, positive counter-clockwise;
    // its size is below 2 pi.
    double getSweep() const { return m_sweep; }
    bool isCounterClockwise() const { return m_sweep > 0.0; }
    double getLength() const;
    // The tangent directions at the two ends, in the direction of travel.
    CMathAngle getStartDirection() const;
    CMathAngle getEndDirection() const;

private:
    C2dPos m_start;
    C2dPos m_end;
    C2dPos m_centre;
    double m_radius = 0.0;
    double m_sweep = 0.0;
    bool m_defined = false;
};

// The shape of a clothoid spiral between an infinite radius and a radius R:
// its length L, R, the sense of its turn and which end is straight. Either
// way it turns by L / (2 R) radians, counter-clockwise or clockwise.
class CCurveDataSpiral {
public:
    // length: measured as lengthDisplay says (along the curve); radius: as
    // radiusDisplay says (the radius), positive; counterClockwise: the sense
    // of the turn; fromInfinity: true when the spiral starts straight and
    // ends at R (an entry spiral), false when it starts at R and ends
    // straight (an exit spiral).
    // Answers false and changes nothing when the length or the radius is not
    // a finite number above 0 or a display value is not supported.
    bool setLenAndR(double length, AlntElementLengthDisplay lengthDisplay, double radius,
                    AlntElementRadiusDisplay radiusDisplay, bool counterClockwise,
                    bool fromInfinity);

    bool isDefined() const { return m_defined; }
    double getLength() const { return m_length; }
    double getRadius() const { return m_radius; }
    bool isCounterClockwise() const { return m_ccw; }
    bool isFromInfinity() const { return m_fromInfinity; }
    // The clothoid parameter A = sqrt(R L).
    double getParameter() const;
    // The signed angle turned over the whole length: +-L / (2 R).
    double getTurn() const;
    // The signed radii at the start and at the end; 0 for the straight end.
    double getStartSignedRadius() const;
    double getEndSignedRadius() const;

private:
    double m_length = 0.0;
    double m_radius = 0.0;
    bool m_ccw = false;
    bool m_fromInfinity = true;
    bool m_defined = false;
};

// A clothoid spiral placed in the plane: its shape, its start point and its
// start direction. Its end point and end direction follow from them.
class CCurveSpiral : public CCurveDataSpiral {
public:
    void setStartPos(const C2dPos& start);
    void setStartDirection(const CMathAngle& az);

    bool hasStartPos() const { return m_hasStartPos; }
    bool hasStartDirection() const { return m_hasStartAz; }
    const C2dPos& getStartPos() const { return m_start; }
    const CMathAngle& getStartDirection() const { return m_startAz; }
    // Answer false while the spiral is not placed (shape, start point and
    // start direction all needed; the end direction needs no start point).
    bool getEndPos(C2dPos& end) const;
    bool getEndDirection(CMathAngle& az) const;

private:
    C2dPos m_start;
    CMathAngle m_startAz;
    bool m_hasStartPos = false;
    bool m_hasStartAz = false;
};

// The end point, relative to the start and in the frame of the start
// tangent, of a curve of the given length whose curvature changes linearly
// from startCurvature to endCurvature (signed, positive counter-clockwise).
// A straight, an arc and a clothoid are special cases.
C2dPos localCurveEnd(double length, double startCurvature, double endCurvature);

} // namespace brv_math
