// The writer of a time stamp's quoted text; its reader is among the field
// readers (field_readers.h).
#pragma once

#include "parser/datetime.h"

#include <string>

namespace brv::ie {

struct parse_context_t;

// Appends the quoted text of the parts that are set and valid, then "\n" when
// `line_end` is set. With no such part nothing is appended and the result is
// false. The context is not consulted.
bool write_timestamp(const parse_context_t& context, const timestamp_t& stamp, std::string& out,
                     bool line_end);

} // namespace brv::ie
