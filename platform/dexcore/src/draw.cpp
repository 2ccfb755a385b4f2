#include "dexcore/dex_draw.h"

namespace brv::ie {

IDexDrawProperties::~IDexDrawProperties() = default;

bool IDexDrawProperties::getColor(DexColor& color) const {
    if (!m_hasColor)
        return false;
    color = m_color;
    return true;
}

DexDrawLineProperties::~DexDrawLineProperties() = default;

bool DexDrawLineProperties::isDefined() const {
    return m_hasColor || m_hasWidth || m_hasDash;
}

void DexDrawLineProperties::setWidth(std::uint8_t width) {
    m_width = width;
    m_hasWidth = true;
}

bool DexDrawLineProperties::getWidth(std::uint8_t& width) const {
    if (!m_hasWidth)
        return false;
    width = m_width;
    return true;
}

void DexDrawLineProperties::setDashStyle(int style) {
    m_dash = style;
    m_hasDash = true;
}

bool DexDrawLineProperties::getDashStyle(int& style) const {
    if (!m_hasDash)
        return false;
    style = m_dash;
    return true;
}

DexDrawAreaProperties::~DexDrawAreaProperties() = default;

bool DexDrawAreaProperties::isDefined() const {
    return m_hasColor || m_hasTransparency || m_hasFillStyle;
}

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
