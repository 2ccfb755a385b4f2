#include "dexcore/dex_layer.h"

#include "internal.h"

#include <algorithm>
#include <limits>
#include <utility>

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

void DexLayer::setName(CBrvStringW name) {
    const std::size_t oldHash = DexDrawDictionary::hashName(getName());
    const std::size_t newHash = DexDrawDictionary::hashName(name);
    if (oldHash == newHash || m_heldIn.empty()) {
        IDexNameInterface::setName(std::move(name));
        return;
    }
    // Listed under the new name first: should that fail, the name stays as
    // it was and what was added is only a stale entry.
    for (const held_in_t& held : m_heldIn)
        held.dictionary->indexUnder(newHash, held.position);
    IDexNameInterface::setName(std::move(name));
    for (const held_in_t& held : m_heldIn)
        held.dictionary->unindexUnder(oldHash, held.position);
}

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

DexDrawDictionary::~DexDrawDictionary() {
    // A layer that someone else still holds outlives the dictionary: it must
    // not report renames here any more.
    for (const auto& layer : m_layers) {
        auto& heldIn = layer->m_heldIn;
        heldIn.erase(std::remove_if(heldIn.begin(), heldIn.end(),
                                    [this](const DexLayer::held_in_t& held) {
                                        return held.dictionary == this;
                                    }),
                     heldIn.end());
    }
}

std::size_t DexDrawDictionary::hashName(const CBrvStringW& name) noexcept {
    // FNV-1a over the characters up to the first NUL, then the length: equal
    // names (same length, same text up to the first NUL) hash alike.
    std::uint64_t h = 14695981039346656037ull;
    const wchar_t* text = name.GetString();
    const std::size_t length = name.GetLength();
    for (std::size_t i = 0; i < length && text[i] != L'\0'; ++i) {
        h ^= static_cast<std::uint32_t>(text[i]);
        h *= 1099511628211ull;
    }
    h ^= length;
    h *= 1099511628211ull;
    return static_cast<std::size_t>(h);
}

void DexDrawDictionary::indexUnder(std::size_t hash, std::uint32_t position) {
    std::vector<std::uint32_t>& positions = m_byName[hash];
    auto at = std::lower_bound(positions.begin(), positions.end(), position);
    if (at == positions.end() || *at != position)
        positions.insert(at, position);
}

void DexDrawDictionary::unindexUnder(std::size_t hash, std::uint32_t position) noexcept {
    auto bucket = m_byName.find(hash);
    if (bucket == m_byName.end())
        return;
    std::vector<std::uint32_t>& positions = bucket->second;
    auto at = std::lower_bound(positions.begin(), positions.end(), position);
    if (at != positions.end() && *at == position)
        positions.erase(at);
    if (positions.empty())
        m_byName.erase(bucket);
}

DexLayer* DexDrawDictionary::findLayer(const CBrvStringW& name) const {
    auto bucket = m_byName.find(hashName(name));
    if (bucket == m_byName.end())
        return nullptr;
    for (std::uint32_t position : bucket->second) {
        DexLayer* layer = m_layers[position].get();
        if (layer->getName() == name)
            return layer;
    }
    return nullptr;
}

bool DexDrawDictionary::addLayer(DexLayer* layer) {
    if (!layer)
        return false;
    auto& heldIn = layer->m_heldIn;
    if (std::any_of(heldIn.begin(), heldIn.end(),
                    [this](const DexLayer::held_in_t& held) { return held.dictionary == this; }))
        return false;
    if (m_layers.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false; // the count must stay an int
    const auto position = static_cast<std::uint32_t>(m_layers.size());
    // Everything that can fail comes before the dictionary takes the layer,
    // so a failure leaves the caller's layer as it was and the index true.
    auto makeRoom = [](auto& list) {
        if (list.size() == list.capacity())
            list.reserve(2 * list.size() + 1);
    };
    makeRoom(heldIn);
    std::vector<std::uint32_t>& positions = m_byName[hashName(layer->getName())];
    makeRoom(positions);
    m_layers.emplace_back(layer);
    // The newest position is the largest: appending keeps the order.
    positions.push_back(position);
    heldIn.push_back({this, position});
    return true;
}

DexLayer* DexDrawDictionary::getLayerAt(int index) const {
    if (index < 0 || index >= getNumberOfLayers())
        return nullptr;
    return m_layers[static_cast<std::size_t>(index)].get();
}

} // namespace brv::ie
