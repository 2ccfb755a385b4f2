// dexcore: triangulated surfaces.
#pragma once

#include "dexcore/dex_draw.h"
#include "dexcore/dex_geometry.h"
#include "dexcore/dex_host_object.h"
#include "dexcore/dex_interfaces.h"

#include <cstddef>
#include <vector>

namespace brv::ie {

// Positions numbered from 0 in the order they were added, and triangles of
// three position numbers.
class DexSurface : public DexHostObject, public IDexNameInterface {
public:
    DexSurface();
    ~DexSurface() override;

    // Room for that many; negative counts are ignored.
    void reservePositions(int count);
    void reserveTriangles(int count);

    // Appends a copy; the new position's number is the count before the call.
    void addPosition(const DexPosition3D& position);
    int getNumberOfPositions() const { return static_cast<int>(m_positions.size()); }
    // The position with that number; outside the range a position (0, 0, 0)
    // that belongs to no surface.
    const DexPosition3D& getPositionAt(int index) const {
        if (index < 0 || index >= getNumberOfPositions())
            return noPosition();
        return m_positions[static_cast<std::size_t>(index)];
    }

    // Appends a copy. Answers false and adds nothing when a corner is not the
    // number of a position of this surface.
    bool addTriangle(const DexTriangle& triangle);
    int getNumberOfTriangles() const { return static_cast<int>(m_triangles.size()); }
    // The triangle at `index`; outside the range a triangle of corners -1.
    const DexTriangle& getTriangleAt(int index) const;

    // Takes the properties over, letting go of those held before; answers
    // false for null.
    bool setDrawLineProperties(DexDrawLineProperties* properties);
    DexDrawLineProperties* getDrawLineProperties() const { return m_lineProperties.get(); }

private:
    static const DexPosition3D& noPosition();

    std::vector<DexPosition3D> m_positions;
    std::vector<DexTriangle> m_triangles;
    DexHostRef<DexDrawLineProperties> m_lineProperties;
};

} // namespace brv::ie
