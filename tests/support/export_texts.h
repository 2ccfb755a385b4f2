// Export texts that several tests expect.
#pragma once

#include <string>

namespace twelved_test {

// The tin of a surface "T1" through (x 100, y 200, height 10), (x 110, y 200,
// height 11) and (x 100, y 210, height 12) with the triangle lines given,
// exported at the pinned clock.
inline std::string t1_tin_text(const std::string& triangle_lines) {
    return "tin {\n"
           "  name \"T1\"\n"
           "  time_created \"19-Dec-2026 12:00:00\"\n"
           "  colour red\n"
           "  points {\n"
           "    100.0 200.0 10.0 \n"
           "    110.0 200.0 11.0 \n"
           "    100.0 210.0 12.0 \n"
           "  }\n"
           "  triangles {\n" +
           triangle_lines +
           "  }\n"
           "\n"
           "}\n";
}

// The super string of a polyline "PL1" on the layer "Road", red and 2 wide
// by its own properties, through (x 100, y 200, height 50.25) and (x 110.5,
// y 200, no height), exported at the pinned clock (19-Dec-2026 12:00:00).
constexpr const char* road_polyline_text = "string super {\n"
                                           "  model \"Road\"\n"
                                           "  name \"PL1\"\n"
                                           "  style \"1\"\n"
                                           "  time_created \"19-Dec-2026 12:00:00\"\n"
                                           "  colour \"rgb(255,0,0)\"\n"
                                           "  closed 0\n"
                                           "  chainage 0.0\n"
                                           "  weight 2.0\n"
                                           "  data {\n"
                                           "    100.0 200.0 50.25 0.0 f\n"
                                           "    110.5 200.0 -999 0.0 f\n"
                                           "  }\n"
                                           "\n"
                                           "}\n";

} // namespace twelved_test
