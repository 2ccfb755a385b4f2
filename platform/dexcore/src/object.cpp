/*
 * Implements the dataset's drawable objects, their numbering and the codes attached to them. Codes
 * are not stored in the object: a process-wide map guarded by one mutex holds a list per object,
 * and the k_hasCodes bit in m_id tells whether an object has such a list. addCode fills the list
 * and then sets the bit; getCode and the destructor test the bit first, so objects without codes
 * skip both lock and lookup. The geometry classes keep plain values, with separate flags for those
 * that may be unset.
 */
#include "dexcore/dex_object.h"

#include "dexcore/dex_testing.h"
#include "internal.h"

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace brv::ie {

namespace {
// Atomic, so objects constructed on several threads at once still get different numbers; counting
// starts at 1.
std::atomic<std::uint64_t> g_nextId{1};
}

DexCodeDescription::DexCodeDescription() = default;
DexCodeDescription::~DexCodeDescription() = default;

// Anything but area properties goes into the line slot, replacing what was there; null returns
// false and changes nothing.
bool DexCodeDescription::setDrawProperties(IDexDrawProperties* properties) {
    return detail::setDrawSlot(m_line, m_area, properties);
}

IDexDrawProperties* DexCodeDescription::getDrawProperties(EDexDrawType type) const {
    if (type == eDexDrawLine)
        return m_line.get();
    if (type == eDexDrawArea)
        return m_area.get();
    return nullptr;
}

DexCodeValues::DexCodeValues(DexCodeDescription* description) : m_description(description) {}
DexCodeValues::~DexCodeValues() = default;

namespace {
using code_list = std::vector<DexHostRef<DexCodeValues>>;

// The code lists of the objects that have codes, by object. Objects of
// different data may be used by different threads at once.
struct code_lists {
    std::mutex mutex;
    // The key is the address of the DexCodesDataInterface base, so a lookup from DexObject has to
    // cast to that base first.
    std::unordered_map<const DexCodesDataInterface*, code_list> lists;
};

code_lists& codeLists() {
    static code_lists* const lists = new code_lists; // outlives every object
    return *lists;
}
} // namespace

// Precondition: the object already has a list, since the result of find is used unchecked.
int DexCodesDataInterface::countCodes() const {
    code_lists& all = codeLists();
    const std::lock_guard<std::mutex> lock(all.mutex);
    return static_cast<int>(all.lists.find(this)->second.size());
}

DexCodeValues* DexCodesDataInterface::getCode(int index) const {
    // The downcast requires this interface to be a base of a DexObject. Testing the bit here is
    // what lets the lookup below rely on finding an entry.
    if (index < 0 || !(static_cast<const DexObject*>(this)->m_id & DexObject::k_hasCodes))
        return nullptr;
    code_lists& all = codeLists();
    const std::lock_guard<std::mutex> lock(all.mutex);
    const code_list& codes = all.lists.find(this)->second;
    if (static_cast<std::size_t>(index) >= codes.size())
        return nullptr;
    return codes[static_cast<std::size_t>(index)].get();
}

bool DexCodesDataInterface::addCode(DexCodeValues* code) {
    if (!code)
        return false;
    // The code is held before anything can throw, so that it is let go of
    // (and destroyed) when the list cannot be made or grow.
    DexHostRef<DexCodeValues> held(code);
    code_lists& all = codeLists();
    {
        const std::lock_guard<std::mutex> lock(all.mutex);
        all.lists[this].push_back(std::move(held));
    }
    // Set only after the push has succeeded, because readers take the bit as proof that the list
    // exists.
    static_cast<DexObject*>(this)->m_id |= DexObject::k_hasCodes;
    return true;
}

EDexObjectsType IDexIdInterface::getType() const {
    return static_cast<const DexObject*>(this)->getType();
}

std::uint64_t IDexIdInterface::getId() const {
    return static_cast<const DexObject*>(this)->getId();
}

DexObject::DexObject() : m_id(g_nextId.fetch_add(1)) {}

DexObject::~DexObject() {
    if (m_id & k_hasCodes) {
        // Its draw properties first, as its members go before its bases.
        m_drawProperties = DexHostRef<DexDrawLineProperties>();
        code_list codes;
        code_lists& all = codeLists();
        {
            const std::lock_guard<std::mutex> lock(all.mutex);
            const auto found = all.lists.find(static_cast<const DexCodesDataInterface*>(this));
            codes.swap(found->second);
            // The entry must go with the object: a later object at the same address would
            // otherwise find it under its own key.
            all.lists.erase(found);
        }
        // The codes are let go of outside the lock: a code's destruction may
        // end its description's.
    }
}

DexPolyLine::DexPolyLine(bool is2D) : m_is2D(is2D) {}
DexPolyLine::~DexPolyLine() = default;

void DexPolyLine::addStation(const DexStation& station) {
    m_stations.push_back(station);
}

void DexPolyLine::reserveStations(int count) {
    if (count > 0)
        m_stations.reserve(static_cast<std::size_t>(count));
}

// The pointer leads into the vector, so an addStation that makes it grow invalidates it.
const DexStation* DexPolyLine::getStation(int index) const {
    if (index < 0 || index >= getNumberOfStations())
        return nullptr;
    return &m_stations[static_cast<std::size_t>(index)];
}

// The second flag separates a line stated to be open from one whose status was never given.
void DexPolyLine::addCloseStatus(bool closed) {
    m_closed = closed;
    m_hasCloseStatus = true;
}

DexArea::DexArea(bool is2D) : DexPolyLine(is2D) {}
DexArea::~DexArea() = default;

bool DexArea::setAreaDrawProperties(DexDrawAreaProperties* properties) {
    if (!properties)
        return false;
    m_areaProperties = DexHostRef<DexDrawAreaProperties>(properties);
    return true;
}

DexArc::DexArc() = default;
DexArc::~DexArc() = default;

void DexArc::setStation(const DexStation& centre) {
    m_centre = centre;
    m_hasStation = true;
}

// After setData(1, 0.0), getData(1, v) gives true and 0, while an index never set gives false and
// leaves v untouched.
bool DexArc::setData(int index, double value) {
    if (index < 0 || index > 2)
        return false;
    m_data[index] = value;
    m_hasData[index] = true;
    return true;
}

bool DexArc::getData(int index, double& value) const {
    if (index < 0 || index > 2 || !m_hasData[index])
        return false;
    value = m_data[index];
    return true;
}

DexDesignPoint::DexDesignPoint() : m_station(eDexStationDesign, eDexCSPlaneGrid) {}
DexDesignPoint::~DexDesignPoint() = default;

} // namespace brv::ie

namespace dexcore::testing {

// Reports capacity, not the station count: after reserveStations(10) on an empty line it is at
// least 10.
int station_room(const brv::ie::DexPolyLine& line) {
    return static_cast<int>(line.m_stations.capacity());
}

} // namespace dexcore::testing
