// Geometry elements: their allocation and their creation (geometry_data.h).
#include "parser/geometry_data.h"
#include "parser/allocation.h"
#include "parser/keyword_list.h"

#include <brvutils/brv_logging.h>
#include <brvutils/brv_new.h>

#include <boost/variant/get.hpp>

#include <cstdlib>
#include <utility>

namespace brv::ie {

geometry_data_t::element_base_t::~element_base_t() = default;

// Being noexcept, this operator makes a new-expression test the result: on null the constructor is
// not run and the expression yields null.
void* geometry_data_t::element_base_t::operator new(std::size_t size) noexcept {
    return brv_operator_new(size);
}
// Memory from the operator new above ends here, so brv_operator_new must hand out memory that
// std::free accepts. A null pointer is ignored by std::free.
void geometry_data_t::element_base_t::operator delete(void* memory) noexcept {
    std::free(memory);
}

geometry_data_t::straight_t::~straight_t() = default;
geometry_data_t::arc_t::~arc_t() = default;
geometry_data_t::parabola_t::~parabola_t() = default;
geometry_data_t::spiral_t::~spiral_t() = default;

boost::shared_ptr<geometry_data_t::straight_t> create_straight() {
    return make_brv_shared<geometry_data_t::straight_t>();
}
boost::shared_ptr<geometry_data_t::arc_t> create_arc() {
    return make_brv_shared<geometry_data_t::arc_t>();
}
boost::shared_ptr<geometry_data_t::parabola_t> create_parabola() {
    return make_brv_shared<geometry_data_t::parabola_t>();
}
boost::shared_ptr<geometry_data_t::spiral_t> create_spiral() {
    return make_brv_shared<geometry_data_t::spiral_t>();
}

// Selects by keyword token, not by the kind_id numbers that the writer switches on. The returned
// pointer shares ownership with the concrete type's pointer, so its deleter is kept.
geometry_data_t::element_ptr create_element(std::int32_t token) {
    switch (token) {
    case kw_arc:
        return create_arc();
    case kw_straight:
        return create_straight();
    case kw_parabola:
        return create_parabola();
    case kw_spiral:
        return create_spiral();
    default:
        // Any other token gives an empty pointer, which callers must test before use.
        return geometry_data_t::element_ptr();
    }
}

} // namespace brv::ie
