// The top-level parse loop: the statements of a whole 12d ASCII text.
#pragma once

#include "parser/characters.h"
#include "parser/object_sink.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace brv::ie {

struct root_12d_t;
struct parse_context_t;
struct read_report_t;

// A sink that appends each object to `objects`, which must outlive it.
object_sink appending_to(std::vector<boost::shared_ptr<root_12d_t>>& objects);

// Reads the statements from `pos` to `end`, appending one object per object
// statement read, in text order. `import_mask` is read once, at the start.
// False as soon as anything fails; the objects appended before stay.
// A `report` (when given) is filled with where a refused text stopped and
// why, and with the lists that ended early at a record that could not be
// read.
bool parse_12d_text(text_iterator& pos, text_iterator end, const std::uint32_t* import_mask,
                    std::vector<boost::shared_ptr<root_12d_t>>& objects,
                    read_report_t* report = nullptr);

// The same, each object handed to `sink` instead of appended, so that a
// caller can be done with it before the next one is read.
bool parse_12d_text(text_iterator& pos, text_iterator end, const std::uint32_t* import_mask,
                    const object_sink& sink, read_report_t* report = nullptr);

// Hands the braced body at `pos` to the reader of the object's kind (its
// kind_id and typed view); false for no object or a kind outside 7 to 20.
bool read_object_body(parse_context_t& context, text_iterator& pos, text_iterator end,
                      root_12d_t* object);

} // namespace brv::ie
