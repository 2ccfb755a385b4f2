// Loading a module at run time as Windows does it: open the binary, run its
// entry for the process attach (an entry that answers FALSE refuses the
// load), find its exports by plain name, and on the last free run its entry
// for the detach and close it.
//
// A module's handle is its load base, as dladdr reports it for any address
// inside it (resources.h), so what a module registers under its own handle
// during its static initialisation is found through the handle its entry
// receives. The entry is the export "DllMain"; a module without one is
// loaded without an entry call, as on Windows.
#pragma once

#include "win32/windows.h"

#include <string>

#ifndef WINAPI
#define WINAPI
#endif

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

typedef void (*FARPROC)();
typedef BOOL(WINAPI* DLLMAIN_PROC)(HINSTANCE instance, DWORD reason, LPVOID reserved);

extern "C" {
// Opens the module at `path` (a file path, UTF-8 here; a name without a slash
// is searched for as the dynamic linker searches). A module already loaded
// gets one more reference and no entry call. Null when the file cannot be
// loaded or the entry refused the load; the entry is then called once more
// with DLL_PROCESS_DETACH and the module is closed. The reason is given by
// win32::last_load_error().
HMODULE LoadLibraryA(LPCSTR path);
// Drops one reference; the last one runs the entry with DLL_PROCESS_DETACH
// and closes the module. FALSE for a handle that LoadLibraryA did not give
// (or that is already freed).
BOOL FreeLibrary(HMODULE module);
// The export of that plain name, or null (also for a module not loaded by
// LoadLibraryA).
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
}

namespace win32 {

// What made the calling thread's last LoadLibraryA, FreeLibrary or
// GetProcAddress fail; empty after a success.
std::string last_load_error();

// The path the module was loaded from, as given to LoadLibraryA; empty for a
// handle that is not loaded.
std::string module_path(HMODULE module);

} // namespace win32
