// The tin's point and triangle lists read by the Spirit grammars of their
// records: the reference that the hand-written loops of tin_records.h are
// held to by the tests and the fuzz targets.
#pragma once

#include "parser/tin_records.h"

namespace brv::ie::tin_records {

// The same lists read by the Spirit grammars of the records.
text_iterator grammar_points(text_iterator pos, text_iterator end,
                             std::vector<tin_point_t>& points);
text_iterator grammar_triangles(text_iterator pos, text_iterator end,
                                std::vector<tin_triangle_t>& triangles);

} // namespace brv::ie::tin_records
