/*
 * Copies a host surface into a 12d tin, positions first and triangles second, and renders it into
 * the caller's ExportText. Triangles refer to points by number, so the points must keep the host's
 * order without gaps. A non-finite coordinate therefore abandons the whole surface instead of
 * dropping one point, and leaves the ExportText untouched.
 */
#include "plugin/ExportSurfaces.h"
#include "plugin/log_codes.h"

#include "parser/colour.h"
#include "parser/keyword_list.h"
#include "parser/values.h"
#include "parser/context.h"
#include "parser/objects12d.h"
#include "parser/tin.h"
#include "parser/tin_writer.h"

#include <brvutils/brv_logging.h>
#include <dexcore/dexcore.h>

#include <cmath>
#include <cstdint>
#include <utility>

namespace brv::ie {

namespace {
namespace codes = log_code::export_lines;
} // namespace

using namespace export_text;

void exportSurface(ExportText& out, const DexSurface* surface) {
    if (!surface)
        return;
    boost::shared_ptr<tin_t> tin = create_tin();
    if (!tin) {
        brv_logging::brv_err_log(codes::source, codes::no_tin, "");
        return;
    }
    tin->time_created = timestamp_t(true);

    const int positions = surface->getNumberOfPositions();
    // A negative count must not reach the cast, where -1 would become an enormous size; the loop
    // below simply does not run for it.
    if (positions > 0)
        tin->points.reserve(static_cast<std::size_t>(positions));
    for (int i = 0; i < positions; ++i) {
        const double* coordinates = surface->getPositionAt(i).getCoordinates();
        tin_point_t point;
        point.x = coordinates[1];
        point.y = coordinates[0];
        point.z = coordinates[2];
        const std::pair<const char*, double> values[] = {
            {"a position's x", point.x}, {"a position's y", point.y}, {"a position's z", point.z}};
        for (const auto& [what, value] : values)
            if (!std::isfinite(value)) {
                log_not_finite(codes::surface_not_finite, "surface", narrow(surface->getName()),
                               what, value);
                return;
            }
        // Position i always lands at index i, which is what lets the triangle corners be converted
        // by adding 1.
        tin->points.push_back(point);
    }

    // 0-based corners become 1-based point numbers; nothing is checked
    // against the point count here.
    const auto number = [](int corner) {
        // Widening before the addition keeps the largest int from overflowing: 2147483647 becomes
        // 2147483648, which still fits 32 unsigned bits. Corners 0, 1, 2 become 1, 2, 3.
        return static_cast<std::uint32_t>(static_cast<std::int64_t>(corner) + 1);
    };
    const int triangles = surface->getNumberOfTriangles();
    if (triangles > 0)
        tin->triangles.reserve(static_cast<std::size_t>(triangles));
    for (int i = 0; i < triangles; ++i) {
        const DexTriangle& triangle = surface->getTriangleAt(i);
        tin_triangle_t corners;
        corners.p1 = number(triangle.getPosition(0));
        corners.p2 = number(triangle.getPosition(1));
        corners.p3 = number(triangle.getPosition(2));
        tin->triangles.push_back(corners);
    }

    tin->name = narrow(surface->getName());

    // Properties that answer no colour leave the value at 0: black.
    if (const DexDrawLineProperties* properties = surface->getDrawLineProperties()) {
        DexColor colour = 0;
        properties->getColor(colour);
        tin->colour = colour_t(rgb_from_colorref(static_cast<std::int32_t>(colour)));
    }

    parse_context_t fallback;
    parse_context_t& context = out.context ? *out.context : fallback;
    // This replaces out.text, so it has to come before the writer. If the writer then fails, the
    // prefix may remain in the text; `produced` is what tells whether the text counts.
    set_keyword_prefix(out, context, {kw_tin});
    out.produced = write_tin(context, *tin, out.text, true);
    if (!out.produced)
        brv_logging::brv_err_log(codes::source, codes::tin_text, "");
}

} // namespace brv::ie
