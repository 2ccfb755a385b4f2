/*
 * Fills a host surface from a parsed tin: positions first, then triangles that refer to them by
 * index, then name and colour. A non-finite coordinate ends the work after the positions, and a
 * stop request ends it between triangles, so in both cases the surface is left partly filled and
 * unnamed. The result carries the first bad value and the number of triangles with a zero corner.
 */
#include "plugin/ImportSurfaces.h"
#include "plugin/host_objects.h"

#include "parser/colour.h"
#include "parser/objects12d.h"

#include <dexcore/dex_data.h>
#include <dexcore/dex_draw.h>
#include <dexcore/dex_geometry.h>
#include <dexcore/dex_surface.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <utility>

namespace brv::ie {

namespace {

int hostCount(std::size_t n) {
    // The clamp keeps the cast from overflowing; the number only sizes the reservations.
    return n > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n);
}

} // namespace

tin_conversion_t convertTin(DexSurface* surface, const tin_t& tin) {
    tin_conversion_t result;
    surface->reservePositions(hostCount(tin.points.size()));
    surface->reserveTriangles(hostCount(tin.triangles.size()));
    // The finite test rides along the loop that touches every point; only a
    // tin that fails it is looked at again, for the first value to name.
    bool non_finite = false;
    for (const tin_point_t& point : tin.points) {
        non_finite |= !std::isfinite(point.x) | !std::isfinite(point.y) | !std::isfinite(point.z);
        // Added in list order without skipping any, bad ones included, so point n of the tin is
        // the one at index n - 1 added here.
        surface->addPosition(DexPosition3D(point.y, point.x, point.z));
    }
    if (non_finite) {
        // List order, then x, y, z: an infinite z in the first point is named ahead of a nan x in
        // the second.
        for (const tin_point_t& point : tin.points) {
            const std::pair<const char*, double> values[] = {
                {"a point's x", point.x}, {"a point's y", point.y}, {"a point's z", point.z}};
            for (const auto& [what, value] : values)
                if (!std::isfinite(value)) {
                    result.non_finite = what;
                    result.value = value;
                    return result;
                }
        }
    }

    const std::size_t count = tin.points.size();
    DexTriangle triangle;
    for (const tin_triangle_t& t : tin.triangles) {
        if (DexData::stopProcess_)
            return result;
        // Corners count from 1, so 0 refers to no point and must be caught before 1 is subtracted
        // below.
        if (t.p1 == 0 || t.p2 == 0 || t.p3 == 0) {
            ++result.zero_corners;
            continue;
        }
        // The reader drops triangles beyond the points; one built otherwise
        // would be refused by the host all the same.
        if (t.p1 > count || t.p2 > count || t.p3 > count)
            continue;
        int i0 = static_cast<int>(t.p1 - 1);
        int i1 = static_cast<int>(t.p2 - 1);
        const int i2 = static_cast<int>(t.p3 - 1);
        const DexPosition3D corners[3] = {surface->getPositionAt(i0), surface->getPositionAt(i1),
                                          surface->getPositionAt(i2)};
        // Exchanging two corners reverses the turn: 0, 1, 2 becomes 1, 0, 2 with the same three
        // points.
        if (!utils::isClockwise(3, corners))
            std::swap(i0, i1);
        triangle.setPosition(0, i0);
        triangle.setPosition(1, i1);
        triangle.setPosition(2, i2);
        surface->addTriangle(triangle);
    }

    surface->setName(wide(tin.name));
    if (colour_kind(tin.colour) == vk_rgb) {
        // If the properties cannot be allocated, the surface keeps its name and triangles and just
        // goes without the colour.
        if (auto properties = make_owned<DexDrawLineProperties>()) {
            properties->setColor(hostColor(tin.colour));
            surface->setDrawLineProperties(properties.release());
        }
    }
    return result;
}

} // namespace brv::ie
