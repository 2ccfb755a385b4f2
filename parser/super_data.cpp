#include "parser/super_data.h"

#include <boost/variant/get.hpp>

namespace brv::ie {

namespace {
// The steps shared by every alternative: the value held when it is of the
// type asked for, else (when asked to) a new one in its place.
template <class Holder, class T>
bool get_or_create_in(Holder& holder, T*& out, bool create, T (*make)()) {
    out = nullptr;
    if (T* held = boost::get<T>(&holder)) {
        out = held;
        return true;
    }
    if (!create)
        return false;
    try {
        holder = make();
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
    return get_or_create_in(holder, out, create, &make_empty<super_data_2d_t>);
}
bool get_or_create(super_data_t& holder, super_data_3d_t*& out, bool create) {
    return get_or_create_in(holder, out, create, &make_empty<super_data_3d_t>);
}
bool get_or_create(super_data_t& holder, super_data_polyline_t*& out, bool create) {
    return get_or_create_in(holder, out, create, &make_empty<super_data_polyline_t>);
}
bool get_or_create(super_segments_t& holder, super_arcs_t*& out, bool create) {
    return get_or_create_in(holder, out, create, &make_empty<super_arcs_t>);
}
bool get_or_create(super_segments_t& holder, geometry_data_t*& out, bool create) {
    return get_or_create_in(holder, out, create, &make_geometry);
}

} // namespace brv::ie
