// MFC's registration of extension modules: a module that extends the host's
// MFC registers itself when it is attached and unregisters when it is
// detached. Here the registration is a process-wide list of the registered
// modules, which tests can read, and a switch that makes registration fail.
#pragma once

#include "win32/windows.h"

#include <cstddef>
#include <new>

// A module's registration record, kept by the module for its whole life.
struct AFX_EXTENSION_MODULE {
    BOOL bInitialized = FALSE;
    HMODULE hModule = nullptr;
    HMODULE hResource = nullptr;
};

// Registers the module: fills the record and answers TRUE. Answers FALSE,
// leaving the record as it was, for a null module handle and while the test
// switch below is set. A record already initialised answers TRUE again and
// changes nothing.
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module);

// Unregisters the module: destroys the CDynLinkLibrary objects made for it
// (every one of them with `all`) and marks the record uninitialised. Nothing
// happens for a record that is not initialised.
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL all = FALSE);

// The link of a registered module into MFC's chain of libraries. Made on the
// heap by the module once its record is initialised; from then on it belongs
// to MFC, which destroys it in AfxTermExtensionModule.
class CDynLinkLibrary {
public:
    explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL system = FALSE);
    virtual ~CDynLinkLibrary();
    CDynLinkLibrary(const CDynLinkLibrary&) = delete;
    CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;

    // Memory from brv_operator_new, so that a test can make the allocation
    // fail; the nothrow form then gives null.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory) noexcept;
    static void operator delete(void* memory, const std::nothrow_t&) noexcept;

    HMODULE m_hModule;
    HMODULE m_hResource;
    BOOL m_bSystem;
};

namespace win32_testing {
// While set, AfxInitExtensionModule fails. Process-wide.
void fail_extension_registration(bool fail);
// Whether the module is registered (initialised and not yet terminated).
bool extension_registered(HMODULE module);
// The CDynLinkLibrary objects that exist for the module.
std::size_t dyn_link_libraries(HMODULE module);
} // namespace win32_testing
