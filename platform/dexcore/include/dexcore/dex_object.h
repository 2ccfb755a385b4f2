// dexcore: dataset objects: polylines, areas, arcs and design points, with
// their names, ids, codes, layers and draw properties.
#pragma once

#include "dexcore/dex_draw.h"
#include "dexcore/dex_geometry.h"
#include "dexcore/dex_host_object.h"
#include "dexcore/dex_interfaces.h"
#include "dexcore/dex_layer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace brv::ie {
class DexPolyLine;
}
namespace dexcore::testing {
int station_room(const brv::ie::DexPolyLine& line);
}

namespace brv::ie {

// What a code stands for: its name, its layer (a reference: layers belong to
// the draw dictionary) and draw properties of its own.
class DexCodeDescription : public DexHostObject, public IDexNameInterface {
public:
    DexCodeDescription();
    ~DexCodeDescription() override;

    void setLayer(DexLayer* layer) { m_layer = layer; }
    DexLayer* getLayer() const { return m_layer; }
    // As DexLayer::setDrawProperties / getDrawProperties.
    bool setDrawProperties(IDexDrawProperties* properties);
    IDexDrawProperties* getDrawProperties(EDexDrawType type) const;

private:
    DexLayer* m_layer = nullptr;
    DexHostRef<IDexDrawProperties> m_line;
    DexHostRef<IDexDrawProperties> m_area;
};

// One code given to an object. It holds its description (which may be shared
// by several codes).
class DexCodeValues : public DexHostObject {
public:
    explicit DexCodeValues(DexCodeDescription* description);
    ~DexCodeValues() override;

    DexCodeDescription* getDescription() const { return m_description.get(); }

private:
    DexHostRef<DexCodeDescription> m_description;
};

// The codes of an object, in the order they were added. Most objects have
// none, so an object holds no room for them: the lists of the objects that
// have codes are kept aside by the library, and an object only marks that it
// has one (a survey pickup holds hundreds of thousands of points). Only
// DexObject derives from it, and nothing deletes through it.
class DexCodesDataInterface {
public:
    // Inline: a listing asks every object.
    inline int getNumberOfCodes() const;
    // The code at `index`, or null outside the range.
    DexCodeValues* getCode(int index) const;
    // Takes over the code and appends it. Answers false for null.
    bool addCode(DexCodeValues* code);

private:
    friend class DexObject;
    DexCodesDataInterface() = default;
    ~DexCodesDataInterface() = default;
    // The size of the list kept aside for an object that has one.
    int countCodes() const;
};

// The base of every dataset object.
class DexObject : public DexHostObject,
                  public IDexNameInterface,
                  public IDexIdInterface,
                  public DexCodesDataInterface {
public:
    ~DexObject() override;

    // As IDexIdInterface::getType and getId.
    virtual EDexObjectsType getType() const = 0;
    std::uint64_t getId() const { return m_id & ~k_hasCodes; }

    // Puts the object on a layer (a reference, not ownership; null takes it
    // off). byLayer true also lets go of the object's own line draw
    // properties, so that it draws as its layer does; false keeps them.
    // Inline, as the setters of positions and colours are: an import sets
    // them on hundreds of thousands of objects.
    void setLayer(DexLayer* layer, bool byLayer) {
        m_layer = layer;
        if (byLayer)
            m_drawProperties = DexHostRef<DexDrawLineProperties>();
    }
    DexLayer* getLayer() const { return m_layer; }

    // The object's own line draw properties. Takes them over, letting go of
    // those held before; answers false for null.
    bool setDrawProperties(DexDrawLineProperties* properties) {
        if (!properties)
            return false;
        m_drawProperties = DexHostRef<DexDrawLineProperties>(properties);
        return true;
    }
    DexDrawLineProperties* getDrawProperties() const { return m_drawProperties.get(); }

protected:
    DexObject();

private:
    friend class DexCodesDataInterface;
    // The top bit of m_id: the object has a list of codes kept aside. Ids
    // count from 1 and never reach it.
    static constexpr std::uint64_t k_hasCodes = std::uint64_t(1) << 63;

    std::uint64_t m_id;
    DexLayer* m_layer = nullptr;
    DexHostRef<DexDrawLineProperties> m_drawProperties;
};

inline int DexCodesDataInterface::getNumberOfCodes() const {
    const bool listed = (static_cast<const DexObject*>(this)->m_id & DexObject::k_hasCodes) != 0;
    return listed ? countCodes() : 0;
}

// A line through stations in order; each station may carry the bulge of an
// arc to the next one.
class DexPolyLine : public DexObject {
public:
    // is2D: true for a plan line whose heights the host ignores, false for
    // a 3d line whose stations carry heights.
    explicit DexPolyLine(bool is2D);
    ~DexPolyLine() override;

    EDexObjectsType getType() const override { return eDexObjectPolyLine; }
    bool is2D() const { return m_is2D; }

    // Appends a copy of the station.
    void addStation(const DexStation& station);
    // Room for `count` stations in all, so that a line whose size is known
    // holds no spare room; nothing for a count of 0 or less.
    void reserveStations(int count);
    int getNumberOfStations() const { return static_cast<int>(m_stations.size()); }
    // The station at `index`, or null outside the range.
    const DexStation* getStation(int index) const;

    // Sets the closed status; a line starts without one.
    void addCloseStatus(bool closed);
    bool hasCloseStatus() const { return m_hasCloseStatus; }
    // False while no closed status was set.
    bool isClosed() const { return m_closed; }

private:
    friend int dexcore::testing::station_room(const DexPolyLine& line);

    bool m_is2D;
    bool m_hasCloseStatus = false;
    bool m_closed = false;
    std::vector<DexStation> m_stations;
};

// A closed region bounded by its stations, with fill properties of its own.
class DexArea : public DexPolyLine {
public:
    explicit DexArea(bool is2D);
    ~DexArea() override;

    EDexObjectsType getType() const override { return eDexObjectArea; }

    // Takes the fill properties over, letting go of those held before;
    // answers false for null.
    bool setAreaDrawProperties(DexDrawAreaProperties* properties);
    DexDrawAreaProperties* getAreaDrawProperties() const { return m_areaProperties.get(); }

private:
    DexHostRef<DexDrawAreaProperties> m_areaProperties;
};

// A circular arc or circle given by its centre station and three values.
class DexArc : public DexObject {
public:
    // The values of setData / getData.
    enum Data : int {
        eRadius = 0,        // the radius; its sign is kept as given
        eEndDirection = 1,  // direction from the centre to the end, degrees
        eStartDirection = 2 // direction from the centre to the start, degrees
    };
    // Equal start and end directions (0 and 0 for a circle) make a full circle.

    DexArc();
    ~DexArc() override;

    EDexObjectsType getType() const override { return eDexObjectArc; }

    // Copies the station as the centre.
    void setStation(const DexStation& centre);
    bool hasStation() const { return m_hasStation; }
    const DexStation& getStation() const { return m_centre; }

    // index 0, 1 or 2 (Data); answers false for another index.
    bool setData(int index, double value);
    // Answers false for another index and for a value not set.
    bool getData(int index, double& value) const;

private:
    DexStation m_centre;
    bool m_hasStation = false;
    double m_data[3] = {0.0, 0.0, 0.0};
    bool m_hasData[3] = {false, false, false};
};

// A single point of design data.
class DexDesignPoint : public DexObject {
public:
    DexDesignPoint();
    ~DexDesignPoint() override;

    EDexObjectsType getType() const override { return eDexObjectDesignPoint; }

    // Sets the position of its station (the height defined).
    void setCoords(double y, double x, double z) { m_station.setPosition(y, x, z); }
    DexStation& getStation() { return m_station; }
    const DexStation& getStation() const { return m_station; }

private:
    DexStation m_station;
};

} // namespace brv::ie
