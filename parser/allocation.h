// Creation of the library's heap objects. Their classes allocate through
// brv_operator_new with a noexcept operator new, so a failed allocation makes
// the new-expression give null without running the constructor, and a
// constructor that throws gives the memory back through the class's operator
// delete (free).
#pragma once

#include <boost/shared_ptr.hpp>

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

} // namespace brv::ie
