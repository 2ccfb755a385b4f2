#include "parser/super_data.h"

#include <boost/variant/get.hpp>

#include <new>

namespace brv::ie {

namespace {
// The steps shared by every alternative: the value held when it is of the
// type asked for, else (when asked to) a new one in its place. The holder is
// made anew in place from a value just made, moved once into it: assigning
// that value would move it twice through the variant, and copying one made
// once costs the copy's dispatch on the kinds inside, which a string of one
// vertex pays for every block it reads. A value that cannot be made or moved
// leaves the holder empty.
template <class Holder, class T, T (*Make)()>
bool get_or_create_in(Holder& holder, T*& out, bool create) {
    out = nullptr;
    if (T* held = boost::get<T>(&holder)) {
        out = held;
        return true;
    }
    if (!create)
        return false;
    try {
        holder.~Holder();
        try {
            ::new (static_cast<void*>(&holder)) Holder(Make());
        } catch (...) {
            ::new (static_cast<void*>(&holder)) Holder();
            throw;
        }
    } catch (...) {
        return false;
    }
    out = boost::get<T>(&holder);
    return out != nullptr;
}

template <class T> T make_empty() {
    return T();
}
geometry_data_t make_geometry() {
    return geometry_data_t(1);
}
} // namespace

bool get_or_create(super_data_t& holder, super_data_2d_t*& out, bool create) {
    return get_or_create_in<super_data_t, super_data_2d_t, &make_empty<super_data_2d_t>>(
        holder, out, create);
}
bool get_or_create(super_data_t& holder, super_data_3d_t*& out, bool create) {
    return get_or_create_in<super_data_t, super_data_3d_t, &make_empty<super_data_3d_t>>(
        holder, out, create);
}
bool get_or_create(super_data_t& holder, super_data_polyline_t*& out, bool create) {
    return get_or_create_in<super_data_t, super_data_polyline_t,
                            &make_empty<super_data_polyline_t>>(holder, out, create);
}
bool get_or_create(super_segments_t& holder, super_arcs_t*& out, bool create) {
    return get_or_create_in<super_segments_t, super_arcs_t, &make_empty<super_arcs_t>>(holder, out,
                                                                                       create);
}
bool get_or_create(super_segments_t& holder, geometry_data_t*& out, bool create) {
    return get_or_create_in<super_segments_t, geometry_data_t, &make_geometry>(holder, out, create);
}

} // namespace brv::ie
