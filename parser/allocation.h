// Creation of the library's heap objects. Their classes allocate through
// brv_operator_new with a noexcept operator new, so a failed allocation makes
// the new-expression give null without running the constructor, and a
// constructor that throws gives the memory back through the class's operator
// delete (free).
#pragma once

#include <brvutils/brv_new.h>

#include <boost/shared_ptr.hpp>
#include <boost/smart_ptr/make_shared_object.hpp>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

namespace brv::ie {

// A new T held by a shared pointer made for T itself, so the last owner
// deletes it through T's destructor; an empty pointer when the memory cannot
// be had, never an exception for it.
template <class T> boost::shared_ptr<T> make_brv_shared() {
    T* object = new T();
    if (object == nullptr)
        return boost::shared_ptr<T>();
    try {
        return boost::shared_ptr<T>(object);
    } catch (const std::bad_alloc&) {
        // The reference count could not be allocated; the shared pointer has
        // already deleted the object.
        return boost::shared_ptr<T>();
    }
}

// Memory from brv_operator_new, given back with free, as an allocator must
// give it: a failure throws bad_alloc.
template <class T> struct brv_allocator {
    using value_type = T;
    brv_allocator() noexcept = default;
    template <class U> brv_allocator(const brv_allocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        void* memory = brv_operator_new(n * sizeof(T));
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, std::size_t) noexcept { std::free(memory); }
};
template <class T, class U>
bool operator==(const brv_allocator<T>&, const brv_allocator<U>&) noexcept {
    return true;
}
template <class T, class U>
bool operator!=(const brv_allocator<T>&, const brv_allocator<U>&) noexcept {
    return false;
}

namespace allocation_detail {
// The deleter that holds the object itself, so the object and its reference
// count are one allocation. A copy holds no object: the shared pointer's
// constructor copies the deleter before anything is built in it.
template <class T> struct inplace_deleter {
    bool built = false;
    alignas(T) unsigned char storage[sizeof(T)];

    inplace_deleter() noexcept {}
    inplace_deleter(const inplace_deleter&) noexcept {}
    inplace_deleter& operator=(const inplace_deleter&) = delete;
    ~inplace_deleter() { destroy(); }
    void operator()(T*) noexcept { destroy(); }

    T* object() noexcept { return reinterpret_cast<T*>(storage); }
    void destroy() noexcept {
        if (built) {
            built = false;
            // Built as exactly T: its own destructor, with no virtual call.
            object()->T::~T();
        }
    }
};
} // namespace allocation_detail

// A new T and its reference count in one allocation from brv_operator_new;
// an empty pointer when the memory cannot be had, never an exception for it.
// A constructor that throws gives the memory back with free (a bad_alloc from
// it counts as the memory not had). T is default-initialised: every member
// of these classes has an initialiser or a constructor of its own, and the
// value-initialisation of a class without a constructor written out would
// first clear the whole object (a super string is 408 bytes). The pointer
// given back takes over the one that owns the count, so the count is never
// raised and lowered again on the way out: each of those is an atomic step.
template <class T> boost::shared_ptr<T> allocate_brv_shared() {
    using deleter_t = allocation_detail::inplace_deleter<T>;
    try {
        boost::shared_ptr<T> owner(static_cast<T*>(nullptr), deleter_t(), brv_allocator<T>());
        deleter_t* const held = boost::get_deleter<deleter_t>(owner);
        if (held == nullptr)
            return boost::shared_ptr<T>();
        ::new (static_cast<void*>(held->storage)) T;
        held->built = true;
        T* const object = held->object();
        return boost::shared_ptr<T>(std::move(owner), object);
    } catch (const std::bad_alloc&) {
        return boost::shared_ptr<T>();
    }
}

} // namespace brv::ie
