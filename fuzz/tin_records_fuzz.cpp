// The tin reader's hand-written loops held to what they stand in for: the
// point and triangle loops to the Spirit grammars of the records, the real
// scanner to scan_real and convert_real, the tin's block search to
// scan_block, and the tin read with its own search to the one whose lists
// search for themselves.
#include "fuzz_support.h"

#include "parser/reals.h"
#include "parser/blocks.h"
#include "parser/context.h"
#include "parser/objects12d.h"
#include "parser/reference/tin_record_grammars.h"
#include "parser/tin.h"
#include "parser/tin_records.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace brv::ie;

bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

bool same_points(const std::vector<tin_point_t>& a, const std::vector<tin_point_t>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same_bits(a[i].x, b[i].x) || !same_bits(a[i].y, b[i].y) || !same_bits(a[i].z, b[i].z))
            return false;
    return true;
}

bool same_triangles(const std::vector<tin_triangle_t>& a, const std::vector<tin_triangle_t>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].p1 != b[i].p1 || a[i].p2 != b[i].p2 || a[i].p3 != b[i].p3)
            return false;
    return true;
}

void check_records(text_iterator b, text_iterator e) {
    std::vector<tin_point_t> fast_points, reference_points;
    if (tin_records::scan_points(b, e, fast_points) !=
            tin_records::grammar_points(b, e, reference_points) ||
        !same_points(fast_points, reference_points))
        twelved_fuzz::fail("the point loop and the point grammar disagree");

    std::vector<tin_triangle_t> fast_triangles, reference_triangles;
    if (tin_records::scan_triangles(b, e, fast_triangles) !=
            tin_records::grammar_triangles(b, e, reference_triangles) ||
        !same_triangles(fast_triangles, reference_triangles))
        twelved_fuzz::fail("the triangle loop and the triangle grammar disagree");
}

void check_real(text_iterator b, text_iterator e) {
    double value = 12345.0;
    const text_iterator fast_end = tin_records::scan_fast_real(b, e, value);
    const text_iterator expected_end = scan_real(b, e);
    if (fast_end != expected_end)
        twelved_fuzz::fail("the loops' real and scan_real end in different places");
    if (expected_end != b ? !same_bits(value, convert_real(b, expected_end)) : value != 12345.0)
        twelved_fuzz::fail("the loops' real and convert_real give different values");
}

void check_block(text_iterator b, text_iterator e) {
    block_range expected, got;
    const bool expected_ok = scan_block(b, e, expected);
    if (tin_records::find_tin_block(b, e, got) != expected_ok)
        twelved_fuzz::fail("the tin's block search and scan_block disagree");
    if (expected_ok && (got.begin != expected.begin || got.end != expected.end))
        twelved_fuzz::fail("the tin's block search and scan_block find different ranges");
}

void check_tin(text_iterator b, text_iterator e) {
    parse_context_t context;
    auto hinted = create_tin();
    auto searching = create_tin();
    if (!hinted || !searching)
        return;
    text_iterator hinted_pos = b, searching_pos = b;
    const bool hinted_ok = read_tin(context, hinted_pos, e, hinted.get());
    const bool searching_ok =
        tin_records::read_tin_searching_lists(context, searching_pos, e, searching.get());
    if (hinted_ok != searching_ok || hinted_pos != searching_pos)
        twelved_fuzz::fail("the tin read with its own search and with the lists' disagree");
    if (!same_points(hinted->points, searching->points) ||
        !same_triangles(hinted->triangles, searching->triangles) || hinted->name != searching->name)
        twelved_fuzz::fail("the tin read with its own search and with the lists' differ");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    twelved_fuzz::initialise();
    if (size == 0)
        return 0;
    const text_iterator b = reinterpret_cast<const char*>(data) + 1;
    const std::size_t length = size - 1;
    // A first byte below 32 cuts the range short by that many bytes, so that
    // it ends inside the input: what lies past the end given must not count
    // (a sanitizer sees only reads past the whole input).
    const std::size_t cut = data[0] < 32 ? data[0] : 0;
    const text_iterator e = b + (cut < length ? length - cut : 0);
    check_records(b, e);
    check_real(b, e);
    check_block(b, e);
    check_tin(b, e);
    return 0;
}
