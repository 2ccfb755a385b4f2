// The resource registry: (module, type, name) to the bytes a binary embedded.
#include "win32/resources.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace {

// An integer id, or a name upper-cased as Windows compares resource names.
struct resource_key {
    bool is_int = false;
    WORD id = 0;
    std::u16string text;

    explicit resource_key(LPCWSTR name) {
        if (IS_INTRESOURCE(name)) {
            is_int = true;
            id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
            return;
        }
        for (const WCHAR* p = name; *p; ++p)
            text.push_back((*p >= u'a' && *p <= u'z') ? static_cast<WCHAR>(*p - u'a' + u'A') : *p);
    }
    friend bool operator<(const resource_key& a, const resource_key& b) {
        return std::tie(a.is_int, a.id, a.text) < std::tie(b.is_int, b.id, b.text);
    }
};

// The found handle (HRSRC) points at the entry itself.
struct resource_entry {
    const void* data = nullptr;
    DWORD size = 0;
};

using full_key = std::tuple<HMODULE, resource_key, resource_key>;

struct registry_t {
    std::mutex mutex;
    std::map<full_key, resource_entry> entries;
};

// Never destroyed: binaries unregister from their own static destructors,
// whatever the order in which the process tears them down.
registry_t& registry() {
    static registry_t* r = new registry_t;
    return *r;
}

const resource_entry* entry_of(HRSRC resource) {
    return reinterpret_cast<const resource_entry*>(resource);
}

} // namespace

extern "C" {

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    if (!name || !type)
        return nullptr;
    registry_t& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.entries.find(full_key(module, resource_key(type), resource_key(name)));
    if (it == r.entries.end())
        return nullptr;
    return reinterpret_cast<HRSRC>(&it->second);
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    if (!resource)
        return nullptr;
    return const_cast<void*>(entry_of(resource)->data);
}

LPVOID LockResource(HGLOBAL data) {
    return data;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    return resource ? entry_of(resource)->size : 0;
}

} // extern "C"

namespace win32 {

HMODULE module_handle_of(const void* address) {
    Dl_info info{};
    if (!address || dladdr(address, &info) == 0)
        return nullptr;
    return static_cast<HMODULE>(info.dli_fbase);
}

void register_resource(HMODULE module, LPCWSTR type, LPCWSTR name, const void* data, DWORD size) {
    if (!name || !type)
        return;
    registry_t& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Assigned in place, so a handle found earlier sees the new bytes.
    r.entries[full_key(module, resource_key(type), resource_key(name))] =
        resource_entry{data, data ? size : 0};
}

bool unregister_resource(HMODULE module, LPCWSTR type, LPCWSTR name) {
    if (!name || !type)
        return false;
    registry_t& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.entries.erase(full_key(module, resource_key(type), resource_key(name))) != 0;
}

} // namespace win32
