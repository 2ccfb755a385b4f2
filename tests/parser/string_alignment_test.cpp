/*
 * Runs the readers of hipdata and vipdata blocks first on bare blocks, then inside whole alignment
 * and pipeline strings. A reader moves the position it is given behind the closing brace and fills
 * the list or string behind the pointer. The two levels treat bad input differently: a record that
 * does not fit ends its list while the block still reads, but a bad value behind a keyword fails
 * the whole string and leaves the position at the start. Positions are raw pointers into the text,
 * so each text is held in a named string while it is read.
 */
#include "parser/context.h"
#include "parser/kind_readers.h"
#include "parser/objects12d.h"
#include "parser/string_alignment.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

using namespace brv::ie;

namespace {
// Plain doubles let the case tables be written as nested braces; same() turns the NaN convention
// into a check of the optional fields.
struct hip_expect {
    double x, y, radius;
    double spil1, spil2; // NaN: absent
};

// NaN equals nothing, itself included, so absence has to be asked with isnan before any
// comparison. A present value must match exactly, without tolerance.
bool same(const boost::optional<double>& v, double expected) {
    return std::isnan(expected) ? !v : (v && *v == expected);
}
const double none = std::nan("");
} // namespace

// The optional words are taken only in the order spil1, spil2. In "1 2 3 spil2 5 spil1 4" the
// record is complete after the 5, spil1 cannot start another one, and so 6 7 8 is lost as well. A
// line end or a tab between the fields of a record ends the list in the same way.
TEST(Hipdata, RecordsAndWhereTheListEnds) {
    struct Case {
        std::string block;
        std::vector<hip_expect> records;
    } cases[] = {
        {"{ 1 2 3 }", {{1, 2, 3, none, none}}},
        {"{ 1 2 3 spil2 5 }", {{1, 2, 3, none, 5}}},
        {"{ 1 2 3 SPIL1 4 spil2 5\n 6 7 8 }", {{1, 2, 3, 4, 5}, {6, 7, 8, none, none}}},
        {"{ 1 2 3 spil2 5 spil1 4\n 6 7 8 }", {{1, 2, 3, none, 5}}},
        {"{ 1 2 3 spil1\n 6 7 8 }", {{1, 2, 3, none, none}}},
        {"{ 1 2 3\n 4 5\n 6 7 8 }", {{1, 2, 3, none, none}}},
        {"{ 1 2 3\n 4\t5 6 }", {{1, 2, 3, none, none}}},
        {"{ 1 2\n 3 }", {}},
        {"{ 1 2 3 4 5 6 }", {{1, 2, 3, none, none}, {4, 5, 6, none, none}}},
        {"{ 1 2 3 // first\n\n  // blank lines and comments\n 4 5 6 }",
         {{1, 2, 3, none, none}, {4, 5, 6, none, none}}},
        {"{ }", {}},
    };
    for (const auto& c : cases) {
        std::vector<hip_t> list;
        parse_context_t context;
        // The tail shows that the position lands just behind the brace even when the list ended
        // early inside the block.
        std::string text = c.block + " rest";
        text_iterator pos = text.data();
        ASSERT_TRUE(read_hipdata(context, pos, text.data() + text.size(), &list)) << c.block;
        EXPECT_EQ(std::string(pos), " rest") << c.block;
        // The loop below indexes the expected records by the size of the list read, so a
        // difference in size has to stop the test here.
        ASSERT_EQ(list.size(), c.records.size()) << c.block;
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].x, c.records[i].x) << c.block;
            EXPECT_EQ(list[i].y, c.records[i].y) << c.block;
            EXPECT_EQ(list[i].radius, c.records[i].radius) << c.block;
            EXPECT_TRUE(same(list[i].spil1, c.records[i].spil1)) << c.block;
            EXPECT_TRUE(same(list[i].spil2, c.records[i].spil2)) << c.block;
        }
    }
}

// The curve word needs no blank before it and nothing particular behind it. In "0 10 0 circles 1 2
// 3" circle is taken as type 1, the s left over starts no record, and 1 2 3 is dropped. Without a
// word the type is 0, the same as for parabola.
TEST(Vipdata, CurveWordsAndDefaults) {
    struct Case {
        std::string block;
        std::vector<vip_t> records;
    } cases[] = {
        {"{ 0 10 0 }", {{0, 10, 0, 0}}},
        {"{ 0 10 0 parabola\n 50 12 200 CIRCLE }", {{0, 10, 0, 0}, {50, 12, 200, 1}}},
        {"{ 0 10 0circle }", {{0, 10, 0, 1}}},
        {"{ 0 10 0 circles 1 2 3 }", {{0, 10, 0, 1}}},
        {"{ 1 2 3 4 5 6 }", {{1, 2, 3, 0}, {4, 5, 6, 0}}},
        {"{ 1 2 }", {}},
    };
    for (const auto& c : cases) {
        std::vector<vip_t> list;
        parse_context_t context;
        text_iterator pos = c.block.data();
        ASSERT_TRUE(read_vipdata(context, pos, c.block.data() + c.block.size(), &list)) << c.block;
        ASSERT_EQ(list.size(), c.records.size()) << c.block;
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].chainage, c.records[i].chainage) << c.block;
            EXPECT_EQ(list[i].height, c.records[i].height) << c.block;
            EXPECT_EQ(list[i].value, c.records[i].value) << c.block;
            EXPECT_EQ(list[i].type, c.records[i].type) << c.block;
        }
    }
    std::string text = "no block";
    text_iterator pos = text.data();
    std::vector<vip_t> list;
    parse_context_t context;
    EXPECT_FALSE(read_vipdata(context, pos, text.data() + text.size(), &list));
    EXPECT_FALSE(read_vipdata(context, pos, text.data() + text.size(), nullptr));
}

// The spiral words match without regard to case, and -999 stays a plain number for the interval.
// Each hipdata block adds its one record to the same list, which gives two.
TEST(AlignmentString, ReadsItsKeywordsAndAppendsRepeatedBlocks) {
    auto a = create_string_alignment();
    ASSERT_TRUE(a);
    std::string text = "{ name A1 spiral_type \"CUBIC parabola\" interval -999\n"
                       "  hipdata { 0 0 0 } vipdata { 0 1 0 }\n"
                       "  hipdata { 100 0 50 } }";
    parse_context_t context;
    text_iterator pos = text.data();
    ASSERT_TRUE(read_string_alignment(context, pos, text.data() + text.size(), a.get()));
    EXPECT_EQ(pos, text.data() + text.size());
    EXPECT_EQ(a->name, "A1");
    EXPECT_EQ(a->spiral_type, 2);
    EXPECT_EQ(a->interval, -999.0);
    ASSERT_EQ(a->hipdata.size(), 2u);
    EXPECT_EQ(a->hipdata[1].x, 100.0);
    EXPECT_EQ(a->vipdata.size(), 1u);
}

TEST(AlignmentString, FailuresRejectTheString) {
    const char* texts[] = {"{ spiral_type \"euler\" }", "{ interval x }", "{ hipdata 5 }",
                           "{ name }", "hipdata { }"};
    for (const char* t : texts) {
        auto a = create_string_alignment();
        std::string text = t;
        parse_context_t context;
        // Both readers get the same position. The second call starts at the right place only
        // because the first one, on failing, left it at the start of the text.
        text_iterator pos = text.data();
        EXPECT_FALSE(read_string_alignment(context, pos, text.data() + text.size(), a.get())) << t;
        EXPECT_EQ(pos, text.data());
        auto p = create_string_pipeline();
        EXPECT_FALSE(read_string_pipeline(context, pos, text.data() + text.size(), p.get())) << t;
    }
}

TEST(PipelineString, DiameterAndLengthAnywhereInTheBlock) {
    auto p = create_string_pipeline();
    std::string text = "{ diameter 0.3 hipdata { 0 0 0 } spiral_type bloss length 12 } x";
    parse_context_t context;
    text_iterator pos = text.data();
    ASSERT_TRUE(read_string_pipeline(context, pos, text.data() + text.size(), p.get()));
    EXPECT_EQ(std::string(pos), " x");
    EXPECT_EQ(p->diameter, 0.3);
    EXPECT_EQ(p->length, 12.0);
    EXPECT_EQ(p->spiral_type, 6);
    EXPECT_EQ(p->hipdata.size(), 1u);
    auto bare = create_string_pipeline();
    std::string empty = "{ }";
    pos = empty.data();
    // The end is given as three characters, the whole of "{ }".
    ASSERT_TRUE(read_string_pipeline(context, pos, empty.data() + 3, bare.get()));
    EXPECT_EQ(bare->diameter, 0.0);
    text = "{ diameter x }";
    // Assigning to the string may move its characters, so the position has to be taken anew.
    pos = text.data();
    EXPECT_FALSE(read_string_pipeline(context, pos, text.data() + text.size(), p.get()));
}
