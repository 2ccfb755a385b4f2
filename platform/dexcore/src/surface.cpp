/*
 * Builds a surface from positions and from triangles that refer to them by index, so a triangle's
 * positions must be added before it.
 */
#include "dexcore/dex_surface.h"

namespace brv::ie {

namespace {
// Handed out by reference, so these need static storage to outlive the call.
const DexPosition3D g_noPosition;
const DexTriangle g_noTriangle;
} // namespace

DexSurface::DexSurface() = default;
DexSurface::~DexSurface() = default;

void DexSurface::reservePositions(int count) {
    // A negative count cast to size_t would become an enormous request.
    if (count > 0)
        m_positions.reserve(static_cast<std::size_t>(count));
}

void DexSurface::reserveTriangles(int count) {
    if (count > 0)
        m_triangles.reserve(static_cast<std::size_t>(count));
}

void DexSurface::addPosition(const DexPosition3D& position) {
    m_positions.push_back(position);
}

const DexPosition3D& DexSurface::noPosition() {
    return g_noPosition;
}

bool DexSurface::addTriangle(const DexTriangle& triangle) {
    for (int corner = 0; corner < 3; ++corner) {
        const int p = triangle.getPosition(corner);
        // With 4 positions, indices 0 to 3 pass and 4 is refused, before anything is stored.
        if (p < 0 || p >= getNumberOfPositions())
            return false;
    }
    m_triangles.push_back(triangle);
    return true;
}

const DexTriangle& DexSurface::getTriangleAt(int index) const {
    if (index < 0 || index >= getNumberOfTriangles())
        return g_noTriangle;
    // Later addTriangle calls may move the storage and invalidate this reference.
    return m_triangles[static_cast<std::size_t>(index)];
}

bool DexSurface::setDrawLineProperties(DexDrawLineProperties* properties) {
    // Null leaves the earlier properties in place.
    if (!properties)
        return false;
    m_lineProperties = DexHostRef<DexDrawLineProperties>(properties);
    return true;
}

} // namespace brv::ie
