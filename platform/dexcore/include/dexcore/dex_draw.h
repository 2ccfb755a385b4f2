// dexcore: draw properties of objects, layers, code descriptions and
// surfaces. Each value is either set or not set; a getter answers false and
// leaves its argument alone when its value is not set.
#pragma once

#include "dexcore/dex_host_object.h"
#include "dexcore/dex_types.h"

#include <cstdint>

namespace brv::ie {

class IDexDrawProperties : public DexHostObject {
public:
    ~IDexDrawProperties() override;

    // eDexDrawLine for DexDrawLineProperties, eDexDrawArea for
    // DexDrawAreaProperties: a caller holding this interface may cast to
    // the class that the type names.
    virtual EDexDrawType getDrawType() const = 0;
    // True when at least one value is set.
    virtual bool isDefined() const = 0;

    void setColor(DexColor color) {
        m_color = color;
        m_hasColor = true;
    }
    // Inline, as the setter is: a listing asks every object's properties.
    bool getColor(DexColor& color) const {
        if (!m_hasColor)
            return false;
        color = m_color;
        return true;
    }

protected:
    IDexDrawProperties() = default;
    // The colour first, the flags after it: the members of the derived
    // classes then fill the rest of the word, and a design point's line
    // properties take 24 bytes instead of 32.
    DexColor m_color = 0;
    bool m_hasColor = false;
};

class DexDrawLineProperties : public IDexDrawProperties {
public:
    DexDrawLineProperties() = default;
    ~DexDrawLineProperties() override;

    EDexDrawType getDrawType() const override { return eDexDrawLine; }
    bool isDefined() const override;

    // The line width in the host's width steps.
    void setWidth(std::uint8_t width) {
        m_width = width;
        m_hasWidth = true;
    }
    bool getWidth(std::uint8_t& width) const {
        if (!m_hasWidth)
            return false;
        width = m_width;
        return true;
    }
    // An EDexDashStyle (0 solid, 1 dashed) or a further pattern number.
    void setDashStyle(int style) {
        m_dash = style;
        m_hasDash = true;
    }
    bool getDashStyle(int& style) const {
        if (!m_hasDash)
            return false;
        style = m_dash;
        return true;
    }

private:
    bool m_hasWidth = false;
    std::uint8_t m_width = 0;
    bool m_hasDash = false;
    int m_dash = eDexDashSolid;
};
static_assert(sizeof(void*) != 8 || sizeof(DexDrawLineProperties) == 24,
              "line properties fit a 32-byte heap block");

class DexDrawAreaProperties : public IDexDrawProperties {
public:
    DexDrawAreaProperties() = default;
    ~DexDrawAreaProperties() override;

    EDexDrawType getDrawType() const override { return eDexDrawArea; }
    bool isDefined() const override;

    // Percent, 0 (opaque) to 100 (invisible). Answers false and sets nothing
    // outside that range.
    bool setFillTransparency(std::int16_t percent);
    bool getFillTransparency(std::int16_t& percent) const;
    // An EDexFillStyle: 0 no fill, 1 solid, 2 hatched. Answers false and sets
    // nothing for another number.
    bool setFillStyleType(int style);
    bool getFillStyleType(int& style) const;

private:
    bool m_hasTransparency = false;
    bool m_hasFillStyle = false;
    std::int16_t m_transparency = 0;
    // One of the three EDexFillStyle values: setFillStyleType takes no other.
    std::int8_t m_fillStyle = eDexFillNone;
};
static_assert(sizeof(void*) != 8 || sizeof(DexDrawAreaProperties) == 24,
              "area properties fit a 32-byte heap block");

} // namespace brv::ie
