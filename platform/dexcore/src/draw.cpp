/*
 * Keeps each draw value beside a flag that says whether it was set, so that zero stays distinct
 * from unset. Setters that check their input do so before storing, and getters leave the caller's
 * variable alone when they answer false.
 */
#include "dexcore/dex_draw.h"

namespace brv::ie {

IDexDrawProperties::~IDexDrawProperties() = default;

DexDrawLineProperties::~DexDrawLineProperties() = default;

bool DexDrawLineProperties::isDefined() const {
    return m_hasColor || m_hasWidth || m_hasDash;
}

DexDrawAreaProperties::~DexDrawAreaProperties() = default;

bool DexDrawAreaProperties::isDefined() const {
    return m_hasColor || m_hasTransparency || m_hasFillStyle;
}

// Both 0 and 100 are accepted. A refused percentage leaves the earlier one in force.
bool DexDrawAreaProperties::setFillTransparency(std::int16_t percent) {
    if (percent < 0 || percent > 100)
        return false;
    m_transparency = percent;
    m_hasTransparency = true;
    return true;
}

bool DexDrawAreaProperties::getFillTransparency(std::int16_t& percent) const {
    if (!m_hasTransparency)
        return false;
    percent = m_transparency;
    return true;
}

bool DexDrawAreaProperties::setFillStyleType(int style) {
    if (style != eDexFillNone && style != eDexFillSolid && style != eDexFillHatched)
        return false;
    // Narrowing loses nothing, since the check above lets only 0, 1 and 2 through.
    m_fillStyle = static_cast<std::int8_t>(style);
    m_hasFillStyle = true;
    return true;
}

bool DexDrawAreaProperties::getFillStyleType(int& style) const {
    if (!m_hasFillStyle)
        return false;
    style = m_fillStyle;
    return true;
}

} // namespace brv::ie
