// The strings' hand-written record loops held to the Spirit grammars of their
// records: every list read both ways from the same input, with the same null
// text, must keep the same records, bit for bit, and stop at the same place;
// so must the data_3d block read in one pass and read after the block search.
#include "fuzz_support.h"

#include "parser/blocks.h"
#include "parser/records.h"
#include "parser/reference/block_search.h"
#include "parser/reference/string_record_grammars.h"
#include "parser/string_records.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace brv::ie;

bool same(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}
bool same(const boost::optional<double>& a, const boost::optional<double>& b) {
    return a.has_value() == b.has_value() && (!a || same(*a, *b));
}
bool same(std::int16_t a, std::int16_t b) {
    return a == b;
}
bool same(const point_2d_t& a, const point_2d_t& b) {
    return same(a.x, b.x) && same(a.y, b.y);
}
bool same(const point_3d_t& a, const point_3d_t& b) {
    return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
}
bool same(const point_4d_t& a, const point_4d_t& b) {
    return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z) && a.text == b.text;
}
bool same(const polyline_vertex_t& a, const polyline_vertex_t& b) {
    return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z) && same(a.radius, b.radius) &&
           a.major == b.major;
}
bool same(const hip_t& a, const hip_t& b) {
    return same(a.x, b.x) && same(a.y, b.y) && same(a.radius, b.radius) &&
           same(a.spil1, b.spil1) && same(a.spil2, b.spil2);
}
bool same(const vip_t& a, const vip_t& b) {
    return same(a.chainage, b.chainage) && same(a.height, b.height) && same(a.value, b.value) &&
           a.type == b.type;
}

// The list the loops fill: 3d points have a list with room for one inside.
template <class Record> struct list_of { using type = std::vector<Record>; };
template <> struct list_of<point_3d_t> { using type = point_3d_list_t; };

template <class Record, class Fast, class Reference>
void check(text_iterator b, text_iterator e, Fast fast, Reference reference, const char* what) {
    typename list_of<Record>::type fast_list, reference_list;
    if (fast(b, e, fast_list) != reference(b, e, reference_list))
        twelved_fuzz::fail(what);
    if (fast_list.size() != reference_list.size())
        twelved_fuzz::fail(what);
    for (std::size_t i = 0; i < fast_list.size(); ++i)
        if (!same(fast_list[i], reference_list[i]))
            twelved_fuzz::fail(what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    twelved_fuzz::initialise();
    if (size == 0)
        return 0;
    using namespace string_records;
    const text_iterator b = reinterpret_cast<const char*>(data) + 1;
    const std::size_t length = size - 1;
    // The first byte: its low five bits cut the range short by that many
    // bytes when its top bit is clear (what lies past the end given must not
    // count), and two bits choose the null text.
    const std::size_t cut = (data[0] & 0x80) ? 0 : (data[0] & 0x1F);
    const text_iterator e = b + (cut < length ? length - cut : 0);
    static const char* const null_texts[] = {"", "-999", "1", "none"};
    const std::string null_text = null_texts[(data[0] >> 5) & 3];

    check<point_2d_t>(b, e, scan_data_2d, grammar_data_2d, "data_2d loop and grammar disagree");
    auto with_null = [&null_text](auto f) {
        return [f, &null_text](text_iterator p, text_iterator q, auto& list) {
            return f(p, q, list, null_text);
        };
    };
    check<point_3d_t>(b, e, with_null(scan_data_3d), with_null(grammar_data_3d),
                      "data_3d loop and grammar disagree");
    check<point_4d_t>(b, e, with_null(scan_data_4d), with_null(grammar_data_4d),
                      "4d loop and grammar disagree");
    check<polyline_vertex_t>(b, e, with_null(scan_polyline_data), with_null(grammar_polyline_data),
                             "polyline loop and grammar disagree");
    check<double>(b, e, scan_radius_data, grammar_radius_data,
                  "radius loop and grammar disagree");
    check<std::int16_t>(b, e, scan_major_data, grammar_major_data,
                        "major loop and grammar disagree");
    check<hip_t>(b, e, scan_hipdata, grammar_hipdata, "hipdata loop and grammar disagree");
    check<vip_t>(b, e, scan_vipdata, grammar_vipdata, "vipdata loop and grammar disagree");

    // The data_3d block read in one pass, against the block search and then
    // the loop; nulls holding the block search's bytes included.
    {
        static const char* const block_nulls[] = {"", "-999", "1", "}"};
        const std::string block_null = block_nulls[(data[0] >> 5) & 3];
        point_3d_list_t one_pass, searched;
        text_iterator one_pass_pos = b, searched_pos = b;
        const bool one_pass_ok = read_data_3d_block(one_pass_pos, e, &one_pass, block_null);
        const bool searched_ok =
            read_block(searched_pos, e, &searched, false,
                       [&](text_iterator p, text_iterator q, point_3d_list_t& list) {
                           return scan_data_3d(p, q, list, block_null);
                       });
        if (one_pass_ok != searched_ok || one_pass_pos != searched_pos ||
            one_pass.size() != searched.size())
            twelved_fuzz::fail("data_3d block read in one pass differs");
        for (std::size_t i = 0; i < one_pass.size(); ++i)
            if (!same(one_pass[i], searched[i]))
                twelved_fuzz::fail("data_3d block read in one pass differs");
    }

    // The block search that every reader runs, against the byte-by-byte one.
    block_range expected, got;
    const bool expected_ok = text_scan::find_block_bytewise(b, e, expected);
    if (scan_block(b, e, got) != expected_ok ||
        (expected_ok && (got.begin != expected.begin || got.end != expected.end)))
        twelved_fuzz::fail("scan_block and the byte-by-byte search disagree");
    return 0;
}
