// The module's entry and its two factories: all that the host sees of the
// plug-in. Everything else in the module has hidden visibility, and the
// version script exports these three names alone.
#include "plugin/C12DAExporter.h"
#include "plugin/C12DAImporter.h"
#include "plugin/data_types.h"
#include "plugin/format_id.h"

#include "parser/colour.h"

#include <brvutils/brv_new.h>
#include <dexcore/dexcore.h>
#include <win32/afx.h>
#include <win32/loader.h>
#include <win32/windows.h>

#include <cstdlib>
#include <new>
#include <type_traits>

#define TWELVED_EXPORT __attribute__((visibility("default")))

namespace {

using namespace brv::ie;

// The module's registration with MFC, from attach to detach.
AFX_EXTENSION_MODULE g_extension_module;

// The one format this plug-in serves.

bool is_our_format(const DexFormat* format) {
    return format && format->isIdEqual(k_format_id);
}

// Memory from brv_operator_new, then the constructor; null when either
// fails, with nothing left behind.
template <class T>
T* create_exchange(DexData* data, const CBrvStringW& path, const DexFormat* format) {
    void* memory = brv_operator_new(sizeof(T));
    if (!memory)
        return nullptr;
    try {
        return new (memory) T(data, path, format);
    } catch (...) {
        std::free(memory);
        return nullptr;
    }
}

} // namespace

extern "C" {

TWELVED_EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        // The colour table is found later in this module's resources.
        set_module_instance(instance);
        if (!AfxInitExtensionModule(g_extension_module, instance))
            return 0;
        // From here on it belongs to MFC; when it cannot be had the module
        // stays registered without it.
        new (std::nothrow) CDynLinkLibrary(g_extension_module, FALSE);
        return 1;
    case DLL_PROCESS_DETACH:
        AfxTermExtensionModule(g_extension_module, FALSE);
        return 1;
    default:
        return 1;
    }
}

TWELVED_EXPORT IDexImporter* MakeImporter(DexData* data, const CBrvStringW& path,
                                          const DexFormat* format) {
    if (!is_our_format(format))
        return nullptr;
    return create_exchange<C12DAImporter>(data, path, format);
}

TWELVED_EXPORT IDexExporter* MakeExporter(DexData* data, const CBrvStringW& path,
                                          const DexFormat* format) {
    if (!is_our_format(format))
        return nullptr;
    if (!exports_any(*format))
        return nullptr;
    return create_exchange<C12DAExporter>(data, path, format);
}

} // extern "C"

// The host finds the factories by name and calls them through these types.
static_assert(std::is_same<decltype(&MakeImporter), DexMakeImporterFn>::value,
              "MakeImporter must keep the host's signature");
static_assert(std::is_same<decltype(&MakeExporter), DexMakeExporterFn>::value,
              "MakeExporter must keep the host's signature");
