// Export of host objects as 12d text: a polyline or an area becomes a super
// string, a surface becomes a tin. Each conversion builds the 12d object from
// what the host reports, writes the object's top-level keywords and lets the
// 12d writers render the rest.
//
// The conversions only read host objects; the 12d object they build lives
// for the one call. Host positions are (y, x, z) where the 12d text has
// (x, y, z).
#pragma once

#include <string>

namespace brv::ie {

class DexObject;
class DexSurface;
struct parse_context_t;

// What one conversion gives back to the exporter's step: whether text was
// produced, the text (LF line ends) and the exporter's context, which the
// writers use for indentation and the null text.
struct ExportText {
    bool produced = false;
    std::string text;
    parse_context_t* context = nullptr;
};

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

// A surface as a "tin" block: its positions as points, its triangles with
// their 0-based corners counted from 1, its name and the colour of its line
// properties (red when it has none). A surface with a position that is not
// finite is passed over with an ExportLines record naming it.
void exportSurface(ExportText& out, const DexSurface* surface);

} // namespace brv::ie
