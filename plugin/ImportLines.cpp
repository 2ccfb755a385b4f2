#include "plugin/ImportLines.h"
#include "plugin/host_objects.h"

#include "parser/colour.h"
#include "parser/geometry2d.h"
#include "parser/super_data.h"

#include <dexcore/dex_draw.h>
#include <dexcore/dex_geometry.h>
#include <dexcore/dex_object.h>

#include <boost/variant/apply_visitor.hpp>
#include <boost/variant/get.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <new>

namespace brv::ie {

namespace {

bool isRgb(const colour_t& colour) {
    return colour_kind(colour) == vk_rgb;
}

// A height that is not finite reaches the host as no height at all, as a
// null height in the text does.
DexStation station(double x, double y, const boost::optional<double>& z) {
    DexStation s(eDexStationDesign, eDexCSPlaneGrid);
    const bool height = z && std::isfinite(*z);
    s.setPosition(y, x, height ? *z : 0.0);
    if (!height)
        s.setHeightUndefined();
    return s;
}

// An rgb colour of the string goes to the object as line properties.
void applyColour(DexObject* object, const colour_t& colour) {
    if (!isRgb(colour))
        return;
    auto properties = make_owned<DexDrawLineProperties>();
    if (!properties)
        return;
    properties->setColor(hostColor(colour));
    object->setDrawProperties(properties.release());
}

void applyName(DexObject* object, const std::string& name) {
    object->setName(wide(name));
}

void finishLine(DexPolyLine* line, const string_base_t& string) {
    applyColour(line, string.colour);
    line->addCloseStatus(string.closed != 0);
    applyName(line, string.name);
}

// The bulge of the arc from p to q (12d coordinates) with the vertex's signed
// radius and major flag; false when the arc is not a valid one or its
// arithmetic does not stay finite.
bool bulgeOf(const polyline_vertex_t& p, const polyline_vertex_t& q, double& bulge) {
    // Host order: the 12d y first.
    const coord_2d_t a0(p.y, p.x);
    const coord_2d_t b0(q.y, q.x);
    const bool major = p.major != 0;
    coord_2d_t mid;
    coord_2d_t centre;
    if (!arc_from_chord(segment_2d_t(a0, b0), p.radius, major, mid, &centre))
        return false;
    const coord_2d_t a = translate_point(a0, -centre.x, -centre.y);
    const coord_2d_t b = translate_point(b0, -centre.x, -centre.y);
    const double la = std::hypot(a.x, a.y);
    const double lb = std::hypot(b.x, b.y);
    // Rounding can take the cosine of a half circle just past -1.
    const double cosine = std::clamp(((a.x * b.x + a.y * b.y) / la) / lb, -1.0, 1.0);
    double sweep = rad_to_deg(std::acos(cosine));
    if (major)
        sweep = 360.0 - sweep;
    // arc_from_chord puts the mid-arc point on the left of the chord for a
    // positive radius, minor and major arc alike: in this (y, x) frame the arc
    // then turns clockwise, which is counter-clockwise on the map, a negative
    // bulge for the host. The turn between a and b would give the sense of
    // the shorter way round only, wrong for a major arc and undefined for a
    // half circle.
    const double sign = -sign_of(p.radius);
    bulge = std::tan(deg_to_rad(sweep) * sign * 0.25);
    // A radius near the top of the double range, or one that is no number,
    // passes the chord test and then overflows: such an arc is dropped like
    // a degenerate one, so the host never sees a NaN or an infinity.
    return std::isfinite(centre.x) && std::isfinite(centre.y) && std::isfinite(bulge);
}

// Room for every station of the string at once: a line grown one station at
// a time holds up to twice its stations, and twice again while it moves.
void reserveFor(DexPolyLine* line, std::size_t count) {
    line->reserveStations(count > static_cast<std::size_t>(INT_MAX) ? INT_MAX
                                                                    : static_cast<int>(count));
}

template <typename List, typename HeightOf>
bool addStations(DexPolyLine* line, const List& points, HeightOf heightOf) {
    if (points.empty())
        return false;
    reserveFor(line, points.size());
    for (const auto& point : points)
        line->addStation(station(point.x, point.y, heightOf(point)));
    return true;
}

} // namespace

super_class_t classifySuperString(const string_super_t& string) {
    const std::int32_t k = boost::apply_visitor(super_data_kind_visitor(), string.data);
    if (k == 0)
        return {0, 0};
    if (k == 3)
        return {3, 1};
    const super_segments_t& segments = k == 1 ? boost::get<super_data_2d_t>(string.data).segments
                                              : boost::get<super_data_3d_t>(string.data).segments;
    std::int32_t s = boost::apply_visitor(segments_kind_visitor(), segments);
    if (s == 1 && boost::get<super_arcs_t>(segments).empty())
        s = 0;
    else if (s == 2 && boost::get<geometry_data_t>(segments).empty())
        s = 0;
    return {k, s};
}

void pointsFrom2d(string_3d_t& target, const std::vector<point_2d_t>& points,
                  const boost::optional<double>& height) {
    point_3d_list_t out;
    out.reserve(points.size());
    for (const point_2d_t& p : points)
        out.emplace_back(p.x, p.y, height);
    target.data.swap(out);
}

void pointsFrom4d(string_3d_t& target, const std::vector<point_4d_t>& points) {
    point_3d_list_t out;
    out.reserve(points.size());
    for (const point_4d_t& p : points)
        out.emplace_back(p.x, p.y, p.z);
    target.data.swap(out);
}

void pointsFromPolyline(string_3d_t& target, const std::vector<polyline_vertex_t>& vertices) {
    point_3d_list_t out;
    out.reserve(vertices.size());
    for (const polyline_vertex_t& v : vertices)
        out.emplace_back(v.x, v.y, v.z);
    target.data.swap(out);
}

void superPoints2d(string_3d_t& target, const super_data_2d_t& data) {
    pointsFrom2d(target, data.points, data.z);
}

void superDataTo3d(string_3d_t& target, const super_data_t& data) {
    if (const auto* d2 = boost::get<super_data_2d_t>(&data))
        superPoints2d(target, *d2);
    else if (const auto* d3 = boost::get<super_data_3d_t>(&data))
        target.data = d3->points;
    else if (const auto* dv = boost::get<super_data_polyline_t>(&data))
        pointsFromPolyline(target, dv->vertices);
}

namespace {

template <typename List, typename HeightOf>
void superVertices(string_polyline_t& target, const List& points, const super_segments_t& segments,
                   HeightOf heightOf) {
    static const std::vector<double> no_radii;
    static const std::vector<std::int16_t> no_majors;
    const auto* arcs = boost::get<super_arcs_t>(&segments);
    const std::vector<double>& radii = arcs ? arcs->radius_data : no_radii;
    const std::vector<std::int16_t>& majors = arcs ? arcs->major_data : no_majors;
    std::vector<polyline_vertex_t> out;
    out.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        polyline_vertex_t v;
        v.x = points[i].x;
        v.y = points[i].y;
        v.z = heightOf(points[i]);
        if (i < radii.size() && i < majors.size()) {
            v.radius = radii[i];
            v.major = majors[i];
        }
        out.push_back(v);
    }
    target.data.swap(out);
}

} // namespace

void superVertices2d(string_polyline_t& target, const super_data_2d_t& data) {
    superVertices(target, data.points, data.segments,
                  [&data](const point_2d_t&) { return data.z; });
}

void superVertices3d(string_polyline_t& target, const super_data_3d_t& data) {
    superVertices(target, data.points, data.segments, [](const point_3d_t& p) { return p.z; });
}

void superDataToPolyline(string_polyline_t& target, const super_data_t& data) {
    if (const auto* d2 = boost::get<super_data_2d_t>(&data))
        superVertices2d(target, *d2);
    else if (const auto* d3 = boost::get<super_data_3d_t>(&data))
        superVertices3d(target, *d3);
    else if (const auto* dv = boost::get<super_data_polyline_t>(&data))
        target.data = dv->vertices;
}

void convert2d(DexPolyLine* line, const string_2d_t& string) {
    if (!line || !addStations(line, string.data, [&string](const point_2d_t&) { return string.z; }))
        return;
    finishLine(line, string);
}

void convert3d(DexPolyLine* line, const string_3d_t& string) {
    if (!line || !addStations(line, string.data, [](const point_3d_t& p) { return p.z; }))
        return;
    finishLine(line, string);
}

void convertSuperPoints(DexPolyLine* line, const string_super_t& string) {
    if (!line)
        return;
    bool stationed = false;
    if (const auto* d2 = boost::get<super_data_2d_t>(&string.data))
        stationed = addStations(line, d2->points, [d2](const point_2d_t&) { return d2->z; });
    else if (const auto* d3 = boost::get<super_data_3d_t>(&string.data))
        stationed = addStations(line, d3->points, [](const point_3d_t& p) { return p.z; });
    else if (const auto* dv = boost::get<super_data_polyline_t>(&string.data))
        stationed = addStations(line, dv->vertices, [](const polyline_vertex_t& v) { return v.z; });
    if (stationed)
        finishLine(line, string);
}

void convert4d(DexPolyLine* line, const string_4d_t& string) {
    if (!line || string.data.empty())
        return;
    reserveFor(line, string.data.size());
    for (const point_4d_t& point : string.data) {
        DexStation s = station(point.x, point.y, point.z);
        if (!point.text.empty())
            s.setNotes(wide(point.text));
        line->addStation(s);
    }
    finishLine(line, string);
}

void convertPolyline(DexPolyLine* line, const string_polyline_t& string) {
    if (!line)
        return;
    const std::vector<polyline_vertex_t>& vertices = string.data;
    const std::size_t n = vertices.size();
    reserveFor(line, n);
    for (std::size_t i = 0; i < n; ++i) {
        const polyline_vertex_t& v = vertices[i];
        DexStation s = station(v.x, v.y, v.z);
        const bool last = i + 1 == n;
        if (!last || string.closed != 0) {
            double bulge = 0.0;
            if (bulgeOf(v, vertices[last ? 0 : i + 1], bulge))
                s.setBulge(bulge);
        }
        line->addStation(s);
    }

    if (auto properties = make_owned<DexDrawLineProperties>()) {
        bool set = false;
        if (string.style == "DASHED") {
            properties->setDashStyle(eDexDashDashed);
            set = true;
        }
        if (isRgb(string.colour)) {
            properties->setColor(hostColor(string.colour));
            set = true;
        }
        if (set)
            line->setDrawProperties(properties.release());
    }
    line->addCloseStatus(string.closed != 0);
    applyName(line, string.name);
}

void convertFace(DexArea* area, const string_face_t& string) {
    if (!area || !addStations(area, string.data, [](const point_3d_t& p) { return p.z; }))
        return;
    if (!string.name.empty())
        applyName(area, string.name);

    auto lineProperties = make_owned<DexDrawLineProperties>();
    auto areaProperties = make_owned<DexDrawAreaProperties>();
    if (areaProperties && string.fill_mode != 0) {
        if (isRgb(string.colour)) {
            areaProperties->setColor(hostColor(string.colour));
            areaProperties->setFillStyleType(eDexFillSolid);
            if (string.hatch_mode != 0)
                areaProperties->setFillStyleType(eDexFillHatched);
        } else {
            areaProperties->setFillStyleType(eDexFillNone);
        }
    }
    if (lineProperties && string.edge_mode != 0 && isRgb(string.edge_colour))
        lineProperties->setColor(hostColor(string.edge_colour));
    if (lineProperties && lineProperties->isDefined())
        area->setDrawProperties(lineProperties.release());
    if (areaProperties && areaProperties->isDefined())
        area->setAreaDrawProperties(areaProperties.release());
}

void convertArc(DexArc* arc, const string_arc_t& string) {
    if (!arc)
        return;
    // Host order: the 12d y first, so directions run from north towards east.
    const coord_2d_t centre(string.ycentre, string.xcentre);
    const coord_2d_t start(string.ystart, string.xstart);
    const coord_2d_t end(string.yend, string.xend);
    const double startDirection = rad_to_deg(direction_and_length(centre, start));
    const double endDirection = rad_to_deg(direction_and_length(centre, end));

    arc->setStation(station(string.xcentre, string.ycentre, string.zcentre));
    arc->setData(DexArc::eRadius, string.radius);
    arc->setData(DexArc::eEndDirection, endDirection);
    arc->setData(DexArc::eStartDirection, startDirection);
    applyName(arc, string.name);
    applyColour(arc, string.colour);
}

void convertCircle(DexArc* arc, const string_circle_t& string) {
    if (!arc)
        return;
    arc->setStation(station(string.xcentre, string.ycentre, string.zcentre));
    arc->setData(DexArc::eRadius, string.radius);
    arc->setData(DexArc::eEndDirection, 0.0);
    arc->setData(DexArc::eStartDirection, 0.0);
    applyName(arc, string.name);
    applyColour(arc, string.colour);
}

} // namespace brv::ie
