// dexcore: allocation and ownership of host objects.
//
// Who owns what
// - Every host class that lives on the heap derives from DexHostObject. Its
//   memory comes from brv_operator_new and goes back with std::free: a
//   plug-in allocates with brv_operator_new and constructs with placement
//   new, or uses `new` on the class (which allocates the same way; its
//   nothrow form answers null when the allocation fails).
// - An object is handed over to the host when it is added to a dataset, a
//   dictionary or a parent object (the operations that say "takes over").
//   From then on the host holds it and frees it; the giver must not destroy
//   it. Several holders may hold one object (an alignment part attached to
//   its alignment and registered in the alignment-parts dictionary): it is
//   freed when the last holder lets it go.
// - An object never handed over belongs to whoever created it, who destroys
//   it through its virtual destructor: `delete p`, or `p->~T()` followed by
//   std::free(p). Destroying an object the host still holds is a fault of the
//   caller; the host stops the process with a message rather than let the
//   memory be freed twice.
// - References that are not ownership: an object's layer (layers belong to
//   the draw dictionary) and a code description's layer.
// - Values (DexPosition3D, DexStation, DexTriangle) are copied wherever they
//   are given.
//
// A DexData and everything reachable from it is used by one thread at a time.
#pragma once

#include <brvutils/brv_new.h>

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <unordered_set>
#include <utility>
#include <vector>

namespace brv::ie {

class DexHostObject;

namespace detail {
// Adds a holder to the object.
inline void holdHostObject(const DexHostObject* object) noexcept;
// Removes a holder; the last one destroys and frees the object.
inline void releaseHostObject(const DexHostObject* object) noexcept;
} // namespace detail

class DexHostObject {
public:
    // Inline, each a call of the allocator itself: an import makes and a
    // dataset frees hundreds of thousands of objects.
    // brv_operator_new; throws std::bad_alloc when it gives null.
    static void* operator new(std::size_t size) {
        void* memory = brv_operator_new(size);
        if (!memory)
            throw std::bad_alloc();
        return memory;
    }
    // brv_operator_new; null when it fails.
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
        return brv_operator_new(size);
    }
    // Construction in memory from brv_operator_new.
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void* memory) noexcept { std::free(memory); }
    static void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
    static void operator delete(void*, void*) noexcept {}

    DexHostObject(const DexHostObject&) = delete;
    DexHostObject& operator=(const DexHostObject&) = delete;
    virtual ~DexHostObject();

    // True once the object has been handed over and is held by the host.
    bool isHeldByHost() const { return m_holders != 0; }
    int getHolderCount() const { return m_holders; }

protected:
    DexHostObject() = default;

private:
    friend void detail::holdHostObject(const DexHostObject*) noexcept;
    friend void detail::releaseHostObject(const DexHostObject*) noexcept;
    mutable int m_holders = 0;
};

namespace detail {
// Inline: every hand-over and every held member takes a hold, and a dataset
// that goes lets go of every object it holds, so neither the count nor the
// destruction through the virtual destructor is worth a call of its own.
inline void holdHostObject(const DexHostObject* object) noexcept {
    ++object->m_holders;
}
inline void releaseHostObject(const DexHostObject* object) noexcept {
    if (--object->m_holders == 0)
        delete object;
}
} // namespace detail

// One holder of a host object: the host's own members and lists use it.
template <typename T> class DexHostRef {
public:
    DexHostRef() = default;
    explicit DexHostRef(T* object) : m_object(object) {
        if (m_object)
            detail::holdHostObject(m_object);
    }
    DexHostRef(const DexHostRef& other) : DexHostRef(other.m_object) {}
    DexHostRef(DexHostRef&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    DexHostRef& operator=(DexHostRef other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~DexHostRef() {
        if (m_object)
            detail::releaseHostObject(m_object);
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

namespace detail {

// A list of held objects in the order of adding, each at most once; adding
// takes expected constant time. An object that nobody holds yet cannot be in
// the list, so only one already held is looked up: a dataset taking a
// million new objects hashes none of them. The entries grow through
// realloc: a long list has pages of its own, which grow without a copy and
// go back whole; a list that moved to a new block at each doubling would
// touch twice the memory it holds.
template <typename T> class DexHeldList {
public:
    DexHeldList() = default;
    DexHeldList(const DexHeldList&) = delete;
    DexHeldList& operator=(const DexHeldList&) = delete;
    // Lets go of each object in the order of adding.
    ~DexHeldList() {
        for (std::size_t i = 0; i < m_size; ++i)
            releaseHostObject(m_items[i]);
        std::free(m_items);
    }

    // Holds and appends the object; false for null and for one already in
    // the list (nothing changes then). Room that cannot be had throws
    // std::bad_alloc before anything is held.
    bool append(T* object) {
        if (!object)
            return false;
        if (object->isHeldByHost() && contains(object))
            return false;
        if (m_size == m_room)
            grow();
        m_items[m_size++] = object;
        holdHostObject(object);
        return true;
    }
    bool contains(const T* object) const {
        // The index catches up with the list only when it is asked.
        for (; m_indexed < m_size; ++m_indexed)
            m_members.insert(m_items[m_indexed]);
        return m_members.count(object) != 0;
    }
    int size() const { return static_cast<int>(m_size); }
    bool empty() const { return m_size == 0; }
    // Null outside 0 .. size() - 1.
    T* at(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= m_size)
            return nullptr;
        return m_items[static_cast<std::size_t>(index)];
    }
    T* front() const { return m_size == 0 ? nullptr : m_items[0]; }

private:
    void grow() {
        const std::size_t room = m_room == 0 ? 16 : 2 * m_room;
        if (room > static_cast<std::size_t>(INT_MAX) + 1u)
            throw std::bad_alloc();
        void* const items = std::realloc(m_items, room * sizeof(T*));
        if (items == nullptr)
            throw std::bad_alloc();
        m_items = static_cast<T**>(items);
        m_room = room;
    }

    T** m_items = nullptr;
    std::size_t m_size = 0;
    std::size_t m_room = 0;
    // The members m_items[0 .. m_indexed - 1].
    mutable std::unordered_set<const T*> m_members;
    mutable std::size_t m_indexed = 0;
};

} // namespace detail

} // namespace brv::ie
