#include "dexcore/dex_layer.h"

#include "internal.h"

#include <algorithm>

namespace brv::ie {

namespace detail {

bool setDrawSlot(DexHostRef<IDexDrawProperties>& line, DexHostRef<IDexDrawProperties>& area,
                 IDexDrawProperties* properties) {
    if (!properties)
        return false;
    DexHostRef<IDexDrawProperties> held(properties);
    if (properties->getDrawType() == eDexDrawArea)
        area = std::move(held);
    else
        line = std::move(held);
    return true;
}

} // namespace detail

DexLayer::DexLayer() = default;
DexLayer::~DexLayer() = default;

bool DexLayer::setDrawProperties(IDexDrawProperties* properties) {
    return detail::setDrawSlot(m_line, m_area, properties);
}

IDexDrawProperties* DexLayer::getDrawProperties(EDexDrawType type) const {
    if (type == eDexDrawLine)
        return m_line.get();
    if (type == eDexDrawArea)
        return m_area.get();
    return nullptr;
}

DexDrawDictionary::DexDrawDictionary() = default;
DexDrawDictionary::~DexDrawDictionary() = default;

DexLayer* DexDrawDictionary::findLayer(const CBrvStringW& name) const {
    for (const auto& layer : m_layers)
        if (layer->getName() == name)
            return layer.get();
    return nullptr;
}

bool DexDrawDictionary::addLayer(DexLayer* layer) {
    if (!layer)
        return false;
    if (std::any_of(m_layers.begin(), m_layers.end(),
                    [layer](const DexHostRef<DexLayer>& held) { return held.get() == layer; }))
        return false;
    m_layers.emplace_back(layer);
    return true;
}

DexLayer* DexDrawDictionary::getLayerAt(int index) const {
    if (index < 0 || index >= getNumberOfLayers())
        return nullptr;
    return m_layers[static_cast<std::size_t>(index)].get();
}

} // namespace brv::ie
