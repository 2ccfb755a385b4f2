// The 12d object model: every string kind and the tin, rooted in root_12d_t,
// and the kind registry that creates them empty. Objects are asked what they
// are through kind_id() and the typed views; nothing casts them. The kinds
// are listed once, in kind_table.h.
#pragma once

#include "parser/attributes.h"
#include "parser/values.h"
#include "parser/datetime.h"
#include "parser/kind_table.h"
#include "parser/records.h"
#include "parser/super_data.h"

#include <boost/optional.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brv::ie {

struct string_base_t;
#define TWELVED_DECLARE_CLASS(cls, ...) struct cls;
TWELVED_KINDS(TWELVED_DECLARE_CLASS)
#undef TWELVED_DECLARE_CLASS

// Kind numbers answered by kind_id(); 1 to 5 are unused, the kinds of a file
// are 7 to 20.
enum object_kind : std::int32_t {
    kind_root = 0,
    kind_string_base = 6,
#define TWELVED_KIND_NUMBER(cls, id, number, ...) id = number,
    TWELVED_KINDS(TWELVED_KIND_NUMBER)
#undef TWELVED_KIND_NUMBER
};

// What each kind's class declares of its own: its destructor, its kind
// number and the typed view of its class (defined by TWELVED_KIND in
// objects12d.cpp).
#define TWELVED_KIND_MEMBERS(cls, view)                                                            \
    ~cls() override;                                                                               \
    std::int32_t kind_id() const override;                                                         \
    void view(cls*& out) override;

// Each typed view stores the object itself, as the class it names, when the
// object is of that class or derives from it, and null otherwise.
// The solid fill of a super string.
struct solid_fill_t {
    colour_t colour;
    double blend = 0.0;
};

struct root_12d_t {
    root_12d_t() = default;
    root_12d_t(const root_12d_t&) = default;
    root_12d_t& operator=(const root_12d_t&) = default;
    virtual ~root_12d_t() = 0;
    virtual std::int32_t kind_id() const;
    // as_string_2d, as_tin and the others: one per row of the kind table.
#define TWELVED_DECLARE_VIEW(cls, id, number, view, ...) virtual void view(cls*& out);
    TWELVED_KINDS(TWELVED_DECLARE_VIEW)
#undef TWELVED_DECLARE_VIEW
    virtual void as_string_base(string_base_t*& out);

    // Memory from brv_operator_new (null when it fails), given back with free.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* memory) noexcept;
};

// The part that every string kind shares.
struct string_base_t : root_12d_t {
    std::string model;
    std::string name;
    std::string style;
    std::int32_t breakline = 1; // 0 point, 1 line
    colour_t colour;
    std::int32_t closed = 0;
    double chainage = 0.0;
    timestamp_t time_created;
    timestamp_t time_updated;
    boost::shared_ptr<attributes_t> attributes;

    string_base_t() = default;
    string_base_t(const string_base_t&) = default;
    // Copies the common part of a string of any kind; the attribute set is
    // then shared, not duplicated. The kind's own fields stay as they are.
    string_base_t& operator=(const string_base_t& other);
    TWELVED_KIND_MEMBERS(string_base_t, as_string_base)
};

struct string_2d_t : string_base_t {
    boost::optional<double> z; // one height for every point
    std::vector<point_2d_t> data;
    TWELVED_KIND_MEMBERS(string_2d_t, as_string_2d)
};

struct string_3d_t : string_base_t {
    point_3d_list_t data;
    TWELVED_KIND_MEMBERS(string_3d_t, as_string_3d)
};

struct string_4d_t : string_base_t {
    boost::optional<double> angle;
    boost::optional<double> offset;
    boost::optional<double> raise;
    boost::optional<double> slant;
    boost::optional<double> x_factor;
    boost::optional<std::string> textstyle;
    boost::optional<text_size_t> size;
    colour_t text_colour{true};
    std::int32_t justify = 0; // "top"
    std::vector<point_4d_t> data;
    TWELVED_KIND_MEMBERS(string_4d_t, as_string_4d)
};

struct string_arc_t : string_base_t {
    double radius = 0.0;
    double interval = 0.0;
    double xcentre = 0.0;
    double ycentre = 0.0;
    boost::optional<double> zcentre;
    double xstart = 0.0;
    double ystart = 0.0;
    boost::optional<double> zstart;
    double xend = 0.0;
    double yend = 0.0;
    boost::optional<double> zend;
    TWELVED_KIND_MEMBERS(string_arc_t, as_string_arc)
};

// Note: interval before radius, the reverse of string_arc_t.
struct string_circle_t : string_base_t {
    double interval = 0.0;
    double radius = 0.0;
    double xcentre = 0.0;
    double ycentre = 0.0;
    boost::optional<double> chord_arc;
    boost::optional<double> zcentre;
    TWELVED_KIND_MEMBERS(string_circle_t, as_string_circle)
};

// Read and held like a circle.
struct string_feature_t : string_circle_t {
    TWELVED_KIND_MEMBERS(string_feature_t, as_string_feature)
};

struct string_polyline_t : string_base_t {
    std::vector<polyline_vertex_t> data;
    TWELVED_KIND_MEMBERS(string_polyline_t, as_string_polyline)
};

struct string_alignment_t : string_base_t {
    std::int32_t spiral_type = 1; // spiral-type id; 1 clothoid
    double interval = 0.0;
    std::vector<hip_t> hipdata;
    std::vector<vip_t> vipdata;
    TWELVED_KIND_MEMBERS(string_alignment_t, as_string_alignment)
};

struct string_face_t : string_base_t {
    double hatch_angle = 0.0;
    double hatch_distance = 0.0;
    boost::optional<double> weight;
    colour_t hatch_colour{true};
    colour_t edge_colour{true};
    std::int16_t fill_mode = 0;
    std::int16_t edge_mode = 0;
    std::int16_t hatch_mode = 0;
    point_3d_list_t data;
    TWELVED_KIND_MEMBERS(string_face_t, as_string_face)
};

struct string_interface_t : string_base_t {
    std::vector<interface_point_t> data;
    TWELVED_KIND_MEMBERS(string_interface_t, as_string_interface)
};

struct string_pipe_t : string_3d_t {
    double diameter = 0.0;
    TWELVED_KIND_MEMBERS(string_pipe_t, as_string_pipe)
};

struct string_pipeline_t : string_alignment_t {
    double diameter = 0.0;
    double length = 0.0;
    TWELVED_KIND_MEMBERS(string_pipeline_t, as_string_pipeline)
};

struct string_super_t : string_base_t {
    super_data_t data;
    boost::optional<double> weight;
    boost::optional<solid_fill_t> solid_fill;
    TWELVED_KIND_MEMBERS(string_super_t, as_string_super)
};

// A triangulated surface; not a string.
struct tin_t : root_12d_t {
    std::string name;
    timestamp_t time_created;
    timestamp_t time_updated;
    colour_t colour;
    boost::shared_ptr<attributes_t> attributes;
    std::vector<tin_point_t> points;
    std::vector<tin_triangle_t> triangles;
    TWELVED_KIND_MEMBERS(tin_t, as_tin)
    // True when there are no triangles; the points are not looked at.
    bool empty() const { return triangles.empty(); }
};

#undef TWELVED_KIND_MEMBERS

// ---------------------------------------------------------------------------
// Creation. Each function gives a new, empty object held by a shared pointer
// made for its own class, or an empty pointer when allocation fails (never an
// exception for that).

// create_string_2d, create_tin and the others: one per row of the kind table.
#define TWELVED_DECLARE_CREATOR(cls, id, number, view, create, ...) boost::shared_ptr<cls> create();
TWELVED_KINDS(TWELVED_DECLARE_CREATOR)
#undef TWELVED_DECLARE_CREATOR

// The kind registry: one creator per kind that a file can hold (7 to 20),
// registered during start-up and only read afterwards.
using object_creator_t = boost::shared_ptr<root_12d_t> (*)();

// A null creator removes the kind's entry (true, also when there was none).
// A second creator for a kind is refused (logged, false); the first stays.
bool register_creator(const std::int32_t& kind, object_creator_t creator);

// -1 when no creator is registered for the kind (`object` untouched);
// otherwise `object` receives the creator's result: 1 with an object, 0 when
// the allocation failed.
std::int32_t create_object(const std::int32_t& kind, boost::shared_ptr<root_12d_t>& object);

// Calls `visit` with the object as the class of its kind (through the kind's
// typed view) and gives its result; `otherwise` for an object of no kind a
// file can hold. Overloads of what `visit` calls choose by class, so a kind
// derived from another (a pipe from a 3d string) meets its base's overload
// unless it has its own.
template <class R, class F> R visit_kind(root_12d_t& object, R otherwise, F&& visit) {
    switch (object.kind_id()) {
#define TWELVED_VISIT_KIND(cls, id, number, view, ...)                                             \
    case id: {                                                                                     \
        cls* typed = nullptr;                                                                      \
        object.view(typed);                                                                        \
        return typed != nullptr ? visit(*typed) : otherwise;                                       \
    }
        TWELVED_KINDS(TWELVED_VISIT_KIND)
#undef TWELVED_VISIT_KIND
    default:
        return otherwise;
    }
}

} // namespace brv::ie
