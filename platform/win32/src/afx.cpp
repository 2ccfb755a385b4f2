// MFC's extension-module registration: the registered modules and the chain
// of CDynLinkLibrary objects, process-wide and guarded by one mutex.
#include "win32/afx.h"

#include <brvutils/brv_new.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

// Both lists hold plain handles and pointers. A module registered through two state objects is
// listed twice, and each AfxTermExtensionModule takes out one entry.
struct afx_state_t {
    std::mutex mutex;
    std::vector<HMODULE> registered;
    std::vector<CDynLinkLibrary*> libraries;
};

// Never destroyed: modules unregister from their entry at any point of the
// process's end.
afx_state_t& afx_state() {
    static afx_state_t* state = new afx_state_t;
    return *state;
}

std::atomic<bool> g_fail_registration{false};

} // namespace

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module) {
    // The failure switch is tested before bInitialized, so while it is on even an already
    // initialised state gets FALSE.
    if (!module || g_fail_registration.load())
        return FALSE;
    if (state.bInitialized)
        return TRUE;
    afx_state_t& afx = afx_state();
    std::lock_guard<std::mutex> lock(afx.mutex);
    state.hModule = module;
    state.hResource = module;
    state.bInitialized = TRUE;
    afx.registered.push_back(module);
    return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL all) {
    if (!state.bInitialized)
        return;
    // The libraries are gathered under the lock and deleted after it is released: ~CDynLinkLibrary
    // locks the same non-recursive mutex and erases from the vector being walked here.
    std::vector<CDynLinkLibrary*> doomed;
    {
        afx_state_t& afx = afx_state();
        std::lock_guard<std::mutex> lock(afx.mutex);
        // A nonzero `all` dooms the libraries of every module, yet only this state's own
        // registration is removed below.
        for (CDynLinkLibrary* library : afx.libraries)
            if (all || library->m_hModule == state.hModule)
                doomed.push_back(library);
        auto registered = std::find(afx.registered.begin(), afx.registered.end(), state.hModule);
        if (registered != afx.registered.end())
            afx.registered.erase(registered);
    }
    // Each destructor takes itself off the chain.
    for (CDynLinkLibrary* library : doomed)
        delete library;
    state.bInitialized = FALSE;
}

// The handles are copied now, so the state must already have been through AfxInitExtensionModule
// for termination to match this object by module. Termination deletes what is on the chain, so the
// object must come from new.
CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL system)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(system) {
    afx_state_t& afx = afx_state();
    std::lock_guard<std::mutex> lock(afx.mutex);
    afx.libraries.push_back(this);
}

CDynLinkLibrary::~CDynLinkLibrary() {
    afx_state_t& afx = afx_state();
    std::lock_guard<std::mutex> lock(afx.mutex);
    afx.libraries.erase(std::remove(afx.libraries.begin(), afx.libraries.end(), this),
                        afx.libraries.end());
}

void* CDynLinkLibrary::operator new(std::size_t size) {
    if (void* memory = brv_operator_new(size))
        return memory;
    throw std::bad_alloc();
}

// A null result makes the new expression skip the constructor, so nothing joins the chain.
void* CDynLinkLibrary::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return brv_operator_new(size);
}

// Pairs with both forms of new, so brv_operator_new must give memory that std::free accepts.
void CDynLinkLibrary::operator delete(void* memory) noexcept {
    std::free(memory);
}

// Runs only when the constructor throws after a nothrow new, for instance when the chain cannot
// grow.
void CDynLinkLibrary::operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}

namespace win32_testing {

void fail_extension_registration(bool fail) {
    g_fail_registration.store(fail);
}

bool extension_registered(HMODULE module) {
    afx_state_t& afx = afx_state();
    std::lock_guard<std::mutex> lock(afx.mutex);
    return std::find(afx.registered.begin(), afx.registered.end(), module) != afx.registered.end();
}

// Counts by the handle copied at construction: two objects of this module and one of another give
// 2.
std::size_t dyn_link_libraries(HMODULE module) {
    afx_state_t& afx = afx_state();
    std::lock_guard<std::mutex> lock(afx.mutex);
    return static_cast<std::size_t>(std::count_if(
        afx.libraries.begin(), afx.libraries.end(),
        [module](const CDynLinkLibrary* library) { return library->m_hModule == module; }));
}

} // namespace win32_testing
