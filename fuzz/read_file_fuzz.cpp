// read_12d_file on the input written to a file of its own: the byte-order
// marks, UTF-16 blocks and text mode.
#include "fuzz_support.h"

#include "parser/file_reading.h"
#include "parser/objects12d.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    twelved_fuzz::initialise();
    const std::wstring& path = twelved_fuzz::write_scratch_file(data, size);

    // Every kind: the masks are the other target's business.
    const std::uint32_t mask = 7;
    {
        const twelved_fuzz::heap_watch heap;
        std::vector<boost::shared_ptr<brv::ie::root_12d_t>> objects;
        brv::ie::read_12d_file(path.c_str(), &mask, objects);
        heap.check(size, "read_12d_file");
    }

    std::string text = "left over";
    if (!brv::ie::load_12d_text(path.c_str(), text) && !text.empty())
        twelved_fuzz::fail("a failed load left text behind");
    // Decoding never makes a text longer than the file it came from.
    if (text.size() > size)
        twelved_fuzz::fail("the loaded text is longer than the file");
    return 0;
}
