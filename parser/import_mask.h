// The bits of an import mask: which objects a read keeps. The reader knows
// the first three; design points are the importer's own (point strings made
// into design points), so the reader drops that bit.
#pragma once

#include <cstdint>

namespace brv::ie {

constexpr std::uint32_t mask_tins = 1u;
constexpr std::uint32_t mask_strings = 2u;       // the plain string kinds
constexpr std::uint32_t mask_alignments = 4u;    // alignment and pipeline strings
constexpr std::uint32_t mask_design_points = 8u; // the importer's alone
// Every bit the reader knows (7): also the mask of a read given none.
constexpr std::uint32_t mask_read_kinds = mask_tins | mask_strings | mask_alignments;
// Every bit (15).
constexpr std::uint32_t mask_all = mask_read_kinds | mask_design_points;

} // namespace brv::ie
