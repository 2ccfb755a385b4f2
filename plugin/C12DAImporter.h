// The importer the factory hands to the host: one import of a 12d ASCII file
// into the host's current dataset.
#pragma once

#include "plugin/import_result.h"

#include <dexcore/dex_exchange.h>

#include "parser/records.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace brv::ie {

class DexDataset;
class DexLayer;
class DexObject;
class DexSurface;
class DexAlignment;
class DexAlignmentPartsDictionary;
struct string_3d_t;
struct string_base_t;

// The host objects an import has created so far, in creation order. Until
// they are handed to the dataset the list owns them: whatever is still in it
// when it is destroyed (an early return or an exception) is destroyed too.
// An alignment may be destroyed so: parts registered before stay held by the
// parts dictionary.
class CollectedObjects {
public:
    CollectedObjects() = default;
    CollectedObjects(const CollectedObjects&) = delete;
    CollectedObjects& operator=(const CollectedObjects&) = delete;
    ~CollectedObjects();

    void add(DexObject* object);
    void add(DexSurface* surface);
    void add(DexAlignment* alignment);
    bool empty() const { return m_items.empty(); }
    std::size_t size() const { return m_items.size(); }

    // Hands every object to the dataset, in order, and empties the list.
    friend void addToDataset(CollectedObjects& collected, DexDataset* dataset);
    // Registers the parts of each collected alignment (horizontal, then
    // vertical) with the dictionary, in the order collected.
    friend void registerAlignmentParts(const CollectedObjects& collected,
                                       DexAlignmentPartsDictionary* parts);

private:
    enum class kind : std::uintptr_t { drawable, surface, alignment };
    // One word an object: a survey pickup collects hundreds of thousands of
    // design points while the text of the file is still held, so an entry is
    // the object's address with its kind in the low bits, which the
    // alignment of a host object leaves clear; the entries are in blocks
    // that never move (no doubling).
    class item {
    public:
        item() = default;
        item(kind what, DexHostObject* object)
            : m_word(reinterpret_cast<std::uintptr_t>(object) | static_cast<std::uintptr_t>(what)) {}
        kind what() const { return static_cast<kind>(m_word & k_kind_bits); }
        // The DexObject, DexSurface or DexAlignment; null once handed over.
        DexHostObject* object() const {
            return reinterpret_cast<DexHostObject*>(m_word & ~k_kind_bits);
        }
        void clear() { m_word &= k_kind_bits; }

    private:
        static constexpr std::uintptr_t k_kind_bits = 3;
        std::uintptr_t m_word = 0;
    };
    // The entries in blocks of a fixed size; appending is a store and a
    // count while the block has room.
    class item_blocks {
    public:
        bool empty() const { return m_size == 0; }
        std::size_t size() const { return m_size; }
        // A new block may throw std::bad_alloc; the list is then as it was.
        void push_back(item entry) {
            if (m_size == m_room)
                add_block();
            m_blocks.back()[m_size % k_block] = entry;
            ++m_size;
        }
        item& operator[](std::size_t i) { return m_blocks[i / k_block][i % k_block]; }
        const item& operator[](std::size_t i) const { return m_blocks[i / k_block][i % k_block]; }
        void clear() noexcept {
            m_blocks.clear();
            m_size = 0;
            m_room = 0;
        }

    private:
        static constexpr std::size_t k_block = 512; // a page of entries
        void add_block();
        std::vector<std::unique_ptr<item[]>> m_blocks;
        std::size_t m_size = 0;
        std::size_t m_room = 0; // the entries the blocks hold
    };
    item_blocks m_items;
    std::size_t m_alignments = 0; // the alignments among m_items
};

void addToDataset(CollectedObjects& collected, DexDataset* dataset);
void registerAlignmentParts(const CollectedObjects& collected, DexAlignmentPartsDictionary* parts);

// One design point per point of the string, named "<name>_<n>" ("Pos" for
// an unnamed string), n counting every point from 1 (also those whose point
// could not be created).
void addDesignPoints(CollectedObjects& collected, const string_3d_t& string, DexLayer* layer);
// The same for the points of a string whose name and colour are `string`'s.
void addDesignPoints(CollectedObjects& collected, const string_base_t& string,
                     const point_3d_list_t& points, DexLayer* layer);

// setLayer(layer, false) when both are given.
void setObjectLayer(DexLayer* layer, DexObject* object);

class C12DAImporter : public DexImporterImpl {
public:
    C12DAImporter(DexData* data, const CBrvStringW& path, const DexFormat* format);
    ~C12DAImporter() override;
    // Never throws: an exception of the reader gives import_read_failed, one
    // of a conversion, the registrations or the hand-over import_no_memory.
    int doImport() override;

private:
    // The import itself; `failure` is the result for an exception from here
    // on.
    int import(int& failure);
};

} // namespace brv::ie
