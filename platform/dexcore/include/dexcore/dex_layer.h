// dexcore: layers and the draw dictionary that owns them.
#pragma once

#include "dexcore/dex_draw.h"
#include "dexcore/dex_host_object.h"
#include "dexcore/dex_interfaces.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace brv::ie {

class DexDrawDictionary;

class DexLayer : public DexHostObject, public IDexNameInterface {
public:
    DexLayer();
    ~DexLayer() override;

    // A rename also moves the layer in the name index of every dictionary
    // that holds it, so findLayer finds it under its new name.
    void setName(CBrvStringW name) override;

    // Takes over the properties (see dex_host_object.h) and keeps them in the
    // slot of their draw type, letting go of what that slot held before.
    // Answers false for null.
    bool setDrawProperties(IDexDrawProperties* properties);
    // The properties of that draw type (a DexDrawLineProperties for
    // eDexDrawLine, a DexDrawAreaProperties for eDexDrawArea), or null.
    IDexDrawProperties* getDrawProperties(EDexDrawType type) const;

private:
    friend class DexDrawDictionary;
    DexHostRef<IDexDrawProperties> m_line;
    DexHostRef<IDexDrawProperties> m_area;
    // The dictionaries that hold the layer (almost always one) and its
    // position in each, so that a rename reaches their name indexes; not
    // ownership.
    struct held_in_t {
        DexDrawDictionary* dictionary;
        std::uint32_t position;
    };
    std::vector<held_in_t> m_heldIn;
};

// The layers of a DexData. It owns every layer added to it.
class DexDrawDictionary {
public:
    DexDrawDictionary();
    ~DexDrawDictionary();
    DexDrawDictionary(const DexDrawDictionary&) = delete;
    DexDrawDictionary& operator=(const DexDrawDictionary&) = delete;

    // The first layer, in the order of adding, whose name equals `name`
    // exactly (CBrvStringW's ==: letter case counts), or null. Expected
    // constant time: names are hashed.
    DexLayer* findLayer(const CBrvStringW& name) const;
    // Takes over the layer and appends it. Answers false for null and for a
    // layer already in the dictionary (nothing changes then). Names are not
    // checked: look a name up with findLayer first.
    bool addLayer(DexLayer* layer);

    int getNumberOfLayers() const { return static_cast<int>(m_layers.size()); }
    DexLayer* getLayerAt(int index) const;

private:
    friend class DexLayer;
    // A hash of what CBrvStringW's == compares: the length and the text up
    // to its first NUL.
    static std::size_t hashName(const CBrvStringW& name) noexcept;
    // The layer at `position` under `hash`, kept in ascending order of
    // position; a no-op when it is there already.
    void indexUnder(std::size_t hash, std::uint32_t position);
    void unindexUnder(std::size_t hash, std::uint32_t position) noexcept;

    std::vector<DexHostRef<DexLayer>> m_layers;
    // Name hash -> positions in m_layers, ascending. Every layer is listed
    // under the hash of its current name; lookups compare the names, so a
    // stale entry (left by a rename that failed half-way) never gives a
    // wrong answer.
    std::unordered_map<std::size_t, std::vector<std::uint32_t>> m_byName;
};

} // namespace brv::ie
