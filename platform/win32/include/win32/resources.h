// Resources compiled into a module and found through the module's handle.
//
// A module's handle is the address at which the binary (executable or shared
// library) is loaded, as dladdr reports it for any address inside it. A binary
// registers its embedded resources under its own handle during its static
// initialisation; tests may register other texts under a handle of their own.
#pragma once

#include "win32/windows.h"

#include <cstdint>

typedef std::uintptr_t ULONG_PTR;
typedef struct HRSRC__* HRSRC;
typedef HANDLE HGLOBAL;

// An integer resource id or type in place of a name, as on Windows.
#define MAKEINTRESOURCEW(i)                                                                        \
    (reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(r) ((reinterpret_cast<ULONG_PTR>(r) >> 16) == 0)

extern "C" {
// Null when the module has no resource of that type and name. Names and types
// given as text compare without regard to the case of ASCII letters.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
// Null for a null resource and for a resource registered without bytes.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
// 0 for a null resource.
DWORD SizeofResource(HMODULE module, HRSRC resource);
}

namespace win32 {

// The handle of the binary that holds `address`; null when no loaded binary
// holds it.
HMODULE module_handle_of(const void* address);

// Makes `size` bytes at `data` the resource (type, name) of `module`, replacing
// an earlier registration of the same key. The bytes are not copied: they must
// stay valid until the resource is unregistered. Null `data` registers a
// resource that is found but cannot be loaded.
void register_resource(HMODULE module, LPCWSTR type, LPCWSTR name, const void* data, DWORD size);
// False when there was no such resource. A handle found before must not be
// used afterwards.
bool unregister_resource(HMODULE module, LPCWSTR type, LPCWSTR name);

} // namespace win32
