// The log records of the plug-in: fixed source names and line numbers, codes
// like the library's (parser/log_codes.h says why they are not source lines).
#pragma once

namespace brv::ie::log_code {

namespace import_lines {
constexpr const char* source = "ImportLines";
constexpr int object_lost = 81;          // a collected object was null at the hand-over
constexpr int surface_lost = 86;         // a collected surface was null at the hand-over
constexpr int alignment_lost = 91;       // a collected alignment was null at the hand-over
constexpr int vertical_only = 1409;      // an alignment with a vertical part only
constexpr int arc_not_placed = 830;      // an arc the geometry cannot place
constexpr int spiral_chord_failed = 979; // a spiral's auxiliary arc cannot be placed
constexpr int spiral_not_placed = 1022;  // a spiral the geometry cannot place
constexpr int not_finite = 1101;         // an object with a plan value that is not finite
constexpr int height_not_finite = 1102;  // an object imported without its non-finite heights
constexpr int tin_corner_zero = 1103;    // a tin's triangles passed over for a corner number 0
constexpr int tin_no_triangles = 1104;   // a tin with points but no triangles, not imported
} // namespace import_lines

namespace importer {
constexpr const char* source = "C12DAImporter";
constexpr int passed_over = 1; // nothing imported; the message says what was passed over
} // namespace importer

namespace export_lines {
constexpr const char* source = "ExportLines";
constexpr int no_string = 91;  // no super string could be created for a line
constexpr int line_text = 186; // a line's super string could not be written
constexpr int no_tin = 40;     // no tin could be created for a surface
constexpr int tin_text = 81;   // a surface's tin could not be written
constexpr int line_not_finite = 187;   // a line or area with a coordinate that is not finite
constexpr int surface_not_finite = 82; // a surface with a coordinate that is not finite
} // namespace export_lines

namespace exporter {
constexpr const char* source = "C12DAExporter";
constexpr int write_failed = 1; // the message names the path and the cause
} // namespace exporter

} // namespace brv::ie::log_code
