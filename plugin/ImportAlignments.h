// Import of alignment strings and super-string geometry into host objects:
// the conversion that fills an alignment created by the importer, and the
// build of a horizontal alignment part from the geometry elements of a super
// string.
//
// Like the string conversions, these report nothing and throw nothing of
// their own. A record whose host object cannot be allocated is left out
// (intersection points, long sections); an alignment whose horizontal part
// cannot be allocated is left without parts, which the importer takes as
// nothing converted.
//
// Host positions are (y, x); the plane positions handed to the geometry
// library keep the 12d order (x, y).
#pragma once

#include "parser/geometry2d.h"
#include "parser/geometry_data.h"
#include "parser/super_data.h"

#include <brvmath/alignment.h>

namespace brv::ie {

class DexAlignment;
class DexAlignmentSegment;
class DexHorizontalAlignment;
struct string_alignment_t;

// The horizontal part from the intersection points, the vertical part from
// the vertical intersection points (when there are any), start chainage and
// name. An alignment string without intersection points leaves the alignment
// untouched: it gets no part. Also for pipeline strings.
void convertAlignment(DexAlignment* alignment, const string_alignment_t& string);

// One build of a horizontal part from super-string geometry: the part, which
// the builder owns until it is taken out, the geometry that carries the start
// point and the azimuths from one element to the next, and whether the build
// succeeded. A part that cannot be allocated leaves `part` null and makes
// the build fail.
struct HorzAlignmentBuilder {
    DexHorizontalAlignment* part;
    brv_math::CAlntH geometry;
    bool ok = false;

    HorzAlignmentBuilder();
    // Destroys a part still held (after a failed build), then the geometry.
    ~HorzAlignmentBuilder();
    HorzAlignmentBuilder(const HorzAlignmentBuilder&) = delete;
    HorzAlignmentBuilder& operator=(const HorzAlignmentBuilder&) = delete;

    // The part, which the caller owns from now on; the builder holds none
    // afterwards.
    DexHorizontalAlignment* takePart();
};

// ok becomes the result of addSegments2d or addSegments3d; for no data or a
// `data` block of vertices it stays false.
void buildHorzAlignment(HorzAlignmentBuilder& builder, const super_data_t& data);

// One segment per element, element i running from point i to point i + 1;
// elements beyond the points and points beyond the elements are ignored.
// True when every segment was built and appended to the builder's part
// (also when there is none to build); false when an element fails or the
// builder has no part.
bool addSegments2d(HorzAlignmentBuilder& builder, const super_data_2d_t& data);
bool addSegments3d(HorzAlignmentBuilder& builder, const super_data_3d_t& data);

// The host segment of one element from p to q (12d order): a DexLine2D for a
// straight, a DexCurve for an arc, a DexSpiral for a spiral; the element is
// also appended to the builder's geometry. The first element sets the start
// point. Null for a parabola, an empty element, an arc or spiral whose chord
// does not fit its radius, a spiral that the geometry refuses, and when the
// host cannot allocate the segment. The caller owns the segment.
DexAlignmentSegment* createHorzSegment(HorzAlignmentBuilder& builder, const coord_2d_t& p,
                                       const coord_2d_t& q, geometry_data_t::element_ptr element);

} // namespace brv::ie
