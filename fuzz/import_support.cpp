#include "import_support.h"
#include "fuzz_support.h"

#include "plugin/C12DAImporter.h"

#include <brvutils/brv_logging.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace twelved_fuzz {

namespace {

// One file per process, removed at exit.
struct scratch_file {
    std::string path;
    std::wstring wide;
    scratch_file() {
        std::error_code error;
        std::filesystem::path dir = std::filesystem::temp_directory_path(error);
        if (error)
            dir = "/tmp";
        path = (dir / ("twelved_import_fuzz_" + std::to_string(::getpid()) + ".12da")).string();
        wide.assign(path.begin(), path.end());
    }
    ~scratch_file() { std::remove(path.c_str()); }
};

const scratch_file& scratch() {
    static const scratch_file file;
    return file;
}

const wchar_t* const k_format_id = L"{99A8F17D-F47E-4447-98FB-138DB80B2526}";

} // namespace

std::vector<brv::ie::EDexDataType> data_types(std::uint8_t selection) {
    using namespace brv::ie;
    static const EDexDataType all[] = {eDexDataDesignPoints, eDexDataLines,    eDexDataAreas,
                                       eDexDataAlignments,   eDexDataSurfaces, eDexDataAll};
    std::vector<EDexDataType> types;
    for (unsigned bit = 0; bit < 6; ++bit)
        if (selection & (1u << bit))
            types.push_back(all[bit]);
    return types;
}

int import_bytes(const std::uint8_t* bytes, std::size_t size,
                 const std::vector<brv::ie::EDexDataType>& types, brv::ie::DexData& data) {
    const scratch_file& file = scratch();
    FILE* out = std::fopen(file.path.c_str(), "wb");
    if (out == nullptr)
        fail("cannot create the scratch file");
    if (size != 0 && std::fwrite(bytes, 1, size, out) != size)
        fail("cannot write the scratch file");
    std::fclose(out);
    const brv::ie::DexFormat format(brv::ie::CBrvStringW(k_format_id), types);
    brv::ie::C12DAImporter importer(&data, brv::ie::CBrvStringW(file.wide.c_str()), &format);
    const int result = importer.doImport();
    // Every refused input leaves a log record; kept across runs, the log
    // would grow with every execution.
    brv_logging::clear_log();
    return result;
}

} // namespace twelved_fuzz
