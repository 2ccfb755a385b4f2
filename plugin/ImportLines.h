// Import of 12d strings into host objects: the conversions that fill a host
// object created by the importer from one string, the operations that carry
// point data from one 12d shape into another, and the classification of
// super strings.
//
// A conversion only fills the object it is given and creates drawing
// properties for it: the importer decides on layers, on keeping the object
// and on destroying it. Conversions report nothing and throw nothing of their
// own; drawing properties that cannot be allocated are left out and the rest
// of the conversion goes on.
//
// Host positions are (y, x, z) where the 12d text has (x, y, z); a point
// without a height, or with one that is not finite, reaches the host with
// z 0.0 and an undefined height. Plan values are taken as they are: the
// importer keeps objects with a non-finite one away from the conversions.
#pragma once

#include "parser/objects12d.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace brv::ie {

class DexArc;
class DexArea;
class DexPolyLine;

// {k, s}: k the kind of the super data (0 none, 1 data_2d, 2 data_3d, 3 data
// vertices), s the segment class (0 points only, 1 vertices with arcs, 2
// geometry). Arcs or geometry without content count as points only.
using super_class_t = std::pair<std::int32_t, std::int32_t>;
super_class_t classifySuperString(const string_super_t& string);

// Each of these replaces the points of `target` (the rest of it stays).
// (x, y, height) for every point.
void pointsFrom2d(string_3d_t& target, const std::vector<point_2d_t>& points,
                  const boost::optional<double>& height);
// (x, y, z) of every point; the texts are dropped.
void pointsFrom4d(string_3d_t& target, const std::vector<point_4d_t>& points);
// (x, y, z) of every vertex; radius and major flag are dropped.
void pointsFromPolyline(string_3d_t& target, const std::vector<polyline_vertex_t>& vertices);
// (x, y, the data's one height) for every point.
void superPoints2d(string_3d_t& target, const super_data_2d_t& data);
// The data of a super string as points: none leaves `target` alone.
void superDataTo3d(string_3d_t& target, const super_data_t& data);

// Each of these replaces the vertices of `target`. Point i takes
// radius_data[i] and major_data[i] when both lists reach that far (arcs
// segments only), otherwise radius 0.0 and major 0.
void superVertices2d(string_polyline_t& target, const super_data_2d_t& data);
void superVertices3d(string_polyline_t& target, const super_data_3d_t& data);
// The data of a super string as vertices: none leaves `target` alone.
void superDataToPolyline(string_polyline_t& target, const super_data_t& data);

// Stations, colour, closed status and name; a string without points leaves
// the line untouched. convert2d gives every point the string's one height;
// convert3d also serves pipe strings and a super string's points; convert4d
// gives a point with text that text as its station's notes.
void convert2d(DexPolyLine* line, const string_2d_t& string);
void convert3d(DexPolyLine* line, const string_3d_t& string);
void convert4d(DexPolyLine* line, const string_4d_t& string);
// What convert3d gives for the super string's data as points (superDataTo3d),
// read from the string in place rather than from a copy of its points.
void convertSuperPoints(DexPolyLine* line, const string_super_t& string);

// Stations with the bulges of the vertices' arcs, line properties (dash style
// for the style "DASHED", rgb colour), closed status and name; also for no
// vertices. Also serves a super string's vertices; `line` may be a DexArea.
void convertPolyline(DexPolyLine* line, const string_polyline_t& string);

// Stations, the name when it is not empty, and the line and area properties
// of the face's fill and edge; no closed status. A face without points leaves
// the area untouched.
void convertFace(DexArea* area, const string_face_t& string);

// Centre station, signed radius, the directions from the centre towards the
// end (data 1) and the start (data 2) in degrees, name and colour.
void convertArc(DexArc* arc, const string_arc_t& string);

// Centre station, radius, directions 0.0 and 0.0, name and colour; also for
// feature strings.
void convertCircle(DexArc* arc, const string_circle_t& string);

} // namespace brv::ie
