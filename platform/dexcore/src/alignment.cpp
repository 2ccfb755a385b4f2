/*
 * Turns brvmath curves into host segments and keeps them in horizontal and vertical alignments.
 * The createSegment factories copy positions, lengths and radii out of a curve and convert its
 * angles to bearings in degrees, answering null when the curve or the memory is not there. The new
 * objects then go to addSegment, and the finished parts to an alignment or the parts dictionary.
 * Containers hold what they accept through DexHostRef, while their getters hand out plain
 * pointers, null outside the range.
 */
#include "dexcore/dex_alignment.h"

#include <brvutils/brv_new.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace brv::ie {

namespace {

// brvmath's counter-clockwise azimuth from east, as a bearing from north.
double bearing(const brv_math::CMathAngle& az) {
    // East (0) becomes 90 and north (90) becomes 0. West (180) gives -90 before the trip through
    // CMathAngle, which leaves the range of the result to that class.
    return brv_math::CMathAngle::fromDeg(90.0 - az.getDeg()).getDeg();
}

// Compares pointers, not contents, so two equal segments count as different. The object is
// dereferenced at once: callers rule out null first.
template <typename T> bool holds(const std::vector<DexHostRef<T>>& list, const T* object) {
    // An object that no one holds is in no list: adding fresh segments one
    // by one stays linear in their number.
    if (!object->isHeldByHost())
        return false;
    return std::any_of(list.begin(), list.end(),
                       [object](const DexHostRef<T>& held) { return held.get() == object; });
}

} // namespace

IDexAlignmentObjInterface::~IDexAlignmentObjInterface() = default;

DexIntersectionPoint::DexIntersectionPoint(bool spiralsAsParameter)
    : m_spiralsAsParameter(spiralsAsParameter) {}
DexIntersectionPoint::~DexIntersectionPoint() = default;

// The flag tells a point placed at (0, 0) from one that was never placed.
void DexIntersectionPoint::setPosition(double y, double x) {
    m_y = y;
    m_x = x;
    m_hasPosition = true;
}

// Each index has its own flag, so a stored 0.0 is still a value that was set. A refused index
// changes nothing.
bool DexIntersectionPoint::setData(int index, double value) {
    if (index < 0 || index > 2)
        return false;
    m_data[index] = value;
    m_hasData[index] = true;
    return true;
}

// On false the caller's value is left as it was, so a default put there beforehand survives.
bool DexIntersectionPoint::getData(int index, double& value) const {
    if (index < 0 || index > 2 || !m_hasData[index])
        return false;
    value = m_data[index];
    return true;
}

DexAlignmentSegment::~DexAlignmentSegment() = default;
DexLine2D::~DexLine2D() = default;
DexCurve::~DexCurve() = default;
DexSpiral::~DexSpiral() = default;

DexLine2D* DexLine2D::createSegment(const brv_math::CCurveSegment& curve, double staStart,
                                    double staEnd) {
    // Tested before the allocation, so that this early return has no memory to give back.
    if (!curve.isDefined())
        return nullptr;
    void* memory = brv_operator_new(sizeof(DexLine2D));
    if (!memory)
        return nullptr;
    // Built in place because the memory comes from brv_operator_new, whose null result is answered
    // above. No DexHostRef is taken here: the caller receives an object nobody holds yet and has
    // to pass it to an owner.
    DexLine2D* line = new (memory) DexLine2D();
    line->m_staStart = staStart;
    line->m_staEnd = staEnd;
    line->m_startY = curve.getStartPos().y;
    line->m_startX = curve.getStartPos().x;
    line->m_endY = curve.getFinalPos().y;
    line->m_endX = curve.getFinalPos().x;
    line->m_length = curve.getLength();
    // A straight has a single azimuth, so it leaves in the direction it arrived.
    line->m_startDirection = line->m_endDirection = bearing(curve.getAzimuth());
    return line;
}

DexCurve* DexCurve::createSegment(const brv_math::CCurveArc& curve, double staStart,
                                  double staEnd) {
    if (!curve.isDefined())
        return nullptr;
    void* memory = brv_operator_new(sizeof(DexCurve));
    if (!memory)
        return nullptr;
    DexCurve* arc = new (memory) DexCurve();
    arc->m_staStart = staStart;
    arc->m_staEnd = staEnd;
    arc->m_startY = curve.getStartPos().y;
    arc->m_startX = curve.getStartPos().x;
    arc->m_endY = curve.getEndPos().y;
    arc->m_endX = curve.getEndPos().x;
    arc->m_length = curve.getLength();
    arc->m_startDirection = bearing(curve.getStartDirection());
    arc->m_endDirection = bearing(curve.getEndDirection());
    arc->m_centreY = curve.getCentre().y;
    arc->m_centreX = curve.getCentre().x;
    arc->m_radius = curve.getRadius();
    // Counter-clockwise in brvmath is anticlockwise on the map too; bearings
    // turn the other way.
    arc->m_sweep = -curve.getSweep() * (180.0 / 3.14159265358979323846);
    return arc;
}

DexSpiral* DexSpiral::createSegment(const brv_math::CCurveSpiral& curve, double staStart,
                                    double staEnd) {
    brv_math::C2dPos end;
    brv_math::CMathAngle endAz;
    // The end position and end direction of a spiral are asked for through calls that can fail.
    // Both are fetched before any memory is taken, so a spiral without a usable end yields null
    // and no half-filled object.
    if (!curve.getEndPos(end) || !curve.getEndDirection(endAz))
        return nullptr;
    void* memory = brv_operator_new(sizeof(DexSpiral));
    if (!memory)
        return nullptr;
    DexSpiral* spiral = new (memory) DexSpiral();
    spiral->m_staStart = staStart;
    spiral->m_staEnd = staEnd;
    spiral->m_startY = curve.getStartPos().y;
    spiral->m_startX = curve.getStartPos().x;
    spiral->m_endY = end.y;
    spiral->m_endX = end.x;
    spiral->m_length = curve.getLength();
    spiral->m_startDirection = bearing(curve.getStartDirection());
    spiral->m_endDirection = bearing(endAz);
    spiral->m_radius = curve.getRadius();
    spiral->m_fromInfinity = curve.isFromInfinity();
    // Radians to degrees with the sign turned, as for the arc: a turn of 0.5 counter-clockwise
    // becomes about -28.65.
    spiral->m_sweep = -curve.getTurn() * (180.0 / 3.14159265358979323846);
    return spiral;
}

DexLongSection::DexLongSection(int type) : m_type(type) {}
DexLongSection::~DexLongSection() = default;

// Works as DexIntersectionPoint::setData does, with five values, 0 to 4, instead of three.
bool DexLongSection::setData(int index, double value) {
    if (index < 0 || index > 4)
        return false;
    m_data[index] = value;
    m_hasData[index] = true;
    return true;
}

bool DexLongSection::getData(int index, double& value) const {
    if (index < 0 || index > 4 || !m_hasData[index])
        return false;
    value = m_data[index];
    return true;
}

IDexAlignmentPart::~IDexAlignmentPart() = default;

DexHorizontalAlignment::DexHorizontalAlignment() = default;
DexHorizontalAlignment::~DexHorizontalAlignment() = default;

// The duplicate test has to come before the local hold is taken: with that hold in place the
// segment would count as held, and the shortcut in holds would no longer spare fresh segments the
// scan. A duplicate is refused without touching the hold the list already has.
bool DexHorizontalAlignment::addSegment(IDexAlignmentObjInterface* segment) {
    if (!segment || holds(m_segments, static_cast<const IDexAlignmentObjInterface*>(segment)))
        return false;
    // Held from here on: a refused segment is let go again, which destroys it
    // unless someone else holds it.
    DexHostRef<IDexAlignmentObjInterface> held(segment);
    // The first segment settles the kind: a list has either intersection points alone or none at
    // all, which is why looking at the front is enough. After a line, a curve is accepted and an
    // intersection point refused.
    if (!m_segments.empty()) {
        const bool isPoint = segment->getAlignmentObjType() == eDexAlnIntersectionPoint;
        const bool havePoints =
            m_segments.front()->getAlignmentObjType() == eDexAlnIntersectionPoint;
        if (isPoint != havePoints)
            return false;
    }
    m_segments.push_back(std::move(held));
    return true;
}

IDexAlignmentObjInterface* DexHorizontalAlignment::getSegmentAt(int index) const {
    if (index < 0 || index >= getNumberOfSegments())
        return nullptr;
    return m_segments[static_cast<std::size_t>(index)].get();
}

DexVerticalAlignment::DexVerticalAlignment() = default;
DexVerticalAlignment::~DexVerticalAlignment() = default;

// Sections are not compared by type, so several of the same type can stand side by side; only the
// same object twice is refused.
bool DexVerticalAlignment::addLongSection(DexLongSection* section) {
    if (!section || holds(m_sections, static_cast<const DexLongSection*>(section)))
        return false;
    m_sections.emplace_back(section);
    return true;
}

DexLongSection* DexVerticalAlignment::getLongSectionAt(int index) const {
    if (index < 0 || index >= getNumberOfLongSections())
        return nullptr;
    return m_sections[static_cast<std::size_t>(index)].get();
}

DexAlignment::DexAlignment() = default;
DexAlignment::~DexAlignment() = default;

bool DexAlignment::setAlignmentPart(IDexAlignmentPart* part) {
    if (!part)
        return false;
    // Slot 1 is for vertical parts; every other part type lands in slot 0.
    const int slot = part->getPartType() == eDexPartVertical ? 1 : 0;
    // The new hold is taken before the old one is dropped, so setting the part that is already
    // there does not destroy it.
    m_parts[slot] = DexHostRef<IDexAlignmentPart>(part);
    return true;
}

IDexAlignmentPart* DexAlignment::getAlignmentPart(int index) const {
    if (index < 0 || index > 1)
        return nullptr;
    return m_parts[index].get();
}

DexHorizontalAlignment* DexAlignment::getHorizontalAlignment() const {
    // The cast is unchecked and relies on setAlignmentPart having put a horizontal part in slot 0.
    // An empty slot gives null.
    return static_cast<DexHorizontalAlignment*>(m_parts[0].get());
}

DexVerticalAlignment* DexAlignment::getVerticalAlignment() const {
    // Relies in the same way on slot 1 being filled only by parts that report eDexPartVertical.
    return static_cast<DexVerticalAlignment*>(m_parts[1].get());
}

DexAlignmentPartsDictionary::DexAlignmentPartsDictionary() = default;
DexAlignmentPartsDictionary::~DexAlignmentPartsDictionary() = default;

bool DexAlignmentPartsDictionary::addAlignmentPart(IDexAlignmentPart* part) {
    return m_parts.append(part);
}

IDexAlignmentPart* DexAlignmentPartsDictionary::getPartAt(int index) const {
    return m_parts.at(index);
}

} // namespace brv::ie
