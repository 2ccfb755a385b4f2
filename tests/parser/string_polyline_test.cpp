// Point-list strings: the record grammars of the four data blocks (blanks
// between fields, the end of a list at the first bad record, the two rules
// for a null height), the justify words and the 2d, 3d, 4d and polyline kind
// readers.
#include "parser/reals.h"
#include "parser/data_blocks.h"
#include "parser/kind_readers.h"

#include "parser/colour.h"
#include "parser/context.h"
#include "parser/objects12d.h"
#include "parser/string_base.h"
#include "parser/field_readers.h"

#include "tests/support/kind_readers.h"
#include "tests/support/point_text.h"

#include <gtest/gtest.h>

#include <boost/variant/get.hpp>

#include <cstdio>
#include <string>
#include <vector>

using namespace brv::ie;

namespace {

using twelved_test::height;
using twelved_test::num;
using twelved_test::render;

// Lists rendered as "x y z|x y z", an unset height as "-".
std::string render(const std::vector<point_2d_t>& list) {
    std::string out;
    for (const auto& p : list)
        out += (out.empty() ? "" : "|") + num(p.x) + " " + num(p.y);
    return out;
}
std::string render(const std::vector<point_4d_t>& list) {
    std::string out;
    for (const auto& p : list)
        out += (out.empty() ? "" : "|") + num(p.x) + " " + num(p.y) + " " + height(p.z) + " [" +
               p.text + "]";
    return out;
}
std::string render(const std::vector<polyline_vertex_t>& list) {
    std::string out;
    for (const auto& v : list)
        out += (out.empty() ? "" : "|") + num(v.x) + " " + num(v.y) + " " + height(v.z) + " " +
               num(v.radius) + " " + std::to_string(v.major);
    return out;
}

struct outcome {
    bool ok = false;
    std::string list;
    std::string rest; // the text behind the position after the call
};

// Runs one reader on a text with a context whose null text is `null_text`
// (empty: the default).
template <class Record, class Reader>
outcome run(Reader reader, const std::string& text, const std::string& null_text = "") {
    parse_context_t context;
    if (!null_text.empty())
        set_null_text(context, null_text);
    twelved_test::record_list_t<Record> list;
    text_iterator pos = text.data();
    outcome o;
    o.ok = reader(context, pos, text.data() + text.size(), &list);
    o.list = render(list);
    o.rest = std::string(pos, text.data() + text.size());
    return o;
}

struct data_case {
    const char* text;
    const char* list;
};

} // namespace

TEST(PointRecords, TwoDimensionalRecordsEndAtTheFirstMismatch) {
    const data_case cases[] = {
        {"{ 1 2 3 4 }", "1 2|3 4"},             // several records on one line
        {"{1 2 3\n4 5\n}", "1 2"},              // 3 starts a record that fails at the line end
        {"{1\t2\n3 4}", ""},                    // a tab is no field separator
        {"{}", ""},                             //
        {"{ // only a comment\n }", ""},        //
        {"{1    2\n\n\t// c\n3 4}", "1 2|3 4"}, // any white space and comments between records
        {"{1 2 // c\n3 4}", "1 2|3 4"},         //
        {"{1 // c\n2}", ""},                    // a comment between fields
        {"{.5 5. 1e1 -2E-1}", "0.5 5|10 -0.2"},
        {"{-999 -999}", "-999 -999"}, // no null text in 2d records
        {"{1 2 x 3 4 5 6}", "1 2"},   // the rest of the block is passed over
        {"{1 2 {3 4} 5 6}", "1 2"},   // nested braces belong to the block
        {"{1 2 +3 -4}", "1 2|3 -4"},  //
        {"{1,2}", ""},                //
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const outcome o = run<point_2d_t>(read_data_2d, std::string(c.text) + " tail");
        EXPECT_TRUE(o.ok);
        EXPECT_EQ(o.list, c.list);
        EXPECT_EQ(o.rest, " tail"); // just behind the closing brace
    }
}

TEST(PointRecords, ThreeDimensionalHeightsByTheEndRule) {
    struct case3 {
        const char* text;
        bool null_allowed;
        const char* list;
    };
    const case3 cases[] = {
        {"{1 2 3 4\n5 6 7}", false, "1 2 3"}, // 4 starts a record that fails
        {"{1 2 3 4 5 6}", false, "1 2 3|4 5 6"},
        {"{1 2\n3}", false, ""},                        // a line end between fields
        {"{1 2 -999\n3 4 5}", false, "1 2 -999|3 4 5"}, // a plain number without nulls
        {"{1 2 -999\n3 4 5}", true, "1 2 -|3 4 5"},
        {"{1 2 -999 3 4 5}", true, "1 2 -|3 4 5"},
        {"{1 2 -999}", true, "1 2 -"},              // the block's end behind it
        {"{1 2 -999\t3 4 5}", true, "1 2 -|3 4 5"}, // any one white-space character
        {"{1 2 -999// c\n3 4 5}", true, "1 2 -|3 4 5"},
        {"{1 2 -999e2\n}", true, "1 2 -99900"}, // a letter behind it: a number
        {"{1 2 -999.5\n}", true, "1 2 -999.5"},
        {"{1 2 -9990}", true, "1 2 -9990"},
        {"{1 2 -999x 3 4 5}", true, "1 2 -999"}, // -999 read as a number, x fails
        {"{1 2 -999/ 3 4 5}", true, "1 2 -999"}, // a single slash is no comment
        {"{1 2 - 999}", true, ""},
        {"{1 2 nan 3 4 inf}", true, "1 2 nan|3 4 inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.null_allowed ? " (nulls)" : ""));
        const bool null_allowed = c.null_allowed;
        const outcome o = run<point_3d_t>(
            [null_allowed](parse_context_t& ctx, text_iterator& pos, text_iterator end,
                           point_3d_list_t* list) {
                return read_data_3d(ctx, pos, end, list, null_allowed);
            },
            std::string(c.text) + "x");
        EXPECT_TRUE(o.ok);
        EXPECT_EQ(o.list, c.list);
        EXPECT_EQ(o.rest, "x");
    }
}

TEST(PointRecords, TheNullTextComesFromTheContext) {
    auto read3 = [](parse_context_t& ctx, text_iterator& pos, text_iterator end,
                    point_3d_list_t* list) { return read_data_3d(ctx, pos, end, list, true); };
    EXPECT_EQ(run<point_3d_t>(read3, "{1 2 -999 3 4 -1\n}", "-1").list, "1 2 -999|3 4 -");
    // Compared with regard to case; "NIL" is then no real at all.
    EXPECT_EQ(run<point_3d_t>(read3, "{1 2 nil 3 4 NIL}", "nil").list, "1 2 -");
    EXPECT_EQ(run<polyline_vertex_t>(read_polyline_data, "{1 2 -1 0 0 3 4 -999 0 0}", "-1").list,
              "1 2 - 0 0|3 4 -999 0 0");
    EXPECT_EQ(run<point_4d_t>(read_data_4d, "{1 2 -1 \"a\" 3 4 -999 \"b\"}", "-1").list,
              "1 2 - [a]|3 4 -999 [b]");
}

TEST(PointRecords, AnEmptyNullTextMakesEveryHeightANumber) {
    parse_context_t context;
    context.null_text = std::string();
    const std::string t3 = "{1 2 -999\n}", t4 = "{1 2 -999 \"a\"}", tp = "{1 2 -999 0 0}";
    point_3d_list_t l3;
    std::vector<point_4d_t> l4;
    std::vector<polyline_vertex_t> lp;
    text_iterator pos = t3.data();
    ASSERT_TRUE(read_data_3d(context, pos, t3.data() + t3.size(), &l3, true));
    pos = t4.data();
    ASSERT_TRUE(read_data_4d(context, pos, t4.data() + t4.size(), &l4));
    pos = tp.data();
    ASSERT_TRUE(read_polyline_data(context, pos, tp.data() + tp.size(), &lp));
    EXPECT_EQ(render(l3), "1 2 -999");
    EXPECT_EQ(render(l4), "1 2 -999 [a]");
    EXPECT_EQ(render(lp), "1 2 -999 0 0");
}

TEST(PointRecords, FourDimensionalRecordsWithText) {
    const data_case cases[] = {
        {"{1 2 3 \"a b\"}", "1 2 3 [a b]"},
        {"{1 2 3\"a\"4 5 6 \"b\"}", "1 2 3 [a]|4 5 6 [b]"}, // no blank needed around the text
        {"{1 2 3   \"\"}", "1 2 3 []"},
        {"{1 2 3 \"two\nlines \\ and\ttab\"}", "1 2 3 [two\nlines \\ and\ttab]"},
        {"{1 2 3 \"a{b\"}", "1 2 3 [a{b]"}, // a brace in the text is text
        {"{1 2 3 \"a}b\"}", "1 2 3 [a}b]"},
        {"{1 2 -999 \"t\"}", "1 2 - [t]"},
        {"{1 2 -999\"t\"}", "1 2 - [t]"}, // neither digit nor full stop behind it
        {"{1 2 -999.5 \"t\"}", "1 2 -999.5 [t]"},
        {"{1 2 -9990 \"t\"}", "1 2 -9990 [t]"},
        {"{1 2 -999e2 \"t\"}", ""}, // a missing height followed by a letter
        {"{1 2 3\t\"t\"}", ""},     // only blanks before the text
        {"{1 2 3 \"open}", ""},
        {"{1 2 \"t\"}", ""},
        {"{1 2 3 t}", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const outcome o = run<point_4d_t>(read_data_4d, std::string(c.text) + ";");
        EXPECT_TRUE(o.ok);
        EXPECT_EQ(o.list, c.list);
        EXPECT_EQ(o.rest, ";");
    }
}

TEST(PointRecords, PolylineVerticesByTheLookAheadRule) {
    const data_case cases[] = {
        {"{1 2 3 4 1}", "1 2 3 4 1"},
        {"{1 2 -999 0 0}", "1 2 - 0 0"},
        {"{1 2 -999.5 0 no}", "1 2 -999.5 0 0"},
        {"{1 2 -9990 0 N}", "1 2 -9990 0 0"},
        {"{1 2 3 4 YES\n5 6 7 -8 f}", "1 2 3 4 1|5 6 7 -8 0"},
        {"{1 2 3 4 true 5 6 7 8 t}", "1 2 3 4 1|5 6 7 8 1"},
        {"{1 2 3 -999 y}", "1 2 3 -999 1"}, // the radius is a plain number
        {"{1 2 3 4 truex}", "1 2 3 4 1"},   // nothing is required behind the flag
        {"{1 2 3 4 2}", ""},
        {"{1 2 3 4}", ""},
        {"{1 2 3 4 \"1\"}", ""},
        {"{1 2 -999e2 0 0}", ""}, // a missing height followed by a letter
        {"{1 2 -999}", ""},
        {"{1 2 3 4\n1}", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const outcome o = run<polyline_vertex_t>(read_polyline_data, std::string(c.text) + ";");
        EXPECT_TRUE(o.ok);
        EXPECT_EQ(o.list, c.list);
        EXPECT_EQ(o.rest, ";");
    }
}

TEST(PointRecords, RealsAreConvertedExactly) {
    // Qi's own conversion is a few ulp off on long mantissas; the records must
    // give the correctly rounded value, as every other real of the library.
    const std::string x = "0.30000000000000001665";
    const std::string y = "2.2250738585072011e-308";
    const std::string z = "123456789.12345678901234567";
    point_3d_list_t list;
    parse_context_t context;
    const std::string text = "{" + x + " " + y + " " + z + "}";
    text_iterator pos = text.data();
    ASSERT_TRUE(read_data_3d(context, pos, text.data() + text.size(), &list, true));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].x, convert_real(x.data(), x.data() + x.size()));
    EXPECT_EQ(list[0].y, convert_real(y.data(), y.data() + y.size()));
    EXPECT_EQ(*list[0].z, convert_real(z.data(), z.data() + z.size()));
    EXPECT_EQ(list[0].x, 0.30000000000000001665);
}

TEST(PointRecords, AppendToTheListGiven) {
    parse_context_t context;
    std::vector<point_2d_t> list{point_2d_t(9, 9)};
    const std::string text = "{1 2}";
    text_iterator pos = text.data();
    ASSERT_TRUE(read_data_2d(context, pos, text.data() + text.size(), &list));
    EXPECT_EQ(render(list), "9 9|1 2");
}

TEST(PointRecords, NoBlockFailsWithoutMoving) {
    const char* texts[] = {"1 2 3", "", "  {1 2 3}", "{1 2 3", "{1 2 3 // }"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const std::string t = text;
        EXPECT_EQ(run<point_2d_t>(read_data_2d, t).rest, t);
        EXPECT_FALSE(run<point_2d_t>(read_data_2d, t).ok);
        EXPECT_FALSE(run<point_4d_t>(read_data_4d, t).ok);
        EXPECT_FALSE(run<polyline_vertex_t>(read_polyline_data, t).ok);
        auto read3 = [](parse_context_t& ctx, text_iterator& pos, text_iterator end,
                        point_3d_list_t* list) { return read_data_3d(ctx, pos, end, list, true); };
        const outcome o = run<point_3d_t>(read3, t);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.rest, t);
    }
    // A comment before the brace is passed over, and a block that closes
    // only beyond the end given is no block.
    EXPECT_TRUE(run<point_2d_t>(read_data_2d, "// c\n{1 2}").ok);
    parse_context_t context;
    const std::string text = "{1 2}";
    text_iterator pos = text.data();
    EXPECT_FALSE(read_data_2d(context, pos, text.data() + 4, nullptr));
    std::vector<point_2d_t> list;
    EXPECT_FALSE(read_data_2d(context, pos, text.data() + 4, &list));
    EXPECT_EQ(pos, text.data());
}

TEST(Justify, WordsInQuotes) {
    struct justify_case {
        const char* text;
        bool ok;
        std::int32_t justify;
    };
    const justify_case cases[] = {
        {"\"top\"", true, 0},
        {"\"Middle-Centre\"", true, 5},
        {"\"middle\"", true, 1},
        {"\"BOTTOM-LEFT\"", true, 2},
        {"\"centre\"", true, 3},
        {"\"right\"", true, 4},
        {" // c\n \"right\"  ", true, 4},
        {"top", false, 0},
        {"\" top\"", false, 0},
        {"\"top \"", false, 0},
        {"\"left\"", false, 0},
        {"\"middlex\"", false, 0},
        {"\"middle-\"", false, 0},
        {"\"\"", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        text_iterator pos = text.data();
        std::int32_t justify = 77;
        EXPECT_EQ(read_justify(pos, text.data() + text.size(), justify), c.ok);
        if (c.ok) {
            EXPECT_EQ(justify, c.justify);
            EXPECT_EQ(pos, text.data() + text.size());
        } else {
            EXPECT_EQ(justify, 77);
            EXPECT_EQ(pos, text.data());
        }
    }
}

using twelved_test::read_kind;

TEST(String2d, HeightAndDataBlocks) {
    auto s = create_string_2d();
    std::string rest;
    ASSERT_TRUE(read_kind(read_string_2d, s.get(),
                          "{ data { 1 2 3 4 } z 5 unknown { x } data {5 6}\n name n } tail",
                          &rest));
    EXPECT_EQ(rest, " tail");
    EXPECT_EQ(render(s->data), "1 2|3 4|5 6"); // two blocks, in order
    ASSERT_TRUE(s->z);
    EXPECT_EQ(*s->z, 5.0);
    EXPECT_EQ(s->name, "n"); // after the data blocks all the same

    const struct {
        const char* text;
        const char* z;
    } heights[] = {{"{ z 5 z -999 }", "-"}, // the null text unsets it again
                   {"{ z -999.0 }", "-999"},
                   {"{ z -9990 }", "-9990"},
                   {"{ }", "-"}};
    for (const auto& h : heights) {
        SCOPED_TRACE(h.text);
        auto t = create_string_2d();
        ASSERT_TRUE(read_kind(read_string_2d, t.get(), h.text));
        EXPECT_EQ(height(t->z), h.z);
    }
    parse_context_t context;
    set_null_text(context, "none");
    auto t = create_string_2d();
    ASSERT_TRUE(read_kind(read_string_2d, t.get(), "{ z -999 z none }", nullptr, context));
    EXPECT_FALSE(t->z);
}

TEST(String3d, NullTextIsANumberHere) {
    auto s = create_string_3d();
    ASSERT_TRUE(read_kind(read_string_3d, s.get(), "{ data { 1 2 -999\n 3 4 5 } closed yes }"));
    EXPECT_EQ(render(s->data), "1 2 -999|3 4 5");
    EXPECT_EQ(s->closed, 1);
}

TEST(String4d, TextSettings) {
    auto s = create_string_4d();
    ASSERT_TRUE(read_kind(read_string_4d, s.get(),
                          "{ angle -999 offset 1 raise 2 slant 3 x_factor 4 textstyle \"Std 2\"\n"
                          "  worldsize 2.5 papersize 3 text_colour rgb(1,2,3)\n"
                          "  justify \"middle-CENTRE\" data { 1 2 -999 \"a\"\n 3 4 5\"b\" } }"));
    ASSERT_TRUE(s->angle && s->offset && s->raise && s->slant && s->x_factor);
    EXPECT_EQ(*s->angle, -999.0); // no null text for these
    EXPECT_EQ(*s->offset, 1.0);
    EXPECT_EQ(*s->raise, 2.0);
    EXPECT_EQ(*s->slant, 3.0);
    EXPECT_EQ(*s->x_factor, 4.0);
    EXPECT_EQ(*s->textstyle, "Std 2");
    ASSERT_TRUE(s->size);
    EXPECT_EQ(s->size->size, 3.0); // the later size keyword wins, with its unit
    EXPECT_EQ(s->size->unit, 1);
    EXPECT_EQ(boost::get<rgb_t>(s->text_colour.value), rgb_t(1, 2, 3));
    EXPECT_EQ(s->justify, 5);
    EXPECT_EQ(render(s->data), "1 2 - [a]|3 4 5 [b]");

    const struct {
        const char* text;
        std::int32_t unit;
    } sizes[] = {{"{ worldsize 1 }", 0}, {"{ papersize 1 }", 1}, {"{ screensize 1 }", 2}};
    for (const auto& c : sizes) {
        auto t = create_string_4d();
        ASSERT_TRUE(read_kind(read_string_4d, t.get(), c.text));
        EXPECT_EQ(t->size->unit, c.unit);
    }
    auto empty = create_string_4d();
    ASSERT_TRUE(read_kind(read_string_4d, empty.get(), "{ data { } }"));
    EXPECT_FALSE(empty->angle || empty->textstyle || empty->size);
    EXPECT_EQ(empty->justify, 0);
    EXPECT_TRUE(colour_is_blank(empty->text_colour));
}

TEST(PointListStrings, CommonFieldsAndContextDefaults) {
    parse_context_t context;
    set_model(context, "ground");
    set_breakline(context, 0);
    auto s = create_string_polyline();
    apply_context_defaults(*s, context);
    ASSERT_TRUE(read_kind(read_string_polyline, s.get(),
                          "{ data { 1 2 3 4 1\n 5 6 -999 0 0 } name road }", nullptr, context));
    EXPECT_EQ(render(s->data), "1 2 3 4 1|5 6 - 0 0");
    EXPECT_EQ(s->name, "road");
    EXPECT_EQ(s->model, "ground");
    EXPECT_EQ(s->style, "1");
    EXPECT_EQ(s->breakline, 0);
}

TEST(PointListStrings, BadBlocksFailWithoutMoving) {
    // Which of the four kinds read the text: 2d, 3d, 4d, polyline. A kind's
    // own keyword with a bad value fails that kind only; the others skip it.
    const std::vector<twelved_test::cross_kind_case> cases = {
        {"data { 1 2 }", "...."},       // no block
        {"{ data { 1 2 }", "...."},     // not closed
        {"{ data 1 2 }", "...."},       // data without a block
        {"{ name }", "...."},           // a common field without its value
        {"{ \"quoted\" 1 }", "...."},   // no keyword
        {"{ unknown \"open }", "...."}, // a value that cannot be skipped
        {"{ z word }", ".yyy"},
        {"{ justify top }", "yy.y"},
        {"{ justify \" top\" }", "yy.y"},
        {"{ angle }", "yy.y"},
        {"{ slant x }", "yy.y"},
        {"{ textstyle }", "yy.y"},
        {"{ text_colour \"\" }", "yy.y"},
        {"{ papersize }", "yy.y"},
    };
    twelved_test::expect_kinds_read(
        cases, twelved_test::kind(read_string_2d, create_string_2d),
        twelved_test::kind(read_string_3d, create_string_3d),
        twelved_test::kind(read_string_4d, create_string_4d),
        twelved_test::kind(read_string_polyline, create_string_polyline));
}
