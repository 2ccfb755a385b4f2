// parse_12d_text over every import mask: the first byte is the mask, the
// rest is the text.
#include "fuzz_support.h"

#include "parser/objects12d.h"
#include "parser/parse_loop.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    twelved_fuzz::initialise();
    if (size == 0)
        return 0;
    const std::uint32_t mask = data[0];
    // The text is read where it lies: its end is the end of the input's own
    // allocation, so that a read past it is caught.
    const brv::ie::text_iterator begin = reinterpret_cast<const char*>(data) + 1;
    const brv::ie::text_iterator end = reinterpret_cast<const char*>(data) + size;
    const twelved_fuzz::heap_watch heap;
    std::vector<boost::shared_ptr<brv::ie::root_12d_t>> objects;
    brv::ie::text_iterator pos = begin;
    const bool ok = brv::ie::parse_12d_text(pos, end, &mask, objects);
    if (ok && pos != end)
        twelved_fuzz::fail("a whole read stopped before the end of the text");
    if (pos < begin || pos > end)
        twelved_fuzz::fail("the position left the text");
    for (const auto& object : objects)
        if (!object)
            twelved_fuzz::fail("a null object in the list");
    heap.check(size, "parse_12d_text");
    return 0;
}
