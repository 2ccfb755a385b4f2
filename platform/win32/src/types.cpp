// Keeps the library non-empty while its services are added one file each.
#include "win32/windows.h"

static_assert(sizeof(WCHAR) == 2, "UTF-16 code units are 16 bits");
static_assert(sizeof(DWORD) == 4 && sizeof(WORD) == 2, "Windows integer sizes");
