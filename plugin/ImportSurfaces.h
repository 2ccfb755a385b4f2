// Import of tins into host surfaces: the conversion that fills a surface
// created by the importer.
//
// Like the string conversions, it throws nothing of its own; drawing
// properties that cannot be allocated are left out. Host positions are
// (y, x, z).
#pragma once

#include <cstddef>

namespace brv::ie {

class DexSurface;
struct tin_t;

// What convertTin met that the importer tells or acts on.
struct tin_conversion_t {
    // The first coordinate of a point that is not finite ("a point's z"),
    // or null; the surface then holds the positions only.
    const char* non_finite = nullptr;
    double value = 0.0;
    // Triangles passed over for a corner number 0.
    std::size_t zero_corners = 0;
};

// The tin's points as positions and its triangles (corners 0-based, turned
// clockwise), then its name and rgb colour. The host's stop flag is polled
// once before each triangle; when it is raised the surface keeps what was
// added so far and gets neither name nor colour. A point with a coordinate
// that is not finite stops the conversion before the triangles: a surface
// has no undefined height, so such a tin is not to be imported at all.
tin_conversion_t convertTin(DexSurface* surface, const tin_t& tin);

} // namespace brv::ie
