// The table of kinds: one row for every kind of object a file can hold.
// Adding or changing a kind is a row here, the kind's class in objects12d.h,
// its reader and, in the importer, its conversion; everything else (the kind
// numbers, the typed views and their defaults, the creators and their
// registration, the reader declarations, the kind keywords, the admission by
// import mask and the dispatch to the readers) is made from these rows.
//
// A row: X(class, kind id, kind number, typed view, creator, reader,
//          kind keyword, admitting mask bits)
// The kind keyword follows `string` (tin objects have their own statement);
// an object is read when the import mask holds any of its bits, never with
// none.
#pragma once

#include "parser/keyword_list.h"

// Where a row is expanded whole, the mask column needs parser/import_mask.h.

#define TWELVED_KINDS(X)                                                                           \
    X(string_2d_t, kind_string_2d, 7, as_string_2d, create_string_2d, read_string_2d, kw_2d,       \
      mask_strings)                                                                                \
    X(string_3d_t, kind_string_3d, 8, as_string_3d, create_string_3d, read_string_3d, kw_3d,       \
      mask_strings)                                                                                \
    X(string_4d_t, kind_string_4d, 9, as_string_4d, create_string_4d, read_string_4d, kw_4d,       \
      mask_strings)                                                                                \
    X(string_arc_t, kind_string_arc, 10, as_string_arc, create_string_arc, read_string_arc,        \
      kw_arc, mask_strings)                                                                        \
    X(string_circle_t, kind_string_circle, 11, as_string_circle, create_string_circle,             \
      read_string_circle, kw_circle, mask_strings)                                                 \
    X(string_feature_t, kind_string_feature, 12, as_string_feature, create_string_feature,         \
      read_string_feature, kw_feature, mask_strings)                                               \
    X(string_polyline_t, kind_string_polyline, 13, as_string_polyline, create_string_polyline,     \
      read_string_polyline, kw_polyline, mask_strings)                                             \
    X(string_alignment_t, kind_string_alignment, 14, as_string_alignment, create_string_alignment, \
      read_string_alignment, kw_alignment, mask_alignments)                                        \
    X(string_face_t, kind_string_face, 15, as_string_face, create_string_face, read_string_face,   \
      kw_face, mask_strings)                                                                       \
    X(string_interface_t, kind_string_interface, 16, as_string_interface, create_string_interface, \
      read_string_interface, kw_interface, 0)                                                      \
    X(string_pipe_t, kind_string_pipe, 17, as_string_pipe, create_string_pipe, read_string_pipe,   \
      kw_pipe, mask_strings)                                                                       \
    X(string_pipeline_t, kind_string_pipeline, 18, as_string_pipeline, create_string_pipeline,     \
      read_string_pipeline, kw_pipeline, mask_alignments)                                          \
    X(string_super_t, kind_string_super, 19, as_string_super, create_string_super,                 \
      read_string_super, kw_super, mask_strings | mask_alignments)                                 \
    X(tin_t, kind_tin, 20, as_tin, create_tin, read_tin, kw_tin, mask_tins)
