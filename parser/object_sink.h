// How a read hands over each object it reads, apart from the parse loop, so
// that what takes objects (the file entry points, their notices) need not
// include the loop.
#pragma once

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace brv::ie {

struct root_12d_t;

// Takes each object as soon as its statement is read, in text order; false
// stops the read there (the read then answers false).
using object_sink = boost::function<bool(boost::shared_ptr<root_12d_t>&&)>;

} // namespace brv::ie
