// The host data types this format serves and what each asks of an import and
// an export. Header-only over the host's types, so that the host program can
// use it without linking the plug-in.
//
// What an import reads and converts is decided here alone, in one table of
// what the import meets (a kind, or a kind in one of its forms) against the
// data types: the mask handed to the reader and the converter's choices are
// both made from it.
#pragma once

#include "parser/import_mask.h"
#include "parser/kind_table.h"

#include <dexcore/dex_data.h>

#include <cstddef>
#include <cstdint>

namespace brv::ie {

struct format_data_type_t {
    EDexDataType type;
    std::uint32_t import_bits; // what an import for this type reads
    bool exported;             // an export collects objects of this type
};

// What an import meets, as the converter tells the objects apart: a point
// string (2d, 3d, 4d, polyline, pipe) is a line or design points by its
// breakline mode; a super string by its data (geometry), its breakline mode
// and its fill.
enum class import_form : std::uint8_t {
    line_strings,   // point strings in line mode
    point_strings,  // point strings in point mode
    arcs,           // arc, circle and feature strings
    alignments,     // alignment and pipeline strings
    faces,          // face strings
    interfaces,     // interface strings
    super_points,   // super strings without geometry in point mode
    super_lines,    // super strings without geometry in line mode, not filled
    super_areas,    // super strings without geometry in line mode, filled
    super_geometry, // super strings with geometry data, in either mode
    tins,
};
constexpr std::size_t import_form_count = 11;

// The host object a form is converted into.
enum class converted_as : std::uint8_t {
    nothing,
    polyline,
    design_points,
    arc,
    alignment,
    area,
    surface,
};

// One cell: what one data type, chosen alone, does with one form.
struct import_cell_t {
    bool asks;     // it asks the reader for the form's kinds
    bool converts; // it converts the form (when the form was read)
};

namespace import_cells {
// Not asked for, not converted.
constexpr import_cell_t no{false, false};
// Asked for (read), but not converted: passed over.
constexpr import_cell_t read{true, false};
// Asked for and converted.
constexpr import_cell_t conv{true, true};
// Converted when read, without being asked for: a selection that asks the
// reader for no kind has every kind read (design points alone), and one
// that asks for some has only those read.
constexpr import_cell_t when_read{false, true};
} // namespace import_cells

// The data types in the host's order, the columns of the table below.
constexpr EDexDataType import_columns[] = {eDexDataDesignPoints, eDexDataLines,    eDexDataAreas,
                                           eDexDataAlignments,   eDexDataSurfaces, eDexDataAll};
constexpr std::size_t import_column_count = 6;

struct import_row_t {
    import_form form;
    converted_as as;
    std::int32_t kinds[5]; // its kind numbers (kind_table.h); 0 fills
    import_cell_t cells[import_column_count];
};

// Read a row across for what each data type alone does with a form. Design
// points alone ask the reader for no kind, so every kind is read: its column
// converts line strings, arcs, alignments and tins as any selection that
// reads them does, and passes over faces and super strings other than those
// in point mode. A selection of several types hands the reader the mask of
// all of them (so design points with lines do not read tins), and
// converts a form that was read when any of them converts it. Interface
// strings are never read. Arcs never get a layer, circles and features do;
// the converter knows that.
namespace import_table_rows {
using namespace import_cells;
// clang-format off
inline constexpr import_row_t rows[] = {
//   form                          converted as                kinds                 design    lines  areas  align- surfaces all
//                                                                                   points                  ments
    {import_form::line_strings,   converted_as::polyline,      {7, 8, 9, 13, 17}, {when_read, conv,  conv,  no,    no,      conv}},
    {import_form::point_strings,  converted_as::design_points, {7, 8, 9, 13, 17}, {when_read, read,  read,  no,    no,      conv}},
    {import_form::arcs,           converted_as::arc,           {10, 11, 12},      {when_read, conv,  conv,  no,    no,      conv}},
    {import_form::alignments,     converted_as::alignment,     {14, 18},          {when_read, no,    no,    conv,  no,      conv}},
    {import_form::faces,          converted_as::area,          {15},              {no,        read,  conv,  no,    no,      conv}},
    {import_form::interfaces,     converted_as::nothing,       {16},              {no,        no,    no,    no,    no,      no  }},
    {import_form::super_points,   converted_as::design_points, {19},              {when_read, read,  read,  read,  no,      conv}},
    {import_form::super_lines,    converted_as::polyline,      {19},              {no,        conv,  read,  read,  no,      conv}},
    {import_form::super_areas,    converted_as::area,          {19},              {no,        read,  conv,  read,  no,      conv}},
    {import_form::super_geometry, converted_as::alignment,     {19},              {no,        read,  read,  conv,  no,      conv}},
    {import_form::tins,           converted_as::surface,       {20},              {when_read, no,    no,    no,    conv,    conv}},
};
// clang-format on
} // namespace import_table_rows
inline constexpr const import_row_t (&import_table)[import_form_count] = import_table_rows::rows;

// The reader's bits that admit a kind, from the kind table.
constexpr std::uint32_t reader_bits_of_kind(std::int32_t kind) {
#define TWELVED_KIND_BITS(cls, id, number, view, creator, reader, keyword, bits)                   \
    if (kind == (number))                                                                          \
        return (bits);
    TWELVED_KINDS(TWELVED_KIND_BITS)
#undef TWELVED_KIND_BITS
    return 0;
}

constexpr bool is_kind(std::int32_t kind) {
#define TWELVED_KIND_IS(cls, id, number, ...)                                                      \
    if (kind == (number))                                                                          \
        return true;
    TWELVED_KINDS(TWELVED_KIND_IS)
#undef TWELVED_KIND_IS
    return false;
}

constexpr std::uint32_t reader_bits_of(const import_row_t& row) {
    std::uint32_t bits = 0;
    for (std::int32_t kind : row.kinds)
        bits |= reader_bits_of_kind(kind);
    return bits;
}

// The mask one column hands the reader: each reader bit whose every form the
// column asks for, and the design points bit when it converts design points.
constexpr std::uint32_t import_bits_of_column(std::size_t column) {
    std::uint32_t mask = 0;
    for (std::uint32_t bit : {mask_tins, mask_strings, mask_alignments}) {
        bool all_asked = true;
        for (const import_row_t& row : import_table)
            if ((reader_bits_of(row) & bit) != 0 && !row.cells[column].asks)
                all_asked = false;
        if (all_asked)
            mask |= bit;
    }
    for (const import_row_t& row : import_table)
        if (row.as == converted_as::design_points && row.cells[column].converts)
            mask |= mask_design_points;
    return mask;
}

// True when the reader, given a column's mask, reads exactly the forms the
// column asks for: a column that claimed a form the reader cannot be asked
// for alone would lie.
constexpr bool column_is_readable(std::size_t column) {
    const std::uint32_t mask = import_bits_of_column(column);
    for (const import_row_t& row : import_table) {
        if (((reader_bits_of(row) & mask) != 0) != row.cells[column].asks)
            return false;
        if (row.as == converted_as::nothing && row.cells[column].converts)
            return false;
    }
    return true;
}

constexpr bool is_listed(std::int32_t kind) {
    for (const import_row_t& row : import_table)
        for (std::int32_t listed : row.kinds)
            if (listed == kind)
                return true;
    return false;
}

constexpr bool table_is_sound() {
    for (std::size_t i = 0; i < import_form_count; ++i) {
        if (static_cast<std::size_t>(import_table[i].form) != i)
            return false;
        for (std::int32_t kind : import_table[i].kinds)
            if (kind != 0 && !is_kind(kind))
                return false;
    }
    // A kind added to the kind table needs its row here.
#define TWELVED_KIND_LISTED(cls, id, number, ...)                                                  \
    if (!is_listed(number))                                                                        \
        return false;
    TWELVED_KINDS(TWELVED_KIND_LISTED)
#undef TWELVED_KIND_LISTED
    for (std::size_t column = 0; column < import_column_count; ++column)
        if (!column_is_readable(column))
            return false;
    return true;
}
static_assert(table_is_sound(), "the import table's rows follow import_form and name every "
                                "kind of the kind table and no other, and every column asks "
                                "the reader for what its mask reads");

// Every data type of the format, in the host's order: 0, 2, 3, 9, 10, 24.
constexpr format_data_type_t format_data_types[] = {
    {import_columns[0], import_bits_of_column(0), false}, // design points
    {import_columns[1], import_bits_of_column(1), true},  // lines
    {import_columns[2], import_bits_of_column(2), true},  // areas
    {import_columns[3], import_bits_of_column(3), false}, // alignments
    {import_columns[4], import_bits_of_column(4), true},  // surfaces
    {import_columns[5], import_bits_of_column(5), false}, // all
};

// What an import of a format's types reads and converts.
struct import_selection_t {
    std::uint32_t mask = 0; // for the reader; 0 asks for nothing
    bool converted[import_form_count] = {};

    bool converts(import_form form) const { return converted[static_cast<std::size_t>(form)]; }
};

inline import_selection_t import_selection_for(const DexFormat& format) {
    import_selection_t selection;
    for (std::size_t column = 0; column < import_column_count; ++column) {
        if (!format.isDataTypeSupported(import_columns[column]))
            continue;
        selection.mask |= format_data_types[column].import_bits;
        for (const import_row_t& row : import_table)
            if (row.cells[column].converts)
                selection.converted[static_cast<std::size_t>(row.form)] = true;
    }
    return selection;
}

// The import mask of the types the format supports; 0 asks for nothing.
inline std::uint32_t import_mask_for(const DexFormat& format) {
    return import_selection_for(format).mask;
}

// True when the format supports a type that an export collects.
inline bool exports_any(const DexFormat& format) {
    for (const format_data_type_t& t : format_data_types)
        if (t.exported && format.isDataTypeSupported(t.type))
            return true;
    return false;
}

} // namespace brv::ie
