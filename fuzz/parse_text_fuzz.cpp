// parse_12d_text over every import mask: the first byte is the mask, the
// rest is the text. A read with a report gives the same result, and its
// notices stand inside the text.
#include "fuzz_support.h"

#include "parser/objects12d.h"
#include "parser/parse_loop.h"
#include "parser/read_report.h"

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

    std::vector<boost::shared_ptr<brv::ie::root_12d_t>> reported;
    brv::ie::read_report_t report;
    brv::ie::text_iterator reported_pos = begin;
    const bool reported_ok = brv::ie::parse_12d_text(reported_pos, end, &mask, reported, &report);
    if (reported_ok != ok || reported_pos != pos || reported.size() != objects.size())
        twelved_fuzz::fail("a read with a report differs from one without");
    if (report.cuts.size() > brv::ie::max_cut_notices)
        twelved_fuzz::fail("more warnings kept than the cap");
    for (const auto& cut : report.cuts)
        if (cut.at < begin || cut.at > end || cut.what.empty())
            twelved_fuzz::fail("a warning outside the text or without a text");
    const std::vector<brv::ie::read_notice_t> notices = brv::ie::resolve_report(begin, end, report);
    if (!ok && (notices.empty() || !notices[0].refusal))
        twelved_fuzz::fail("a refused read without its refusal");
    return 0;
}
