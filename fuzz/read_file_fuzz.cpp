// read_12d_file on the input written to a file of its own: the byte-order
// marks, UTF-16 blocks, the UTF-8 check of unmarked text and text mode.
#include "fuzz_support.h"

#include "parser/file_reading.h"
#include "parser/objects12d.h"
#include "parser/utf8_scan.h"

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
    brv::ie::load_outcome_t outcome;
    const bool loaded = brv::ie::load_12d_text(path.c_str(), text, outcome);
    if (!loaded && !text.empty())
        twelved_fuzz::fail("a failed load left text behind");
    if (loaded == !outcome.failure.empty())
        twelved_fuzz::fail("a failed load must say why, and only a failed one");
    if (!loaded && outcome.line == 0 && outcome.failure.find("NUL") != std::string::npos)
        twelved_fuzz::fail("a NUL that fails the load has no place");
    // Decoding never makes a text longer than the file it came from.
    if (text.size() > size)
        twelved_fuzz::fail("the loaded text is longer than the file");

    // The UTF-8 check that decides unmarked files: both of its forms agree.
    const char* bytes = reinterpret_cast<const char*>(data);
    if (brv::ie::classify_utf8(bytes, bytes + size) !=
        brv::ie::classify_utf8_scalar(bytes, bytes + size))
        twelved_fuzz::fail("the UTF-8 check and its scalar twin disagree");
    return 0;
}
