// Creation of the library's heap objects. Their classes allocate through
// brv_operator_new with a noexcept operator new, so a failed allocation makes
// a new-expression give null without running the constructor, and a
// constructor that throws gives the memory back through the class's operator
// delete (free). Shared objects are made with the same memory, through
// brv_allocator.
#pragma once

#include <brvutils/brv_new.h>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdlib>
#include <new>

namespace brv::ie {

// Memory for the library's objects and their reference counts together:
// brv_operator_new, given back with free; std::bad_alloc when it fails.
template <class T> struct brv_allocator {
    using value_type = T;
    brv_allocator() = default;
    template <class U> brv_allocator(const brv_allocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        void* memory = n <= std::size_t(-1) / sizeof(T) ? brv_operator_new(n * sizeof(T)) : nullptr;
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, std::size_t) noexcept { std::free(memory); }
    template <class U> bool operator==(const brv_allocator<U>&) const noexcept { return true; }
    template <class U> bool operator!=(const brv_allocator<U>&) const noexcept { return false; }
};

// A new T held by a shared pointer made for T itself, so the last owner
// deletes it through T's destructor; an empty pointer when the memory cannot
// be had, never an exception for it. The object and its reference count are
// one allocation: a file of many small strings pays one a string.
template <class T> boost::shared_ptr<T> make_brv_shared() {
    try {
        return boost::allocate_shared<T>(brv_allocator<T>());
    } catch (const std::bad_alloc&) {
        return boost::shared_ptr<T>();
    }
}

} // namespace brv::ie
