// dexcore: positions, stations and triangles: values, copied wherever they
// are given. Coordinates are (y, x, z) (dex_types.h).
#pragma once

#include "dexcore/dex_types.h"

#include <cstdint>
#include <memory>

namespace brv::ie {

class DexPosition3D {
public:
    DexPosition3D() = default;
    DexPosition3D(double y, double x, double z) : m_coords{y, x, z} {}

    // [0] y, [1] x, [2] z.
    const double* getCoordinates() const { return m_coords; }
    void setCoordinates(double y, double x, double z) {
        m_coords[0] = y;
        m_coords[1] = x;
        m_coords[2] = z;
    }
    double getY() const { return m_coords[0]; }
    double getX() const { return m_coords[1]; }
    double getZ() const { return m_coords[2]; }

protected:
    double m_coords[3] = {0.0, 0.0, 0.0};
};

// A station of a line, an arc centre or a design point: a position whose
// height may be undefined, with optional notes and an optional bulge. A
// station with neither holds no heap memory: lines of many stations cost
// about their coordinates.
class DexStation : public DexPosition3D {
public:
    DexStation() = default;
    // kind: an EDexStationKind (2: a design station); csType: what the
    // coordinates are (5: plane grid coordinates).
    DexStation(unsigned int kind, EDexCSType csType)
        : m_kind(kind), m_csType(static_cast<std::int16_t>(csType)) {}
    DexStation(const DexStation& other);
    DexStation(DexStation&& other) noexcept = default;
    DexStation& operator=(const DexStation& other);
    DexStation& operator=(DexStation&& other) noexcept = default;
    ~DexStation() = default;

    unsigned int getKind() const { return m_kind; }
    EDexCSType getCSType() const { return static_cast<EDexCSType>(m_csType); }

    // Sets the position and marks the height defined.
    void setPosition(double y, double x, double z) {
        setCoordinates(y, x, z);
        m_heightDefined = true;
    }
    // Marks the height undefined; the stored z is kept but not a height.
    void setHeightUndefined() { m_heightDefined = false; }
    // The station's height query: true when getHeight gives its height.
    bool isHeightDefined() const { return m_heightDefined; }
    double getHeight() const { return m_coords[2]; }

    // Empty notes are no notes.
    void setNotes(const CBrvStringW& notes);
    // The notes, or an empty text.
    const CBrvStringW& getNotes() const;

    // The bulge of the arc from this station to the next one of its line:
    // tan(sweep / 4), positive when the arc turns clockwise on the map.
    void setBulge(double bulge);
    bool hasBulge() const { return m_extras && m_extras->hasBulge; }
    double getBulge() const { return m_extras ? m_extras->bulge : 0.0; }

private:
    // What few stations have, kept apart so that the stations of a long line
    // stay small.
    struct Extras {
        CBrvStringW notes;
        double bulge = 0.0;
        bool hasBulge = false;
    };
    Extras& extras();

    std::unique_ptr<Extras> m_extras; // null: no notes and no bulge
    unsigned int m_kind = eDexStationUndefined;
    // An EDexCSType (0 to 5), narrowed so that a station is five words.
    std::int16_t m_csType = eDexCSUndefined;
    bool m_heightDefined = true;
};

// A triangle of a surface: three 0-based position numbers. A corner not yet
// set holds -1.
class DexTriangle {
public:
    DexTriangle() = default;
    DexTriangle(int p0, int p1, int p2) : m_corners{p0, p1, p2} {}

    // corner 0, 1 or 2; answers false for another corner. Inline: a
    // surface's import sets and checks millions of corners.
    bool setPosition(int corner, int positionIndex) {
        if (corner < 0 || corner > 2)
            return false;
        m_corners[corner] = positionIndex;
        return true;
    }
    // The position number at the corner; -1 for another corner.
    int getPosition(int corner) const {
        if (corner < 0 || corner > 2)
            return -1;
        return m_corners[corner];
    }

private:
    int m_corners[3] = {-1, -1, -1};
};

namespace utils {
// True when the polygon of the `count` positions runs clockwise on the map
// (x east to the right, y north up), that is when its signed area is
// negative. Fewer than three positions, a null array or an area of zero
// answer false.
bool isClockwise(int count, const DexPosition3D* positions);
} // namespace utils

} // namespace brv::ie
