// dexcore: alignments. An alignment has up to two parts, a horizontal one
// (intersection points, or geometric segments: lines, curves and spirals)
// and a vertical one (long sections).
//
// Ownership of parts: a part is held by the alignment it is attached to and
// by the alignment-parts dictionary it is registered with, each as one
// holder (dex_host_object.h). Destroying an alignment lets go of its parts:
// a part that is also registered stays alive in the dictionary, a part held
// by nobody else is freed with the alignment. So an alignment whose parts
// are registered can always be destroyed safely, and its parts stay.
#pragma once

#include "dexcore/dex_host_object.h"
#include "dexcore/dex_interfaces.h"

#include <brvmath/curves.h>

#include <vector>

namespace brv::ie {

enum EDexAlignmentPartType : int { eDexPartHorizontal = 0, eDexPartVertical = 1 };

enum EDexAlignmentObjType : int {
    eDexAlnIntersectionPoint = 0,
    eDexAlnLine = 1,
    eDexAlnCurve = 2,
    eDexAlnSpiral = 3
};

// An element of a horizontal alignment.
class IDexAlignmentObjInterface : public DexHostObject {
public:
    ~IDexAlignmentObjInterface() override;
    virtual EDexAlignmentObjType getAlignmentObjType() const = 0;

protected:
    IDexAlignmentObjInterface() = default;
};

// A horizontal intersection point: a position and the curve fitted at it.
class DexIntersectionPoint : public IDexAlignmentObjInterface {
public:
    // The values of setData / getData.
    enum Data : int {
        eRadius = 0,   // the radius of the curve at the point, positive
        eSpiralIn = 1, // the spiral before the curve
        eSpiralOut = 2 // the spiral after it
    };

    // spiralsAsParameter: true when the spiral values are clothoid
    // parameters A, false when they are spiral lengths.
    explicit DexIntersectionPoint(bool spiralsAsParameter);
    ~DexIntersectionPoint() override;

    EDexAlignmentObjType getAlignmentObjType() const override { return eDexAlnIntersectionPoint; }
    bool isSpiralsAsParameter() const { return m_spiralsAsParameter; }

    void setPosition(double y, double x);
    bool hasPosition() const { return m_hasPosition; }
    double getY() const { return m_y; }
    double getX() const { return m_x; }

    // index 0, 1 or 2 (Data); answers false for another index.
    bool setData(int index, double value);
    // Answers false for another index and for a value not set.
    bool getData(int index, double& value) const;

private:
    bool m_spiralsAsParameter;
    bool m_hasPosition = false;
    double m_y = 0.0;
    double m_x = 0.0;
    double m_data[3] = {0.0, 0.0, 0.0};
    bool m_hasData[3] = {false, false, false};
};

// What the three geometric segments share: their chainage range and their
// end points (y, x).
class DexAlignmentSegment : public IDexAlignmentObjInterface {
public:
    ~DexAlignmentSegment() override;

    // The chainages given to createSegment, kept as given. The pair (0, 0)
    // means that the segment has not been stationed.
    double getStaStart() const { return m_staStart; }
    double getStaEnd() const { return m_staEnd; }
    double getStartY() const { return m_startY; }
    double getStartX() const { return m_startX; }
    double getEndY() const { return m_endY; }
    double getEndX() const { return m_endX; }
    double getLength() const { return m_length; }
    // The direction of travel at the start and at the end (dex_types.h:
    // degrees from north towards east, in [0, 360)).
    double getStartDirection() const { return m_startDirection; }
    double getEndDirection() const { return m_endDirection; }

protected:
    DexAlignmentSegment() = default;
    double m_staStart = 0.0, m_staEnd = 0.0;
    double m_startY = 0.0, m_startX = 0.0, m_endY = 0.0, m_endX = 0.0;
    double m_length = 0.0;
    double m_startDirection = 0.0, m_endDirection = 0.0;
};

// createSegment: the new segment made from a brvmath curve (whose (x, y)
// plane positions become (y, x) here and whose counter-clockwise azimuths
// become bearings), allocated with brv_operator_new. It belongs to the
// caller until handed over (DexHorizontalAlignment::addSegment). Null when
// the allocation fails or the curve is not complete (a straight without its
// points, an arc without its circle, a spiral without its shape, start point
// or start azimuth).

class DexLine2D : public DexAlignmentSegment {
public:
    static DexLine2D* createSegment(const brv_math::CCurveSegment& curve, double staStart,
                                    double staEnd);
    ~DexLine2D() override;
    EDexAlignmentObjType getAlignmentObjType() const override { return eDexAlnLine; }

private:
    DexLine2D() = default;
};

class DexCurve : public DexAlignmentSegment {
public:
    static DexCurve* createSegment(const brv_math::CCurveArc& curve, double staStart,
                                   double staEnd);
    ~DexCurve() override;
    EDexAlignmentObjType getAlignmentObjType() const override { return eDexAlnCurve; }

    double getCentreY() const { return m_centreY; }
    double getCentreX() const { return m_centreX; }
    double getRadius() const { return m_radius; }
    // Degrees turned, positive clockwise on the map.
    double getSweep() const { return m_sweep; }

private:
    DexCurve() = default;
    double m_centreY = 0.0, m_centreX = 0.0, m_radius = 0.0, m_sweep = 0.0;
};

class DexSpiral : public DexAlignmentSegment {
public:
    static DexSpiral* createSegment(const brv_math::CCurveSpiral& curve, double staStart,
                                    double staEnd);
    ~DexSpiral() override;
    EDexAlignmentObjType getAlignmentObjType() const override { return eDexAlnSpiral; }

    // The radius at the curved end, positive.
    double getRadius() const { return m_radius; }
    // True when the spiral starts straight and ends at the radius.
    bool isFromInfinity() const { return m_fromInfinity; }
    // Degrees turned, positive clockwise on the map.
    double getSweep() const { return m_sweep; }

private:
    DexSpiral() = default;
    double m_radius = 0.0, m_sweep = 0.0;
    bool m_fromInfinity = true;
};

enum EDexLongSectionType : int { eDexLongSectionParabola = 0, eDexLongSectionCircle = 1 };

// A vertical element at a vertical intersection point.
class DexLongSection : public DexHostObject {
public:
    // The values of setData / getData.
    enum Data : int {
        eChainage = 0,
        eHeight = 1,
        eLength = 2,    // the length of the vertical curve
        eParameter = 3, // the parameter (K value) of a parabola
        eRadius = 4     // the radius of a circular vertical curve
    };

    // type: 0 a parabola, 1 a circular curve (EDexLongSectionType).
    explicit DexLongSection(int type);
    ~DexLongSection() override;

    int getType() const { return m_type; }
    // index 0 to 4 (Data); answers false for another index.
    bool setData(int index, double value);
    // Answers false for another index and for a value not set.
    bool getData(int index, double& value) const;

private:
    int m_type;
    double m_data[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
    bool m_hasData[5] = {false, false, false, false, false};
};

class IDexAlignmentPart : public DexHostObject, public IDexNameInterface {
public:
    ~IDexAlignmentPart() override;

    virtual EDexAlignmentPartType getPartType() const = 0;
    void setStaStart(double chainage) { m_staStart = chainage; }
    double getStaStart() const { return m_staStart; }

protected:
    IDexAlignmentPart() = default;

private:
    double m_staStart = 0.0;
};

class DexHorizontalAlignment : public IDexAlignmentPart {
public:
    DexHorizontalAlignment();
    ~DexHorizontalAlignment() override;

    EDexAlignmentPartType getPartType() const override { return eDexPartHorizontal; }

    // Takes the segment over and appends it. A horizontal alignment is made
    // either of intersection points or of geometric segments (lines, curves,
    // spirals); a segment of the other sort is refused. A refused segment is
    // still taken over: it is destroyed at once (unless another holder keeps
    // it), so the caller never touches it again. Answers false for a refused
    // segment, for null and for a segment already in this alignment (which
    // changes nothing).
    bool addSegment(IDexAlignmentObjInterface* segment);
    int getNumberOfSegments() const { return static_cast<int>(m_segments.size()); }
    IDexAlignmentObjInterface* getSegmentAt(int index) const;

private:
    std::vector<DexHostRef<IDexAlignmentObjInterface>> m_segments;
};

class DexVerticalAlignment : public IDexAlignmentPart {
public:
    DexVerticalAlignment();
    ~DexVerticalAlignment() override;

    EDexAlignmentPartType getPartType() const override { return eDexPartVertical; }

    // Takes the long section over and appends it. Answers false for null and
    // for one already in this alignment (which changes nothing).
    bool addLongSection(DexLongSection* section);
    int getNumberOfLongSections() const { return static_cast<int>(m_sections.size()); }
    DexLongSection* getLongSectionAt(int index) const;

private:
    std::vector<DexHostRef<DexLongSection>> m_sections;
};

class DexAlignment : public DexHostObject, public IDexNameInterface {
public:
    DexAlignment();
    ~DexAlignment() override;

    void setStaStart(double chainage) { m_staStart = chainage; }
    double getStaStart() const { return m_staStart; }

    // Holds the part in the slot of its type (0 horizontal, 1 vertical),
    // letting go of the part held there before. Answers false for null.
    bool setAlignmentPart(IDexAlignmentPart* part);
    // index 0: the horizontal part, 1: the vertical part; null when there is
    // none or for another index.
    IDexAlignmentPart* getAlignmentPart(int index) const;
    DexHorizontalAlignment* getHorizontalAlignment() const;
    DexVerticalAlignment* getVerticalAlignment() const;

private:
    double m_staStart = 0.0;
    DexHostRef<IDexAlignmentPart> m_parts[2];
};

// Every alignment part of a DexData, in the order of registration; each is
// held for as long as the dictionary lives.
class DexAlignmentPartsDictionary {
public:
    DexAlignmentPartsDictionary();
    ~DexAlignmentPartsDictionary();
    DexAlignmentPartsDictionary(const DexAlignmentPartsDictionary&) = delete;
    DexAlignmentPartsDictionary& operator=(const DexAlignmentPartsDictionary&) = delete;

    // Holds the part. Answers false for null and for a part already
    // registered (which changes nothing). Expected constant time.
    bool addAlignmentPart(IDexAlignmentPart* part);
    int getNumberOfParts() const { return m_parts.size(); }
    IDexAlignmentPart* getPartAt(int index) const;

private:
    detail::DexHeldList<IDexAlignmentPart> m_parts;
};

} // namespace brv::ie
