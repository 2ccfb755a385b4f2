// Colour values, their reading and writing, the host's colour integer, the
// colour table text embedded in this binary and its loader.
#include "parser/colour.h"
#include "parser/context.h"
#include "parser/reference/colour_grammar.h"
#include "parser/field_readers.h"

#include "colour/colour_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace brv::ie;
using colour_support::committed_table_text;
using colour_support::load_log_count;
using colour_support::register_table_text;
using colour_support::this_binary;

// Colours are compared as text such as "255,0,0" in most tests, so a failure prints readable
// components and needs nothing from rgb_t beyond its three members.
std::string rgb_text(const rgb_t& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Splits at "\r\n" only. A lone "\r" or "\n" therefore stays inside its row, where the Format test
// can find it. Text ending in "\r\n" gives no empty last row: "a\r\nb\r\n" and "a\r\nb" both give
// two rows.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(text.substr(start, at - start));
    if (start != text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// Returns what stands between the first two double quotes. In `1 2 3 0 "alpha"` the quotes are at
// 8 and 14, so 14 - 8 - 1 = 5 characters are taken. The line must hold both quotes: with none,
// open + 1 wraps to 0 and the whole line comes back.
std::string quoted_name(const std::string& line) {
    std::size_t open = line.find('"');
    return line.substr(open + 1, line.find('"', open + 1) - open - 1);
}

// ---------------------------------------------------------------------------
// The table text.

TEST(ColourTableText, IsEmbeddedInThisBinaryUnderColours1001) {
    HMODULE self = this_binary();
    HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(1001), u"COLOURS");
    ASSERT_NE(found, nullptr);
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(self, found)));
    ASSERT_NE(bytes, nullptr);
    // Resource bytes carry no terminating zero, so the length has to come from SizeofResource and
    // not from the text itself.
    const std::string embedded(bytes, SizeofResource(self, found));
    EXPECT_EQ(embedded.size(), 41290u);
    // Compared inside EXPECT_TRUE and not EXPECT_EQ, so that a mismatch doesn't print two texts of
    // 41290 bytes.
    EXPECT_TRUE(embedded == committed_table_text());
}

TEST(ColourTableText, Format) {
    const std::string text = committed_table_text();
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(text[0] >= '0' && text[0] <= '9') << "the text begins with its first row";
    // The loop variable is unsigned because bytes from 0x80 up would be negative in a signed char
    // and slip through the comparison. Tabs are ruled out since the loader stops at a tab between
    // columns, as LoadOutcomes shows.
    for (unsigned char c : text)
        ASSERT_TRUE(c < 0x80 && c != '\t') << "ASCII without tabs, found " << int(c);

    const std::vector<std::string> lines = lines_of(text);
    ASSERT_EQ(lines.size(), 786u);
    // lines_of gives the same count with or without a final line end, so the closing "\r\n" needs
    // a check of its own.
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
    // Ordered without regard to case, like the loaded table. Inserting "Red" after "red" would
    // fail here, and in the loader such a row would be dropped with a log entry.
    std::set<std::string, less_no_case> names;
    int with_blank = 0, with_underscore = 0, indented = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        SCOPED_TRACE("row " + std::to_string(i + 1) + ": " + line);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
        // The rows fall into three bands by index: 0 to 237 use single blanks and end in an empty
        // tag, 238 to 529 have runs of blanks but no comment, and 530 to 785 have both runs of
        // blanks and a // comment. The two equalities below check each property in both
        // directions, so a row moved to another band fails.
        const bool first_rows = i < 238, commented = i >= 530;
        EXPECT_EQ(line.find("  ") == std::string::npos, first_rows);
        EXPECT_EQ(line.find("//") != std::string::npos, commented);
        if (first_rows) {
            EXPECT_EQ(line.substr(line.size() - 2), "\"\"") << "empty tag";
        }
        indented += line[0] == ' ';
        const std::string name = quoted_name(line);
        EXPECT_TRUE(names.insert(name).second) << "names are unique without case";
        with_blank += name.find(' ') != std::string::npos;
        with_underscore += name.find('_') != std::string::npos;
        EXPECT_FALSE(name.empty() || name.front() == ' ' || name.back() == ' ' ||
                     name.find("  ") != std::string::npos);
    }
    // The 526 names with a blank are the 2 * 256 = 512 "acad" and "mstn" names plus 14 others:
    // four starting with "rd", "steel blue", three with "roof tile" and six with "h".
    EXPECT_EQ(with_blank, 526);
    // The 226 come from 6 * 28 = 168 ramp names, 20 orange, 12 purple and 22 grey shades, and the
    // four names dark_green, dark_red, dark_blue and off_yellow. A row added to or removed from
    // the table text changes these totals as well as the row count.
    EXPECT_EQ(with_underscore, 226);
    EXPECT_EQ(indented, 283);
}

// ---------------------------------------------------------------------------
// The rows, through the loader.

std::vector<std::pair<std::string, rgb_t>> given_rows() {
    // Rows whose exact components are known. The literal list comes first and the regular ramps
    // are appended by the loop below. Order doesn't matter, because each row is looked up by name.
    std::vector<std::pair<std::string, rgb_t>> rows = {{"black", {0, 0, 0}},
                                                       {"red", {255, 0, 0}},
                                                       {"green", {0, 255, 0}},
                                                       {"blue", {0, 0, 255}},
                                                       {"cyan", {0, 255, 255}},
                                                       {"yellow", {255, 255, 0}},
                                                       {"magenta", {255, 0, 255}},
                                                       {"white", {255, 255, 255}},
                                                       {"orange", {255, 165, 0}},
                                                       {"dark_green", {30, 155, 0}},
                                                       {"purple", {170, 42, 250}},
                                                       {"dark_red", {210, 20, 0}},
                                                       {"grey", {240, 220, 250}},
                                                       {"dark_blue", {60, 60, 200}},
                                                       {"off_yellow", {240, 240, 170}},
                                                       {"brown", {150, 90, 0}},
                                                       {"orange_13", {34, 22, 0}},
                                                       {"orange_99", {254, 164, 0}},
                                                       {"purple_25", {42, 10, 62}},
                                                       {"purple_93", {159, 39, 234}},
                                                       {"grey_038", {36, 33, 38}},
                                                       {"grey_240", {230, 211, 240}},
                                                       {"grass", {52, 67, 8}},
                                                       {"sky", {206, 207, 255}},
                                                       {"water1", {11, 145, 234}},
                                                       {"rd bitumen", {65, 72, 78}},
                                                       {"rd asphalt", {44, 49, 53}},
                                                       {"rd asphalt2", {44, 49, 53}},
                                                       {"rd shoulder", {146, 162, 175}},
                                                       {"ballast", {146, 162, 175}},
                                                       {"acad 000", {0, 0, 0}},
                                                       {"acad 001", {255, 0, 0}},
                                                       {"acad 002", {255, 255, 0}},
                                                       {"acad 003", {0, 255, 0}},
                                                       {"acad 004", {0, 255, 255}},
                                                       {"acad 005", {0, 0, 255}},
                                                       {"acad 006", {255, 0, 255}},
                                                       {"acad 007", {255, 255, 255}},
                                                       {"acad 008", {128, 128, 128}},
                                                       {"acad 009", {192, 192, 192}},
                                                       {"acad 010", {255, 0, 0}},
                                                       {"acad 011", {255, 127, 127}},
                                                       {"acad 012", {204, 0, 0}},
                                                       {"acad 013", {204, 102, 102}},
                                                       {"acad 250", {51, 51, 51}},
                                                       {"acad 251", {91, 91, 91}},
                                                       {"acad 252", {132, 132, 132}},
                                                       {"acad 253", {173, 173, 173}},
                                                       {"acad 254", {214, 214, 214}},
                                                       {"acad 255", {255, 255, 255}},
                                                       {"mstn 000", {255, 255, 255}},
                                                       {"mstn 001", {0, 0, 255}},
                                                       {"mstn 002", {0, 255, 0}},
                                                       {"mstn 003", {255, 0, 0}},
                                                       {"mstn 004", {255, 255, 0}},
                                                       {"mstn 005", {255, 0, 255}},
                                                       {"mstn 006", {255, 127, 0}},
                                                       {"mstn 007", {0, 255, 255}},
                                                       {"mstn 008", {64, 64, 64}},
                                                       {"mstn 009", {192, 192, 192}},
                                                       {"mstn 010", {254, 0, 96}},
                                                       {"mstn 011", {160, 224, 0}},
                                                       {"mstn 254", {192, 192, 192}},
                                                       {"mstn 255", {0, 0, 0}}};
    // One family of evenly stepped shades. r, g and b are multipliers of 0 or 1 that say which
    // components take the shade's number, and first is the lowest number of the family.
    struct ramp {
        const char* word;
        int first, r, g, b;
    };
    // Each family has 216 / 8 + 1 = 28 shades. Most run 32, 40 and so on to 248, while yellow
    // starts one lower and runs from 31 to 247. For cyan, n = 40 gives the row "cyan_040" with
    // 0,40,40.
    for (ramp p :
         {ramp{"red", 32, 1, 0, 0}, ramp{"green", 32, 0, 1, 0}, ramp{"blue", 32, 0, 0, 1},
          ramp{"cyan", 32, 0, 1, 1}, ramp{"magenta", 32, 1, 0, 1}, ramp{"yellow", 31, 1, 1, 0}})
        for (int n = p.first; n <= p.first + 216; n += 8) {
            char name[32];
            // The number is padded to three digits because that is how the table spells it:
            // "red_032", not "red_32".
            std::snprintf(name, sizeof name, "%s_%03d", p.word, n);
            // The products are computed as int and so are cast back to 16 bits. The largest is 248
            // * 1, so no value is cut.
            const auto v = static_cast<std::uint16_t>(n);
            rows.push_back({name, rgb_t(static_cast<std::uint16_t>(v * p.r),
                                        static_cast<std::uint16_t>(v * p.g),
                                        static_cast<std::uint16_t>(v * p.b))});
        }
    return rows;
}

std::vector<std::string> given_names() {
    // Names whose presence is checked without their values. Together with given_rows they name 786
    // different rows, the full size of the table, so a renamed row is noticed even where its
    // components aren't listed.
    std::vector<std::string> names = {
        "orange_18",   "orange_22",  "orange_27",      "orange_31",     "orange_36",
        "orange_40",   "orange_45",  "orange_50",      "orange_54",     "orange_59",
        "orange_63",   "orange_68",  "orange_72",      "orange_77",     "orange_81",
        "orange_86",   "orange_90",  "orange_95",      "purple_31",     "purple_37",
        "purple_43",   "purple_50",  "purple_56",      "purple_62",     "purple_68",
        "purple_75",   "purple_81",  "purple_87",      "grey_048",      "grey_057",
        "grey_067",    "grey_076",   "grey_086",       "grey_096",      "grey_105",
        "grey_115",    "grey_124",   "grey_134",       "grey_144",      "grey_153",
        "grey_163",    "grey_173",   "grey_182",       "grey_192",      "grey_201",
        "grey_211",    "grey_221",   "grey_230",       "grass1",        "grass2",
        "concrete1",   "concrete2",  "steel",          "steel blue",    "stone1",
        "stone2",      "dirt1",      "dirt2",          "sand1",         "sand2",
        "rock1",       "rock2",      "batter",         "concrete",      "paving",
        "water2",      "colourbond", "roof tile grey", "roof tile red", "roof tile green",
        "h dark blue", "h caramel",  "h light brown",  "h cream",       "h beige",
        "h dark green"};
    // Adds "acad 000" to "acad 255" and the same for "mstn". Some of these are in given_rows too,
    // which does no harm because the names are only tested for presence.
    for (const char* word : {"acad", "mstn"})
        for (int i = 0; i < 256; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%s %03d", word, i);
            names.push_back(name);
        }
    return names;
}

// Directs the loader to the table embedded in the test binary and empties the log, so that
// load_log_count starts from zero in each test. Tests that look names up or read named colours
// need this fixture, since the result depends on which module instance is set.
struct EmbeddedTable : ::testing::Test {
    void SetUp() override {
        set_module_instance(this_binary());
        brv_logging::clear_log();
    }
};

TEST_F(EmbeddedTable, LoadsEveryRowWithTheGivenValues) {
    colour_table table;
    load_colour_table(table);
    // The size equals the number of lines in the text, so no row was dropped as a duplicate or
    // lost behind a malformed one.
    EXPECT_EQ(table.rows.size(), 786u);
    EXPECT_EQ(load_log_count(), 0);
    for (const auto& [name, rgb] : given_rows()) {
        auto it = table.rows.find(name);
        ASSERT_NE(it, table.rows.end()) << name;
        EXPECT_EQ(rgb_text(it->second), rgb_text(rgb)) << name;
    }
    for (const std::string& name : given_names())
        EXPECT_EQ(table.rows.count(name), 1u) << name;
    // The loader accepts components up to 65535, as the LoadOutcomes case with 300 shows. That the
    // embedded colours stay within 0 to 255 is a property of the text, and it is checked here.
    for (const auto& [name, rgb] : table.rows)
        EXPECT_TRUE(rgb.r < 256 && rgb.g < 256 && rgb.b < 256) << name;
}

// Relies on table.rows being iterated in name order. The numbers within a family are padded to
// equal width, so name order is also numeric order: grey_038 comes before grey_240. Without the
// padding, 100 would sort before 38.
TEST_F(EmbeddedTable, TheShadesRiseFromTheirFirstToTheirLastRow) {
    colour_table table;
    load_colour_table(table);
    // The trailing underscore keeps the plain colours "orange", "purple" and "grey" out. They are
    // no part of the series and would break the rising order.
    for (const char* prefix : {"orange_", "purple_", "grey_"}) {
        std::vector<rgb_t> shades;
        for (const auto& [name, rgb] : table.rows)
            if (name.rfind(prefix, 0) == 0)
                shades.push_back(rgb);
        ASSERT_GT(shades.size(), 10u) << prefix;
        // Starts at 1 so that each shade has a predecessor. Equal neighbours are allowed in each
        // component, as blue stays 0 throughout from orange_13 (34,22,0) to orange_99 (254,164,0).
        for (std::size_t i = 1; i < shades.size(); ++i)
            EXPECT_TRUE(shades[i - 1].r <= shades[i].r && shades[i - 1].g <= shades[i].g &&
                        shades[i - 1].b <= shades[i].b)
                << prefix << i;
    }
}

TEST_F(EmbeddedTable, FindColour) {
    struct lookup_case {
        const char* name;
        bool found;
        rgb_t rgb;
    };
    // The cases fix the lookup's rules: case is ignored, blanks at the ends are trimmed, and a
    // name with a blank matches either a row spelled with the blank ("steel blue") or one spelled
    // with an underscore ("dark green" finds dark_green). The replacement works in that direction
    // only.
    const lookup_case cases[] = {
        {"red", true, {255, 0, 0}},
        {"RED", true, {255, 0, 0}},
        {" red ", true, {255, 0, 0}},
        {"dark green", true, {30, 155, 0}},
        {"DARK GREEN", true, {30, 155, 0}},
        {"Dark_Green", true, {30, 155, 0}},
        {"off yellow", true, {240, 240, 170}},
        {"steel blue", true, {70, 130, 180}},
        {"rd bitumen", true, {65, 72, 78}},
        {"Acad 011", true, {255, 127, 127}},
        {"acad_011", false, {}},    // underscores never become blanks
        {"steel_blue", false, {}},  // the same
        {"dark  green", false, {}}, // rebuilt as dark_
        {"grey  040", false, {}},
        {"red\t", false, {}}, // only blanks are trimmed
        {"mauve", false, {}},
        {"", false, {}},
        {"rd bitumen x", false, {}}, // rd_bitumen_x is no row either
    };
    for (const auto& c : cases) {
        // Starts from a value no case expects, so the comparison below also proves that a failed
        // lookup leaves the caller's colour untouched.
        rgb_t rgb(1, 2, 3);
        EXPECT_EQ(find_colour(c.name, rgb), c.found) << '"' << c.name << '"';
        EXPECT_EQ(rgb_text(rgb), rgb_text(c.found ? c.rgb : rgb_t(1, 2, 3))) << c.name;
    }
    // A name that isn't found is an ordinary outcome for find_colour and writes nothing to the
    // log.
    EXPECT_EQ(load_log_count(), 0);
}

TEST_F(EmbeddedTable, FindColourFindsEveryRowOfTheLoadedTableInAnyCase) {
    // The lookup's own index and the loaded table hold the same rows.
    colour_table table;
    load_colour_table(table);
    // With an empty table the loop would check nothing and the test would pass.
    ASSERT_FALSE(table.rows.empty());
    for (const auto& [name, rgb] : table.rows) {
        std::string upper = name;
        // Only a to z are raised, by plain arithmetic, so the result doesn't depend on the locale.
        // Digits, blanks and underscores stay as they are: "dark_green" becomes "DARK_GREEN".
        for (char& ch : upper)
            if (ch >= 'a' && ch <= 'z')
                ch = static_cast<char>(ch - 'a' + 'A');
        for (const std::string& spelling : {name, upper}) {
            rgb_t found(1, 2, 3);
            EXPECT_TRUE(find_colour(spelling, found)) << spelling;
            EXPECT_EQ(rgb_text(found), rgb_text(rgb)) << spelling;
        }
    }
}

// ---------------------------------------------------------------------------
// Reading and writing colour values.

const parse_context_t& context() {
    // One default context, built at the first call and shared by the tests. It is const, so no
    // test can leave settings behind for another.
    static const parse_context_t ctx;
    return ctx;
}

// Folds kind and value into one string, so a single comparison catches a wrong alternative as well
// as a wrong value: "name:red" differs from "rgb:255,0,0". The kind is asked first because
// boost::get throws when the variant holds another type. The default branch expects rgb_t.
std::string describe(const colour_t& colour) {
    switch (colour_kind(colour)) {
    case vk_blank:
        return "blank";
    case vk_text:
        return "name:" + boost::get<std::string>(colour.value);
    default:
        return "rgb:" + rgb_text(boost::get<rgb_t>(colour.value));
    }
}

TEST_F(EmbeddedTable, ReadColour) {
    struct read_case {
        const char* text;
        const char* colour;
        const char* rest; // what is left after the value, its white space and comments
    };
    // A value that looks like rgb( but breaks its form or exceeds 255 isn't an error: it is kept
    // as a name, as with rgb(256,0,0). A name found in the table becomes its rgb value, and an
    // unknown one stays text. In "rgb(1,2,3)xyz next" the value reaches to the blank, so xyz is
    // consumed with it and reading stops at next.
    const read_case cases[] = {
        {"red", "rgb:255,0,0", ""},
        {"\"RGB( 10 , 20 , 30 )\"", "rgb:10,20,30", ""},
        {"rgb(1,2,3)xyz next", "rgb:1,2,3", "next"},
        {"rgb(0,0,0)", "rgb:0,0,0", ""},
        {"rgb(255,255,255)", "rgb:255,255,255", ""},
        {"rgb(0000255,007,0)", "rgb:255,7,0", ""},
        {"rgb(1,2)", "name:rgb(1,2)", ""},
        {"rgb(+1,2,3)", "name:rgb(+1,2,3)", ""},
        {"rgb(70000,0,0)", "name:rgb(70000,0,0)", ""},
        {"rgb(256,0,0)", "name:rgb(256,0,0)", ""},
        {"rgb(1,2,256)", "name:rgb(1,2,256)", ""},
        {"\"dark green\"", "rgb:30,155,0", ""},
        {"\"DARK GREEN\"", "rgb:30,155,0", ""},
        {"Dark_Green", "rgb:30,155,0", ""},
        {"\"dark  green\"", "name:dark  green", ""},
        {"\" red \"", "rgb:255,0,0", ""},
        {"\"steel blue\"", "rgb:70,130,180", ""},
        {"steel_blue", "name:steel_blue", ""},
        {"mauve // a comment\n  colour", "name:mauve", "colour"},
        {"  \n\t// lead\nred}", "rgb:255,0,0", ""}, // the brace is past `last`, below
        // escapes are resolved before the name is looked up
        {"\"r\\\"ed\"", "name:r\"ed", ""},
        {"\"  RED\\\\\"", "name:RED\\", ""},
        {"\"very light steel grey\" next", "name:very light steel grey", "next"},
    };
    // What the colour held before, of each kind, is replaced whole.
    std::vector<colour_t> befores(3);
    // Together with the default-constructed first element this gives one earlier colour of each
    // kind: blank, name and rgb.
    befores[1].value = std::string("mauve");
    befores[2].value = rgb_t(9, 9, 9);
    for (const auto& c : cases) {
        for (const colour_t& before : befores) {
            // The iterators below point into this copy, so it has to live until the last check of
            // the round.
            std::string text = c.text;
            text_iterator first = text.data();
            text_iterator last = text.data() + text.size();
            // For the case "red}" the end is moved one back. The brace still follows in memory, so
            // a reader that looked beyond last would take it into the name and miss the table's
            // red.
            if (!text.empty() && text.back() == '}')
                --last;
            colour_t colour = before;
            ASSERT_TRUE(read_colour(context(), first, last, colour)) << c.text;
            EXPECT_EQ(describe(colour), c.colour) << c.text << " over " << describe(before);
            // After a successful read, first stands behind the value and behind any white space
            // and comments that follow it, which is where the next value would begin.
            EXPECT_EQ(std::string(first, last), c.rest) << c.text;
        }
    }
}

// Each text holds no usable value: nothing at all, only white space or a comment, an empty or
// blank quoted text, a stray or unclosed quote, or a tab inside quotes. The caller can then try
// something else from the same place, since neither the position nor the colour has changed.
TEST_F(EmbeddedTable, ReadColourFailsWithoutMovingOrChanging) {
    for (const char* text : {"", "   ", "// only a comment", "\"\"", "\"   \"", "abc\"",
                             "\"unterminated", "\"tab\tinside\""}) {
        std::string s = text;
        text_iterator first = s.data();
        colour_t colour(rgb_t(7, 8, 9));
        EXPECT_FALSE(read_colour(context(), first, s.data() + s.size(), colour)) << text;
        // This compares addresses, not characters. For "// only a comment" the reader has to look
        // past the comment to learn that nothing follows, yet first must still be at the start.
        EXPECT_EQ(first, s.data()) << text;
        EXPECT_EQ(describe(colour), "rgb:7,8,9") << text;
    }
    // A value is never read past `last`.
    std::string s = "red";
    // The range is empty although the memory behind first spells a known colour, so any success
    // here would mean that last was ignored.
    text_iterator first = s.data();
    colour_t colour;
    EXPECT_FALSE(read_colour(context(), first, s.data(), colour));
    EXPECT_EQ(first, s.data());
}

// The hand-written rgb match against its grammar, on the shapes where they
// could part: case, separators and comments between the parts, leading
// zeros, the 255 and 65535 limits, missing or extra parts, trailing text.
TEST(MatchRgb, AgreesWithTheGrammar) {
    const char* texts[] = {
        "rgb(1,2,3)", "RGB(1,2,3)", "rGb(1,2,3)", "rgb (1 ,2, 3 )", "\t\nrgb(\t1,\r2,\n3)",
        "rgb(1,//c\n2,3)", "//c\nrgb(1,2,3)", "rgb(1,2,3//c\n)", "rgb(1,2,3) tail", "rgb(1,2,3",
        "rgb(0000255,007,0)", "rgb(255,255,255)", "rgb(256,0,0)", "rgb(0,0,65535)",
        "rgb(0,0,65536)", "rgb(0,0,99999999999)", "rgb(1,2)", "rgb(1,2,3,4)", "rgb(+1,2,3)",
        "rgb(-1,2,3)", "rgb(,2,3)", "rgb()", "rgb", "rg", "", "rgb(1.0,2,3)", "rgbx(1,2,3)",
        "xrgb(1,2,3)", "rgb(1 2,3)", "rgb(1,,2,3)", "rgb(1,2,3)/", "rgb(1,2,/3)", "rgb(1,2,3)",
    };
    for (const char* t : texts) {
        const std::string text = t;
        // Both results start from the same odd value. Comparing them afterwards also shows whether
        // one matcher changes its output on a failed match where the other doesn't.
        rgb_t fast(7, 8, 9), reference(7, 8, 9);
        const bool fast_ok = match_rgb(text, fast);
        const bool reference_ok = match_rgb_grammar(text, reference);
        EXPECT_EQ(fast_ok, reference_ok) << text;
        EXPECT_EQ(rgb_text(fast), rgb_text(reference)) << text;
    }
    // The form written without separators, read in one pass: components of
    // one to four digits about the limits, every text cut short, and a
    // separator or stray byte at each place.
    const char* components[] = {"0", "7", "25", "255", "256", "999", "0255", "1000"};
    // 8 * 4 * 8 = 256 texts such as "rgb(25,34,0255)", each without a blank. They straddle the 255
    // limit and include a leading zero and four-digit numbers.
    std::vector<std::string> tight;
    for (const char* r : components)
        for (const char* g : {"0", "34", "255", "999"})
            for (const char* b : components)
                tight.push_back(std::string("rgb(") + r + "," + g + "," + b + ")");
    for (const std::string& whole : tight) {
        std::vector<std::string> variants;
        // n runs up to and including the size, so the cuts go from the empty text to the whole
        // one.
        for (std::size_t n = 0; n <= whole.size(); ++n)
            variants.push_back(whole.substr(0, n));
        // The insertion points include both ends. A blank is a separator, x is a stray byte, and
        // the digit 1 makes a new number: put into 25 it gives 125, 215 or 251, and put before 255
        // it gives 1255. A text of 10 characters yields 11 cuts and 33 insertions.
        for (std::size_t at = 0; at <= whole.size(); ++at)
            for (const char* put : {" ", "x", "1"})
                variants.push_back(whole.substr(0, at) + put + whole.substr(at));
        for (const std::string& text : variants) {
            rgb_t fast(7, 8, 9), reference(7, 8, 9);
            const bool fast_ok = match_rgb(text, fast);
            const bool reference_ok = match_rgb_grammar(text, reference);
            // ASSERT ends the test at the first disagreement. There are 15872 variants, and a
            // single fault in the matcher could otherwise be reported thousands of times.
            ASSERT_EQ(fast_ok, reference_ok) << text;
            ASSERT_EQ(rgb_text(fast), rgb_text(reference)) << text;
        }
    }
}

TEST(WriteColour, ByAlternative) {
    struct write_case {
        colour_t colour;
        const char* text;
    };
    colour_t mauve, with_escapes;
    mauve.value = std::string("mauve");
    with_escapes.value = std::string("a\"b\\c");
    // Blank is written as the bare word red, whichever way the blank colour was made. The other
    // kinds are written in quotes. Components aren't limited on writing, so 65535 comes out in
    // full, and inside a name the quote and the backslash each get a backslash in front.
    const write_case cases[] = {
        {colour_t(), "red"},
        {colour_t(true), "red"},
        {rgb_t(255, 128, 0), "\"rgb(255,128,0)\""},
        {rgb_t(0, 0, 0), "\"rgb(0,0,0)\""},
        {rgb_t(65535, 256, 10), "\"rgb(65535,256,10)\""},
        {mauve, "\"mauve\""},
        {with_escapes, "\"a\\\"b\\\\c\""},
    };
    for (const auto& c : cases) {
        // The text already in out must survive, which shows that write_colour appends. The second
        // call, with true as its last argument, must add a line end after the value.
        std::string out = "colour ";
        EXPECT_TRUE(write_colour(context(), c.colour, out, false));
        EXPECT_EQ(out, std::string("colour ") + c.text);
        out.clear();
        EXPECT_TRUE(write_colour(context(), c.colour, out, true));
        EXPECT_EQ(out, std::string(c.text) + "\n");
    }
}

TEST_F(EmbeddedTable, WrittenColoursReadBack) {
    // Blank is written as red, which reads back as the table's red.
    std::vector<std::pair<colour_t, std::string>> cases;
    cases.push_back({colour_t(), "rgb:255,0,0"});
    cases.push_back({rgb_t(1, 2, 3), "rgb:1,2,3"});
    cases.push_back({rgb_t(255, 255, 255), "rgb:255,255,255"});
    // Names that are easy to misread: a double blank, an rgb form beyond the limit, characters
    // that need escapes, a comment mark and braces. None matches a table row, so each must come
    // back as a name, unchanged.
    for (const char* name :
         {"mauve", "dark  green", "rgb(256,0,0)", "a\"quote", "back\\slash", "x//y", "{braced}"}) {
        colour_t c;
        c.value = std::string(name);
        cases.push_back({c, std::string("name:") + name});
    }
    for (const auto& [colour, expected] : cases) {
        std::string out;
        write_colour(context(), colour, out, true);
        // Marks where reading has to stop. The written line end is skipped as white space, and
        // first must then stand exactly on this word.
        out += "next";
        text_iterator first = out.data();
        colour_t back;
        ASSERT_TRUE(read_colour(context(), first, out.data() + out.size(), back)) << out;
        EXPECT_EQ(describe(back), expected) << out;
        EXPECT_EQ(std::string(first), "next") << out;
    }
}

// ---------------------------------------------------------------------------
// Kinds and the host's colour integer.

TEST(ColourKind, OfEachAlternative) {
    colour_t name;
    name.value = std::string("mauve");
    // The kinds are given as plain numbers and not as vk_ names. If the constants were renumbered,
    // a comparison by name would still hold, while this one fails.
    const std::pair<colour_t, std::int32_t> cases[] = {
        {colour_t(), 1}, {colour_t(true), 1}, {name, 4}, {rgb_t(0, 0, 0), 5}, {rgb_t(1, 2, 3), 5}};
    for (const auto& [colour, kind] : cases) {
        EXPECT_EQ(colour_kind(colour), kind);
        // -1 is none of the expected kinds, so a visitor that stores nothing through its reference
        // is noticed.
        std::int32_t visited = -1;
        boost::apply_visitor(colour_kind_visitor(visited), colour.value);
        EXPECT_EQ(visited, kind);
        EXPECT_EQ(colour_is_blank(colour), kind == 1);
    }
    EXPECT_TRUE(colour_is_blank(default_colour()));
    colour_t copy = name;
    EXPECT_EQ(describe(copy), "name:mauve");
}

TEST(Colorref, ToAndFromTheHostInteger) {
    // Red is the lowest byte, green the second and blue the third: 1 + 2 * 256 + 3 * 65536 =
    // 197121. Only the low byte of each component is used, so 256, 0x1FF, 0xFFFF is packed as 0,
    // 255, 255.
    const std::pair<rgb_t, std::int32_t> to_cases[] = {
        {{1, 2, 3}, 197121},           {{0, 0, 0}, 0},
        {{255, 255, 255}, 0x00FFFFFF}, {{255, 0, 0}, 0x0000FF},
        {{0, 0, 255}, 0xFF0000},       {{256, 0x1FF, 0xFFFF}, 0x00FFFF00}, // high bytes are lost
    };
    for (const auto& [rgb, value] : to_cases)
        EXPECT_EQ(rgb_to_colorref(rgb), value) << rgb_text(rgb);

    // The top byte is ignored when reading. 0xFF030201 and 197121 both give 1,2,3, and -1, with
    // all its bits set, gives white.
    const std::pair<std::int32_t, rgb_t> from_cases[] = {
        {static_cast<std::int32_t>(0xFF030201u), {1, 2, 3}},
        {197121, {1, 2, 3}},
        {0, {0, 0, 0}},
        {-1, {255, 255, 255}},
        {0x7FFFFFFF, {255, 255, 255}},
        {static_cast<std::int32_t>(0x80000000u), {0, 0, 0}},
        {0x00FF0000, {0, 0, 255}},
    };
    for (const auto& [value, rgb] : from_cases)
        EXPECT_EQ(rgb_text(rgb_from_colorref(value)), rgb_text(rgb)) << value;

    // The round trip is exact only while the top byte is zero. 0x123456 splits into red 0x56,
    // green 0x34 and blue 0x12 and is put together again, whereas -1 would return as 0xFFFFFF.
    for (std::int32_t v : {0, 1, 0x123456, 0xFFFFFF})
        EXPECT_EQ(rgb_to_colorref(rgb_from_colorref(v)), v);
}

// ---------------------------------------------------------------------------
// The loader on other table texts.

char g_test_module;
// The address of a static byte serves as a module handle that differs from the test binary's. Only
// its identity counts: table texts are registered under it, and it is never dereferenced here.
HMODULE test_module() {
    return reinterpret_cast<HMODULE>(&g_test_module);
}

// Points the loader at test_module, where each test registers the table text it needs, and starts
// with an empty log.
struct OtherTable : ::testing::Test {
    void SetUp() override {
        set_module_instance(test_module());
        brv_logging::clear_log();
    }
    // Removes the registered text and sets the binary's own instance again, also after the test
    // that sets it to null. Otherwise later tests would run against this fixture's module.
    void TearDown() override {
        win32::unregister_resource(test_module(), u"COLOURS", MAKEINTRESOURCEW(1001));
        set_module_instance(this_binary());
    }
};

// One table text and what the loader must make of it. rows lists the entire expected contents in
// any order, and logs is the exact number of log entries for the load.
struct load_case {
    const char* label;
    std::string text;
    std::vector<std::pair<std::string, rgb_t>> rows; // the whole table afterwards
    long logs;
};

std::vector<load_case> load_cases() {
    const std::pair<std::string, rgb_t> a = {"alpha", {1, 2, 3}}, b = {"beta one", {4, 5, 6}},
                                        c = {"gamma", {7, 8, 9}};
    // The three sample rows differ in form on purpose: ra has single blanks and further columns,
    // rb is indented with wide columns and a trailing comment, and rc ends right after the name.
    // All are valid, so a case fails only through what it adds to them.
    const std::string ra = "1 2 3 0 \"alpha\" 0 0 \"\"\r\n";
    const std::string rb = "  4   5   6   10  \"beta one\"   1  0  \"x\"  // four five six\r\n";
    const std::string rc = "7 8 9 20 \"gamma\"\r\n";
    // A malformed row ends the load: earlier rows stay, later ones are never reached, and one
    // entry is logged. In ra + bad row + rc only alpha survives. A duplicate is merely skipped:
    // the first row wins, loading goes on, and two duplicates still make one log entry. Comments
    // and blank lines may stand between rows but not before the first. Components are unsigned
    // 16-bit numbers, and the index is a signed 32-bit one, so 4294967296 is refused.
    return {
        {"three rows", ra + rb + rc, {a, b, c}, 0},
        {"lone LF line ends, no end after the last row",
         "1 2 3 0 \"alpha\"\n7 8 9 1 \"gamma\"",
         {a, c},
         0},
        {"comment and blank lines between rows",
         ra + "// note\r\n\r\n   \r\n" + rb + "\n\n" + rc,
         {a, b, c},
         0},
        {"a comment before the first row", "// colours\r\n" + ra, {}, 1},
        {"a blank line before the first row", "\r\n" + ra, {}, 1},
        {"a blank before the first row", " " + ra, {}, 1},
        {"a malformed row in the middle", ra + "4 5 six 10 \"beta one\"\r\n" + rc, {a}, 1},
        {"a tab between columns", ra + "4\t5 6 10 \"beta one\"\r\n" + rc, {a}, 1},
        {"a component above 16 bits", ra + "70000 5 6 10 \"beta one\"\r\n" + rc, {a}, 1},
        {"a signed component", ra + "+4 5 6 10 \"beta one\"\r\n" + rc, {a}, 1},
        {"an unquoted name", ra + "4 5 6 10 beta\r\n" + rc, {a}, 1},
        {"an unclosed name", ra + "4 5 6 10 \"beta\r\n", {a}, 1},
        {"a row cut short", ra + "4 5 6", {a}, 1},
        {"components are not held to 255",
         "300 0 65535 -5 \"big\"\r\n",
         {{"big", {300, 0, 65535}}},
         0},
        {"a signed index", "1 2 3 +7 \"alpha\"\r\n7 8 9 -7 \"gamma\"\r\n", {a, c}, 0},
        {"an index above 32 bits", "1 2 3 4294967296 \"alpha\"\r\n", {}, 1},
        {"a duplicate name, case aside",
         ra + "9 9 9 1 \"ALPHA\"\r\n" + rb + rc + "9 9 9 2 \"Gamma\"\r\n",
         {a, b, c},
         1},
        {"leading zeros and the bounds of each column",
         "00001 0 65535 -2147483648 \"alpha\"\r\n7 8 9 2147483647 \"gamma\"",
         {{"alpha", {1, 0, 65535}}, c},
         0},
        {"an index below 32 bits", ra + "4 5 6 -2147483649 \"beta\"\r\n" + rc, {a}, 1},
        {"a sign alone for the index", ra + "4 5 6 - \"beta\"\r\n" + rc, {a}, 1},
        {"no blank between the index and the name", ra + "4 5 6 10\"beta\"\r\n" + rc, {a}, 1},
        {"a name runs to the next quote, over a line end",
         "1 2 3 0 \"al\r\npha\" and the rest\r\n" + rc,
         {{"al\r\npha", {1, 2, 3}}, c},
         0},
        {"a duplicate before a malformed row: one log",
         ra + "9 9 9 1 \"ALPHA\"\r\n4 5 six 10 \"beta one\"\r\n" + rc,
         {a},
         1},
        {"an empty name and odd bytes",
         "1 1 1 0 \"\"\r\n2 2 2 1 \"\xb0 deg\"\r\n",
         {{"", {1, 1, 1}}, {"\xb0 deg", {2, 2, 2}}},
         0},
    };
}

TEST_F(OtherTable, LoadOutcomes) {
    for (const load_case& c : load_cases()) {
        SCOPED_TRACE(c.label);
        // SetUp clears the log once per test, but the expected counts are per case, so it is
        // cleared again in each round.
        brv_logging::clear_log();
        register_table_text(test_module(), c.text);
        colour_table table;
        table.rows["left over"] = rgb_t(); // emptied first
        load_colour_table(table);
        std::vector<std::pair<std::string, std::string>> got, want;
        for (const auto& [name, rgb] : table.rows)
            got.push_back({name, rgb_text(rgb)});
        for (const auto& [name, rgb] : c.rows)
            want.push_back({name, rgb_text(rgb)});
        // got follows the table's own order, which ignores case, so want is sorted by the same
        // rule. The names themselves are then compared exactly: after "alpha" and "ALPHA" the
        // table must hold the first spelling.
        std::sort(want.begin(), want.end(),
                  [](const auto& x, const auto& y) { return less_no_case()(x.first, y.first); });
        EXPECT_EQ(got, want);
        EXPECT_EQ(load_log_count(), c.logs);
        EXPECT_FALSE(table.filled) << "only the first lookup marks the process table";
    }
}

TEST_F(OtherTable, MissingUnloadableAndEmptyResources) {
    struct resource_case {
        const char* label;
        bool registered;
        const void* data;
        DWORD size;
        long logs;
    };
    // A well-formed row. In the "empty" case its size is given as 0, so only the size can be the
    // reason why no colour is loaded.
    const char bytes[] = "1 2 3 0 \"alpha\"\r\n";
    // An absent resource just leaves the table empty, without a log entry. One that is present but
    // can't be loaded, or has no bytes, is logged once. The second case pairs null data with a
    // size other than zero, so it is told apart from the empty one.
    const resource_case cases[] = {
        {"missing", false, nullptr, 0, 0},
        {"not loadable", true, nullptr, 17, 1},
        {"empty", true, bytes, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        brv_logging::clear_log();
        // Drops what the previous round registered, so each case starts with no resource under
        // this name.
        win32::unregister_resource(test_module(), u"COLOURS", MAKEINTRESOURCEW(1001));
        if (c.registered)
            win32::register_resource(test_module(), u"COLOURS", MAKEINTRESOURCEW(1001), c.data,
                                     c.size);
        colour_table table;
        table.rows["left over"] = rgb_t();
        load_colour_table(table);
        EXPECT_TRUE(table.rows.empty());
        EXPECT_EQ(load_log_count(), c.logs);
    }
    // Without a module instance there is nothing to find either.
    set_module_instance(nullptr);
    colour_table table;
    load_colour_table(table);
    EXPECT_TRUE(table.rows.empty());
}

} // namespace
