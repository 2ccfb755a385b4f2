// Objects named in the notices and log records that a user reads: by kind,
// name and model.
#pragma once

#include <string>

namespace brv::ie {

struct root_12d_t;

// "super string \"S\" of model \"M\"", "tin \"T\"": the kind as the file names
// it, then the name and the model where they are not empty.
std::string object_label(root_12d_t& object);

} // namespace brv::ie
