/*
 * Manages the separately allocated notes and bulge of a station, made only when one is set, and
 * finds the turning sense of a ring of positions.
 */
#include "dexcore/dex_geometry.h"

namespace brv::ie {

// The extras are duplicated, not shared, so changing one station's notes leaves its copy alone.
DexStation::DexStation(const DexStation& other)
    : DexPosition3D(other),
      m_extras(other.m_extras ? std::make_unique<Extras>(*other.m_extras) : nullptr),
      m_kind(other.m_kind), m_csType(other.m_csType), m_heightDefined(other.m_heightDefined) {}

DexStation::Extras& DexStation::extras() {
    if (!m_extras)
        m_extras = std::make_unique<Extras>();
    return *m_extras;
}

DexStation& DexStation::operator=(const DexStation& other) {
    if (this != &other) {
        // Copying first and moving after keeps this station unchanged if the allocation throws.
        DexStation copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Empty notes free the extras unless a bulge still needs them.
void DexStation::setNotes(const CBrvStringW& notes) {
    if (!notes.IsEmpty())
        extras().notes = notes;
    else if (m_extras && !m_extras->hasBulge)
        m_extras.reset();
    else if (m_extras)
        m_extras->notes = CBrvStringW();
}

const CBrvStringW& DexStation::getNotes() const {
    static const CBrvStringW noNotes;
    return m_extras ? m_extras->notes : noNotes;
}

void DexStation::setBulge(double bulge) {
    Extras& held = extras();
    // A bulge of 0 counts as set too.
    held.bulge = bulge;
    held.hasBulge = true;
}

namespace utils {

bool isClockwise(int count, const DexPosition3D* positions) {
    if (!positions || count < 3)
        return false;
    // Shoelace sum with east (x) across and north (y) up.
    // The next corner without a division: a surface's import asks this once
    // per triangle.
    double twiceArea = 0.0;
    for (int i = 0; i < count; ++i) {
        const DexPosition3D& a = positions[i];
        const DexPosition3D& b = positions[i + 1 < count ? i + 1 : 0];
        twiceArea += a.getX() * b.getY() - b.getX() * a.getY();
    }
    // Corners (x, y) of (0, 0), (0, 1), (1, 0) sum to -1: clockwise. A ring without area sums to 0
    // and answers false.
    return twiceArea < 0.0;
}

} // namespace utils

} // namespace brv::ie
