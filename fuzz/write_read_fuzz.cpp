// The writers: every tin and super string read from the input is written
// with write_tin or write_string_super and the written text is read back.
// Writing what was read must never crash, and what the writers promise to
// keep is checked on the read-back: the points of a tin and of a super string
// to five decimals (radii to three digits), the triangles and the data form.
#include "fuzz_support.h"

#include "parser/context.h"
#include "parser/objects12d.h"
#include "parser/parse_loop.h"
#include "parser/string_writer.h"
#include "parser/tin.h"
#include "parser/tin_writer.h"

#include <boost/optional.hpp>
#include <boost/variant/get.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace {

using objects_t = std::vector<boost::shared_ptr<brv::ie::root_12d_t>>;
using namespace brv::ie;

// Parses the text where it lies, without a copy, so it must stay unchanged during the call. The
// stop position is dropped; the callers judge by the result and the number of objects. The mask is
// the kind wanted: check_tin passes 1, check_super 2.
bool read_back(const std::string& text, std::uint32_t mask, objects_t& objects) {
    text_iterator pos = text.data();
    return parse_12d_text(pos, text.data() + text.size(), &mask, objects);
}

// fixed5_real: five fraction digits, rounded to nearest; the decimal text
// converts back to the double nearest to it.
bool same_fixed5(double written, double back) {
    // A NaN compares unequal even to itself, so it is settled before any arithmetic. Infinities
    // come next, since infinity minus infinity would be a NaN and fail the last test.
    if (std::isnan(written))
        return std::isnan(back);
    if (std::isinf(written))
        return written == back;
    // Half a unit of the fifth decimal, a little slack, and a share of the value for large
    // numbers, where neighbouring doubles lie further apart than the decimals. 1.234567 written as
    // 1.23457 is off by 0.000003 and passes. A finite value that comes back as NaN or infinity
    // fails, as the comparison is then false.
    return std::fabs(written - back) <= 0.5e-5 + 1e-9 + std::fabs(written) * 1e-15;
}

// Two absent values agree; an absent one against a present one does not, whatever the number is.
bool same_fixed5(const boost::optional<double>& written, const boost::optional<double>& back) {
    if (!written || !back)
        return !written && !back;
    return same_fixed5(*written, *back);
}

// auto3_real: three fraction digits of the value in fixed notation, or of its
// mantissa in scientific notation.
bool same_auto3(double written, double back) {
    if (std::isnan(written))
        return std::isnan(back);
    if (std::isinf(written))
        return written == back;
    const double m = std::fabs(written);
    // Near the largest double, three digits can round up past it: the text
    // then reads as an infinity of the same sign.
    if (std::isinf(back) && m >= 1.7975e308)
        return std::signbit(back) == std::signbit(written);
    // Zero and values from 0.001 up to 100000 are held to half of the third decimal. Others are
    // held to a thousandth of themselves, since the mantissa is at least 1 and its rounding error
    // at most 0.0005. So 123456 written as 1.235e5 comes back as 123500, which is 44 off where
    // about 123 is allowed.
    const double room = (m == 0.0 || (m >= 0.001 && m < 100000.0)) ? 0.5e-3 + 1e-9 : m * 1e-3;
    return std::fabs(written - back) <= room + m * 1e-15;
}

// Tells whether a text can be expected back unchanged; the callers compare names only when it
// holds.
bool quote_free(const std::string& text) {
    return text.find('"') == std::string::npos && text.find('\\') == std::string::npos;
}

// Writes the tin, reads the text back and compares the two. The text starts out with the keyword
// because the parser is given the whole string, keyword included.
void check_tin(const tin_t& tin) {
    parse_context_t context;
    std::string text = "tin ";
    const bool written = write_tin(context, tin, text, true);
    // Tested before the result is looked at, so a write that gives false must also leave the
    // indentation as it found it.
    if (context.indent_level != 0 || !context.indent_text.empty())
        twelved_fuzz::fail("write_tin left the context indented");
    if (!written)
        return;
    objects_t back;
    // A text that is refused, or that gives any number of objects but one, ends the check without
    // a failure; the comparisons below bear only on a tin that came back.
    if (!read_back(text, 1, back) || back.size() != 1)
        return;
    tin_t* again = nullptr;
    back[0]->as_tin(again);
    // The pointer starts null and is still null when the object is of another kind. The lines
    // after this rely on fail not returning, since they use the pointer at once.
    if (again == nullptr)
        twelved_fuzz::fail("a written tin read back as another kind");
    if (quote_free(tin.name) && again->name != tin.name)
        twelved_fuzz::fail("a tin's name changed on the way back");
    // The sizes are compared before the loop because it indexes both lists by the written one's
    // count.
    if (again->points.size() != tin.points.size())
        twelved_fuzz::fail("a tin's point count changed on the way back");
    for (std::size_t i = 0; i < tin.points.size(); ++i) {
        const auto& a = tin.points[i];
        const auto& b = again->points[i];
        if (!same_fixed5(a.x, b.x) || !same_fixed5(a.y, b.y) || !same_fixed5(a.z, b.z))
            twelved_fuzz::fail("a tin point moved by more than its five decimals");
    }
    if (again->triangles.size() != tin.triangles.size())
        twelved_fuzz::fail("a tin's triangle count changed on the way back");
    for (std::size_t i = 0; i < tin.triangles.size(); ++i) {
        const auto& a = tin.triangles[i];
        const auto& b = again->triangles[i];
        if (a.p1 != b.p1 || a.p2 != b.p2 || a.p3 != b.p3)
            twelved_fuzz::fail("a tin triangle changed on the way back");
    }
}

// Gives the form a segment list should have after a round trip: 0 for nothing, 1 for arcs, 2 for
// geometry. The pointer form of boost::get gives null for another alternative, so the empty cases
// are caught here before the visitor decides the rest.
std::int32_t segments_kind(const super_segments_t& segments) {
    // Arcs with an empty list and geometry without elements are not
    // written: they come back as nothing.
    if (const auto* arcs = boost::get<super_arcs_t>(&segments))
        return arcs->empty() ? 0 : 1;
    if (const auto* geometry = boost::get<geometry_data_t>(&segments))
        return geometry->empty() ? 0 : 2;
    return boost::apply_visitor(segments_kind_visitor(), segments);
}

// Compares the number of elements and the kind of each pair; a pair with a null on either side is
// passed over, and the values inside the elements are not compared.
void check_geometry(const geometry_data_t& written, const geometry_data_t& back) {
    if (written.elements.size() != back.elements.size())
        twelved_fuzz::fail("a super string's geometry changed length on the way back");
    for (std::size_t i = 0; i < written.elements.size(); ++i)
        if (written.elements[i] && back.elements[i] &&
            written.elements[i]->kind_id() != back.elements[i]->kind_id())
            twelved_fuzz::fail("a geometry element changed kind on the way back");
}

void check_segments(const super_segments_t& written, const super_segments_t& back) {
    if (segments_kind(written) != segments_kind(back))
        twelved_fuzz::fail("a super string's segment form changed on the way back");
    // The kinds are known to be equal here, so a written geometry has one on the other side too.
    // That matters because boost::get on a reference throws when the variant holds something else.
    if (segments_kind(written) == 2)
        check_geometry(boost::get<geometry_data_t>(written), boost::get<geometry_data_t>(back));
    const auto* a = boost::get<super_arcs_t>(&written);
    const auto* b = boost::get<super_arcs_t>(&back);
    // Empty arcs count as kind 0 and may come back as another alternative, so b can be null in
    // that case. Past this return the equal kinds are what lets b be used without a test.
    if (a == nullptr || a->empty())
        return;
    if (a->radius_data.size() != b->radius_data.size() ||
        a->major_data.size() != b->major_data.size())
        twelved_fuzz::fail("a super string's arc lists changed length on the way back");
    for (std::size_t i = 0; i < a->radius_data.size(); ++i)
        if (!same_auto3(a->radius_data[i], b->radius_data[i]))
            twelved_fuzz::fail("a super string's radius moved by more than its three digits");
    // Only zero or not zero counts: a flag of 5 that comes back as 1 is the same flag.
    for (std::size_t i = 0; i < a->major_data.size(); ++i)
        if ((a->major_data[i] != 0) != (b->major_data[i] != 0))
            twelved_fuzz::fail("a super string's major flag changed on the way back");
}

void check_data(const super_data_t& written, const super_data_t& back) {
    // This has to come first: with the same alternative on both sides, the boost::get by reference
    // in each branch below cannot throw.
    if (written.which() != back.which())
        twelved_fuzz::fail("a super string's data form changed on the way back");
    if (const auto* a = boost::get<super_data_2d_t>(&written)) {
        const auto& b = boost::get<super_data_2d_t>(back);
        if (!same_fixed5(a->z, b.z))
            twelved_fuzz::fail("a super string's z changed on the way back");
        if (a->points.size() != b.points.size())
            twelved_fuzz::fail("a super string's point count changed on the way back");
        for (std::size_t i = 0; i < a->points.size(); ++i)
            if (!same_fixed5(a->points[i].x, b.points[i].x) ||
                !same_fixed5(a->points[i].y, b.points[i].y))
                twelved_fuzz::fail("a data_2d point moved by more than its five decimals");
        check_segments(a->segments, b.segments);
    } else if (const auto* a = boost::get<super_data_3d_t>(&written)) {
        const auto& b = boost::get<super_data_3d_t>(back);
        if (a->points.size() != b.points.size())
            twelved_fuzz::fail("a super string's point count changed on the way back");
        for (std::size_t i = 0; i < a->points.size(); ++i)
            if (!same_fixed5(a->points[i].x, b.points[i].x) ||
                !same_fixed5(a->points[i].y, b.points[i].y) ||
                !same_fixed5(a->points[i].z, b.points[i].z))
                twelved_fuzz::fail("a data_3d point moved by more than its five decimals");
        check_segments(a->segments, b.segments);
    } else if (const auto* a = boost::get<super_data_polyline_t>(&written)) {
        const auto& b = boost::get<super_data_polyline_t>(back);
        if (a->vertices.size() != b.vertices.size())
            twelved_fuzz::fail("a super string's vertex count changed on the way back");
        for (std::size_t i = 0; i < a->vertices.size(); ++i) {
            const auto& v = a->vertices[i];
            const auto& w = b.vertices[i];
            // Coordinates are held to five decimals, the radius to the looser three digits, and
            // the major flag to zero or not zero.
            if (!same_fixed5(v.x, w.x) || !same_fixed5(v.y, w.y) || !same_fixed5(v.z, w.z) ||
                !same_auto3(v.radius, w.radius) || (v.major != 0) != (w.major != 0))
                twelved_fuzz::fail("a data vertex changed by more than its written digits");
        }
    }
}

// Follows the same path as check_tin, but a quote or backslash in the name, model or style ends
// the whole comparison, numbers and data included, where check_tin skips only the name.
void check_super(const string_super_t& string) {
    parse_context_t context;
    std::string text = "string super ";
    const bool written = write_string_super(context, string, text, true);
    if (context.indent_level != 0 || !context.indent_text.empty())
        twelved_fuzz::fail("write_string_super left the context indented");
    if (!written)
        return;
    objects_t back;
    if (!read_back(text, 2, back) || back.size() != 1)
        return;
    string_super_t* again = nullptr;
    back[0]->as_string_super(again);
    if (again == nullptr)
        twelved_fuzz::fail("a written super string read back as another kind");
    // Texts are written unescaped, so a double quote in one of them can make
    // the text after it read as fields of its own.
    if (!quote_free(string.name) || !quote_free(string.model) || !quote_free(string.style))
        return;
    // An empty style writes no line, and the reader gives the default.
    if (again->name != string.name || again->model != string.model ||
        (!string.style.empty() && again->style != string.style))
        twelved_fuzz::fail("a super string's texts changed on the way back");
    if ((again->closed != 0) != (string.closed != 0))
        twelved_fuzz::fail("a super string's closed flag changed on the way back");
    // A chainage of 1234.5678 may come back as 1234.568, which is 0.0002 off and within the 0.0005
    // allowed.
    if (!same_auto3(string.chainage, again->chainage))
        twelved_fuzz::fail("a super string's chainage moved by more than its three digits");
    if (!same_fixed5(string.weight, again->weight))
        twelved_fuzz::fail("a super string's weight changed on the way back");
    check_data(string.data, again->data);
}

} // namespace

// Takes the whole input as text, with no selection byte in front, and sends each tin and super
// string it yields through its own round trip.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    twelved_fuzz::initialise();
    objects_t objects;
    const std::uint32_t tins_and_strings = 7;
    text_iterator pos = reinterpret_cast<const char*>(data);
    // The end is worked out before the call, so it stays put while the parser moves pos.
    parse_12d_text(pos, pos + size, &tins_and_strings, objects);
    // Objects read before a failure are whole objects too.
    for (const auto& object : objects) {
        // Both pointers start null for every object, so one that is neither kind passes through
        // unchecked. The objects list keeps ownership, and the checks take const references.
        tin_t* tin = nullptr;
        object->as_tin(tin);
        if (tin != nullptr)
            check_tin(*tin);
        string_super_t* super = nullptr;
        object->as_string_super(super);
        if (super != nullptr)
            check_super(*super);
    }
    return 0;
}
