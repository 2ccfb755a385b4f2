// The module loader over dlopen: modules by load base, with reference counts
// and the entry calls of attach and detach.
#include "win32/loader.h"

#include <dlfcn.h>
#include <link.h>

#include <map>
#include <mutex>

namespace {

struct loaded_module_t {
    void* handle = nullptr; // from dlopen, one reference held
    DLLMAIN_PROC entry = nullptr;
    std::string path;
    unsigned long references = 0;
};

struct loader_state_t {
    // Held while an entry runs, as Windows holds its loader lock.
    std::recursive_mutex mutex;
    std::map<HMODULE, loaded_module_t> modules;
};

loader_state_t& loader_state() {
    static loader_state_t* state = new loader_state_t;
    return *state;
}

thread_local std::string t_last_error;

void set_error(std::string text) {
    t_last_error = std::move(text);
}

std::string dl_error() {
    const char* text = dlerror();
    return text ? text : "unknown dynamic-linker error";
}

// The load base of the object that dlopen gave: dladdr of its dynamic
// section, which every shared object has.
HMODULE base_of(const void* address) {
    Dl_info info{};
    if (!address || dladdr(address, &info) == 0)
        return nullptr;
    return static_cast<HMODULE>(info.dli_fbase);
}

// dlsym of a handle also searches the object's dependencies; an export counts
// only when it lies in the object itself.
void* own_symbol(void* handle, HMODULE base, const char* name) {
    void* symbol = dlsym(handle, name);
    return symbol && base_of(symbol) == base ? symbol : nullptr;
}

HMODULE load_base(void* handle) {
    struct link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map)
        return nullptr;
    return base_of(map->l_ld);
}

} // namespace

extern "C" {

HMODULE LoadLibraryA(LPCSTR path) {
    if (!path || !*path) {
        set_error("no module path given");
        return nullptr;
    }
    loader_state_t& state = loader_state();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    dlerror();
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        set_error(dl_error());
        return nullptr;
    }
    const HMODULE base = load_base(handle);
    if (!base) {
        dlclose(handle);
        set_error(std::string("cannot find the load base of ") + path);
        return nullptr;
    }
    auto known = state.modules.find(base);
    if (known != state.modules.end()) {
        // dlopen counted one more reference; the loader keeps only its own.
        dlclose(handle);
        ++known->second.references;
        set_error({});
        return base;
    }
    auto entry = reinterpret_cast<DLLMAIN_PROC>(own_symbol(handle, base, "DllMain"));
    if (entry && !entry(reinterpret_cast<HINSTANCE>(base), DLL_PROCESS_ATTACH, nullptr)) {
        entry(reinterpret_cast<HINSTANCE>(base), DLL_PROCESS_DETACH, nullptr);
        dlclose(handle);
        set_error(std::string("the module's entry refused the load: ") + path);
        return nullptr;
    }
    loaded_module_t module;
    module.handle = handle;
    module.entry = entry;
    module.path = path;
    module.references = 1;
    state.modules.emplace(base, std::move(module));
    set_error({});
    return base;
}

BOOL FreeLibrary(HMODULE module) {
    loader_state_t& state = loader_state();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    auto it = state.modules.find(module);
    if (it == state.modules.end()) {
        set_error("not a loaded module");
        return FALSE;
    }
    if (--it->second.references > 0) {
        set_error({});
        return TRUE;
    }
    const loaded_module_t gone = it->second;
    state.modules.erase(it);
    if (gone.entry)
        gone.entry(reinterpret_cast<HINSTANCE>(module), DLL_PROCESS_DETACH, nullptr);
    dlerror();
    if (dlclose(gone.handle) != 0) {
        set_error(dl_error());
        return FALSE;
    }
    set_error({});
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    if (!name) {
        set_error("no export name given");
        return nullptr;
    }
    loader_state_t& state = loader_state();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    auto it = state.modules.find(module);
    if (it == state.modules.end()) {
        set_error("not a loaded module");
        return nullptr;
    }
    dlerror();
    void* symbol = own_symbol(it->second.handle, module, name);
    if (!symbol) {
        set_error(std::string("the module has no export ") + name);
        return nullptr;
    }
    set_error({});
    return reinterpret_cast<FARPROC>(symbol);
}

} // extern "C"

namespace win32 {

std::string last_load_error() {
    return t_last_error;
}

std::string module_path(HMODULE module) {
    loader_state_t& state = loader_state();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    auto it = state.modules.find(module);
    return it == state.modules.end() ? std::string() : it->second.path;
}

} // namespace win32
