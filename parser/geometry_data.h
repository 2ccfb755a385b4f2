// The alignment geometry that may join the points of a super string: a flag
// and an ordered list of elements (straights, arcs, parabolas, spirals).
#pragma once

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brv::ie {

struct geometry_data_t {
    // Elements are created through create_element or the creation functions
    // below and held by shared pointers.
    struct element_base_t {
        virtual ~element_base_t() = 0;
        virtual std::int32_t kind_id() const = 0;

        // Memory from brv_operator_new (null when it fails), given back with free.
        static void* operator new(std::size_t size) noexcept;
        static void operator delete(void* memory) noexcept;
    };

    // Readers and writers pick the class from kind_id(), so only the four
    // element classes below (and classes derived from them) may be made.
    template <std::int32_t N> struct element_t : element_base_t {
        std::int32_t kind_id() const override { return N; }

    protected:
        element_t() = default;
    };

    struct straight_t : element_t<0> {
        ~straight_t() override;
    };

    struct arc_t : element_t<1> {
        double radius = 0.0;
        std::int16_t major = 0;
        ~arc_t() override;
    };

    struct parabola_t : element_t<2> {
        double chainage = 0.0;
        double height = 0.0;
        ~parabola_t() override;
    };

    struct spiral_t : element_t<3> {
        std::int32_t type = 1; // spiral-type id; 1 clothoid
        std::int16_t leading = 0;
        double l1 = 0.0;
        double r1 = 0.0;
        double a1 = 0.0;
        double l2 = 0.0;
        double r2 = 0.0;
        double a2 = 0.0;
        ~spiral_t() override;
    };

    using element_ptr = boost::shared_ptr<element_base_t>;

    // While 0, parabola elements are read; otherwise they are skipped.
    std::uint8_t flag;
    std::vector<element_ptr> elements;

    explicit geometry_data_t(std::uint8_t flag_value) : flag(flag_value) {}
    bool empty() const { return elements.empty(); }
};

// A new element for the keyword's token id (35 arc, 36 straight, 37 parabola,
// 73 spiral); an empty pointer for any other id or when allocation fails.
geometry_data_t::element_ptr create_element(std::int32_t token);
boost::shared_ptr<geometry_data_t::straight_t> create_straight();
boost::shared_ptr<geometry_data_t::arc_t> create_arc();
boost::shared_ptr<geometry_data_t::parabola_t> create_parabola();
boost::shared_ptr<geometry_data_t::spiral_t> create_spiral();

} // namespace brv::ie
