// read_12d_file on the input written to a file of its own: the byte-order
// marks, UTF-16 blocks and text mode.
#include "fuzz_support.h"

#include "parser/file_reading.h"
#include "parser/objects12d.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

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
        path = (dir / ("twelved_read_fuzz_" + std::to_string(::getpid()) + ".12da")).string();
        wide.assign(path.begin(), path.end());
    }
    ~scratch_file() { std::remove(path.c_str()); }
};

const scratch_file& scratch() {
    static const scratch_file file;
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    twelved_fuzz::initialise();
    const scratch_file& file = scratch();
    FILE* out = std::fopen(file.path.c_str(), "wb");
    if (out == nullptr)
        twelved_fuzz::fail("cannot create the scratch file");
    if (size != 0 && std::fwrite(data, 1, size, out) != size)
        twelved_fuzz::fail("cannot write the scratch file");
    std::fclose(out);

    // Every kind: the masks are the other target's business.
    const std::uint32_t mask = 7;
    {
        const twelved_fuzz::heap_watch heap;
        std::vector<boost::shared_ptr<brv::ie::root_12d_t>> objects;
        brv::ie::read_12d_file(file.wide.c_str(), &mask, objects);
        heap.check(size, "read_12d_file");
    }

    std::string text = "left over";
    if (!brv::ie::load_12d_text(file.wide.c_str(), text) && !text.empty())
        twelved_fuzz::fail("a failed load left text behind");
    // Decoding never makes a text longer than the file it came from.
    if (text.size() > size)
        twelved_fuzz::fail("the loaded text is longer than the file");
    return 0;
}
