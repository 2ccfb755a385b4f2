// dexcore: the host exchange library, in one include.
//
// dex_types.h        numbers, colours, the coordinate and angle conventions
// dex_host_object.h  allocation and ownership: who owns what
// dex_geometry.h     positions, stations, triangles, utils::isClockwise
// dex_draw.h         line and area draw properties
// dex_layer.h        layers and the draw dictionary
// dex_object.h       dataset objects: polylines, areas, arcs, design points
// dex_surface.h      triangulated surfaces
// dex_alignment.h    alignments, their parts and segments
// dex_data.h         DexData (with the stop flag), DexDataset, DexFormat
// dex_exchange.h     importer and exporter interfaces, the factories
// dex_print.h        a dataset as text
// dex_testing.h      test switches
#pragma once

#include "dexcore/dex_alignment.h"
#include "dexcore/dex_data.h"
#include "dexcore/dex_draw.h"
#include "dexcore/dex_exchange.h"
#include "dexcore/dex_geometry.h"
#include "dexcore/dex_host_object.h"
#include "dexcore/dex_interfaces.h"
#include "dexcore/dex_layer.h"
#include "dexcore/dex_object.h"
#include "dexcore/dex_print.h"
#include "dexcore/dex_surface.h"
#include "dexcore/dex_types.h"
