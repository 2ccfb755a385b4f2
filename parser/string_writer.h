// The writers of super strings as 12d text: the fields every string shares,
// the super string's weight, solid fill and vertex data, and the blocks of
// points, vertices, radii and major flags. Each appends to the caller's text
// and leaves the context's indentation as it found it; on false the lines
// already appended stay, without the closing braces of the failed block or
// of any block around it.
#pragma once

#include "parser/context.h"
#include "parser/geometry_data_writer.h"
#include "parser/objects12d.h"
#include "parser/records.h"
#include "parser/super_data.h"

#include <boost/blank.hpp>
#include <boost/variant/static_visitor.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace brv::ie {

// A writer called with `with_braces` writes "{", the line end, its inside one
// level deeper and its closing brace lined up with the keyword that the
// caller wrote before it; without, only the inside, still one level deeper.

// Model, name, style (each only when not empty), the two time stamps (each
// only when set), colour, closed and chainage. Breakline mode and attributes
// are not written.
bool write_string_base(parse_context_t& context, const string_base_t& string, std::string& output,
                       bool with_braces);
// The base fields, weight and solid fill (each only when set), then the data.
bool write_string_super(parse_context_t& context, const string_super_t& string, std::string& output,
                        bool with_braces);
// Colour and blend; the brace closes without an empty line before it.
bool write_solid_fill(parse_context_t& context, const solid_fill_t& fill, std::string& output,
                      bool with_braces);

// The data forms, each from the indentation at the call: the entries of the
// form (its keyword lines and blocks) and then the segments that join its
// points.
bool write_super_data_2d(parse_context_t& context, const super_data_2d_t& data,
                         std::string& output);
bool write_super_data_3d(parse_context_t& context, const super_data_3d_t& data,
                         std::string& output);
bool write_super_data_polyline(parse_context_t& context, const super_data_polyline_t& data,
                               std::string& output);
// Both lists, or nothing when either is empty.
bool write_super_arcs(parse_context_t& context, const super_arcs_t& arcs, std::string& output);

// Blocks of records: one record line per point or vertex; a list of values
// on one line.
bool write_data_2d_block(parse_context_t& context, const std::vector<point_2d_t>& points,
                         std::string& output, bool with_braces);
bool write_data_3d_block(parse_context_t& context, const point_3d_list_t& points,
                         std::string& output, bool with_braces);
bool write_polyline_data(parse_context_t& context, const std::vector<polyline_vertex_t>& vertices,
                         std::string& output, bool with_braces);
bool write_radius_data(parse_context_t& context, const std::vector<double>& radii,
                       std::string& output, bool with_braces);
bool write_major_data(parse_context_t& context, const std::vector<std::int16_t>& flags,
                      std::string& output, bool with_braces);

// The writer of whichever form a super string's data holds; nothing, and
// true, for blank data.
struct super_data_writer_visitor : boost::static_visitor<bool> {
    parse_context_t& context;
    std::string& output;
    super_data_writer_visitor(parse_context_t& c, std::string& out) : context(c), output(out) {}
    bool operator()(const boost::blank&) const { return true; }
    bool operator()(const super_data_2d_t& data) const {
        return write_super_data_2d(context, data, output);
    }
    bool operator()(const super_data_3d_t& data) const {
        return write_super_data_3d(context, data, output);
    }
    bool operator()(const super_data_polyline_t& data) const {
        return write_super_data_polyline(context, data, output);
    }
};

// The writer of whatever joins the points; nothing, and true, for blank
// segments.
struct segments_writer_visitor : boost::static_visitor<bool> {
    parse_context_t& context;
    std::string& output;
    segments_writer_visitor(parse_context_t& c, std::string& out) : context(c), output(out) {}
    bool operator()(const boost::blank&) const { return true; }
    bool operator()(const super_arcs_t& arcs) const {
        return write_super_arcs(context, arcs, output);
    }
    bool operator()(const geometry_data_t& geometry) const {
        return write_geometry_data(context, geometry, output);
    }
};

} // namespace brv::ie
