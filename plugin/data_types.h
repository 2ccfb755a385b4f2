// The host data types this format serves and what each asks of an import and
// an export. Header-only over the host's types, so that the host program can
// use it without linking the plug-in.
#pragma once

#include "parser/import_mask.h"

#include <dexcore/dex_data.h>

#include <cstdint>

namespace brv::ie {

struct format_data_type_t {
    EDexDataType type;
    std::uint32_t import_bits; // what an import for this type reads
    bool exported;             // an export collects objects of this type
};

// Every data type of the format, in the host's order: 0, 2, 3, 9, 10, 24.
constexpr format_data_type_t format_data_types[] = {
    {eDexDataDesignPoints, mask_design_points, false},
    {eDexDataLines, mask_strings, true},
    {eDexDataAreas, mask_strings, true},
    {eDexDataAlignments, mask_alignments, false},
    {eDexDataSurfaces, mask_tins, true},
    {eDexDataAll, mask_all, false},
};

// The import mask of the types the format supports; 0 asks for nothing.
inline std::uint32_t import_mask_for(const DexFormat& format) {
    std::uint32_t mask = 0;
    for (const format_data_type_t& t : format_data_types)
        if (format.isDataTypeSupported(t.type))
            mask |= t.import_bits;
    return mask;
}

// True when the format supports a type that an export collects.
inline bool exports_any(const DexFormat& format) {
    for (const format_data_type_t& t : format_data_types)
        if (t.exported && format.isDataTypeSupported(t.type))
            return true;
    return false;
}

} // namespace brv::ie
