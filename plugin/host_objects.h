// What the import conversions share when they make host objects: creation
// through the classes' own nothrow new (brv_operator_new; null when the
// allocation fails), ownership until the hand-over, and the text and colour
// forms the host takes.
#pragma once

#include "parser/colour.h"

#include <brvutils/brv_string.h>
#include <dexcore/dex_types.h>

#include <memory>
#include <new>
#include <string>

namespace brv::ie {

// A host object until it is handed over; one that is dropped is destroyed
// through its virtual destructor (the class gives the memory back).
template <typename T> using owned = std::unique_ptr<T>;

template <typename T, typename... Args> T* create_host(Args... args) {
    return new (std::nothrow) T(args...);
}

template <typename T, typename... Args> owned<T> make_owned(Args... args) {
    return owned<T>(create_host<T>(args...));
}

// 12d text as host text (code page 0).
inline CBrvStringW wide(const std::string& text) {
    return CBrvStringW(text.c_str(), brv_text::CP_DEFAULT);
}

// The host colour of an rgb colour.
inline DexColor hostColor(const colour_t& colour) {
    return static_cast<DexColor>(rgb_to_colorref(boost::get<rgb_t>(colour.value)));
}

} // namespace brv::ie
