/*
 * Turns raw fuzz bytes into one import run: a selection byte becomes the list of data types for
 * the format, and the input goes through a scratch file to the importer, which fills the caller's
 * dataset.
 */
#include "import_support.h"
#include "fuzz_support.h"

#include "plugin/C12DAImporter.h"
#include "plugin/format_id.h"

#include <brvutils/brv_logging.h>

#include <string>

namespace twelved_fuzz {

std::vector<brv::ie::EDexDataType> data_types(std::uint8_t selection) {
    using namespace brv::ie;
    static const EDexDataType all[] = {eDexDataDesignPoints, eDexDataLines,    eDexDataAreas,
                                       eDexDataAlignments,   eDexDataSurfaces, eDexDataAll};
    std::vector<EDexDataType> types;
    // Bits 6 and 7 are ignored, and 0 gives an empty list; 0x05 gives design points and areas.
    for (unsigned bit = 0; bit < 6; ++bit)
        if (selection & (1u << bit))
            types.push_back(all[bit]);
    return types;
}

int import_bytes(const std::uint8_t* bytes, std::size_t size,
                 const std::vector<brv::ie::EDexDataType>& types, brv::ie::DexData& data) {
    const std::wstring& path = write_scratch_file(bytes, size);
    const brv::ie::DexFormat format(brv::ie::CBrvStringW(brv::ie::k_format_id), types);
    // The importer gets the format by address, so the format has to outlive doImport.
    brv::ie::C12DAImporter importer(&data, brv::ie::CBrvStringW(path.c_str()), &format);
    const int result = importer.doImport();
    // Every refused input leaves a log record; kept across runs, the log
    // would grow with every execution.
    brv_logging::clear_log();
    return result;
}

} // namespace twelved_fuzz
