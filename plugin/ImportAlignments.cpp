#include "plugin/ImportAlignments.h"
#include "plugin/host_objects.h"
#include "plugin/log_codes.h"

#include "parser/context.h"
#include "parser/objects12d.h"

#include <dexcore/dex_alignment.h>
#include <dexcore/dex_geometry.h>

#include <brvutils/brv_logging.h>

#include <boost/variant/get.hpp>

#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace brv::ie {

namespace {

namespace codes = log_code::import_lines;

bool finite(const coord_2d_t& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

brv_math::C2dPos plane(const coord_2d_t& p) {
    return brv_math::C2dPos(p.x, p.y);
}

// The turn from the direction a to the direction b, in (-pi, pi]: the
// difference of two atan2 results lies in (-2 pi, 2 pi) and would otherwise
// change its sign where the two directions straddle the negative x axis.
double turnBetween(double a, double b) {
    const double pi = constant_pi();
    double d = b - a;
    if (d > pi)
        d -= 2.0 * pi;
    else if (d <= -pi)
        d += 2.0 * pi;
    return d;
}

// The signed turn of the arc from p to q about its centre k, positive
// counter-clockwise. The arc's mid-point lies left of the chord for a
// positive radius, so such an arc turns clockwise; a major arc goes the long
// way round.
double arcTurn(const coord_2d_t& k, const coord_2d_t& p, const coord_2d_t& q, double radius,
               bool major) {
    const double minor =
        absolute(turnBetween(direction_and_length(k, p), direction_and_length(k, q)));
    const double size = major ? 2.0 * constant_pi() - minor : minor;
    return radius < 0.0 ? size : -size;
}

// The start azimuth of an element that is not the first: where the element
// before it ends.
brv_math::CMathAngle continuedAzimuth(const brv_math::CAlntHe& last) {
    brv_math::CMathAngle angle(0.0);
    last.getEndAz(angle);
    return angle;
}

DexAlignmentSegment* straightSegment(HorzAlignmentBuilder& builder, const coord_2d_t& p,
                                     const coord_2d_t& q) {
    // A straight takes the azimuth of its own chord, wherever it stands.
    const double az = rad_to_deg(direction_and_length(p, q));
    brv_math::CAlntHeSegment he;
    he.setStartAndFinal(plane(p), plane(q));
    he.setFixedStartAzInDeg(az);
    builder.geometry.addHe(he);
    return DexLine2D::createSegment(he.getCurve(), 0.0, 0.0);
}

DexAlignmentSegment* arcSegment(HorzAlignmentBuilder& builder, const brv_math::CAlntHe* last,
                                const coord_2d_t& p, const coord_2d_t& q,
                                const geometry_data_t::arc_t& arc) {
    const bool major = arc.major != 0;
    coord_2d_t mid;
    coord_2d_t centre;
    const bool placed = arc_from_chord(segment_2d_t(p, q), arc.radius, major, mid, &centre);
    const double r = absolute(arc.radius);
    const double turn = placed ? arcTurn(centre, p, q, arc.radius, major) : 0.0;
    const double length = absolute(turn * r);
    // A radius that is no number, or one so large that the arithmetic
    // overflows, fails like a degenerate arc: nothing non-finite reaches the
    // host.
    if (!placed || !finite(mid) || !finite(centre) || !std::isfinite(length)) {
        brv_logging::brv_err_log(codes::source, codes::arc_not_placed, "");
        return nullptr;
    }
    brv_math::CAlntHeArc he;
    he.setStartEndPosOnCurve(plane(p), plane(q), plane(mid));
    const bool ccw = turn > 0.0;

    brv_math::CMathAngle angle(0.0);
    if (last) {
        angle = continuedAzimuth(*last);
    } else {
        const double s = ccw ? 1.0 : -1.0;
        brv_math::getAlntElementAzimuth(angle, plane(p), plane(q), s * r, s * r, length,
                                        brv_math::ALNT_SPIRAL_CLOTHOID);
    }
    he.setFixedStartAzInDeg(angle.getDeg());
    builder.geometry.addHe(he);
    return DexCurve::createSegment(he.getCurve(), 0.0, 0.0);
}

DexAlignmentSegment* spiralSegment(HorzAlignmentBuilder& builder, const brv_math::CAlntHe* last,
                                   const coord_2d_t& p, const coord_2d_t& q,
                                   const geometry_data_t::spiral_t& spiral) {
    // The sense of the turn comes from an auxiliary arc over the chord from
    // p to r, the point at p's distance to q turned by a2 - 90 degrees.
    const double d = distance(p, q);
    const coord_2d_t r = rotate_point(translate_point(p, d, 0.0), deg_to_rad(spiral.a2 - 90.0));
    const bool towardsP = !(spiral.r2 < 0.0);
    const coord_2d_t a = towardsP ? r : p;
    const coord_2d_t b = towardsP ? p : r;
    const segment_2d_t chord(a, b);
    const double auxRadius = sign_of(spiral.r2) * 2.0 * segment_length(chord) / 3.0;
    coord_2d_t mid;
    coord_2d_t centre;
    if (!arc_from_chord(chord, auxRadius, false, mid, &centre) || !finite(centre)) {
        brv_logging::brv_err_log(codes::source, codes::spiral_chord_failed, "");
        return nullptr;
    }
    const bool ccw =
        turnBetween(direction_and_length(centre, a), direction_and_length(centre, b)) > 0.0;
    const double length = spiral.l2 - spiral.l1;
    const double radius = absolute(spiral.r2);
    // A length or radius that is not finite is refused like a spiral that the
    // geometry cannot place.
    if (!std::isfinite(length) || !std::isfinite(radius)) {
        brv_logging::brv_err_log(codes::source, codes::spiral_not_placed, "");
        return nullptr;
    }

    brv_math::CMathAngle angle(0.0);
    if (last) {
        angle = continuedAzimuth(*last);
    } else {
        const double s = ccw ? 1.0 : -1.0;
        brv_math::getAlntElementAzimuth(angle, plane(p), plane(q), 0.0, s * radius, length,
                                        brv_math::ALNT_SPIRAL_CLOTHOID);
    }
    brv_math::CAlntHeSpiral he;
    he.setLenAndR(length, brv_math::ALNT_LENGTH_ALONG_CURVE, radius,
                  brv_math::ALNT_RADIUS_AS_RADIUS, ccw, true);
    he.setFixedStartAzInDeg(angle.getDeg());
    // A spiral has no points of its own: the geometry places it at its end,
    // and only a placed spiral can become a host segment.
    if (!builder.geometry.addHe(he)) {
        brv_logging::brv_err_log(codes::source, codes::spiral_not_placed, "");
        return nullptr;
    }
    return DexSpiral::createSegment(he.getCurve(), 0.0, 0.0);
}

template <typename Points>
bool addSegments(HorzAlignmentBuilder& builder, const Points& points,
                 const super_segments_t& segments) {
    if (!builder.part)
        return false;
    const geometry_data_t* geometry = boost::get<geometry_data_t>(&segments);
    if (!geometry)
        return true;
    for (std::size_t i = 0; i < geometry->elements.size() && i + 1 < points.size(); ++i) {
        const coord_2d_t p(points[i].x, points[i].y);
        const coord_2d_t q(points[i + 1].x, points[i + 1].y);
        DexAlignmentSegment* segment = createHorzSegment(builder, p, q, geometry->elements[i]);
        if (!segment)
            return false;
        builder.part->addSegment(segment);
    }
    return true;
}

} // namespace

void convertAlignment(DexAlignment* alignment, const string_alignment_t& string) {
    if (string.hipdata.empty())
        return;
    auto horizontal = make_owned<DexHorizontalAlignment>();
    if (!horizontal)
        return;
    horizontal->setStaStart(string.chainage);
    for (const hip_t& hip : string.hipdata) {
        auto point = make_owned<DexIntersectionPoint>(false);
        if (!point)
            continue;
        point->setPosition(hip.y, hip.x);
        // Spiral lengths belong to the curve: without a radius they go too.
        if (!is_zero(hip.radius)) {
            point->setData(DexIntersectionPoint::eRadius, absolute(hip.radius));
            if (hip.spil1)
                point->setData(DexIntersectionPoint::eSpiralIn, *hip.spil1);
            if (hip.spil2)
                point->setData(DexIntersectionPoint::eSpiralOut, *hip.spil2);
        }
        horizontal->addSegment(point.release());
    }
    const CBrvStringW name = wide(string.name);
    horizontal->setName(name);
    alignment->setAlignmentPart(horizontal.release());

    if (!string.vipdata.empty()) {
        if (auto vertical = make_owned<DexVerticalAlignment>()) {
            vertical->setStaStart(string.chainage);
            vertical->setName(name);
            for (const vip_t& vip : string.vipdata) {
                owned<DexLongSection> section;
                if (vip.type == 0) {
                    section = make_owned<DexLongSection>(0);
                    if (section)
                        section->setData(DexLongSection::eLength, vip.value);
                } else if (vip.type == 1) {
                    section = make_owned<DexLongSection>(1);
                    if (section)
                        section->setData(DexLongSection::eRadius, vip.value);
                }
                if (!section)
                    continue;
                section->setData(DexLongSection::eChainage, vip.chainage);
                section->setData(DexLongSection::eHeight, vip.height);
                section->setData(DexLongSection::eLength, vip.value);
                // Let go only once the part holds it: a list that cannot
                // grow leaves it with us, to be destroyed.
                vertical->addLongSection(section.get());
                section.release();
            }
            alignment->setAlignmentPart(vertical.release());
        }
    }
    alignment->setStaStart(string.chainage);
    alignment->setName(name);
}

HorzAlignmentBuilder::HorzAlignmentBuilder() : part(new (std::nothrow) DexHorizontalAlignment()) {}

HorzAlignmentBuilder::~HorzAlignmentBuilder() {
    delete part;
}

DexHorizontalAlignment* HorzAlignmentBuilder::takePart() {
    DexHorizontalAlignment* taken = part;
    part = nullptr;
    return taken;
}

void buildHorzAlignment(HorzAlignmentBuilder& builder, const super_data_t& data) {
    if (const auto* data2d = boost::get<super_data_2d_t>(&data))
        builder.ok = addSegments2d(builder, *data2d);
    else if (const auto* data3d = boost::get<super_data_3d_t>(&data))
        builder.ok = addSegments3d(builder, *data3d);
}

bool addSegments2d(HorzAlignmentBuilder& builder, const super_data_2d_t& data) {
    return addSegments(builder, data.points, data.segments);
}

bool addSegments3d(HorzAlignmentBuilder& builder, const super_data_3d_t& data) {
    return addSegments(builder, data.points, data.segments);
}

DexAlignmentSegment* createHorzSegment(HorzAlignmentBuilder& builder, const coord_2d_t& p,
                                       const coord_2d_t& q, geometry_data_t::element_ptr element) {
    if (!element)
        return nullptr;
    const brv_math::CAlntHe* last = builder.geometry.getLastHe();
    if (!last)
        builder.geometry.setStartPoint(p.y, p.x, 0.0);
    switch (element->kind_id()) {
    case 0:
        return straightSegment(builder, p, q);
    case 1:
        return arcSegment(builder, last, p, q,
                          static_cast<const geometry_data_t::arc_t&>(*element));
    case 3:
        return spiralSegment(builder, last, p, q,
                             static_cast<const geometry_data_t::spiral_t&>(*element));
    default:
        // Parabolas have no horizontal element.
        return nullptr;
    }
}

} // namespace brv::ie
