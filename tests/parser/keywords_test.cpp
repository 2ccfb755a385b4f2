// The keyword and spiral-type tables, their one-time filling, the text
// helpers behind them and the value kinds.
#include "parser/keywords.h"
#include "parser/values.h"
#include "parser/tables.h"

#include <brvutils/brv_logging.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstddef>
#include <string>
#include <vector>

namespace {

using namespace brv::ie;

// The format's vocabulary, indexed by token id.
const char* const k_keywords[keyword_count + 1] = {"",
                                                   "null",
                                                   "name",
                                                   "height",
                                                   "type",
                                                   "id",
                                                   "leading",
                                                   "l1",
                                                   "r1",
                                                   "a1",
                                                   "l2",
                                                   "r2",
                                                   "a2",
                                                   "geometry_data",
                                                   "attributes",
                                                   "group",
                                                   "time_created",
                                                   "time_updated",
                                                   "data",
                                                   "data_2d",
                                                   "data_3d",
                                                   "text",
                                                   "real",
                                                   "integer",
                                                   "colour",
                                                   "string",
                                                   "z",
                                                   "breakline",
                                                   "closed",
                                                   "chainage",
                                                   "style",
                                                   "model",
                                                   "2d",
                                                   "3d",
                                                   "4d",
                                                   "arc",
                                                   "straight",
                                                   "parabola",
                                                   "circle",
                                                   "polyline",
                                                   "feature",
                                                   "face",
                                                   "interface",
                                                   "pipe",
                                                   "pipeline",
                                                   "super",
                                                   "super_alignment",
                                                   "drainage",
                                                   "angle",
                                                   "offset",
                                                   "raise",
                                                   "worldsize",
                                                   "papersize",
                                                   "screensize",
                                                   "textstyle",
                                                   "slant",
                                                   "x_factor",
                                                   "justify",
                                                   "text_colour",
                                                   "interval",
                                                   "radius",
                                                   "major",
                                                   "xcentre",
                                                   "ycentre",
                                                   "zcentre",
                                                   "xstart",
                                                   "ystart",
                                                   "zstart",
                                                   "xend",
                                                   "yend",
                                                   "zend",
                                                   "chord_arc",
                                                   "alignment",
                                                   "spiral",
                                                   "spiral_type",
                                                   "hipdata",
                                                   "vipdata",
                                                   "hatch_angle",
                                                   "hatch_distance",
                                                   "hatch_colour",
                                                   "edge_colour",
                                                   "fill_mode",
                                                   "edge_mode",
                                                   "hatch_mode",
                                                   "weight",
                                                   "diameter",
                                                   "length",
                                                   "major_data",
                                                   "radius_data",
                                                   "solid_fill",
                                                   "blend",
                                                   "tin",
                                                   "points",
                                                   "triangles"};

// Slot 0 stays empty because id 0 means "no such type", so a real id indexes the array directly:
// k_spirals[6] is "bloss". The order of the texts is the numbering itself, and moving one changes
// the id the tests expect for it.
const char* const k_spirals[9] = {
    "",      "clothoid",   "cubic parabola", "westrail cubic", "cubic spiral", "natural clothoid",
    "bloss", "sinusoidal", "cosinusoidal"};

// Takes its argument by value and changes that copy, so the caller's text survives. The letters go
// through unsigned char because std::toupper is undefined for negative values, which a plain char
// can hold.
std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// Mixed case: every other letter in capitals.
std::string mixed(std::string s) {
    // Starts at index 0 and steps by two, so "bloss" becomes "BlOsS" and "x_factor" becomes
    // "X_FaCtOr". A digit or underscore on an even place passes through std::toupper unchanged.
    for (std::size_t i = 0; i < s.size(); i += 2)
        s[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
    return s;
}

TEST(KeywordTable, HoldsEveryKeywordBothWaysInAnyCase) {
    // The size is asserted before the texts are looked at. A row refused at filling, for a
    // repeated text or id, would leave the table short and show up here first.
    ASSERT_EQ(keyword_table().size(), static_cast<std::size_t>(keyword_count));
    // Ids run from 1 to keyword_count inclusive, which is why the array above has one slot more
    // than there are keywords. Id 0 is the answer for an unknown word and has no row.
    for (int id = 1; id <= keyword_count; ++id) {
        const std::string text = k_keywords[id];
        SCOPED_TRACE(text);
        EXPECT_EQ(keyword_name(id), text);
        EXPECT_EQ(keyword_id(text), id);
        EXPECT_EQ(keyword_id(upper(text)), id);
        EXPECT_EQ(keyword_id(mixed(text)), id);
    }
    // The enum used by the readers and writers agrees with the table.
    EXPECT_EQ(keyword_name(kw_string), "string");
    // Three enum constants are tied to their texts, the last of them at the very end of the table.
    // A text inserted or dropped before one of them without the same change in the enum would
    // shift its id and fail here.
    EXPECT_EQ(keyword_name(kw_x_factor), "x_factor");
    EXPECT_EQ(keyword_name(kw_triangles), "triangles");
}

// The readers' lookup, which allocates nothing, against the table in every
// case form of every keyword.
TEST(FindKeyword, AgreesWithTheTableInEveryCaseForm) {
    // The slower lookup, keyword_id, serves as the reference: both lookups must give the same id
    // for the same word, and that id must be the index in k_keywords.
    for (int id = 1; id <= keyword_count; ++id) {
        const std::string text = k_keywords[id];
        // Places of the letters within the word. Digits and underscores have no second case, so
        // leaving them out keeps the number of forms down: "2d" has one letter, at place 1, and
        // thus two forms.
        std::vector<std::size_t> letters;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (std::isalpha(static_cast<unsigned char>(text[i])))
                letters.push_back(i);
        // The bits of form choose which letters are capitals, bit n standing for the nth entry of
        // letters. For "2d", form 0 is "2d" and form 1 is "2D"; "super_alignment" has 14 letters
        // and so runs through 16384 forms.
        for (std::size_t form = 0; form < (std::size_t(1) << letters.size()); ++form) {
            std::string word = text;
            for (std::size_t bit = 0; bit < letters.size(); ++bit)
                if (form >> bit & 1)
                    word[letters[bit]] = static_cast<char>(
                        std::toupper(static_cast<unsigned char>(word[letters[bit]])));
            // An ASSERT, not an EXPECT, since one wrong keyword could otherwise print thousands of
            // failures. The word is passed as start and length, with no reliance on a closing null
            // character.
            ASSERT_EQ(find_keyword(word.data(), word.size()), id) << word;
            ASSERT_EQ(keyword_id(word), id) << word;
        }
        // Near misses are no keyword for either.
        for (const std::string& miss :
             {text + "s", text.substr(0, text.size() - 1), "_" + text, text + "\xE9", text + '\0',
              std::string(1, '\xC0') + text.substr(1)}) {
            // The misses are one letter too many, one too few, an underscore in front, a byte
            // above ASCII at the end, a null character at the end and a first byte swapped for
            // 0xC0. Comparing the two lookups first shows a disagreement even where one of them is
            // right.
            EXPECT_EQ(find_keyword(miss.data(), miss.size()), keyword_id(miss)) << miss;
            // Agreement alone would not do, as both lookups could accept the same wrong word; the
            // answer must also be 0. For the one-letter keyword "z" the shortened form is the
            // empty text, which is no keyword either.
            EXPECT_EQ(find_keyword(miss.data(), miss.size()), 0) << miss;
        }
    }
    // A length of zero must be answered without a match, whatever the pointer leads to.
    EXPECT_EQ(find_keyword("", 0), 0);
    // The longest keyword, "super_alignment", has 15 characters. These two words have 16 and 17,
    // and their first 15 characters are a keyword, so a lookup that cut long words short would
    // wrongly find it.
    EXPECT_EQ(find_keyword("super_alignmentx", 16), 0);
    EXPECT_EQ(find_keyword("super_alignment_x", 17), 0);
}

// The reader's ways through a word: white space before it or none, the
// white space or comment after it within sixteen bytes or past them, and
// the text's end anywhere from right after the word to far past it. The
// word's keyword and the place after what follows it are the same on every
// way.
TEST(ReadKeyword, GivesTheSameWordAndPlaceWhereverTheTextEnds) {
    // Runs of 15 and 16 blanks lie on either side of the sixteen-byte limit, so that what follows
    // the run falls just inside it in one case and outside it in the other.
    const std::string blanks15(15, ' '), blanks16(16, ' ');
    // What may stand before the word: nothing, blanks, tabs, line ends and comments, the last of
    // them a comment with no text at all. The reader has to skip it whole before the word starts.
    const std::vector<std::string> befores = {"", " ", "\r\n  ", "\t", blanks15, blanks16,
                                              blanks16 + "\n ", "  // note\n  ", "//\n"};
    // "nam" and "_2d" are not keywords. They are read like the others and give token 0, so the
    // reader's success says that a word was there, not that it was known.
    const std::vector<std::string> words = {"name", "SUPER_alignment", "x_Factor", "nam", "_2d",
                                            "3D"};
    // In "// c\n  " the comment touches the word directly, so the slash must end the word without
    // a blank between them.
    const std::vector<std::string> afters = {"", " ", "\n", "\r\n    ", "// c\n  ", " /",
                                             blanks15, blanks16 + " "};
    for (const std::string& before : befores)
        for (const std::string& word : words)
            for (const std::string& after : afters)
                for (std::size_t filler = 0; filler <= 20; ++filler) {
                    // A lone slash is no comment: the reader stops at it.
                    const std::size_t stop =
                        after == " /" ? before.size() + word.size() + 1
                                      : before.size() + word.size() + after.size();
                    // The filler is a run of '{', which is neither white space nor part of a word,
                    // so the reader must stop right before it. With filler 0 the text ends where
                    // the reader should stop, except after a lone slash, which is then the last
                    // character.
                    const std::string text = before + word + after + std::string(filler, '{');
                    text_iterator pos = text.data();
                    // Neither an id nor the 0 for an unknown word, so a reader that returned true
                    // without setting the token would be caught by the comparison below.
                    std::int32_t token = -7;
                    ASSERT_TRUE(read_keyword(pos, text.data() + text.size(), token)) << text;
                    // The expected token comes from find_keyword on the bare word, so unknown
                    // words need no table of their own: "3D" gives 33 and "nam" gives 0.
                    EXPECT_EQ(token, find_keyword(word.data(), word.size())) << text;
                    // The reader moves pos by reference. With a tab before "name" and " /" after
                    // it, stop is 1 + 4 + 1 = 6, the place of the slash; with "// c\n  " after it,
                    // stop is 1 + 4 + 7 = 12.
                    EXPECT_EQ(pos - text.data(), static_cast<std::ptrdiff_t>(stop)) << text;
                }
}

// One text and the id it should give, with 0 for no match. Both lookup suites below, keywords and
// spiral types, take their rows in this form.
struct id_case {
    const char* text;
    std::int32_t id;
};

// An empty fixture that only carries the parameter, so each row below runs and is reported as a
// test of its own.
class KeywordIdCases : public ::testing::TestWithParam<id_case> {};

// The quotes printed around the text make leading and trailing blanks visible in a failure
// message.
TEST_P(KeywordIdCases, TrimsBlanksOnlyAndIgnoresCase) {
    EXPECT_EQ(keyword_id(GetParam().text), GetParam().id) << '"' << GetParam().text << '"';
}

// Blanks at the ends are dropped, but a tab there is kept and makes the word unknown. A text of
// blanks alone trims down to nothing and gives 0, like the empty text.
INSTANTIATE_TEST_SUITE_P(
    Words, KeywordIdCases,
    ::testing::Values(id_case{"STRING", 25}, id_case{"StRiNg", 25}, id_case{"  string", 25},
                      id_case{"string   ", 25}, id_case{" string ", 25}, id_case{"\tstring", 0},
                      id_case{"string\t", 0}, id_case{"", 0}, id_case{"    ", 0},
                      id_case{"strings", 0}, id_case{"strin", 0}, id_case{"2d", 32},
                      id_case{"2D", 32}, id_case{"X_FACTOR", 56}, id_case{"x factor", 0},
                      id_case{"time_created", 16}, id_case{"timecreated", 0}));

// 94 is the first id past the last keyword, "triangles" at 93. The extreme values show that the
// range check holds without a wrapped or negative index reaching the table.
TEST(KeywordName, UnknownIdsGiveTheEmptyText) {
    EXPECT_EQ(keyword_name(24), "colour");
    for (std::int32_t id : {0, -1, 94, 1000, INT_MIN, INT_MAX})
        EXPECT_EQ(keyword_name(id), "") << id;
}

TEST(SpiralTypeTable, HoldsEveryTypeBothWaysInAnyCase) {
    ASSERT_EQ(spiral_type_table().size(), 8u);
    for (int id = 1; id <= 8; ++id) {
        const std::string text = k_spirals[id];
        SCOPED_TRACE(text);
        // Filled beforehand so that the comparison below proves the name replaced the old content
        // and was not appended to it.
        std::string out = "unchanged";
        EXPECT_TRUE(spiral_type_name(id, out));
        EXPECT_EQ(out, text);
        EXPECT_EQ(spiral_type_id(text), id);
        EXPECT_EQ(spiral_type_id(upper(text)), id);
        // Trimming and ignoring case have to work together: for id 6 the text looked up is " BlOsS
        // ".
        EXPECT_EQ(spiral_type_id(" " + mixed(text) + "  "), id);
    }
}

// A fixture apart from KeywordIdCases, so that the same kind of row can be run against the other
// lookup.
class SpiralTypeIdCases : public ::testing::TestWithParam<id_case> {};

TEST_P(SpiralTypeIdCases, BlanksInsideCompareExactly) {
    EXPECT_EQ(spiral_type_id(GetParam().text), GetParam().id) << '"' << GetParam().text << '"';
}

// Only the outer blanks are forgiven. Two blanks, a tab or nothing between the words of "cubic
// parabola" make it unknown. "string" is a keyword but no spiral type, which shows that the two
// tables are not mixed.
INSTANTIATE_TEST_SUITE_P(
    Names, SpiralTypeIdCases,
    ::testing::Values(id_case{"CUBIC PARABOLA", 2}, id_case{" cubic parabola ", 2},
                      id_case{"cubic  parabola", 0}, id_case{"cubicparabola", 0},
                      id_case{"cubic\tparabola", 0}, id_case{"Bloss", 6}, id_case{"clothoids", 0},
                      id_case{"", 0}, id_case{"string", 0}));

// Callers may keep a default in the text, since a false return leaves it as it was. 9 is the first
// id past the last type.
TEST(SpiralTypeName, UnknownIdLeavesTheTextAlone) {
    for (std::int32_t id : {0, -1, 9, INT_MAX}) {
        std::string out = "before";
        EXPECT_FALSE(spiral_type_name(id, out)) << id;
        EXPECT_EQ(out, "before");
    }
    std::string out;
    EXPECT_TRUE(spiral_type_name(6, out));
    EXPECT_EQ(out, "bloss");
}

TEST(FillTable, RefusedRowsAreLoggedAndSkipped) {
    // Run with two different numbers to show that the one passed in, not a fixed one, ends up in
    // the log records.
    for (int line : {566, 805}) {
        brv_logging::clear_log();
        name_table_t table;
        // Rows are taken in order and must be new in both text and id. "alpha" 1, "gamma" 3 and
        // "Gamma " 4 go in; "ALPHA" 2 fails on its text, "beta" 1 on its id and the last row on
        // both, which gives three rows and three records.
        fill_table(table,
                   {{"alpha", 1},
                    {"ALPHA", 2}, // same text without regard to case
                    {"beta", 1},  // same id
                    {"gamma", 3},
                    {"Gamma ", 4}, // a trailing blank makes a different text
                    {"alpha", 1}},
                   line);
        SCOPED_TRACE(line);
        const auto log = brv_logging::log_records();
        ASSERT_EQ(log.size(), 3u);
        for (const auto& entry : log) {
            EXPECT_EQ(entry.source, "parser/common");
            EXPECT_EQ(entry.line, line);
            EXPECT_EQ(entry.message, "");
        }
        ASSERT_EQ(table.size(), 3u);
        const auto& by_number = table.get<by_id>();
        EXPECT_EQ(by_number.find(1)->text, "alpha"); // the first row wins
        // A refused row leaves no trace in either index: "ALPHA" failed on its text, so its id 2
        // must not be found.
        EXPECT_EQ(by_number.find(2), by_number.end());
        // The filling stores the text as given, with its trailing blank. Trimming belongs to the
        // lookup functions and not to the table.
        EXPECT_EQ(by_number.find(4)->text, "Gamma ");
        EXPECT_EQ(table.get<by_text>().find("GAMMA")->id, 3);
    }
}

// The second fill is turned away as a whole because the table already has a row. "two" is not
// added although it would fit, and the repeated "one" is not logged as refused.
TEST(FillTable, ATableWithEntriesIsLeftAlone) {
    brv_logging::clear_log();
    name_table_t table;
    fill_table(table, {{"one", 1}}, 566);
    fill_table(table, {{"one", 1}, {"two", 2}}, 566);
    EXPECT_EQ(table.size(), 1u);
    EXPECT_TRUE(brv_logging::log_records().empty());
}

TEST(FillTable, SecondFillAfterStartUpChangesNothingAndLogsNothing) {
    // The log is shared by the whole test program, so records left by earlier tests must go before
    // its emptiness can mean anything.
    brv_logging::clear_log();
    fill_keyword_table();
    fill_spiral_type_table();
    EXPECT_TRUE(brv_logging::log_records().empty());
    EXPECT_EQ(keyword_table().size(), static_cast<std::size_t>(keyword_count));
    EXPECT_EQ(spiral_type_table().size(), 8u);
    EXPECT_EQ(keyword_name(93), "triangles");
    EXPECT_EQ(spiral_type_id("cosinusoidal"), 8);
}

// Holds std::string and not const char*, so that a case can contain a null character.
struct trim_case {
    std::string in, out;
};

TEST(TrimBlanks, RemovesOnlyBlanksAtBothEnds) {
    // Tabs, line ends and null characters are kept, and they also shield what lies behind them: "
    // \t " becomes a lone tab. The null case gives its length explicitly, because a string built
    // from the bare literal would end at the null.
    const std::vector<trim_case> cases = {
        {"", ""},           {"   ", ""},
        {"a", "a"},         {"  a b  ", "a b"},
        {"\ta\t", "\ta\t"}, {" \t ", "\t"},
        {"a  ", "a"},       {"  a", "a"},
        {" \n a", "\n a"},  {std::string(" \0 ", 3), std::string("\0", 1)}};
    for (const auto& c : cases)
        EXPECT_EQ(trim_blanks(c.in), c.out) << '"' << c.in << '"';
}

struct order_case {
    std::string a, b;
    bool less;
};

// Letters fold to lower case, which shows against the characters between 'Z' and 'a': "_" (0x5F)
// sorts before "Z" because that counts as 0x7A, not 0x5A. Texts that differ in case alone are less
// in neither direction, so they count as equal.
TEST(LessNoCase, FoldsOnlyAsciiLetters) {
    // Bytes above 0x7F are not folded, so 0xC9 and 0xE9 stay different, and they compare as
    // unsigned values: 0x7F comes before 0x80. With signed chars that order would turn round.
    const std::vector<order_case> cases = {
        {"a", "B", true},        {"B", "a", false},      {"abc", "ABC", false},
        {"ABC", "abc", false},   {"abc", "ABCD", true},  {"ABCD", "abc", false},
        {"", "a", true},         {"", "", false},        {"_", "a", true},
        {"_", "Z", true},        {"Z", "_", false},      {"\xC9", "\xE9", true},
        {"\xE9", "\xC9", false}, {"\x7F", "\x80", true}, {"z", "\xB0", true},
        {" a", "a", true},       {"a1", "A2", true},     {"[", "a", true},
        {"[", "A", true}};
    const less_no_case less;
    for (const auto& c : cases)
        EXPECT_EQ(less(c.a, c.b), c.less) << '"' << c.a << "\" < \"" << c.b << '"';
}

TEST(ValueKind, NumbersFollowTheKindsNotTheAlternatives) {
    struct kind_case {
        value_t value;
        int kind; // blank 1, integer 2, real 3, text 4
    };
    // An empty std::string is still text, kind 4; blank is the default value alone. Code that
    // tests for blank must not treat the two as the same.
    const std::vector<kind_case> cases = {{value_t(), 1},
                                          {value_t(std::string("x")), 4},
                                          {value_t(std::string()), 4},
                                          {value_t(std::int32_t(7)), 2},
                                          {value_t(2.5), 3}};
    for (const auto& c : cases) {
        // The message prints the variant's alternative index, which need not equal the kind
        // number, so a failure shows both.
        EXPECT_EQ(value_kind_of(c.value), c.kind) << c.value.which();
        EXPECT_EQ(value_is_blank(c.value), c.kind == 1) << c.value.which();
    }
}

} // namespace
