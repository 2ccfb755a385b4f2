// Export of host lines as 12d text: a polyline or an area becomes a super
// string. The conversion builds the 12d object from what the host reports,
// writes the object's top-level keywords and lets the 12d writers render the
// rest.
//
// The conversion only reads host objects; the 12d object it builds lives for
// the one call. Host positions are (y, x, z) where the 12d text has
// (x, y, z).
#pragma once

#include "plugin/ExportText.h"

namespace brv::ie {

class DexObject;

// A polyline (object type 4) or an area (object type 5) as a "string super"
// block. Line colour, width and dash style come from the first of the
// object's own line properties, its first code's description and its layer
// that answers each; an area's fill colour and transparency likewise from
// its own fill properties, the description and the layer. Stations become
// vertices without arcs; a station without a height gets the null text.
// Nothing is produced for a null object or one that is not a polyline, nor
// for one with a coordinate (x, y or a defined height) that is not finite:
// that one is named in an ExportLines record.
void exportPolyLine(ExportText& out, const DexObject* object);

} // namespace brv::ie
