// dexcore: the numbers and conventions shared by every host class.
//
// Coordinates
// - Positions are (y, x, z): y the northing, x the easting, z the height, in
//   this order in every call and array (a 12d file has (x, y, z)).
// - Directions are in degrees, measured from the y axis (north) towards the
//   x axis (east): a bearing, clockwise on the map; north 0, east 90.
// - Turns (bulges, sweeps) are positive in the same sense as directions:
//   clockwise on the map.
//
// Colours are 32-bit values r | g << 8 | b << 16.
#pragma once

#include <brvutils/brv_string.h>

#include <cstdint>

namespace brv::ie {

using brv_text::CBrvStringW;

using DexColor = std::uint32_t;

constexpr DexColor dexColor(unsigned r, unsigned g, unsigned b) {
    return (r & 0xFFu) | (g & 0xFFu) << 8 | (b & 0xFFu) << 16;
}

// The kinds of data an exchange format can carry (DexFormat).
enum EDexDataType : int {
    eDexDataDesignPoints = 0,
    eDexDataLines = 2,
    eDexDataAreas = 3,
    eDexDataAlignments = 9,
    eDexDataSurfaces = 10,
    eDexDataAll = 24 // asked for by itself: it does not stand for the others
};

// The type of a dataset object (IDexIdInterface::getType).
enum EDexObjectsType : int {
    eDexObjectDesignPoint = 1,
    eDexObjectArc = 3,
    eDexObjectPolyLine = 4,
    eDexObjectArea = 5
};

// The two kinds of draw properties.
enum EDexDrawType : int { eDexDrawLine = 1, eDexDrawArea = 2 };

// Line patterns of DexDrawLineProperties. Other numbers are further patterns
// of the host and are kept as given.
enum EDexDashStyle : int { eDexDashSolid = 0, eDexDashDashed = 1 };

// Fill styles of DexDrawAreaProperties.
enum EDexFillStyle : int { eDexFillNone = 0, eDexFillSolid = 1, eDexFillHatched = 2 };

// What a station's coordinates are. Design and survey data exchanged with
// files are plane grid coordinates.
enum EDexCSType : int {
    eDexCSUndefined = 0,
    eDexCSGeographic = 1,
    eDexCSGeocentric = 2,
    eDexCSLocal = 3,
    eDexCSProjected = 4,
    eDexCSPlaneGrid = 5
};

// Where a station comes from (the first argument of the DexStation
// constructor).
enum EDexStationKind : unsigned int {
    eDexStationUndefined = 0,
    eDexStationMeasured = 1,
    eDexStationDesign = 2
};

// The result of an export run by DexExporterImpl::doExport.
enum EDexResult : int {
    eDexOk = 0,          // every step ran and the exporter finished its output
    eDexNothingDone = 1, // the exporter stopped without finishing any output
    eDexError = 2,       // the exporter did not stop within its steps (see doExport)
    eDexNotRun = 3       // doExport has not run yet
};

} // namespace brv::ie
