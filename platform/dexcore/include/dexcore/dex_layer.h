// dexcore: layers and the draw dictionary that owns them.
#pragma once

#include "dexcore/dex_draw.h"
#include "dexcore/dex_host_object.h"
#include "dexcore/dex_interfaces.h"

#include <vector>

namespace brv::ie {

class DexLayer : public DexHostObject, public IDexNameInterface {
public:
    DexLayer();
    ~DexLayer() override;

    // Takes over the properties (see dex_host_object.h) and keeps them in the
    // slot of their draw type, letting go of what that slot held before.
    // Answers false for null.
    bool setDrawProperties(IDexDrawProperties* properties);
    // The properties of that draw type (a DexDrawLineProperties for
    // eDexDrawLine, a DexDrawAreaProperties for eDexDrawArea), or null.
    IDexDrawProperties* getDrawProperties(EDexDrawType type) const;

private:
    DexHostRef<IDexDrawProperties> m_line;
    DexHostRef<IDexDrawProperties> m_area;
};

// The layers of a DexData. It owns every layer added to it.
class DexDrawDictionary {
public:
    DexDrawDictionary();
    ~DexDrawDictionary();
    DexDrawDictionary(const DexDrawDictionary&) = delete;
    DexDrawDictionary& operator=(const DexDrawDictionary&) = delete;

    // The first layer whose name equals `name` exactly (letter case counts),
    // or null.
    DexLayer* findLayer(const CBrvStringW& name) const;
    // Takes over the layer and appends it. Answers false for null and for a
    // layer already in the dictionary (nothing changes then). Names are not
    // checked: look a name up with findLayer first.
    bool addLayer(DexLayer* layer);

    int getNumberOfLayers() const { return static_cast<int>(m_layers.size()); }
    DexLayer* getLayerAt(int index) const;

private:
    std::vector<DexHostRef<DexLayer>> m_layers;
};

} // namespace brv::ie
