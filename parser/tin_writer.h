// Tins written back as 12d text.
#pragma once

#include "parser/records.h"

#include <string>
#include <vector>

namespace brv::ie {

struct parse_context_t;
struct tin_t;

// Appends the tin's fields at the context's indent level plus one; with
// `with_braces` also the opening "{" and the closing (an empty line, then
// "}" at the context's level). The caller writes what stands before the "{".
// False, logged, when a keyword text is missing, and when a field fails; the
// text then holds what was appended before the failure.
bool write_tin(parse_context_t& context, const tin_t& tin, std::string& out, bool with_braces);

// Append one block of record lines, each ending in a blank before its line
// end; with braces an empty list gives an empty line before the "}".
bool write_tin_points(parse_context_t& context, const std::vector<tin_point_t>& points,
                      std::string& out, bool with_braces);
bool write_tin_triangles(parse_context_t& context, const std::vector<tin_triangle_t>& triangles,
                         std::string& out, bool with_braces);

} // namespace brv::ie
