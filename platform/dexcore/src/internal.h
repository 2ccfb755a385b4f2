// dexcore: helpers shared by the library's own sources.
#pragma once

#include "dexcore/dex_draw.h"
#include "dexcore/dex_host_object.h"

namespace brv::ie::detail {

// Keeps properties in the slot of their draw type (layers and code
// descriptions hold one of each); false for null.
bool setDrawSlot(DexHostRef<IDexDrawProperties>& line, DexHostRef<IDexDrawProperties>& area,
                 IDexDrawProperties* properties);

} // namespace brv::ie::detail
