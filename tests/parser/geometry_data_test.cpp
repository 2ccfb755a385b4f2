// Geometry data: the element classes and their creation, the reader of a
// geometry_data block and the writer of its text.
#include "parser/keyword_list.h"
#include "parser/context.h"
#include "parser/geometry_data.h"
#include "parser/tables.h"
#include "parser/writer.h"
#include "parser/geometry_data_reader.h"
#include "parser/geometry_data_writer.h"

#include <brvutils/brv_logging.h>
#include <brvutils/brv_new.h>

#include <gtest/gtest.h>

#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace brv::ie;
using element_ptr = geometry_data_t::element_ptr;

// The reset sits in a destructor so that a test which returns early from a failed ASSERT does not
// leave the next tests with failing allocations.
struct allocation_guard {
    ~allocation_guard() { brv_testing::reset_allocation_failures(); }
};

TEST(GeometryElements, CreateElementByToken) {
    struct row {
        std::int32_t token;
        std::int32_t kind; // -1: no element
    };
    // Tokens and kind ids are separate numberings: token 35 gives kind 1 and token 36 gives kind
    // 0. The neighbours 34, 38, 72 and 74 must give an empty pointer, which pins both ends of each
    // accepted range.
    const row rows[] = {{35, 1},  {36, 0},  {37, 2},  {73, 3},  {0, -1},
                        {-1, -1}, {34, -1}, {38, -1}, {72, -1}, {74, -1}};
    for (const row& r : rows) {
        element_ptr e = create_element(r.token);
        if (r.kind < 0) {
            EXPECT_FALSE(e) << r.token;
        } else {
            ASSERT_TRUE(e) << r.token;
            EXPECT_EQ(e->kind_id(), r.kind) << r.token;
        }
    }
}

TEST(GeometryElements, NewElementsHoldTheirInitialValues) {
    auto arc = create_arc();
    EXPECT_EQ(arc->radius, 0.0);
    EXPECT_EQ(arc->major, 0);
    auto parabola = create_parabola();
    EXPECT_EQ(parabola->chainage, 0.0);
    EXPECT_EQ(parabola->height, 0.0);
    auto spiral = create_spiral();
    // A new spiral starts at type 1 and not 0, because type 0 has no name and the writer refuses
    // it.
    EXPECT_EQ(spiral->type, 1);
    EXPECT_EQ(spiral->leading, 0);
    EXPECT_EQ(spiral->l1 + spiral->r1 + spiral->a1 + spiral->l2 + spiral->r2 + spiral->a2, 0.0);
    EXPECT_EQ(create_straight()->kind_id(), 0);
}

// Every creation path, one allocation each, and nothing when it fails.
const std::vector<std::function<element_ptr()>> k_creators = {
    [] { return element_ptr(create_straight()); },
    [] { return element_ptr(create_arc()); },
    [] { return element_ptr(create_parabola()); },
    [] { return element_ptr(create_spiral()); },
    [] { return create_element(35); },
    [] { return create_element(36); },
    [] { return create_element(37); },
    [] { return create_element(73); }};

TEST(GeometryElements, EachCreationAllocatesOnceAndGivesANewElement) {
    for (std::size_t i = 0; i < k_creators.size(); ++i) {
        const std::size_t before = brv_testing::allocation_count();
        element_ptr a = k_creators[i]();
        EXPECT_EQ(brv_testing::allocation_count() - before, 1u) << i;
        // The second element is made while the first is still held. Were the first released, its
        // memory could be used again and equal addresses would prove nothing.
        element_ptr b = k_creators[i]();
        ASSERT_TRUE(a && b) << i;
        EXPECT_NE(a.get(), b.get()) << i;
    }
}

TEST(GeometryElements, AFailedAllocationGivesAnEmptyPointerAndNoException) {
    allocation_guard guard;
    for (std::size_t i = 0; i < k_creators.size(); ++i) {
        // Armed again for each creator, so that the first allocation of every path is the one that
        // fails.
        brv_testing::fail_nth_allocation(1);
        // Declared outside the macro so that the pointer can still be looked at once the call has
        // returned.
        element_ptr e;
        EXPECT_NO_THROW(e = k_creators[i]()) << i;
        EXPECT_FALSE(e) << i;
    }
}

TEST(GeometryData, EmptyTracksTheElementListNotTheFlag) {
    geometry_data_t with_flag(1);
    EXPECT_EQ(with_flag.flag, 1);
    EXPECT_TRUE(with_flag.empty());
    with_flag.elements.push_back(create_element(36));
    EXPECT_FALSE(with_flag.empty());

    geometry_data_t without_flag(0);
    EXPECT_EQ(without_flag.flag, 0);
    EXPECT_TRUE(without_flag.empty());
}

TEST(GeometryData, CopiesShareTheirElementsWhichDieWithTheLastHolder) {
    // A weak pointer sees the element without keeping it alive, so expiry tells when the last real
    // holder has gone.
    boost::weak_ptr<geometry_data_t::element_base_t> watched;
    {
        geometry_data_t original(1);
        original.elements.push_back(create_element(73));
        watched = original.elements[0];
        geometry_data_t copy = original;
        // The copy has its own list but shares the elements: clearing this list leaves the copy's
        // entry in place and the element alive.
        original.elements.clear();
        EXPECT_FALSE(watched.expired());
        EXPECT_EQ(copy.elements[0]->kind_id(), 3);
    }
    EXPECT_TRUE(watched.expired());
}

// ---------------------------------------------------------------------------
// Reading.

// An element of a kind outside the four, for the dispatch tests.
struct odd_element : geometry_data_t::element_t<7> {};

// Turns a list into one comparable line, such as "straight;arc 120.5 0;". Numbers take the
// stream's default six significant digits, so test values should fit in those. An empty pointer
// and an unknown kind get text of their own, so that they show up in a comparison instead of
// stopping it.
std::string describe(const geometry_data_t& geometry) {
    std::ostringstream os;
    for (const element_ptr& e : geometry.elements) {
        if (!e) {
            os << "null;";
            continue;
        }
        // The casts below are unchecked, so each kind id must belong to exactly the class named in
        // its case.
        switch (e->kind_id()) {
        case 0:
            os << "straight;";
            break;
        case 1: {
            const auto& a = static_cast<const geometry_data_t::arc_t&>(*e);
            os << "arc " << a.radius << ' ' << a.major << ';';
            break;
        }
        case 2: {
            const auto& p = static_cast<const geometry_data_t::parabola_t&>(*e);
            os << "parabola " << p.chainage << ' ' << p.height << ';';
            break;
        }
        case 3: {
            const auto& s = static_cast<const geometry_data_t::spiral_t&>(*e);
            os << "spiral " << s.type << ' ' << s.leading << ' ' << s.l1 << ' ' << s.r1 << ' '
               << s.a1 << ' ' << s.l2 << ' ' << s.r2 << ' ' << s.a2 << ';';
            break;
        }
        default:
            os << "kind " << e->kind_id() << ';';
        }
    }
    return os.str();
}

// Each text is followed by " tail"; on success the reader stops just past
// the block's closing brace, on failure it has not moved.
struct read_case {
    const char* name;
    const char* text;
    // Decides how parabolas are treated: with 0 they are read, with 1 their block is passed over
    // and a straight stands in their place.
    std::uint8_t flag;
    bool ok;
    // What describe gives for the list afterwards. It is empty for each failing case, because a
    // failed read adds nothing, not even the good elements before the bad one.
    const char* elements;
};

// Much of the table is about what keeps a place in the list. An unknown word with a block adds a
// straight, so "bogus { straight {} } arc {}" gives two elements and later ones keep their
// position. A word with a plain value adds nothing, and a brace inside a comment does not count as
// a block. Inside an arc, unknown entries are passed over, and a repeated radius takes the later
// value.
const read_case k_read_cases[] = {
    {"empty block", "{}", 1, true, ""},
    {"only white space and comments", "{ \n // nothing\n }", 1, true, ""},
    {"comment before the block", "// lead\n{ straight {} }", 1, true, "straight;"},
    {"straight and arc", "{ straight { } arc { radius 120.5 major 0 } }", 1, true,
     "straight;arc 120.5 0;"},
    {"keywords in any case", "{ ARC { Radius 2 MAJOR yes } }", 1, true, "arc 2 1;"},
    {"straight ignores what it holds", "{ straight { radius x { y } \"q\" } }", 1, true,
     "straight;"},
    {"straight without a block", "{ straight }", 1, false, ""},
    {"straight with a value before its block", "{ straight 5 {} }", 1, false, ""},
    {"arc without entries", "{ arc {} }", 1, true, "arc 0 0;"},
    {"second radius wins", "{ arc { radius 1 radius 2.5 } }", 1, true, "arc 2.5 0;"},
    {"null text is a number", "{ arc { radius -999 } }", 1, true, "arc -999 0;"},
    {"radius that is a word", "{ arc { radius big } }", 1, false, ""},
    {"radius without a value", "{ arc { radius } }", 1, false, ""},
    {"colour inside an arc is skipped", "{ arc { colour red radius 3 } }", 1, true, "arc 3 0;"},
    {"word with a block inside an arc is skipped", "{ arc { what { radius 9 } radius 4 } }", 1,
     true, "arc 4 0;"},
    {"major t", "{ arc { major t } }", 1, true, "arc 0 1;"},
    {"major not a boolean", "{ arc { major maybe } }", 1, false, ""},
    {"parabola not read while the flag is set keeps its place",
     "{ parabola { chainage 1 height 2 } straight {} }", 1, true, "straight;straight;"},
    {"parabola read while the flag is 0", "{ parabola { height 2 chainage 1 } }", 0, true,
     "parabola 1 2;"},
    {"bad parabola is not looked at while not read", "{ parabola { chainage x } }", 1, true,
     "straight;"},
    {"parabola without a block is skipped", "{ parabola 5 arc {} }", 1, true, "arc 0 0;"},
    {"bad parabola fails while the flag is 0", "{ parabola { chainage x } }", 0, false, ""},
    {"full spiral", "{ spiral { type \"cubic spiral\" leading 1 l1 1 r1 2 a1 3 l2 4 r2 5 a2 6 } }",
     1, true, "spiral 4 1 1 2 3 4 5 6;"},
    {"spiral type without regard to case", "{ spiral { type \"CUBIC PARABOLA\" } }", 1, true,
     "spiral 2 0 0 0 0 0 0 0;"},
    {"spiral type that is no name", "{ spiral { type clothoidish } }", 1, true,
     "spiral 0 0 0 0 0 0 0 0;"},
    {"spiral leading yes", "{ spiral { leading yes } }", 1, true, "spiral 1 1 0 0 0 0 0 0;"},
    {"spiral leading not a boolean", "{ spiral { leading sometimes } }", 1, false, ""},
    {"spiral real that is a word", "{ spiral { l2 far } }", 1, false, ""},
    {"word and block at the top keep their place", "{ bogus { straight {} } arc {} }", 1, true,
     "straight;arc 0 0;"},
    {"skipped entries between elements keep later ones on their spans",
     "{ straight {} wiggle { a 3 } arc { radius 9 major 0 } }", 1, true,
     "straight;straight;arc 9 0;"},
    {"word, value and block keep their place", "{ bogus 3 { x } arc {} }", 1, true,
     "straight;arc 0 0;"},
    {"word and value with a comment between are skipped", "{ bogus 3 // {\n arc {} }", 1, true,
     "arc 0 0;"},
    {"other keyword with a value is skipped", "{ name \"n\" straight {} }", 1, true, "straight;"},
    {"quote where a keyword stands", "{ \"arc\" {} }", 1, false, ""},
    {"element block that does not close", "{ arc { radius 1 }", 1, false, ""},
    {"no block at all", "straight {}", 1, false, ""},
    {"a skip that fails", "{ bogus {", 1, false, ""},
    {"a good element before a bad one", "{ straight {} arc { radius x } }", 1, false, ""},
};

TEST(ReadGeometryData, Cases) {
    for (const read_case& c : k_read_cases) {
        const std::string text = std::string(c.text) + " tail";
        const char* pos = text.data();
        geometry_data_t geometry(c.flag);
        parse_context_t context;
        EXPECT_EQ(read_geometry_data(context, pos, text.data() + text.size(), &geometry), c.ok)
            << c.name;
        EXPECT_EQ(describe(geometry), c.elements) << c.name;
        // The position is compared as text up to the string's terminating null. On success exactly
        // " tail" remains, and on failure the whole text does, so a position that moved by even
        // one byte is caught.
        EXPECT_STREQ(pos, c.ok ? " tail" : text.c_str()) << c.name;
    }
}

TEST(ReadGeometryData, AppendsAfterWhatTheListHoldsAndAddsNothingOnFailure) {
    parse_context_t context;
    geometry_data_t geometry(1);
    const std::string first = "{ straight {} }";
    const std::string second = "{ arc { radius 7 } spiral {} }";
    // The straight is good and the arc is not, since 2x is no boolean. The straight must not reach
    // the list either, so the size stays at the 3 elements of the first two reads.
    const std::string bad = "{ straight {} arc { major 2x } }";
    const char* pos = first.data();
    ASSERT_TRUE(read_geometry_data(context, pos, first.data() + first.size(), &geometry));
    pos = second.data();
    ASSERT_TRUE(read_geometry_data(context, pos, second.data() + second.size(), &geometry));
    EXPECT_EQ(describe(geometry), "straight;arc 7 0;spiral 1 0 0 0 0 0 0 0;");

    pos = bad.data();
    EXPECT_FALSE(read_geometry_data(context, pos, bad.data() + bad.size(), &geometry));
    EXPECT_EQ(pos, bad.data());
    EXPECT_EQ(geometry.elements.size(), 3u);
}

TEST(ReadGeometryData, ReadsNoFurtherThanItsEnd) {
    // The block closes only after the end that the reader is given.
    const std::string text = "{ arc { radius 1 } } ";
    parse_context_t context;
    geometry_data_t geometry(1);
    const char* pos = text.data();
    // The end falls just behind the arc's closing brace, at offset 18 of the text. The outer brace
    // at offset 19 is in memory but out of bounds, so a reader that looked past its end would
    // wrongly succeed.
    EXPECT_FALSE(read_geometry_data(context, pos, text.data() + text.find("} }") + 1, &geometry));
    EXPECT_EQ(pos, text.data());
    EXPECT_TRUE(geometry.empty());
}

TEST(ReadGeometryData, NullTargetFails) {
    const std::string text = "{}";
    const char* pos = text.data();
    parse_context_t context;
    // The block itself is well formed, so the null target alone is the reason for the refusal.
    EXPECT_FALSE(read_geometry_data(context, pos, text.data() + text.size(), nullptr));
    EXPECT_EQ(pos, text.data());
}

TEST(ReadGeometryData, AnElementThatCannotBeAllocatedFailsTheRead) {
    allocation_guard guard;
    const std::string text = "{ arc { radius 1 } }";
    parse_context_t context;
    geometry_data_t geometry(1);
    const char* pos = text.data();
    // Armed last, after the text, context and geometry exist, so that none of the set-up can use
    // up the failure meant for the read.
    brv_testing::fail_nth_allocation(1);
    EXPECT_FALSE(read_geometry_data(context, pos, text.data() + text.size(), &geometry));
    EXPECT_EQ(pos, text.data());
    EXPECT_TRUE(geometry.empty());
}

TEST(ReadElement, DispatchesByKindAndRefusesWhatItCannotRead) {
    parse_context_t context;
    // One text serves all four kinds, because each reader takes its own keywords and passes over
    // the others: the arc takes 3, the parabola 4 and 5, the spiral 6. It begins at the brace,
    // since read_element is given an element already made from its keyword.
    const std::string text = "{ radius 3 chainage 4 height 5 l1 6 } tail";
    const char* const end = text.data() + text.size();

    struct row {
        element_ptr element;
        bool ok;
        const char* after;
    };
    // The last two rows have no reader to go to: an empty pointer, and an element of kind 7. Both
    // must be refused with the position unmoved and the element untouched.
    const row rows[] = {
        {create_element(kw_straight), true, "straight;"},
        {create_element(kw_arc), true, "arc 3 0;"},
        {create_element(kw_parabola), true, "parabola 4 5;"},
        {create_element(kw_spiral), true, "spiral 1 0 6 0 0 0 0 0;"},
        {element_ptr(), false, "null;"},
        {element_ptr(new odd_element), false, "kind 7;"},
    };
    for (const row& r : rows) {
        const char* pos = text.data();
        EXPECT_EQ(read_element(pos, end, context, r.element), r.ok) << r.after;
        EXPECT_STREQ(pos, r.ok ? " tail" : text.c_str()) << r.after;
        geometry_data_t holder(0);
        holder.elements.push_back(r.element);
        EXPECT_EQ(describe(holder), r.after);
    }
}

TEST(ReadElement, AFailedReadLeavesTheElementAsItWas) {
    parse_context_t context;
    auto arc = create_arc();
    arc->radius = 8.0;
    // The first two entries are good and the third is not. Neither 1 may show in the arc
    // afterwards, so a reader must not store values in the element before its whole block has been
    // read.
    const std::string text = "{ radius 1 major 1 radius nope }";
    const char* pos = text.data();
    EXPECT_FALSE(read_arc_element(context, pos, text.data() + text.size(), *arc));
    EXPECT_EQ(arc->radius, 8.0);
    EXPECT_EQ(arc->major, 0);
}

// ---------------------------------------------------------------------------
// Writing.

struct log_capture {
    // Cleared on entry so that records of earlier tests are not counted, and again on exit so that
    // later tests do not find the ones made here.
    log_capture() { brv_logging::clear_log(); }
    ~log_capture() { brv_logging::clear_log(); }
    std::vector<std::pair<std::string, int>> entries() const {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& e : brv_logging::log_records()) {
            // The records carry no message, so source and line are all that tell them apart.
            // Checking it here covers every test that asks for the entries.
            EXPECT_EQ(e.message, "");
            out.emplace_back(e.source, e.line);
        }
        return out;
    }
};

// Takes a keyword out of the table for the life of the scope.
struct keyword_removed {
    // A copy, because erasing the entry ends the life of the one in the table.
    table_entry saved;
    explicit keyword_removed(std::int32_t id) {
        auto& index = keyword_table().get<by_id>();
        // The id must be in the table, as the iterator is used without a check.
        auto it = index.find(id);
        saved = *it;
        index.erase(it);
    }
    // The keyword table is shared, so the entry has to go back before anything else reads or
    // writes keywords.
    ~keyword_removed() { keyword_table().insert(saved); }
};

// Goes through indent instead of setting the fields, so that the level and the indent text stay in
// step: level 1 has two spaces.
parse_context_t context_at(std::uint32_t level) {
    parse_context_t context;
    for (std::uint32_t i = 0; i < level; ++i)
        indent(context);
    return context;
}

geometry_data_t straight_and_arc() {
    geometry_data_t geometry(1);
    geometry.elements.push_back(create_straight());
    auto arc = create_arc();
    arc->radius = 120.5;
    arc->major = 0;
    geometry.elements.push_back(arc);
    return geometry;
}

TEST(WriteGeometryData, WorkedExample) {
    log_capture log;
    parse_context_t context = context_at(1);
    // Text already in the string shows that the writer appends and does not replace.
    std::string out = "before\n";
    ASSERT_TRUE(write_geometry_data(context, straight_and_arc(), out));
    EXPECT_EQ(out, "before\n"
                   "  geometry_data {\n"
                   "    straight {\n"
                   "\n"
                   "    }\n"
                   "    arc {\n"
                   "      radius 120.5\n"
                   "      major 0\n"
                   "\n"
                   "    }\n"
                   "\n"
                   "  }\n");
    // The writer goes deeper while it writes the block and its elements, and must hand the context
    // back at the level it was given.
    EXPECT_EQ(context.indent_level, 1u);
    EXPECT_EQ(context.indent_text, "  ");
    EXPECT_TRUE(log.entries().empty());
}

TEST(WriteGeometryData, NoElementsWriteNothing) {
    parse_context_t context;
    std::string out = "x";
    EXPECT_TRUE(write_geometry_data(context, geometry_data_t(1), out));
    // Without elements not even the keyword and braces are written, yet the call counts as a
    // success.
    EXPECT_EQ(out, "x");
}

// Each element alone, at level 0: the text of its entry inside the block.
TEST(WriteGeometryData, EachElementKind) {
    auto arc = create_arc();
    arc->radius = -3.14159;
    // Any nonzero value is a true flag here: 5 is written as 1.
    arc->major = 5;
    auto parabola = create_parabola();
    // The values are picked for the number format. 1234.5678 is rounded to three decimals as
    // 1234.568, 0.000125 turns to the exponent form 1.25e-04, 123456 becomes 1.235e05, and a whole
    // 10 keeps a decimal as 10.0.
    parabola->chainage = 1234.5678;
    parabola->height = 0.000125;
    auto spiral = create_spiral();
    spiral->type = 2;
    spiral->leading = 1;
    spiral->l1 = 10;
    spiral->r1 = 0;
    // The sign of a negative zero must not reach the text, which shows 0.0.
    spiral->a1 = -0.0;
    spiral->l2 = 20.25;
    spiral->r2 = 123456;
    spiral->a2 = 1.5;
    struct row {
        element_ptr element;
        const char* entry;
    };
    const row rows[] = {
        {arc, "  arc {\n    radius -3.142\n    major 1\n\n  }\n"},
        {parabola, "  parabola {\n    chainage 1234.568\n    height 1.25e-04\n\n  }\n"},
        {spiral, "  spiral {\n    type \"cubic parabola\"\n    leading 1\n    l1 10.0\n"
                 "    r1 0.0\n    a1 0.0\n    l2 20.25\n    r2 1.235e05\n    a2 1.5\n\n  }\n"},
    };
    for (const row& r : rows) {
        geometry_data_t geometry(0);
        geometry.elements.push_back(r.element);
        parse_context_t context;
        std::string out;
        ASSERT_TRUE(write_geometry_data(context, geometry, out)) << r.entry;
        EXPECT_EQ(out, std::string("geometry_data {\n") + r.entry + "\n}\n");
    }
}

TEST(WriteGeometryData, EmptyPointersAreLoggedAndOddKindsPassedOver) {
    log_capture log;
    geometry_data_t geometry(1);
    geometry.elements.push_back(element_ptr());
    geometry.elements.push_back(create_straight());
    geometry.elements.push_back(element_ptr(new odd_element));
    parse_context_t context;
    std::string out;
    EXPECT_TRUE(write_geometry_data(context, geometry, out));
    EXPECT_EQ(out, "geometry_data {\n  straight {\n\n  }\n\n}\n");
    // A single record, for the empty pointer. The odd kind leaves neither text nor record, and
    // neither of the two stops the writing or makes it fail.
    const std::vector<std::pair<std::string, int>> expected = {{"parser/geometry_data", 551}};
    EXPECT_EQ(log.entries(), expected);
}

// A failure keeps what was written before it, without the closing braces,
// and the indentation comes back to where it was.
TEST(WriteGeometryData, Failures) {
    auto spiral = create_spiral();
    auto no_name = create_spiral();
    no_name->type = 0;
    auto parabola = create_parabola();
    // Each row breaks the middle one of three elements. The straight before it shows that finished
    // text is kept, and the one after it that writing stops at the failure.
    struct row {
        const char* name;
        std::int32_t removed; // a keyword taken out of the table, or 0
        element_ptr element;
        // The line held by the one record expected. A spiral type without a name fails silently,
        // so that row expects an empty log.
        int log_line; // 0: no log line
    };
    const row rows[] = {
        {"element keyword", kw_spiral, spiral, 569},
        {"arc value keyword", kw_major, create_arc(), 109},
        {"parabola value keyword", kw_height, parabola, 218},
        {"spiral value keyword", kw_a2, spiral, 379},
        {"spiral type without a name", 0, no_name, 0},
    };
    for (const row& r : rows) {
        log_capture log;
        geometry_data_t geometry(0);
        geometry.elements.push_back(create_straight());
        geometry.elements.push_back(r.element);
        geometry.elements.push_back(create_straight());
        parse_context_t context = context_at(1);
        std::string out;
        {
            // Held by pointer because one row removes nothing. The inner scope ends right after
            // the call, which puts the keyword back before the next row needs it.
            std::unique_ptr<keyword_removed> removed;
            if (r.removed != 0)
                removed.reset(new keyword_removed(r.removed));
            EXPECT_FALSE(write_geometry_data(context, geometry, out)) << r.name;
        }
        // The failing element leaves nothing, not even its opening line. With kw_major gone the
        // arc's radius comes before the missing keyword, and still it does not appear.
        EXPECT_EQ(out, "  geometry_data {\n    straight {\n\n    }\n") << r.name;
        EXPECT_EQ(context.indent_level, 1u) << r.name;
        EXPECT_EQ(context.indent_text, "  ") << r.name;
        std::vector<std::pair<std::string, int>> expected;
        if (r.log_line != 0)
            expected.emplace_back("parser/geometry_data", r.log_line);
        EXPECT_EQ(log.entries(), expected) << r.name;
    }
}

TEST(WriteGeometryData, WrittenElementsReadBackTheSame) {
    // The flag is 0 here and in the geometry read back; with 1 the reader would put a straight in
    // the parabola's place and the two would differ.
    geometry_data_t geometry(0);
    geometry.elements.push_back(create_straight());
    auto arc = create_arc();
    // The reals in this test have at most three decimals, so the writer's rounding loses nothing
    // and the comparison can be exact.
    arc->radius = -250.125;
    arc->major = 1;
    geometry.elements.push_back(arc);
    auto parabola = create_parabola();
    parabola->chainage = 12.5;
    parabola->height = -3.75;
    geometry.elements.push_back(parabola);
    auto spiral = create_spiral();
    spiral->type = 6;
    spiral->leading = 1;
    spiral->l1 = 1.5;
    spiral->r1 = 2.5;
    spiral->a1 = 3.5;
    spiral->l2 = 4.5;
    spiral->r2 = 5.5;
    spiral->a2 = 6.5;
    geometry.elements.push_back(spiral);

    parse_context_t context;
    std::string out;
    ASSERT_TRUE(write_geometry_data(context, geometry, out));
    const std::string keyword = "geometry_data";
    ASSERT_EQ(out.compare(0, keyword.size(), keyword), 0);
    // The reader begins at the block and not at the keyword, so the keyword and the space behind
    // it are stepped over.
    const char* pos = out.data() + keyword.size() + 1;
    geometry_data_t back(0);
    ASSERT_TRUE(read_geometry_data(context, pos, out.data() + out.size(), &back));
    // What is left is the line end that the writer puts after the closing brace, so the reader
    // took the whole block and no more.
    EXPECT_STREQ(pos, "\n");
    EXPECT_EQ(describe(back), describe(geometry));
}

} // namespace
