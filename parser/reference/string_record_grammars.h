// The strings' record lists read by the Spirit grammars of their records:
// the reference that the hand-written loops of string_records.h are held to
// by the tests and the fuzz targets.
#pragma once

#include "parser/string_records.h"

namespace brv::ie::string_records {

// The same lists read by the Spirit grammars of the records.
text_iterator grammar_data_2d(text_iterator pos, text_iterator end,
                              std::vector<point_2d_t>& list);
text_iterator grammar_data_3d(text_iterator pos, text_iterator end, point_3d_list_t& list,
                              const std::string& null_text);
text_iterator grammar_data_4d(text_iterator pos, text_iterator end, std::vector<point_4d_t>& list,
                              const std::string& null_text);
text_iterator grammar_polyline_data(text_iterator pos, text_iterator end,
                                    std::vector<polyline_vertex_t>& list,
                                    const std::string& null_text);
text_iterator grammar_radius_data(text_iterator pos, text_iterator end,
                                  std::vector<double>& list);
text_iterator grammar_major_data(text_iterator pos, text_iterator end,
                                 std::vector<std::int16_t>& list);
text_iterator grammar_hipdata(text_iterator pos, text_iterator end, std::vector<hip_t>& list);
text_iterator grammar_vipdata(text_iterator pos, text_iterator end, std::vector<vip_t>& list);

} // namespace brv::ie::string_records
