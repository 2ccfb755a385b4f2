// The log records of the library: a fixed source name and line number each.
//
// The line numbers are codes, not lines of this source: readers of the log
// (and the tests) know a record by its source and number, so a number stays
// as it is when the code that logs it moves. The one record without a fixed
// number is a read notice, whose line is the line of the file at which the
// read stopped (0 without a place).
#pragma once

namespace brv::ie::log_code {

namespace common {
constexpr const char* source = "parser/common";
constexpr int keyword_row = 566;     // a keyword row the table refused
constexpr int spiral_type_row = 805; // a spiral-type row the table refused
constexpr int chord_off_axis = 150;  // an arc's chord did not turn onto the x axis
} // namespace common

namespace objects12d {
constexpr const char* source = "parser/objects12d";
constexpr int second_creator = 184; // a second creator for a kind
constexpr int fill_keyword = 1037;  // a solid fill's colour keyword has no text
} // namespace objects12d

namespace colour {
constexpr const char* source = "parser/colour";
constexpr int load_failed = 251; // the colour table could not be loaded whole
} // namespace colour

namespace geometry_data {
constexpr const char* source = "parser/geometry_data";
constexpr int empty_element = 551;
constexpr int element_keyword = 569;
constexpr int arc_keyword = 109;
constexpr int parabola_keyword = 218;
constexpr int spiral_keyword = 379;
} // namespace geometry_data

namespace string_base {
constexpr const char* source = "parser/string_base";
constexpr int keyword = 148;
} // namespace string_base

namespace string_super {
constexpr const char* source = "parser/string_super";
constexpr int base_failed = 566; // the common part could not be written
constexpr int field_keyword = 584;
constexpr int data_2d_keyword = 435;
constexpr int data_3d_keyword = 487;
constexpr int polyline_keyword = 530;
constexpr int arcs_keyword = 395;
} // namespace string_super

namespace tin {
constexpr const char* source = "parser/tin";
constexpr int missing_keyword = 275;
} // namespace tin

// Written by read_12d_file's callers; the line is the file's.
namespace read_notice {
constexpr const char* source = "parser/read_12d_file";
} // namespace read_notice

} // namespace brv::ie::log_code
