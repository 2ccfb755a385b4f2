#include "parser/objects12d.h"
#include "parser/allocation.h"
#include "parser/log_codes.h"

#include <brvutils/brv_logging.h>
#include <brvutils/brv_new.h>

#include <cstdlib>
#include <map>

namespace brv::ie {

namespace {
using registry_t = std::map<std::int32_t, object_creator_t>;

// Function-local, so a registration from any unit's static initialisation
// finds it constructed.
registry_t& object_registry() {
    static registry_t registry;
    return registry;
}
} // namespace

// ---------------------------------------------------------------------------
// root_12d_t

root_12d_t::~root_12d_t() = default;
std::int32_t root_12d_t::kind_id() const {
    return kind_root;
}
void root_12d_t::as_tin(tin_t*& out) {
    out = nullptr;
}
void root_12d_t::as_string_super(string_super_t*& out) {
    out = nullptr;
}
void root_12d_t::as_string_pipeline(string_pipeline_t*& out) {
    out = nullptr;
}
void root_12d_t::as_string_alignment(string_alignment_t*& out) {
    out = nullptr;
}
void root_12d_t::as_string_interface(string_interface_t*& out) {
    out = nullptr;
}
void root_12d_t::as_string_face(string_face_t*& out) {
    out = nullptr;
}
void root_12d_t::as_string_polyline(string_polyline_t*& out) {
    out = nullptr;
}
void root_12d_t::as_string_pipe(string_pipe_t*& out) {
    out = nullptr;
}
void root_12d_t::as_string_feature(string_feature_t*& out) {
    out = nullptr;
}
void root_12d_t::as_string_circle(string_circle_t*& out) {
    out = nullptr;
}
void root_12d_t::as_string_arc(string_arc_t*& out) {
    out = nullptr;
}
void root_12d_t::as_string_4d(string_4d_t*& out) {
    out = nullptr;
}
void root_12d_t::as_string_3d(string_3d_t*& out) {
    out = nullptr;
}
void root_12d_t::as_string_2d(string_2d_t*& out) {
    out = nullptr;
}
void root_12d_t::as_string_base(string_base_t*& out) {
    out = nullptr;
}

void* root_12d_t::operator new(std::size_t size) noexcept {
    return brv_operator_new(size);
}
void root_12d_t::operator delete(void* memory) noexcept {
    std::free(memory);
}

// ---------------------------------------------------------------------------
// string_base_t

string_base_t& string_base_t::operator=(const string_base_t& other) {
    if (this == &other)
        return *this;
    model = other.model;
    name = other.name;
    breakline = other.breakline;
    colour = other.colour;
    style = other.style;
    closed = other.closed;
    chainage = other.chainage;
    time_created = other.time_created;
    time_updated = other.time_updated;
    attributes = other.attributes;
    return *this;
}

// Each kind answers its own number and the view of its own class; the views
// of its base classes are inherited.
#define TWELVED_KIND(cls, number, view)                                                            \
    cls::~cls() = default;                                                                         \
    std::int32_t cls::kind_id() const {                                                            \
        return number;                                                                             \
    }                                                                                              \
    void cls::view(cls*& out) {                                                                    \
        out = this;                                                                                \
    }

TWELVED_KIND(string_base_t, kind_string_base, as_string_base)
TWELVED_KIND(string_2d_t, kind_string_2d, as_string_2d)
TWELVED_KIND(string_3d_t, kind_string_3d, as_string_3d)
TWELVED_KIND(string_4d_t, kind_string_4d, as_string_4d)
TWELVED_KIND(string_arc_t, kind_string_arc, as_string_arc)
TWELVED_KIND(string_circle_t, kind_string_circle, as_string_circle)
TWELVED_KIND(string_feature_t, kind_string_feature, as_string_feature)
TWELVED_KIND(string_polyline_t, kind_string_polyline, as_string_polyline)
TWELVED_KIND(string_alignment_t, kind_string_alignment, as_string_alignment)
TWELVED_KIND(string_face_t, kind_string_face, as_string_face)
TWELVED_KIND(string_interface_t, kind_string_interface, as_string_interface)
TWELVED_KIND(string_pipe_t, kind_string_pipe, as_string_pipe)
TWELVED_KIND(string_pipeline_t, kind_string_pipeline, as_string_pipeline)
TWELVED_KIND(string_super_t, kind_string_super, as_string_super)
TWELVED_KIND(tin_t, kind_tin, as_tin)

#undef TWELVED_KIND

// ---------------------------------------------------------------------------
// Creation functions

boost::shared_ptr<string_2d_t> create_string_2d() {
    return make_brv_shared<string_2d_t>();
}
boost::shared_ptr<string_3d_t> create_string_3d() {
    return make_brv_shared<string_3d_t>();
}
boost::shared_ptr<string_4d_t> create_string_4d() {
    return make_brv_shared<string_4d_t>();
}
boost::shared_ptr<string_arc_t> create_string_arc() {
    return make_brv_shared<string_arc_t>();
}
boost::shared_ptr<string_circle_t> create_string_circle() {
    return make_brv_shared<string_circle_t>();
}
boost::shared_ptr<string_feature_t> create_string_feature() {
    return make_brv_shared<string_feature_t>();
}
boost::shared_ptr<string_polyline_t> create_string_polyline() {
    return make_brv_shared<string_polyline_t>();
}
boost::shared_ptr<string_alignment_t> create_string_alignment() {
    return make_brv_shared<string_alignment_t>();
}
boost::shared_ptr<string_face_t> create_string_face() {
    return make_brv_shared<string_face_t>();
}
boost::shared_ptr<string_interface_t> create_string_interface() {
    return make_brv_shared<string_interface_t>();
}
boost::shared_ptr<string_pipe_t> create_string_pipe() {
    return make_brv_shared<string_pipe_t>();
}
boost::shared_ptr<string_pipeline_t> create_string_pipeline() {
    return make_brv_shared<string_pipeline_t>();
}
boost::shared_ptr<string_super_t> create_string_super() {
    return make_brv_shared<string_super_t>();
}
boost::shared_ptr<tin_t> create_tin() {
    return make_brv_shared<tin_t>();
}

// ---------------------------------------------------------------------------
// The kind registry

bool register_creator(const std::int32_t& kind, object_creator_t creator) {
    registry_t& registry = object_registry();
    if (creator == nullptr) {
        registry.erase(kind);
        return true;
    }
    if (!registry.emplace(kind, creator).second) {
        brv_logging::brv_err_log(log_code::objects12d::source, log_code::objects12d::second_creator,
                                 "");
        return false;
    }
    return true;
}

std::int32_t create_object(const std::int32_t& kind, boost::shared_ptr<root_12d_t>& object) {
    const registry_t& registry = object_registry();
    auto it = registry.find(kind);
    if (it == registry.end())
        return -1;
    object = it->second();
    return object ? 1 : 0;
}

namespace {
// The registered creators: the object of the creation function, passed on as
// a root pointer that still deletes it through its own class.
template <class T, boost::shared_ptr<T> (*Create)()> boost::shared_ptr<root_12d_t> as_root() {
    return Create();
}

// Start-up registrations, one per kind a file can hold. Nothing reads the
// flags; they only give each registration a static of its own.
const bool g_registered_2d =
    (register_creator(kind_string_2d, &as_root<string_2d_t, &create_string_2d>), true);
const bool g_registered_3d =
    (register_creator(kind_string_3d, &as_root<string_3d_t, &create_string_3d>), true);
const bool g_registered_4d =
    (register_creator(kind_string_4d, &as_root<string_4d_t, &create_string_4d>), true);
const bool g_registered_arc =
    (register_creator(kind_string_arc, &as_root<string_arc_t, &create_string_arc>), true);
const bool g_registered_circle =
    (register_creator(kind_string_circle, &as_root<string_circle_t, &create_string_circle>), true);
const bool g_registered_feature =
    (register_creator(kind_string_feature, &as_root<string_feature_t, &create_string_feature>),
     true);
const bool g_registered_polyline =
    (register_creator(kind_string_polyline, &as_root<string_polyline_t, &create_string_polyline>),
     true);
const bool g_registered_alignment =
    (register_creator(kind_string_alignment,
                      &as_root<string_alignment_t, &create_string_alignment>),
     true);
const bool g_registered_face =
    (register_creator(kind_string_face, &as_root<string_face_t, &create_string_face>), true);
const bool g_registered_interface =
    (register_creator(kind_string_interface,
                      &as_root<string_interface_t, &create_string_interface>),
     true);
const bool g_registered_pipe =
    (register_creator(kind_string_pipe, &as_root<string_pipe_t, &create_string_pipe>), true);
const bool g_registered_pipeline =
    (register_creator(kind_string_pipeline, &as_root<string_pipeline_t, &create_string_pipeline>),
     true);
const bool g_registered_super =
    (register_creator(kind_string_super, &as_root<string_super_t, &create_string_super>), true);
const bool g_registered_tin = (register_creator(kind_tin, &as_root<tin_t, &create_tin>), true);
} // namespace

} // namespace brv::ie
