// The import driver and its conversions (strings, alignments, super-string
// geometry, tins) into a fresh dataset, under every selection of data types:
// the low six bits of the first byte choose them, the rest is the file.
#include "fuzz_support.h"
#include "import_support.h"

#include "plugin/import_result.h"

#include <dexcore/dexcore.h>

namespace {

bool dataset_empty(const brv::ie::DexData& data) {
    const brv::ie::DexDataset* set = data.getCurDataset();
    return set->getNumberOfElements() == 0 && set->getNumberOfSurfaces() == 0 &&
           set->getNumberOfAlignments() == 0;
}

// Objects are converted while the file is read; a refused file registers
// nothing all the same.
bool dictionaries_empty(const brv::ie::DexData& data) {
    const brv::ie::DexDrawDictionary* layers = data.getIEDrawDictionary();
    const brv::ie::DexAlignmentPartsDictionary* parts = data.getIEAlignmentPartsDictionary();
    return (layers == nullptr || layers->getNumberOfLayers() == 0) &&
           (parts == nullptr || parts->getNumberOfParts() == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    twelved_fuzz::initialise();
    if (size == 0)
        return 0;
    brv::ie::DexData host;
    const int result =
        twelved_fuzz::import_bytes(data + 1, size - 1, twelved_fuzz::data_types(data[0]), host);
    switch (result) {
    case brv::ie::import_done:
        if (dataset_empty(host))
            twelved_fuzz::fail("result 26 with nothing in the dataset");
        break;
    case brv::ie::import_nothing:
    case brv::ie::import_read_failed:
        if (!dataset_empty(host))
            twelved_fuzz::fail("a result without objects left objects in the dataset");
        if (result == brv::ie::import_read_failed && !dictionaries_empty(host))
            twelved_fuzz::fail("a refused file left layers or alignment parts registered");
        break;
    default:
        // Nothing runs out of memory or stops here.
        twelved_fuzz::fail("an unexpected import result");
    }
    // Every object the dataset took is there, and a surface's triangles use
    // its own positions.
    const brv::ie::DexDataset* set = host.getCurDataset();
    for (int i = 0; i < set->getNumberOfElements(); ++i)
        if (set->getObjectAt(i) == nullptr)
            twelved_fuzz::fail("a null object in the dataset");
    for (int i = 0; i < set->getNumberOfSurfaces(); ++i) {
        const brv::ie::DexSurface* surface = set->getSurfaceAt(i);
        if (surface == nullptr)
            twelved_fuzz::fail("a null surface in the dataset");
        const int positions = surface->getNumberOfPositions();
        for (int t = 0; t < surface->getNumberOfTriangles(); ++t)
            for (int corner = 0; corner < 3; ++corner) {
                const int p = surface->getTriangleAt(t).getPosition(corner);
                if (p < 0 || p >= positions)
                    twelved_fuzz::fail("a triangle corner beyond the surface's positions");
            }
    }
    return 0;
}
