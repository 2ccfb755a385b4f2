// The keywords of the 12d ASCII text, written once: the list below gives the
// keyword numbers (in list order from 1), their texts (the names as they
// stand) and their count. The lookups are in keywords.h.
#pragma once

#include <cstdint>

// X(word) for each keyword, in the order of its number.
#define TWELVED_KEYWORDS(X) \
    X(null) X(name) X(height) X(type) X(id) X(leading) X(l1) X(r1) X(a1) X(l2) X(r2) X(a2) \
    X(geometry_data) X(attributes) X(group) X(time_created) X(time_updated) X(data) X(data_2d) \
    X(data_3d) X(text) X(real) X(integer) X(colour) X(string) X(z) X(breakline) X(closed) \
    X(chainage) X(style) X(model) X(2d) X(3d) X(4d) X(arc) X(straight) X(parabola) X(circle) \
    X(polyline) X(feature) X(face) X(interface) X(pipe) X(pipeline) X(super) X(super_alignment) \
    X(drainage) X(angle) X(offset) X(raise) X(worldsize) X(papersize) X(screensize) X(textstyle) \
    X(slant) X(x_factor) X(justify) X(text_colour) X(interval) X(radius) X(major) X(xcentre) \
    X(ycentre) X(zcentre) X(xstart) X(ystart) X(zstart) X(xend) X(yend) X(zend) X(chord_arc) \
    X(alignment) X(spiral) X(spiral_type) X(hipdata) X(vipdata) X(hatch_angle) X(hatch_distance) \
    X(hatch_colour) X(edge_colour) X(fill_mode) X(edge_mode) X(hatch_mode) X(weight) X(diameter) \
    X(length) X(major_data) X(radius_data) X(solid_fill) X(blend) X(tin) X(points) X(triangles)

namespace brv::ie {

// Keyword numbers. Writers take the texts from keyword_name() and never
// spell a keyword themselves.
enum token_id : std::int32_t {
    tk_end = -1,  // the reader stood at the end
    tk_other = 0, // a word the table lacks
#define TWELVED_KEYWORD_ID(word) kw_##word,
    TWELVED_KEYWORDS(TWELVED_KEYWORD_ID)
#undef TWELVED_KEYWORD_ID
};

#define TWELVED_COUNT_KEYWORD(word) +1
constexpr int keyword_count = 0 TWELVED_KEYWORDS(TWELVED_COUNT_KEYWORD);
#undef TWELVED_COUNT_KEYWORD

} // namespace brv::ie
