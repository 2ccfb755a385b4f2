// Export texts that several tests expect.
#pragma once

namespace twelved_test {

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
