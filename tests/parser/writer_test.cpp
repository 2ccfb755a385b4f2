/*
 * Checks the exact text that the writer functions append to a caller's string, from single
 * numbers, flags and quoted names up to indented keyword lines, blocks and lists. The larger
 * writers take the smaller ones as callbacks: a keyword line runs a value writer, which may open a
 * block, which runs a record list. A parse_context_t passes through them with the indent level and
 * the null text, so several tests check that the level is back where it began. Failure is part of
 * the contract too, and the tests pin what stays in the string when a callback returns false.
 * Quoted text is read back with read_text, and fixed5_real is compared with the Karma generator
 * over a large set of values.
 */
#include "parser/keyword_list.h"
#include "parser/tokens.h"
#include "parser/writer.h"

#include <brvutils/brv_logging.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace brv::ie;

namespace {

// Starts from an empty string, so the result is what one call wrote. A false return marks the test
// as failed but does not stop it, and the text written so far is still returned.
std::string fixed5(double v) {
    std::string s;
    EXPECT_TRUE(fixed5_real(v, s));
    return s;
}

std::string auto3(double v) {
    std::string s;
    EXPECT_TRUE(auto3_real(v, s));
    return s;
}

// Sets the sign bit with copysign, which is defined for NaN as well; the sign is what separates
// "-nan" from "nan" in the expected texts.
double negative_nan() {
    return std::copysign(std::numeric_limits<double>::quiet_NaN(), -1.0);
}

// ---------------------------------------------------------------------------
// Number output.

struct real_case {
    double value;
    const char* fixed5;
    const char* auto3;
};

TEST(WriterReals, WorkedExamples) {
    const double inf = std::numeric_limits<double>::infinity();
    // Both forms drop trailing zeros but keep one digit after the point, so 2.999996 rounds to
    // 3.00000 and becomes "3.0". A negative value that rounds to zero loses its sign in the fixed
    // form: -0.000004 gives "0.0", while -0.000006 gives "-0.00001". The second form changes to an
    // exponent for nonzero magnitudes below 0.001 and from 100000 up, judged before rounding:
    // 99999.9999 stays plain as "100000.0", and 999999.9 keeps exponent 05 with its mantissa
    // rounded to 10.0.
    const real_case cases[] = {
        {0.0, "0.0", "0.0"},
        {-0.0, "0.0", "0.0"},
        {1.0, "1.0", "1.0"},
        {-1.0, "-1.0", "-1.0"},
        {2.5, "2.5", "2.5"},
        {0.05, "0.05", "0.05"},
        {3.14159265, "3.14159", "3.142"},
        {1234.567896, "1234.5679", "1234.568"},
        {2.999996, "3.0", "3.0"},
        {0.000125, "0.00013", "1.25e-04"},
        {-0.000004, "0.0", "-4.0e-06"},
        {-0.000006, "-0.00001", "-6.0e-06"},
        {0.0009, "0.0009", "9.0e-04"},
        {0.001, "0.001", "0.001"},
        {12345.6789, "12345.6789", "12345.679"},
        {99999.9999, "99999.9999", "100000.0"},
        {100000.0, "100000.0", "1.0e05"},
        {123456.0, "123456.0", "1.235e05"},
        {999999.9, "999999.9", "10.0e05"},
        {1e20, "100000000000000000000.0", "1.0e20"},
        {negative_nan(), "-nan", "-nan"},
        {inf, "inf", "inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixed5);
        EXPECT_EQ(fixed5(c.value), c.fixed5);
        EXPECT_EQ(auto3(c.value), c.auto3);
        std::string karma;
        // The table holds for the generator too, so a change of expected text must be met by both
        // implementations of the fixed form.
        ASSERT_TRUE(writer_detail::fixed5_real_generated(c.value, karma));
        EXPECT_EQ(karma, c.fixed5);
    }
}

TEST(WriterReals, OtherNonFiniteValues) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(fixed5(std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ(auto3(std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ(fixed5(-inf), "-inf");
    EXPECT_EQ(auto3(-inf), "-inf");
}

TEST(WriterReals, Fixed5AppendsAndHandlesExtremes) {
    std::string s = "x ";
    ASSERT_TRUE(fixed5_real(-12.25, s));
    EXPECT_EQ(s, "x -12.25");

    // Fraction digits keep their leading zeros; the magnitude rounds half up.
    EXPECT_EQ(fixed5(7.00001), "7.00001");
    EXPECT_EQ(fixed5(-0.000005), "-0.00001");
    // The fraction .123456789 scaled by 100000 is 12345.6789, which rounds to 12346; the nine
    // integer digits are not touched.
    EXPECT_EQ(fixed5(123456789.123456789), "123456789.12346");
    EXPECT_EQ(fixed5(std::numeric_limits<double>::denorm_min()), "0.0");
    // Integer parts of 2^63 and more: every digit of the value, exact.
    EXPECT_EQ(fixed5(1e25), "10000000000000000905969664.0");
    EXPECT_EQ(fixed5(-9223372036854775808.0), "-9223372036854775808.0");
    EXPECT_EQ(fixed5(-std::numeric_limits<double>::max()),
              "-17976931348623157081452742373170435679807056752584499659891747680315726078002853"
              "87605895586327668781715404589535143824642343213268894641827684675467035375169860"
              "49910576551282076245490090389328944075868508455133942304583236903222948165808559"
              "332123348274797826204144723168738177180919299881250404026184124858368.0");
}

// The hand-written fast path of fixed5_real against the Karma generator.
TEST(WriterReals, Fixed5MatchesKarmaOnGeneratedValues) {
    // The fixed seed gives the same sequence on each run, so a mismatch can be reproduced.
    std::mt19937_64 random(20260519);
    std::vector<double> values;
    // Uniform in magnitude classes from 1e-7 to 1e21, both signs.
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int exponent = -7; exponent <= 21; ++exponent)
        for (int i = 0; i < 4000; ++i) {
            // unit gives values from 0 up to but not including 1, so exponent -7 stays below 1e-7,
            // which rounds to zero, and exponent 21 goes past 2^63. Odd rounds are negated.
            double v = unit(random) * std::pow(10.0, exponent);
            values.push_back(i % 2 ? -v : v);
        }
    // Values on and around the rounding half-way point and the carries.
    for (int i = 0; i < 20000; ++i) {
        // The base is a multiple of 0.00001 from 0 to 9.99999, so adding 5e-6 lands on, or within
        // double precision of, a half-way point: 1.23456 becomes 1.234565. The neighbours
        // 4.9999e-6 and 5.0001e-6 fall just to either side.
        double base = std::floor(unit(random) * 1e6) / 1e5;
        for (double d : {-1e-6, -5e-6, 5e-6, 0.0, 4.9999e-6, 5.0001e-6})
            values.push_back(base + d);
        // Half-way between .99999 and the next integer, so rounding up has to carry through all
        // five decimals into the integer part.
        values.push_back(std::floor(unit(random) * 1e8) + 0.999995);
    }
    // Raw bit patterns: every magnitude the format can hold.
    for (int i = 0; i < 40000; ++i) {
        // Copying the bits with memcpy reinterprets them without breaking aliasing rules. The
        // patterns can include NaNs, infinities and denormals.
        std::uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
    }
    // Near 2^63, where the fast path hands over.
    for (double v : {9223372036854775807.0, 9223372036854774784.0, 9223372036854777856.0,
                     1.8446744073709552e19, 4503599627370495.5, 9007199254740993.0})
        values.push_back(v);

    std::size_t mismatches = 0;
    for (double v : values) {
        std::string fast, karma;
        ASSERT_TRUE(fixed5_real(v, fast));
        ASSERT_TRUE(writer_detail::fixed5_real_generated(v, karma));
        // Texts are compared, not doubles, since a NaN would be unequal to itself. The count goes
        // up only on a difference, because && stops at equal texts; the first five are printed and
        // the rest are just counted.
        if (fast != karma && ++mismatches <= 5)
            ADD_FAILURE() << "value " << v << ": " << fast << " vs " << karma;
    }
    EXPECT_EQ(mismatches, 0u);
}

TEST(WriterReals, OptionalAndNull) {
    std::string s = "a";
    // An empty optional returns false and leaves the string as it was, which lets callers drop the
    // value without any cleanup.
    EXPECT_FALSE(fixed5_real(boost::optional<double>(), s));
    EXPECT_EQ(s, "a");
    EXPECT_TRUE(fixed5_real(boost::optional<double>(2.0), s));
    EXPECT_EQ(s, "a2.0");

    parse_context_t context;
    std::string t;
    EXPECT_TRUE(real_or_null(context, boost::none, t));
    // Zero is a real value and not a null. The two calls append "-999" and then "0.0" with nothing
    // between them, hence "-9990.0" below.
    EXPECT_TRUE(real_or_null(context, 0.0, t));
    EXPECT_EQ(t, "-9990.0");
    set_null_text(context, "null");
    t.clear();
    EXPECT_TRUE(real_or_null(context, boost::none, t));
    EXPECT_EQ(t, "null");
}

// ---------------------------------------------------------------------------
// Flags and texts.

TEST(WriterValues, FlagsAndQuotedText) {
    struct flag_case {
        std::int32_t value;
        flag_pair_t pair;
        char expected;
    };
    // Any nonzero value counts as set, negative ones included, and the pair only chooses which two
    // characters are used. The last case is the lowest 16-bit value, widened to 32 bits.
    const flag_case cases[] = {
        {0, flags_f_t, 'f'},
        {1, flags_f_t, 't'},
        {2, flags_f_t, 't'},
        {-1, flags_f_t, 't'},
        {0, flags_0_1, '0'},
        {5, flags_0_1, '1'},
        {std::int16_t(-32768), flags_0_1, '1'},
    };
    for (const auto& c : cases) {
        std::string s;
        EXPECT_TRUE(flag_char(c.value, c.pair, s));
        EXPECT_EQ(s, std::string(1, c.expected)) << c.value;
    }

    std::string s;
    // Quotes and backslashes are escaped so that the text reads back.
    EXPECT_TRUE(quoted_text("say \"hi\" \\", s));
    EXPECT_EQ(s, "\"say \\\"hi\\\" \\\\\"");
    // pos points into the buffer of s, so s must not be changed until the reading is done.
    text_iterator pos = s.data();
    std::string back;
    ASSERT_TRUE(read_text(pos, s.data() + s.size(), back));
    EXPECT_EQ(back, "say \"hi\" \\");
    s.clear();
    EXPECT_TRUE(quoted_text("", s));
    EXPECT_EQ(s, "\"\"");
}

// Whatever a name holds, its quoted text reads back: 8-bit characters as
// they are, control characters (which no quoted value can hold) as blanks.
TEST(WriterValues, QuotedTextReadsBack) {
    struct quoted_case {
        std::string text, written, read_back;
    };
    // Each control character becomes one blank, so the four between x and y give four blanks.
    // Reading drops blanks at the end of the text, which is why "line  end " loses its last one
    // and a lone tab reads back as empty. The explicit length 6 keeps the embedded NUL, where a
    // plain literal would end.
    const quoted_case cases[] = {
        {"Caf\xE9 \x92 \x96 \xFF", "\"Caf\xE9 \x92 \x96 \xFF\"", "Caf\xE9 \x92 \x96 \xFF"},
        {"Lot {12} http://x `q`", "\"Lot {12} http://x `q`\"", "Lot {12} http://x `q`"},
        {"C:\\Temp\\job", "\"C:\\\\Temp\\\\job\"", "C:\\Temp\\job"},
        {"a\tb", "\"a b\"", "a b"},
        {"line\r\nend\n", "\"line  end \"", "line  end"},
        {std::string("x\x01\x1F\x7F\0y", 6), "\"x    y\"", "x    y"},
        {"\t", "\" \"", ""},
    };
    for (const auto& c : cases) {
        std::string s;
        EXPECT_TRUE(quoted_text(c.text, s));
        EXPECT_EQ(s, c.written);
        text_iterator pos = s.data();
        std::string back;
        ASSERT_TRUE(read_text(pos, s.data() + s.size(), back)) << s;
        EXPECT_EQ(back, c.read_back);
        // The reader must stop just past the closing quote, with no written character left over.
        EXPECT_EQ(pos, s.data() + s.size());
    }
}

// ---------------------------------------------------------------------------
// Indentation.

TEST(WriterIndent, LevelsAndGuards) {
    parse_context_t context;
    // Unindenting at level 0 has no effect, so an extra call cannot take the level below zero.
    unindent(context);
    EXPECT_EQ(context.indent_level, 0u);
    EXPECT_EQ(indent_string(context), "");

    {
        indent_guard_t none(context, 0);
        EXPECT_EQ(context.indent_level, 0u);
        EXPECT_EQ(indent_string(context), "");
    }
    {
        // A guard adds its levels when built and takes them off at the end of its scope. Each
        // level is two blanks, so one level plus the three added below makes four levels and eight
        // blanks.
        indent_guard_t outer(context, 1);
        EXPECT_EQ(indent_string(context), "  ");
        {
            indent_guard_t inner(context, 1);
            EXPECT_EQ(context.indent_level, 2u);
            EXPECT_EQ(indent_string(context), "    ");
        }
        EXPECT_EQ(indent_string(context), "  ");
        indent_guard_t three(context, 3);
        EXPECT_EQ(context.indent_level, 4u);
        EXPECT_EQ(indent_string(context), std::string(8, ' '));
    }
    EXPECT_EQ(context.indent_level, 0u);
    EXPECT_EQ(indent_string(context), "");

    indent(context);
    indent(context);
    unindent(context);
    EXPECT_EQ(context.indent_level, 1u);
    EXPECT_EQ(indent_string(context), "  ");
}

// ---------------------------------------------------------------------------
// Keyword lines, blocks, records and lists.

TEST(WriterLines, KeywordLineAppendsOrDropsWhole) {
    parse_context_t context;
    indent(context);
    std::string out = "before\n";
    EXPECT_TRUE(
        keyword_line(context, "z", out, [](std::string& o) { return fixed5_real(2.0, o); }));
    EXPECT_EQ(out, "before\n  z 2.0\n");

    // A value that fails after writing part of itself leaves no trace.
    EXPECT_FALSE(keyword_line(context, "weight", out, [](std::string& o) {
        o += "partial";
        return fixed5_real(boost::optional<double>(), o);
    }));
    EXPECT_EQ(out, "before\n  z 2.0\n");

    // Values that end their own line.
    EXPECT_TRUE(keyword_line(
        context, "name", out,
        [](std::string& o) { return quoted_text("S1", o) && (o += "\n", true); }, false));
    // The value wrote its own newline, and the false argument kept keyword_line from adding a
    // second one.
    EXPECT_EQ(out, "before\n  z 2.0\n  name \"S1\"\n");

    // An empty keyword is refused and nothing is appended, even though the value callback would
    // succeed.
    EXPECT_FALSE(keyword_line(context, "", out, [](std::string&) { return true; }));
    EXPECT_EQ(out, "before\n  z 2.0\n  name \"S1\"\n");
}

TEST(WriterLines, KeywordTextLogsWhenMissing) {
    // The log is shared beyond this test, so it is emptied first for the record counts to hold,
    // and again at the end.
    brv_logging::clear_log();
    std::string text = "keep";
    EXPECT_TRUE(keyword_text(kw_colour, "parser/tin", 275, text));
    EXPECT_EQ(text, "colour");
    EXPECT_TRUE(brv_logging::log_records().empty());

    text = "keep";
    // No keyword text is found for 94, so the target keeps its old content and one record is
    // logged with the source and line given by the caller. On success the text is replaced, not
    // appended to.
    EXPECT_FALSE(keyword_text(94, "parser/tin", 275, text));
    EXPECT_EQ(text, "keep");
    auto log = brv_logging::log_records();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].source, "parser/tin");
    EXPECT_EQ(log[0].line, 275);
    EXPECT_EQ(log[0].message, "");
    brv_logging::clear_log();
}

// A block of record lines inside a keyword line, at level 1, with each closing
// and with and without braces.
TEST(WriterBlocks, ClosingsAndBraces) {
    const std::vector<point_2d_t> two = {{1.0, 2.0}, {3.0, 4.25}};
    const std::vector<point_2d_t> none;
    // The returned callable holds the context by reference, so it sees the indent level in force
    // when a record is written, and the context must outlive it.
    auto record = [](const parse_context_t& c) {
        return [&c](const point_2d_t& p, std::string& o) { return data_2d_record(c, p, o); };
    };
    struct block_case {
        // A pointer, so that the cases share the two lists above, which must outlive the table.
        const std::vector<point_2d_t>* points;
        closing_t closing;
        bool with_braces;
        const char* expected;
    };
    // Closing a puts an empty line before the brace whether or not there are records, b leaves it
    // out, and c writes it only for an empty list. Without braces the first record follows the
    // keyword on its line, still with its own four-blank indent, and neither an empty line nor a
    // brace is written.
    const block_case cases[] = {
        {&two, closing_t::a, true, "  data_2d {\n    1.0 2.0 \n    3.0 4.25 \n\n  }\n"},
        {&none, closing_t::a, true, "  data_2d {\n\n  }\n"},
        {&two, closing_t::b, true, "  data_2d {\n    1.0 2.0 \n    3.0 4.25 \n  }\n"},
        {&none, closing_t::b, true, "  data_2d {\n  }\n"},
        {&two, closing_t::c, true, "  data_2d {\n    1.0 2.0 \n    3.0 4.25 \n  }\n"},
        {&none, closing_t::c, true, "  data_2d {\n\n  }\n"},
        {&two, closing_t::a, false, "  data_2d     1.0 2.0 \n    3.0 4.25 \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        parse_context_t context;
        indent(context);
        std::string out;
        EXPECT_TRUE(keyword_line(
            context, "data_2d", out,
            [&](std::string& o) {
                // The block raises the level for its body, so records stand at level 2 and the
                // closing brace returns to level 1. The block ends its own last line, hence the
                // false passed to keyword_line.
                return write_block(context, o, c.with_braces, c.closing, [&] {
                    return write_record_list(*c.points, o, record(context));
                });
            },
            false));
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(context.indent_level, 1u);
    }
}

TEST(WriterBlocks, FailedInsideKeepsLinesAndWritesNoClosing) {
    parse_context_t context;
    std::string out;
    // The body runs one level deeper, so its line gets two blanks. Its failure is passed on as
    // false and the level is still restored, but the opening brace and the line stay in the
    // string; removing them is left to the caller, as keyword_line does with a failed value.
    EXPECT_FALSE(write_block(context, out, true, closing_t::a, [&] {
        out += context.indent_text + "line\n";
        return false;
    }));
    EXPECT_EQ(out, "{\n  line\n");
    EXPECT_EQ(context.indent_level, 0u);
    EXPECT_EQ(indent_string(context), "");
}

TEST(WriterRecords, Data3dAndFailingElements) {
    parse_context_t context;
    std::string out;
    EXPECT_TRUE(data_2d_record(context, point_2d_t(1.0, 2.0), out));
    EXPECT_EQ(out, "1.0 2.0 \n");

    // The first point is given no third coordinate, which is written as the null text -999, while
    // the explicit 0.0 of the second is written as a number.
    const point_3d_list_t points = {{1.0, 2.0}, {-0.5, 7.0, 0.0}, {1e6, 2.0, -3.125}};
    indent(context);
    out.clear();
    EXPECT_TRUE(write_record_list(points, out, [&](const point_3d_t& p, std::string& o) {
        return data_3d_record(context, p, o);
    }));
    EXPECT_EQ(out, "  1.0 2.0 -999 \n  -0.5 7.0 0.0 \n  1000000.0 2.0 -3.125 \n");

    // An element that fails part way is left out whole; the list goes on.
    out.clear();
    const std::vector<int> numbers = {1, 2, 3};
    // The callback has already appended "2" when it fails, so the list must cut the string back to
    // where that element began. The list itself still returns true.
    EXPECT_TRUE(write_record_list(numbers, out, [](int n, std::string& o) {
        o += std::to_string(n);
        if (n == 2)
            return false;
        o += "\n";
        return true;
    }));
    EXPECT_EQ(out, "1\n3\n");
}

TEST(WriterRecords, ValueLists) {
    parse_context_t context;
    indent(context);
    indent(context);
    const std::vector<double> radii = {5.0, 0.0, 0.000125};
    std::string out;
    // The indent is written once, then each value with a blank after it, the last one included. No
    // newline is added.
    EXPECT_TRUE(write_value_list(context, radii, out,
                                 [](double r, std::string& o) { return auto3_real(r, o); }));
    EXPECT_EQ(out, "    5.0 0.0 1.25e-04 ");

    const std::vector<std::int16_t> majors = {1, 0, 2};
    out.clear();
    EXPECT_TRUE(write_value_list(context, majors, out, [](std::int16_t m, std::string& o) {
        return flag_char(m, flags_f_t, o);
    }));
    EXPECT_EQ(out, "    t f t ");

    // Empty list: the indent alone; a failing element is left out with its blank.
    out.clear();
    EXPECT_TRUE(write_value_list(context, std::vector<double>(), out,
                                 [](double, std::string&) { return true; }));
    EXPECT_EQ(out, "    ");
    out.clear();
    const std::vector<boost::optional<double>> some = {1.0, boost::none, 2.0};
    // The missing middle value takes its separating blank with it, so one blank and not two stands
    // between 1.0 and 2.0.
    EXPECT_TRUE(
        write_value_list(context, some, out, [](const boost::optional<double>& v, std::string& o) {
            return fixed5_real(v, o);
        }));
    EXPECT_EQ(out, "    1.0 2.0 ");
}

} // namespace
