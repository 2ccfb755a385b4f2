#include "dexcore/dex_geometry.h"

namespace brv::ie {

void DexPosition3D::setCoordinates(double y, double x, double z) {
    m_coords[0] = y;
    m_coords[1] = x;
    m_coords[2] = z;
}

void DexStation::setPosition(double y, double x, double z) {
    setCoordinates(y, x, z);
    m_heightDefined = true;
}

void DexStation::setBulge(double bulge) {
    m_bulge = bulge;
    m_hasBulge = true;
}

bool DexTriangle::setPosition(int corner, int positionIndex) {
    if (corner < 0 || corner > 2)
        return false;
    m_corners[corner] = positionIndex;
    return true;
}

int DexTriangle::getPosition(int corner) const {
    if (corner < 0 || corner > 2)
        return -1;
    return m_corners[corner];
}

namespace utils {

bool isClockwise(int count, const DexPosition3D* positions) {
    if (!positions || count < 3)
        return false;
    // Shoelace sum with east (x) across and north (y) up.
    double twiceArea = 0.0;
    for (int i = 0; i < count; ++i) {
        const DexPosition3D& a = positions[i];
        const DexPosition3D& b = positions[(i + 1) % count];
        twiceArea += a.getX() * b.getY() - b.getX() * a.getY();
    }
    return twiceArea < 0.0;
}

} // namespace utils

} // namespace brv::ie
