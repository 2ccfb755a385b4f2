// The alignment geometry that may join the points of a super string: a flag
// and an ordered list of elements (straights, arcs, parabolas, spirals), the
// reader of a geometry_data block and the writer of its text.
#pragma once

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brv::ie {

struct parse_context_t;
using text_iterator = const char*;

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

// ---------------------------------------------------------------------------
// Reading.

// Reads the braced block at `pos` (the value of a geometry_data keyword) and
// appends its elements to `geometry`, after those it already holds. Parabola
// entries are read only while the flag is 0; words that are not element
// keywords are skipped with their value. On true `pos` stands just past the
// closing brace; on false neither `pos` nor `geometry` has changed. A null
// `geometry` gives false.
bool read_geometry_data(parse_context_t& context, text_iterator& pos, text_iterator end,
                        geometry_data_t* geometry);

// Reads one element block at `pos` into `element`, by its kind_id. An empty
// pointer or an unknown kind gives false without reading. On false neither
// `pos` nor the element has changed.
bool read_element(text_iterator& pos, text_iterator end, parse_context_t& context,
                  const geometry_data_t::element_ptr& element);
// The inside of a straight block is not looked at.
bool read_straight_element(parse_context_t& context, text_iterator& pos, text_iterator end,
                           geometry_data_t::straight_t& element);
bool read_arc_element(parse_context_t& context, text_iterator& pos, text_iterator end,
                      geometry_data_t::arc_t& element);
bool read_parabola_element(parse_context_t& context, text_iterator& pos, text_iterator end,
                           geometry_data_t::parabola_t& element);
// A type that is no spiral-type name stores 0.
bool read_spiral_element(parse_context_t& context, text_iterator& pos, text_iterator end,
                         geometry_data_t::spiral_t& element);

// ---------------------------------------------------------------------------
// Writing. Each writer appends to `text` at the context's indentation and
// leaves the indentation as it found it. On false what was appended stays,
// without the closing braces.

// The whole geometry_data entry (indent, keyword, blank, block); nothing at
// all for a geometry without elements. Empty element pointers are logged and
// passed over, elements of an unknown kind passed over silently.
bool write_geometry_data(parse_context_t& context, const geometry_data_t& geometry,
                         std::string& text);
// The block of write_geometry_data, from its opening brace.
bool write_geometry_elements(parse_context_t& context, const geometry_data_t& geometry,
                             std::string& text);
// Each writes an element's block, from its opening brace, with the brace of
// its closing at the context's indentation.
bool write_straight_element(parse_context_t& context, const geometry_data_t::straight_t& element,
                            std::string& text);
bool write_arc_element(parse_context_t& context, const geometry_data_t::arc_t& element,
                       std::string& text);
bool write_parabola_element(parse_context_t& context, const geometry_data_t::parabola_t& element,
                            std::string& text);
// False, without a log line, for a type that has no spiral-type name.
bool write_spiral_element(parse_context_t& context, const geometry_data_t::spiral_t& element,
                          std::string& text);

} // namespace brv::ie
