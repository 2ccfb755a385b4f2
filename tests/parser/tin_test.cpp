// Tins: reading a tin block (fields, record lists, the triangles dropped for
// naming missing points, failures), the hand-written record loops against
// the Spirit grammars of the same records, and the writer byte for byte.
#include "parser/reals.h"
#include "parser/context.h"
#include "parser/objects12d.h"
#include "parser/reference/tin_record_grammars.h"
#include "parser/tables.h"
#include "parser/tin.h"
#include "parser/tin_records.h"
#include "parser/writer.h"
#include "parser/tin_writer.h"

#include "tests/support/block_search.h"
#include "tests/support/record_generator.h"

#include <brvutils/brv_logging.h>
#include <brvutils/brv_new.h>

#include <boost/spirit/include/qi.hpp>
#include <boost/variant/get.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace brv::ie;
using twelved_test::record_generator;

using triangle_list = std::vector<std::vector<std::uint32_t>>;

triangle_list triangles_of(const std::vector<tin_triangle_t>& triangles) {
    triangle_list out;
    for (const auto& t : triangles)
        out.push_back({t.p1, t.p2, t.p3});
    return out;
}

std::vector<std::vector<double>> points_of(const std::vector<tin_point_t>& points) {
    std::vector<std::vector<double>> out;
    for (const auto& p : points)
        out.push_back({p.x, p.y, p.z});
    return out;
}

struct read_outcome {
    bool ok = false;
    std::size_t consumed = 0; // how far the position moved
    boost::shared_ptr<tin_t> tin;
};

read_outcome read(const std::string& text) {
    parse_context_t context;
    read_outcome r;
    r.tin = create_tin();
    text_iterator pos = text.data();
    r.ok = read_tin(context, pos, text.data() + text.size(), r.tin.get());
    r.consumed = static_cast<std::size_t>(pos - text.data());
    return r;
}

// ---------------------------------------------------------------------------
// Reading.

TEST(ReadTin, ReadsEveryFieldAndStopsPastTheBlock) {
    const std::string text = "{\n"
                             "  name \"Ground  2024 \"\n"
                             "  time_created \"19-Dec-2026 12:34:56\"\n"
                             "  time_updated \"05-Mar-2021\"\n"
                             "  colour rgb(1,2,3)\n"
                             "  attributes { integer \"n\" 7 }\n"
                             "  points {\n"
                             "    300000.12345 6000000.54321 12.345 \n"
                             "    -1 2e3 -999\n"
                             "    0.5 .5 5. // a comment\n"
                             "  }\n"
                             "  triangles {\n"
                             "    1 2 3 \n"
                             "    3 2 1\n"
                             "  }\n"
                             "} tin";
    read_outcome r = read(text);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.consumed, text.size() - 4);
    const tin_t& tin = *r.tin;
    EXPECT_EQ(tin.name, "Ground  2024");
    ASSERT_TRUE(tin.time_created.date && tin.time_created.time);
    EXPECT_EQ(tin.time_created.date->year, 2026);
    EXPECT_EQ(tin.time_created.time->second, 56);
    ASSERT_TRUE(tin.time_updated.date);
    EXPECT_EQ(tin.time_updated.date->month, 3);
    ASSERT_EQ(colour_kind(tin.colour), vk_rgb);
    EXPECT_EQ(boost::get<rgb_t>(tin.colour.value), rgb_t(1, 2, 3));
    ASSERT_TRUE(tin.attributes);
    EXPECT_EQ(boost::get<std::int32_t>(tin.attributes->values.at("n")), 7);
    EXPECT_EQ(points_of(tin.points),
              (std::vector<std::vector<double>>{
                  {300000.12345, 6000000.54321, 12.345}, {-1, 2000, -999}, {0.5, 0.5, 5}}));
    EXPECT_EQ(triangles_of(tin.triangles), (triangle_list{{1, 2, 3}, {3, 2, 1}}));
}

struct list_case {
    const char* name;
    std::string body; // inside the tin's braces
    std::size_t points;
    triangle_list triangles;
};

class ReadTinLists : public ::testing::TestWithParam<list_case> {};

TEST_P(ReadTinLists, GivesTheRecords) {
    const list_case& c = GetParam();
    read_outcome r = read("{" + c.body + "}");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.tin->points.size(), c.points);
    EXPECT_EQ(triangles_of(r.tin->triangles), c.triangles);
}

const std::string three_points = "points { 1 1 1\n 2 2 2\n 3 3 3\n } ";

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadTinLists,
    ::testing::Values(
        list_case{"beyond_the_point_count_dropped_in_order",
                  three_points + "triangles { 1 2 3\n 2 3 4\n 0 1 2 }",
                  3,
                  {{1, 2, 3}, {0, 1, 2}}},
        list_case{"triangles_before_points",
                  "triangles { 1 2 3\n 2 3 4\n 0 1 2 } " + three_points,
                  3,
                  {{1, 2, 3}, {0, 1, 2}}},
        list_case{"four_numbers_end_the_list", "points { 1 1 1 9\n 2 2 2\n 3 3 3 }", 1, {}},
        list_case{"two_points_on_one_line", "points { 1 1 1 2 2 2 }", 2, {}},
        list_case{"tabs_end_the_list", "points { 1 1 1\n 2\t2\t2\n 3 3 3 }", 1, {}},
        list_case{"line_end_inside_a_record", "points { 1 1\n 1 2 2 2 }", 0, {}},
        list_case{"records_around_comments_and_cr_lf",
                  "points {// first\r\n1 1 1//x\r2 2 2\r\n\r\n// more\n3 3 3 // end}\n} "
                  "triangles { 3 2 1 }",
                  3,
                  {{3, 2, 1}}},
        list_case{"a_second_points_block_replaces_the_first",
                  "points { 1 1 1 2 2 2 3 3 3 } points { 4 4 4 } triangles { 1 1 1 2 1 1 }",
                  1,
                  {{1, 1, 1}}},
        list_case{"number_above_32_bits_ends_the_triangles",
                  three_points + "triangles { 1 2 3 4294967296 1 2 3 2 1 }",
                  3,
                  {{1, 2, 3}}},
        list_case{"signed_triangle_number_ends_the_triangles",
                  three_points + "triangles { 1 2 3 +1 2 3 }",
                  3,
                  {{1, 2, 3}}},
        list_case{"foreign_entries_skipped",
                  "model \"m\" style 1 flavour { a { b } } data_3d { 1 2 3 } " + three_points +
                      "triangles { 1 2 3 }",
                  3,
                  {{1, 2, 3}}},
        list_case{"no_lists", "name a", 0, {}},
        list_case{"empty_lists", "points { } triangles {\n}", 0, {}}),
    [](const ::testing::TestParamInfo<list_case>& info) { return std::string(info.param.name); });

TEST(ReadTinTriangles, KeepsTheLargestNumberAndLeadingZeros) {
    parse_context_t context;
    const std::string text = "{ 4294967295 0004294967295 1\n 7 8 9x 1 2 }";
    std::vector<tin_triangle_t> triangles{{5, 5, 5}};
    text_iterator pos = text.data();
    ASSERT_TRUE(read_tin_triangles(context, pos, text.data() + text.size(), triangles));
    EXPECT_EQ(pos, text.data() + text.size());
    EXPECT_EQ(triangles_of(triangles), (triangle_list{{4294967295u, 4294967295u, 1}, {7, 8, 9}}));
}

TEST(ReadTinPoints, ReadsTheRealFormsOfTheValueReader) {
    parse_context_t context;
    const std::string text = "{ -0.0 +1.5 1e-2\n nan inf -infinity\n 1E400 2 3 }";
    std::vector<tin_point_t> points;
    text_iterator pos = text.data();
    ASSERT_TRUE(read_tin_points(context, pos, text.data() + text.size(), points));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_TRUE(std::signbit(points[0].x));
    EXPECT_EQ(points[0].y, 1.5);
    EXPECT_EQ(points[0].z, 0.01);
    EXPECT_TRUE(std::isnan(points[1].x));
    EXPECT_EQ(points[1].y, HUGE_VAL);
    EXPECT_EQ(points[1].z, -HUGE_VAL);
}

TEST(ReadTinPoints, GivesBackRoomWhenTheListEndsEarly) {
    // A long block whose records stop after the first few: the list keeps no
    // room reserved for the rest.
    std::string text = "{ ";
    for (int i = 0; i < 100; ++i)
        text += "1 2 3\n";
    text += "x";
    text += std::string(1 << 20, ' ');
    text += "}";
    parse_context_t context;
    std::vector<tin_point_t> points;
    text_iterator pos = text.data();
    ASSERT_TRUE(read_tin_points(context, pos, text.data() + text.size(), points));
    EXPECT_EQ(points.size(), 100u);
    EXPECT_LE(points.capacity(), 200u);
}

struct failure_case {
    const char* name;
    std::string text;
};

class ReadTinFailures : public ::testing::TestWithParam<failure_case> {};

TEST_P(ReadTinFailures, FailWithoutMoving) {
    read_outcome r = read(GetParam().text);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.consumed, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadTinFailures,
    ::testing::Values(failure_case{"no_block", "name a"}, failure_case{"blank_before_block", " {}"},
                      failure_case{"unclosed_block", "{ points { 1 2 3 }"},
                      failure_case{"name_without_value", "{ name }"},
                      failure_case{"empty_colour", "{ colour \"\" }"},
                      failure_case{"bad_time_stamp", "{ time_created \"32-Jan-2020\" }"},
                      failure_case{"time_stamp_without_quotes", "{ time_updated 1-Jan-2020 }"},
                      failure_case{"attributes_without_block", "{ attributes 1 }"},
                      failure_case{"bad_attribute", "{ attributes { integer n x } }"},
                      failure_case{"points_without_block", "{ points 1 2 3 }"},
                      failure_case{"triangles_without_block", "{ triangles }"},
                      failure_case{"not_a_keyword", "{ \"name\" a }"},
                      failure_case{"unskippable_entry", "{ flavour \"a\tb\" }"}),
    [](const ::testing::TestParamInfo<failure_case>& info) {
        return std::string(info.param.name);
    });

TEST(ReadTin, NullTinFails) {
    parse_context_t context;
    const std::string text = "{}";
    text_iterator pos = text.data();
    EXPECT_FALSE(read_tin(context, pos, text.data() + text.size(), nullptr));
    EXPECT_EQ(pos, text.data());
}

TEST(ReadTin, ReadsOnlyUpToTheEndGiven) {
    // The end of an enclosing range cuts the block short: no block.
    const std::string text = "{ points { 1 2 3 } }";
    parse_context_t context;
    auto tin = create_tin();
    text_iterator pos = text.data();
    EXPECT_FALSE(read_tin(context, pos, text.data() + text.size() - 1, tin.get()));
    EXPECT_EQ(pos, text.data());
}

TEST(ReadTin, AttributeSetThatCannotBeAllocatedFailsTheTin) {
    const std::string text = "{ attributes { integer n 1 } }";
    parse_context_t context;
    auto tin = create_tin();
    text_iterator pos = text.data();
    brv_testing::fail_nth_allocation(1);
    const bool ok = read_tin(context, pos, text.data() + text.size(), tin.get());
    brv_testing::reset_allocation_failures();
    EXPECT_FALSE(ok);
    EXPECT_EQ(pos, text.data());
    EXPECT_FALSE(tin->attributes);
}

TEST(ReadTinLists, WithoutABlockFailAndKeepTheList) {
    parse_context_t context;
    const std::string text = "1 2 3";
    std::vector<tin_point_t> points{{1, 1, 1}};
    std::vector<tin_triangle_t> triangles{{1, 1, 1}};
    text_iterator pos = text.data();
    EXPECT_FALSE(read_tin_points(context, pos, text.data() + text.size(), points));
    EXPECT_FALSE(read_tin_triangles(context, pos, text.data() + text.size(), triangles));
    EXPECT_EQ(pos, text.data());
    EXPECT_EQ(points.size(), 1u);
    EXPECT_EQ(triangles.size(), 1u);
}

TEST(RemoveTrianglesBeyond, KeepsNumbersUpToTheCountAndZero) {
    std::vector<tin_triangle_t> triangles{{1, 2, 3}, {4, 1, 1}, {0, 0, 0},
                                          {1, 4, 1}, {3, 3, 3}, {1, 1, 4}};
    remove_triangles_beyond(triangles, 3);
    EXPECT_EQ(triangles_of(triangles), (triangle_list{{1, 2, 3}, {0, 0, 0}, {3, 3, 3}}));
    remove_triangles_beyond(triangles, 0);
    EXPECT_EQ(triangles_of(triangles), (triangle_list{{0, 0, 0}}));
}

// ---------------------------------------------------------------------------
// The record loops against the grammars.

bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(RecordLoops, AcceptWhatTheGrammarsAccept) {
    record_generator gen(20261226);
    for (int round = 0; round < 40000; ++round) {
        const std::string text = round % 2 ? gen.points_text() : gen.triangles_text();
        const text_iterator b = text.data();
        const text_iterator e = b + text.size();
        if (round % 2) {
            std::vector<tin_point_t> fast, reference;
            const text_iterator fast_end = tin_records::scan_points(b, e, fast);
            const text_iterator reference_end = tin_records::grammar_points(b, e, reference);
            ASSERT_EQ(fast_end - b, reference_end - b) << '"' << text << '"';
            ASSERT_EQ(fast.size(), reference.size()) << '"' << text << '"';
            for (std::size_t i = 0; i < fast.size(); ++i)
                ASSERT_TRUE(same_bits(fast[i].x, reference[i].x) &&
                            same_bits(fast[i].y, reference[i].y) &&
                            same_bits(fast[i].z, reference[i].z))
                    << "record " << i << " of \"" << text << '"';
        } else {
            std::vector<tin_triangle_t> fast, reference;
            const text_iterator fast_end = tin_records::scan_triangles(b, e, fast);
            const text_iterator reference_end = tin_records::grammar_triangles(b, e, reference);
            ASSERT_EQ(fast_end - b, reference_end - b) << '"' << text << '"';
            ASSERT_EQ(triangles_of(fast), triangles_of(reference)) << '"' << text << '"';
        }
    }
}

// Exponents of ten digits or more meet the int limits of double_'s scaling,
// which scan_real refuses before Qi sees them; Qi itself is asked only about
// the others.
bool exponent_near_int_limits(const std::string& text) {
    const std::size_t e = text.find_first_of("eE");
    if (e == std::string::npos)
        return false;
    std::size_t digits = 0;
    for (std::size_t i = e + 1; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            ++digits;
        else if (digits > 0 || (text[i] != '+' && text[i] != '-'))
            break;
    }
    return digits >= 10;
}

TEST(RecordLoops, RealsAreThoseOfScanRealDoubleAndConvertReal) {
    namespace qi = boost::spirit::qi;
    record_generator gen(7);
    for (int round = 0; round < 200000; ++round) {
        const std::string text = gen.real() + (round % 3 ? " " : "e");
        const text_iterator b = text.data();
        const text_iterator e = b + text.size();
        const text_iterator expected_end = scan_real(b, e);
        if (!exponent_near_int_limits(text)) {
            text_iterator qi_end = b;
            const bool qi_ok = qi::parse(qi_end, e, qi::double_);
            ASSERT_EQ(expected_end - b, qi_ok ? qi_end - b : 0) << '"' << text << '"';
        }
        double value = 12345.0;
        const text_iterator fast_end = tin_records::scan_fast_real(b, e, value);
        ASSERT_EQ(fast_end - b, expected_end - b) << '"' << text << '"';
        if (expected_end != b) {
            const double expected = convert_real(b, expected_end);
            ASSERT_TRUE(same_bits(value, expected) || (std::isnan(value) && std::isnan(expected)))
                << '"' << text << "\" gives " << value << ", not " << expected;
        } else {
            ASSERT_EQ(value, 12345.0);
        }
    }
}

// A block of records with text that the block scanner and the loops must
// agree about: braces inside nan(...) and comments, nested blocks, forms the
// loops hand over to scan_real, unclosed blocks and ranges cut short.
TEST(RecordBlocks, AreFoundAndReadAsScanBlockAndTheGrammarsDo) {
    record_generator gen(99);
    std::mt19937 rng(5);
    auto pick = [&rng](std::initializer_list<const char*> options) {
        return std::string(*(options.begin() + rng() % options.size()));
    };
    for (int round = 0; round < 30000; ++round) {
        const bool points = round % 2 == 1;
        std::string body = points ? gen.points_text() : gen.triangles_text();
        const std::string junk =
            pick({"",          "",      "",           "nan(})",   "nan(//)\n)",  "nan({)",
                  "// }\n",    "//}",   "{ 1 2 3 }",  "x { } y",  "}",           "{",
                  "1e5 1 1",   "/",     "//",         "\"}\"",    "inf inf inf", "\"{\"",
                  "\"a//\" }", "\\\"}", "\"a\\\"}\"", "\"open }", "// \"\n}\""});
        body.insert(rng() % (body.size() + 1), junk);
        const std::string text = pick({"", "", "// c\n", "//c\r\n// d\n", " ", "x"}) + "{" + body +
                                 pick({"}", "}", "", "} }"}) + pick({"", " rest", "{"});
        const text_iterator b = text.data();
        const text_iterator e = b + (rng() % 8 == 0 ? rng() % (text.size() + 1) : text.size());

        block_range range;
        const bool found = scan_block(b, e, range);
        parse_context_t context;
        text_iterator pos = b;
        if (points) {
            std::vector<tin_point_t> expected{{9, 9, 9}}, got{{9, 9, 9}};
            if (found) {
                expected.clear();
                tin_records::grammar_points(range.begin, range.end, expected);
            }
            ASSERT_EQ(read_tin_points(context, pos, e, got), found) << '"' << text << '"';
            ASSERT_EQ(pos - b, found ? range.end + 1 - b : 0) << '"' << text << '"';
            ASSERT_EQ(got.size(), expected.size()) << '"' << text << '"';
            for (std::size_t i = 0; i < got.size(); ++i)
                ASSERT_TRUE(same_bits(got[i].x, expected[i].x) &&
                            same_bits(got[i].y, expected[i].y) &&
                            same_bits(got[i].z, expected[i].z))
                    << "record " << i << " of \"" << text << '"';
        } else {
            std::vector<tin_triangle_t> expected{{9, 9, 9}}, got{{9, 9, 9}};
            if (found) {
                expected.clear();
                tin_records::grammar_triangles(range.begin, range.end, expected);
            }
            ASSERT_EQ(read_tin_triangles(context, pos, e, got), found) << '"' << text << '"';
            ASSERT_EQ(pos - b, found ? range.end + 1 - b : 0) << '"' << text << '"';
            ASSERT_EQ(triangles_of(got), triangles_of(expected)) << '"' << text << '"';
        }
    }
}

// The tin's own block search against scan_block, on texts of braces,
// slashes, quotes, backslashes, line ends and blanks around the sixteen-byte
// steps.
TEST(RecordBlocks, TheTinBlockIsFoundAsScanBlockFindsIt) {
    twelved_test::expect_block_searches_agree(
        17, [](auto b, auto e, auto& r) { return scan_block(b, e, r); },
        [](auto b, auto e, auto& r) { return tin_records::find_tin_block(b, e, r); });
}

// The lists inside a tin are read at the ends that the tin's own search
// found for them; reading them with searches of their own gives the same.
TEST(RecordBlocks, InsideATinAreReadAsTheirOwnReadersReadThem) {
    record_generator gen(23);
    std::mt19937 rng(29);
    auto pick = [&rng](std::initializer_list<const char*> options) {
        return std::string(*(options.begin() + rng() % options.size()));
    };
    for (int round = 0; round < 20000; ++round) {
        std::string body;
        const std::size_t entries = 1 + rng() % 5;
        for (std::size_t i = 0; i < entries; ++i) {
            switch (rng() % 5) {
            case 0:
                body += "points {" + gen.points_text() +
                        pick({"", "", "nan(})", "// }\n", "{ 1 }", "1e5 2 3"}) + "}\n";
                break;
            case 1:
                body +=
                    "triangles {" + gen.triangles_text() + pick({"", "", "// }\n", "{ }"}) + "}\n";
                break;
            case 2:
                body += pick({"name a\n", "name \"a//b\" ", "name \"x\"", "name {\n",
                              "name \"a}b\"\n", "name \"{\" ", "name \"a\\\"}\" "});
                break;
            default:
                body += pick({"flavour { a { b } }\n", "// { comment\n", "model m ", "x y\n",
                              "points\n// c\n{ 1 2 3 }\n", "triangles{1 2 3}"});
                break;
            }
        }
        const std::string text = "{" + body + pick({"}", "}", "", "} }"});
        const text_iterator b = text.data();
        const text_iterator e = b + (rng() % 8 == 0 ? rng() % (text.size() + 1) : text.size());

        parse_context_t context;
        auto hinted = create_tin();
        auto searching = create_tin();
        text_iterator hinted_pos = b, searching_pos = b;
        const bool hinted_ok = read_tin(context, hinted_pos, e, hinted.get());
        const bool searching_ok =
            tin_records::read_tin_searching_lists(context, searching_pos, e, searching.get());
        ASSERT_EQ(hinted_ok, searching_ok) << '"' << text << '"';
        ASSERT_EQ(hinted_pos - b, searching_pos - b) << '"' << text << '"';
        ASSERT_EQ(hinted->points.size(), searching->points.size()) << '"' << text << '"';
        for (std::size_t i = 0; i < hinted->points.size(); ++i)
            ASSERT_TRUE(same_bits(hinted->points[i].x, searching->points[i].x) &&
                        same_bits(hinted->points[i].y, searching->points[i].y) &&
                        same_bits(hinted->points[i].z, searching->points[i].z))
                << "point " << i << " of \"" << text << '"';
        ASSERT_EQ(triangles_of(hinted->triangles), triangles_of(searching->triangles))
            << '"' << text << '"';
        ASSERT_EQ(hinted->name, searching->name);
    }
}

TEST(RecordLoops, LargeListsMatchAndStayNearTheirSize) {
    std::string points, triangles;
    std::mt19937 rng(3);
    for (int i = 0; i < 200000; ++i) {
        points += std::to_string(300000 + rng() % 100000) + "." + std::to_string(rng() % 100000) +
                  " " + std::to_string(6000000 + rng() % 100000) + ".5 " +
                  std::to_string(rng() % 1000) + ".25 \n";
        triangles += std::to_string(rng()) + " " + std::to_string(rng() % 1000) + " 7\n";
    }
    std::vector<tin_point_t> fast_points, reference_points;
    tin_records::scan_points(points.data(), points.data() + points.size(), fast_points);
    tin_records::grammar_points(points.data(), points.data() + points.size(), reference_points);
    ASSERT_EQ(fast_points.size(), 200000u);
    EXPECT_EQ(points_of(fast_points), points_of(reference_points));
    EXPECT_LE(fast_points.capacity(), fast_points.size() * 11 / 10);

    std::vector<tin_triangle_t> fast_triangles, reference_triangles;
    tin_records::scan_triangles(triangles.data(), triangles.data() + triangles.size(),
                                fast_triangles);
    tin_records::grammar_triangles(triangles.data(), triangles.data() + triangles.size(),
                                   reference_triangles);
    ASSERT_EQ(fast_triangles.size(), 200000u);
    EXPECT_EQ(triangles_of(fast_triangles), triangles_of(reference_triangles));
    EXPECT_LE(fast_triangles.capacity(), fast_triangles.size() * 11 / 10);
}

// ---------------------------------------------------------------------------
// Writing.

tin_t sample_tin() {
    tin_t tin;
    tin.name = "Ground";
    tin.time_created.date = date_t(2026, 12, 19);
    tin.time_created.time = time_of_day_t(8, 5, 9);
    tin.colour = colour_t(rgb_t(255, 128, 0));
    tin.points = {{300000.123456, 6000000.5, -0.000004}, {1, 2, 3}};
    tin.triangles = {{1, 2, 2}, {4294967295u, 0, 10}};
    return tin;
}

TEST(WriteTin, WritesTheExportersBlock) {
    parse_context_t context;
    std::string out = "tin ";
    ASSERT_TRUE(write_tin(context, sample_tin(), out, true));
    EXPECT_EQ(out, "tin {\n"
                   "  name \"Ground\"\n"
                   "  time_created \"19-Dec-2026 08:05:09\"\n"
                   "  colour \"rgb(255,128,0)\"\n"
                   "  points {\n"
                   "    300000.12346 6000000.5 0.0 \n"
                   "    1.0 2.0 3.0 \n"
                   "  }\n"
                   "  triangles {\n"
                   "    1 2 2 \n"
                   "    4294967295 0 10 \n"
                   "  }\n"
                   "\n"
                   "}\n");
    EXPECT_EQ(context.indent_level, 0u);
    EXPECT_EQ(context.indent_text, "");
}

TEST(WriteTin, EmptyFieldsAndBothTimeStamps) {
    parse_context_t context;
    tin_t tin;
    tin.time_updated.time = time_of_day_t(23, 59, 0);
    std::string out;
    ASSERT_TRUE(write_tin(context, tin, out, true));
    EXPECT_EQ(out, "{\n"
                   "  name \"\"\n"
                   "  time_updated \"23:59:00\"\n"
                   "  colour red\n"
                   "  points {\n"
                   "\n"
                   "  }\n"
                   "  triangles {\n"
                   "\n"
                   "  }\n"
                   "\n"
                   "}\n");
}

TEST(WriteTin, WithoutBracesAtADeeperLevel) {
    parse_context_t context;
    indent(context);
    tin_t tin;
    tin.name = "a \"b\"";
    tin.colour.value = std::string("mauve");
    tin.points = {{1, 2, 3}};
    std::string out;
    ASSERT_TRUE(write_tin(context, tin, out, false));
    EXPECT_EQ(out, "    name \"a \\\"b\\\"\"\n"
                   "    colour \"mauve\"\n"
                   "    points {\n"
                   "      1.0 2.0 3.0 \n"
                   "    }\n"
                   "    triangles {\n"
                   "\n"
                   "    }\n");
    EXPECT_EQ(context.indent_level, 1u);
}

TEST(WriteTin, InvalidTimeStampFailsAfterTheFieldsBeforeIt) {
    parse_context_t context;
    tin_t tin = sample_tin();
    tin.time_created.date->month = 13;
    tin.time_created.time.reset();
    std::string out = "x";
    EXPECT_FALSE(write_tin(context, tin, out, true));
    EXPECT_EQ(out, "x{\n  name \"Ground\"\n");
    EXPECT_EQ(context.indent_level, 0u);
}

// Takes a keyword out of the table for the life of the scope.
struct keyword_removed {
    table_entry saved;
    explicit keyword_removed(std::int32_t id) {
        auto& index = keyword_table().get<by_id>();
        auto it = index.find(id);
        saved = *it;
        index.erase(it);
    }
    ~keyword_removed() { keyword_table().insert(saved); }
};

TEST(WriteTin, MissingKeywordIsLoggedAndFails) {
    parse_context_t context;
    brv_logging::clear_log();
    std::string out;
    {
        keyword_removed gone(kw_triangles);
        EXPECT_FALSE(write_tin(context, sample_tin(), out, true));
    }
    const auto log = brv_logging::log_records();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].source, "parser/tin");
    EXPECT_EQ(log[0].line, 275);
    EXPECT_EQ(log[0].message, "");
    // Everything up to the points block is there, and nothing after it.
    const std::string tail = "    1.0 2.0 3.0 \n  }\n";
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    EXPECT_EQ(context.indent_level, 0u);
}

TEST(WriteTinLists, LinesAndEmptyLists) {
    parse_context_t context;
    std::string out;
    ASSERT_TRUE(write_tin_triangles(context, {}, out, true));
    ASSERT_TRUE(write_tin_points(context, {}, out, false));
    ASSERT_TRUE(write_tin_points(context, {{-1.5, 0.05, 1e20}}, out, false));
    EXPECT_EQ(out, "{\n\n}\n  -1.5 0.05 100000000000000000000.0 \n");
}

TEST(WriteTin, LargeTinReadsBack) {
    tin_t tin;
    std::mt19937 rng(11);
    // Coordinates of five decimals at most, held as the doubles nearest to
    // them, come back exactly.
    auto decimal = [&rng](unsigned base, unsigned scale) {
        const std::string text =
            std::to_string(base + rng() % 100000) + "." + std::to_string(rng() % scale);
        return convert_real(text.data(), text.data() + text.size());
    };
    for (int i = 0; i < 5000; ++i) {
        tin.points.push_back({decimal(300000, 100000), decimal(6000000, 100000), decimal(0, 1000)});
        auto corner = [&rng] { return static_cast<std::uint32_t>(1 + rng() % 5000); };
        tin.triangles.push_back({corner(), corner(), corner()});
    }
    parse_context_t context;
    std::string out;
    ASSERT_TRUE(write_tin(context, tin, out, true));
    read_outcome r = read(out);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.consumed, out.size() - 1); // the line end after the brace stays
    EXPECT_EQ(points_of(r.tin->points), points_of(tin.points));
    EXPECT_EQ(triangles_of(r.tin->triangles), triangles_of(tin.triangles));
}

} // namespace
