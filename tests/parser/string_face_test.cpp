// Face, pipe and interface strings: the face's own values and its null
// heights, the pipe's two passes, the interface records, and the failures.
#include "parser/string_face.h"

#include "parser/colour.h"
#include "parser/context.h"
#include "parser/objects12d.h"
#include "parser/read_report.h"
#include "parser/string_base.h"

#include "tests/support/kind_readers.h"
#include "tests/support/point_text.h"

#include <gtest/gtest.h>

#include <boost/variant/get.hpp>

#include <cstdio>
#include <string>
#include <vector>

using namespace brv::ie;

namespace {

using twelved_test::num;
using twelved_test::render;

// Gives "x y z flag" for each point, with bars between the points and an empty text for an empty
// list. The height is a plain number in these records, so no sign for a missing one is needed.
std::string render(const std::vector<interface_point_t>& list) {
    std::string out;
    for (const auto& p : list)
        out += (out.empty() ? "" : "|") + num(p.x) + " " + num(p.y) + " " + num(p.z) + " " +
               std::to_string(p.flag);
    return out;
}

using twelved_test::read_kind;

} // namespace

// A height is missing only if the null text stands alone: "-999" before a line end is unset, while
// -999e2 is read on as the number -99900 and -999.5 as itself. The weight is optional too, but it
// is not compared with the null text and keeps -999.
TEST(FaceString, ReadsItsValuesAndNullHeights) {
    auto face = create_string_face();
    std::string rest;
    ASSERT_TRUE(read_kind(read_string_face, face.get(),
                          "{ data { 1 2 -999\n 3 4 5 6 7 -999e2 8 9 -999.5 }\n"
                          "  hatch_angle 30 hatch_distance -999 weight -999\n"
                          "  hatch_colour rgb(1,2,3) edge_colour rgb(4,5,6)\n"
                          "  fill_mode yes hatch_mode 0 name f closed 1 } tail",
                          &rest));
    EXPECT_EQ(rest, " tail");
    EXPECT_EQ(render(face->data), "1 2 -|3 4 5|6 7 -99900|8 9 -999.5");
    EXPECT_EQ(face->hatch_angle, 30.0);
    EXPECT_EQ(face->hatch_distance, -999.0);
    ASSERT_TRUE(face->weight);
    EXPECT_EQ(*face->weight, -999.0);
    EXPECT_EQ(boost::get<rgb_t>(face->hatch_colour.value), rgb_t(1, 2, 3));
    EXPECT_EQ(boost::get<rgb_t>(face->edge_colour.value), rgb_t(4, 5, 6));
    EXPECT_EQ(face->fill_mode, 1);
    EXPECT_EQ(face->edge_mode, 0);
    EXPECT_EQ(face->hatch_mode, 0);
    EXPECT_EQ(face->name, "f");
    EXPECT_EQ(face->closed, 1);

    // The mode words match in any case and may be shortened to a letter, and a comment may stand
    // between keyword and value. Of two entries for the same mode the later one counts, so
    // "fill_mode 1 fill_mode no" gives 0.
    const struct {
        const char* text;
        int fill, edge, hatch;
    } modes[] = {{"{ fill_mode Y edge_mode TRUE hatch_mode 1 }", 1, 1, 1},
                 {"{ fill_mode 1 fill_mode no edge_mode f }", 0, 0, 0},
                 {"{ // c\n edge_mode // c\n t }", 0, 1, 0}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.text);
        auto f = create_string_face();
        ASSERT_TRUE(read_kind(read_string_face, f.get(), m.text));
        EXPECT_EQ(f->fill_mode, m.fill);
        EXPECT_EQ(f->edge_mode, m.edge);
        EXPECT_EQ(f->hatch_mode, m.hatch);
    }

    // An empty block leaves the fields as created. Only the weight can tell "not given" from 0;
    // the angle is simply 0.
    auto plain = create_string_face();
    ASSERT_TRUE(read_kind(read_string_face, plain.get(), "{ }"));
    EXPECT_FALSE(plain->weight);
    EXPECT_TRUE(colour_is_blank(plain->hatch_colour));
    EXPECT_TRUE(colour_is_blank(plain->edge_colour));
    EXPECT_EQ(plain->hatch_angle, 0.0);
}

// The diameter may stand before, between or behind the fields of the 3d part, and no order may
// lose either side. The heights follow the rule of 3d strings, so -999 stays a number here
// although a face would leave it unset.
TEST(PipeString, ThreeDimensionalPartAndDiameterInAnyOrder) {
    const char* texts[] = {
        "{ diameter 0.5 name p data { 1 2 -999\n 3 4 5 } style s }",
        "{ data { 1 2 -999\n 3 4 5 } style s diameter 0.5 name p }",
        "{ name p style s data { 1 2 -999\n 3 4 5 } diameter 0.5 }",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        auto pipe = create_string_pipe();
        std::string rest;
        ASSERT_TRUE(read_kind(read_string_pipe, pipe.get(), std::string(text) + "x", &rest));
        EXPECT_EQ(rest, "x");
        EXPECT_EQ(pipe->diameter, 0.5);
        EXPECT_EQ(render(pipe->data), "1 2 -999|3 4 5"); // a 3d string's heights
        EXPECT_EQ(pipe->name, "p");
        EXPECT_EQ(pipe->style, "s");
    }
    auto pipe = create_string_pipe();
    // The second record starts with 4 and breaks at x. The block still reads, but 5 6 7 behind the
    // break is not picked up again.
    ASSERT_TRUE(read_kind(read_string_pipe, pipe.get(), "{ data { 1 2 3 4 x 5 6 7 } }"));
    EXPECT_EQ(pipe->diameter, 0.0);
    EXPECT_EQ(render(pipe->data), "1 2 3"); // the records before the first bad one
    auto negative = create_string_pipe();
    ASSERT_TRUE(read_kind(read_string_pipe, negative.get(), "{ diameter -999 }"));
    EXPECT_EQ(negative->diameter, -999.0);
}

// The flag is a 32-bit signed integer that must stand on the same line as its record. 2147483648
// is one too large, so the record fails and the list stays empty, while -2147483648 just fits. In
// the case with 4.5 the last 9 starts a third record that the brace cuts off, which leaves two.
TEST(InterfaceString, RecordsWithAFlag) {
    const struct {
        const char* text;
        const char* list;
    } cases[] = {
        {"{ data { 1 2 3 4 5 6 7 -8 } }", "1 2 3 4|5 6 7 -8"},
        {"{ data { 1 2 3 +4\n// c\n5 6 7 0 } }", "1 2 3 4|5 6 7 0"},
        // The flag ends before the full stop, and ".5" starts the next record.
        {"{ data { 1 2 3 4.5 6 7 8 9 } }", "1 2 3 4|0.5 6 7 8"},
        {"{ data { 1 2 3 2147483648 } }", ""},
        {"{ data { 1 2 3 -2147483648 } }", "1 2 3 -2147483648"},
        {"{ data { 1 2 3\n4 } }", ""},
        {"{ data { 1 2 -999 x } }", ""},
        {"{ name i }", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto s = create_string_interface();
        ASSERT_TRUE(read_kind(read_string_interface, s.get(), c.text));
        EXPECT_EQ(render(s->data), c.list);
    }
    parse_context_t context;
    // There is no brace, so neither call finds a block; the second has no list to fill either. The
    // position must stay put through both.
    const std::string text = "1 2 3 4";
    text_iterator pos = text.data();
    std::vector<interface_point_t> list;
    EXPECT_FALSE(read_interface_data(context, pos, text.data() + text.size(), &list));
    EXPECT_FALSE(read_interface_data(context, pos, text.data() + text.size(), nullptr));
    EXPECT_EQ(pos, text.data());
}

TEST(InterfaceString, AListCutShortIsNotedWhereItStopped) {
    // The kind is read only when asked by name, so its note is held here,
    // as the report takes it: place, the list's keyword, the records kept.
    struct Case {
        std::string text;
        std::size_t cuts;
        std::size_t kept;
    } cases[] = {
        {"{ data { 1 2 3 4 5 6 7 8\n @ 1 2 3 } }", 1, 2},
        {"{ data { x } }", 1, 0},
        {"{ data { 1 2 3 4 } data { 5 6 7 8 9 q } }", 1, 1},
        {"{ data { 1 2 3 4 // c\n } }", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto s = create_string_interface();
        // Declared outside the inner braces so that the notes can still be examined after the
        // scope that collects them has ended.
        read_notes_t notes;
        {
            // Notes are collected while this object lives, so the read has to happen inside the
            // same braces.
            const read_notes_scope scope(&notes);
            parse_context_t context;
            text_iterator pos = c.text.data();
            ASSERT_TRUE(
                read_string_interface(context, pos, c.text.data() + c.text.size(), s.get()));
        }
        ASSERT_EQ(notes.cuts.size(), c.cuts);
        // A comment behind the last record is not a cut. Such a case has no first note to look at
        // and no stop character to search for, so the checks below must not run.
        if (c.cuts == 0)
            continue;
        const std::size_t stop = c.text.find_first_of("@xq");
        // A note points at the start of the record that failed, not at the character that broke
        // it. In "9 q" the record starts at the 9, two characters before the q; in the other cases
        // the bad character is itself the start.
        EXPECT_EQ(notes.cuts[0].at, c.text.data() + (c.text[stop] == 'q' ? stop - 2 : stop));
        EXPECT_EQ(notes.cuts[0].token, kw_data);
        // Counted for each block: the third case has two records in its list, but only 5 6 7 8 was
        // kept from the block that was cut.
        EXPECT_EQ(notes.cuts[0].kept, c.kept);
    }
}

// A fault in the frame or in a common field fails all three kinds. A bad value behind a kind's own
// keyword fails that kind only, because the others skip the keyword without looking at its value:
// "{ diameter wide }" is refused by the pipe and read by the face and the interface.
TEST(FacePipeInterfaceStrings, BadBlocksFailWithoutMoving) {
    // Which kinds read the text: face, pipe, interface.
    const std::vector<twelved_test::cross_kind_case> cases = {
        {"name f", "..."},
        {"{ data { 1 2 3 }", "..."},
        {"{ data 1 2 3 }", "..."},
        {"{ name }", "..."},
        {"{ hatch_angle }", ".yy"},
        {"{ hatch_distance x }", ".yy"},
        {"{ weight }", ".yy"},
        {"{ hatch_colour \"\" }", ".yy"},
        {"{ edge_colour \"\" }", ".yy"},
        {"{ fill_mode maybe }", ".yy"},
        {"{ edge_mode \"yes\" }", ".yy"},
        {"{ hatch_mode }", ".yy"},
        {"{ diameter wide }", "y.y"},
        {"{ diameter }", "y.y"},
    };
    // The order of these three arguments decides which letter of each pattern belongs to which
    // kind, so the two have to be changed together.
    twelved_test::expect_kinds_read(
        cases, twelved_test::kind(read_string_face, create_string_face),
        twelved_test::kind(read_string_pipe, create_string_pipe),
        twelved_test::kind(read_string_interface, create_string_interface));
}
