// Export of host surfaces as 12d text: a surface becomes a tin. The
// conversion builds the tin from what the host reports, writes its keyword
// and lets the 12d writer render the rest.
//
// The conversion only reads the surface; the tin it builds lives for the one
// call. Host positions are (y, x, z) where the 12d text has (x, y, z).
#pragma once

#include "plugin/ExportText.h"

namespace brv::ie {

class DexSurface;

// A surface as a "tin" block: its positions as points, its triangles with
// their 0-based corners counted from 1, its name and the colour of its line
// properties (red when it has none). A surface with a position that is not
// finite is passed over with an ExportLines record naming it.
void exportSurface(ExportText& out, const DexSurface* surface);

} // namespace brv::ie
