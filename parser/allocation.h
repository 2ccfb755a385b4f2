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

// A new T and its reference count in one allocation from brv_operator_new;
// an empty pointer when the memory cannot be had, never an exception for it.
// A constructor that throws gives the memory back with free (a bad_alloc from
// it counts as the memory not had). T is default-initialised: every member
// of these classes has an initialiser or a constructor of its own, and the
// value-initialisation of a class without a constructor written out would
// first clear the whole object (a super string is 408 bytes).
template <class T> boost::shared_ptr<T> allocate_brv_shared() {
    try {
        return boost::allocate_shared_noinit<T>(brv_allocator<T>());
    } catch (const std::bad_alloc&) {
        return boost::shared_ptr<T>();
    }
}

} // namespace brv::ie
