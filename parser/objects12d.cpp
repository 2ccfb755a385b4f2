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

// The creators of the small kind numbers, every kind of the table among
// them, looked up by index: a read asks once an object. Zero-initialised
// before any static initialisation runs; kept equal to the registry.
constexpr std::int32_t k_direct_kinds = 128;
object_creator_t g_direct_creators[k_direct_kinds];

void mirror_creator(std::int32_t kind, object_creator_t creator) {
    if (kind >= 0 && kind < k_direct_kinds)
        g_direct_creators[kind] = creator;
}
} // namespace

// ---------------------------------------------------------------------------
// root_12d_t

root_12d_t::~root_12d_t() = default;
std::int32_t root_12d_t::kind_id() const {
    return kind_root;
}
#define TWELVED_VIEW_DEFAULT(cls, id, number, view, ...)                                           \
    void root_12d_t::view(cls*& out) {                                                             \
        out = nullptr;                                                                             \
    }
TWELVED_KINDS(TWELVED_VIEW_DEFAULT)
#undef TWELVED_VIEW_DEFAULT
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
#define TWELVED_KIND_ROW(cls, id, number, view, ...) TWELVED_KIND(cls, id, view)
TWELVED_KINDS(TWELVED_KIND_ROW)
#undef TWELVED_KIND_ROW

#undef TWELVED_KIND

// ---------------------------------------------------------------------------
// Creation functions

#define TWELVED_DEFINE_CREATOR(cls, id, number, view, create, ...)                                 \
    boost::shared_ptr<cls> create() {                                                              \
        return allocate_brv_shared<cls>();                                                         \
    }
TWELVED_KINDS(TWELVED_DEFINE_CREATOR)
#undef TWELVED_DEFINE_CREATOR

// ---------------------------------------------------------------------------
// The kind registry

bool register_creator(const std::int32_t& kind, object_creator_t creator) {
    registry_t& registry = object_registry();
    if (creator == nullptr) {
        registry.erase(kind);
        mirror_creator(kind, nullptr);
        return true;
    }
    if (!registry.emplace(kind, creator).second) {
        brv_logging::brv_err_log(log_code::objects12d::source, log_code::objects12d::second_creator,
                                 "");
        return false;
    }
    mirror_creator(kind, creator);
    return true;
}

std::int32_t create_object(const std::int32_t& kind, boost::shared_ptr<root_12d_t>& object) {
    object_creator_t creator = nullptr;
    if (kind >= 0 && kind < k_direct_kinds) {
        creator = g_direct_creators[kind];
    } else {
        const registry_t& registry = object_registry();
        const auto it = registry.find(kind);
        if (it != registry.end())
            creator = it->second;
    }
    if (creator == nullptr)
        return -1;
    object = creator();
    return object ? 1 : 0;
}

namespace {
// The registered creators: the object of the creation function, passed on as
// a root pointer that still deletes it through its own class.
template <class T, boost::shared_ptr<T> (*Create)()> boost::shared_ptr<root_12d_t> as_root() {
    return Create();
}

// Start-up registrations, one per row of the kind table. Nothing reads the
// flag; it only gives the registrations a static of their own.
bool register_table_kinds() {
#define TWELVED_REGISTER_KIND(cls, id, number, view, create, ...)                                  \
    register_creator(id, &as_root<cls, &create>);
    TWELVED_KINDS(TWELVED_REGISTER_KIND)
#undef TWELVED_REGISTER_KIND
    return true;
}
const bool g_registered = register_table_kinds();
} // namespace

} // namespace brv::ie
