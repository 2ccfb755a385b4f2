// What the import and export fuzz targets share: the input written to a
// scratch file of the process, and the importer run on it into a fresh
// dataset.
#pragma once

#include <dexcore/dexcore.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace twelved_fuzz {

// The data types a format can support, in the order of the bits of a
// selection byte: bit 0 design points, 1 lines, 2 areas, 3 alignments,
// 4 surfaces, 5 all.
std::vector<brv::ie::EDexDataType> data_types(std::uint8_t selection);

// Writes the bytes to the scratch file and imports it into `data` with a
// format of the given types; the importer's result.
int import_bytes(const std::uint8_t* bytes, std::size_t size,
                 const std::vector<brv::ie::EDexDataType>& types, brv::ie::DexData& data);

} // namespace twelved_fuzz
