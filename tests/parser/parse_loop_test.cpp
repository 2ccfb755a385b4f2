/*
 * Checks the reading of 12d text, mostly on short texts held in tables, and at the end on a sample
 * file from disk. A text runs through parse when its objects matter, or through notices_of when
 * the wording and place of the messages matter. Two outcomes are kept apart throughout: a refusal,
 * where the parse returns false and one notice says why, and a warning, where the parse succeeds
 * but tells what it left out. Reads share no settings, but they do share the kind map and the
 * module instance that the sample test sets.
 */
#include "parser/attributes.h"
#include "parser/colour.h"
#include "parser/file_reading.h"
#include "parser/objects12d.h"
#include "parser/parse_loop.h"
#include "parser/context.h"
#include "parser/read_report.h"

#include <win32/resources.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace brv::ie;

namespace {
using objects_t = std::vector<boost::shared_ptr<root_12d_t>>;

// Passes no report, so a test that uses this sees the result and the objects but not the notices.
// The mask travels by pointer to the local copy, which lives as long as the call.
bool parse(const std::string& text, std::uint32_t mask, objects_t& objects) {
    text_iterator pos = text.data();
    return parse_12d_text(pos, text.data() + text.size(), &mask, objects);
}

// Keeps the order of the objects, so a comparison with a literal list checks both which kinds were
// read and in what order.
std::vector<std::int32_t> kinds_of(const objects_t& objects) {
    std::vector<std::int32_t> kinds;
    for (const auto& o : objects)
        kinds.push_back(o->kind_id());
    return kinds;
}

// Calls one of the as_... accessors through a member pointer; T follows from the accessor's
// signature, so the caller names no type. The result starts as null and stays so when the accessor
// does not set it, which is why callers test it before use. The pointer owns nothing: the objects
// list must outlive it.
template <class T> T* view(const boost::shared_ptr<root_12d_t>& o, void (root_12d_t::*v)(T*&)) {
    T* out = nullptr;
    ((*o).*v)(out);
    return out;
}
} // namespace

// Runs whole texts through the parser with different masks. An empty text or one of comments alone
// succeeds with no objects, unknown words are passed over with their blocks, and a statement that
// does not begin with a word fails the read. Masks 0 and 8 give the same as 7.
TEST(ParseLoop, WholeTextsGiveTheirObjectsOrFail) {
    struct Case {
        const char* name;
        std::string text;
        // Chooses the kinds to be read. A kind left out is passed over by its braces without
        // reading its entries: with mask 1 the text "string 2d { name }" does no harm, while with
        // mask 7 a name without a value refuses the text.
        std::uint32_t mask;
        bool ok;
        // Expected even when ok is false, because objects finished before the refusal stay in the
        // list: "string 2d { } string 3d { name }" fails and still leaves {7}.
        std::vector<std::int32_t> kinds;
    } cases[] = {
        {"empty", "", 7, true, {}},
        {"comments only", "  // nothing\n\n// at all", 7, true, {}},
        {"one of each admitted kind",
         "string 2d {} string 3d {} string 4d {} string arc {} string circle {} "
         "string feature {} string polyline {} string alignment {} string face {} "
         "string pipe {} string pipeline {} string super {} tin {}",
         7,
         true,
         {7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20}},
        {"interface never", "string interface { data { 1 2 3 4 } } string 2d {}", 7, true, {7}},
        {"mask 1 tins only, malformed strings skipped",
         "string 2d { name } tin { } string super { {{ }} }",
         1,
         true,
         {20}},
        {"mask 4 alignments and supers",
         "string 2d {} string alignment {} string super {}",
         4,
         true,
         {14, 19}},
        {"mask 2 supers too", "string super {} string pipeline {}", 2, true, {19}},
        {"mask 8 alone reads as 7", "tin {} string 2d {}", 8, true, {20, 7}},
        {"mask 0 reads as 7", "tin {}", 0, true, {20}},
        {"string tin is a tin", "string tin { }", 7, true, {20}},
        {"unknown kind words skipped",
         "string drainage { x } string super_alignment { } string nonsense 5 { } 2d { } "
         "name x data { }",
         7,
         true,
         {}},
        {"string at the end", "tin {} string", 7, true, {20}},
        {"null and style read", "null -999 style \"s\" string 2d {}", 7, true, {7}},
        {"block without keyword", "{ }", 7, false, {}},
        {"quote at statement start", "\"x\" 2d {}", 7, false, {}},
        {"minus at statement start", "-5", 7, false, {}},
        {"null without value", "null", 7, false, {}},
        {"colour without colour", "colour \"\"", 7, false, {}},
        {"breakline word", "breakline dotted", 7, false, {}},
        {"model at the end", "model", 7, false, {}},
        {"string without a kind word", "string {", 7, false, {}},
        {"unbalanced skip", "whatever { ", 7, false, {}},
        {"second object malformed", "string 2d { } string 3d { name }", 7, false, {7}},
    };
    // The list is made anew for each case; otherwise the kinds of one text would show up in the
    // next.
    for (const auto& c : cases) {
        objects_t objects;
        EXPECT_EQ(parse(c.text, c.mask, objects), c.ok) << c.name;
        EXPECT_EQ(kinds_of(objects), c.kinds) << c.name;
    }
}

// Follows the top-level settings into the strings behind them. A setting holds until another
// statement changes it, and an entry inside a string overrides it for that string alone.
TEST(ParseLoop, TopLevelSettingsBecomeStringDefaults) {
    objects_t objects;
    // The two strings stand on either side of "model { }", so the first gets the model "roads" and
    // the second an empty one, while colour and breakline carry on past that statement. The tin is
    // there for the count of three.
    ASSERT_TRUE(parse("colour rgb(1,2,3) breakline point model roads\n"
                      "string 2d { name a }\n"
                      "model { }\n"
                      "string 2d { name b colour rgb(4,5,6) }\n"
                      "tin { }",
                      7, objects));
    ASSERT_EQ(objects.size(), 3u);
    auto* a = view(objects[0], &root_12d_t::as_string_2d);
    auto* b = view(objects[1], &root_12d_t::as_string_2d);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->model, "roads");
    EXPECT_EQ(a->breakline, 0);
    EXPECT_EQ(boost::get<rgb_t>(a->colour.value), rgb_t(1, 2, 3));
    // No style statement stands in the text, so this is the default the reader starts with.
    EXPECT_EQ(a->style, "1");
    // The empty model block has cleared "roads"; without it the second string would inherit that
    // model too.
    EXPECT_EQ(b->model, "");
    // The second string has no breakline entry, so the 0 comes from "breakline point" at the top.
    // Without that statement a string gets 1, as SettingsDoNotCarryOverBetweenReads checks.
    EXPECT_EQ(b->breakline, 0);
    EXPECT_EQ(boost::get<rgb_t>(b->colour.value), rgb_t(4, 5, 6));
}

TEST(ParseLoop, NullAndStyleStatementsSetWhatFollows) {
    // The heights of a super string's data_3d, and the style of each string,
    // after the statements that stand before them.
    struct Case {
        // In the first two cases the strings are the same and the statement before them differs.
        // After "null null" the word stands for a missing height, so both vertices stay, the first
        // without one. Without the statement the word is no number, the list ends at the first
        // vertex and no vertex is left.
        const char* name;
        std::string text;
        // One flat list over all strings of the text. In the case with two null statements the
        // first string gives one false; in the second "1 2 -999" gives another and "3 4 x" ends
        // the list, since x no longer means null there. That makes {false, false}.
        std::vector<bool> has_height; // per vertex of each super string, in order
        std::vector<std::string> styles;
    } cases[] = {
        {"null null keeps the vertex without a height",
         "null null string super { data_3d { 10 0 null 20 0 5 } }",
         {false, true},
         {"1"}},
        {"the default null text ends the list at the word",
         "string super { data_3d { 10 0 null 20 0 5 } }",
         {},
         {"1"}},
        {"null -999 as this system writes it",
         "null -999 string super { data_3d { 1 2 -999 } }",
         {false},
         {"1"}},
        {"a later null statement holds from there on",
         "null x string super { data_3d { 1 2 x } } null -999 string super { data_3d { 1 2 -999 "
         "3 4 x } }",
         {false, false},
         {"1", "1"}},
        {"an empty null text brings back the default",
         "null x null \"\" string super { data_3d { 1 2 -999 } }",
         {false},
         {"1"}},
        {"style is every later string's default until its own",
         "string super { } style DASHED string super { } string super { style thin }",
         {},
         {"1", "DASHED", "thin"}},
    };
    for (const auto& c : cases) {
        objects_t objects;
        ASSERT_TRUE(parse(c.text, 7, objects)) << c.name;
        std::vector<bool> heights;
        std::vector<std::string> styles;
        for (const auto& o : objects) {
            auto* s = view(o, &root_12d_t::as_string_super);
            ASSERT_TRUE(s) << c.name;
            styles.push_back(s->style);
            // The pointer form of get returns null when the string holds another kind of data, as
            // the strings without a data_3d block do. Those add a style but no heights.
            if (auto* d3 = boost::get<super_data_3d_t>(&s->data))
                for (const auto& p : d3->points)
                    heights.push_back(static_cast<bool>(p.z));
        }
        EXPECT_EQ(heights, c.has_height) << c.name;
        EXPECT_EQ(styles, c.styles) << c.name;
    }
}

namespace {
// The notices of one parse with a report, as "line:column what".
std::vector<std::string> notices_of(const std::string& text, bool& ok) {
    // The result of the parse goes out through ok, apart from the notices, because a parse that
    // succeeds can have notices too.
    objects_t objects;
    read_report_t report;
    const std::uint32_t mask = 7;
    text_iterator pos = text.data();
    ok = parse_12d_text(pos, text.data() + text.size(), &mask, objects, &report);
    std::vector<std::string> out;
    // The report is resolved against the same text that was parsed, since line and column are
    // counted in it; the text must still be there unchanged. A notice that belongs to no single
    // place comes out as "0:0".
    for (const read_notice_t& n : resolve_report(text.data(), text.data() + text.size(), report))
        out.push_back(std::to_string(n.line) + ":" + std::to_string(n.column) + " " + n.what);
    return out;
}
} // namespace

// Gives texts that must be refused and the one notice each must produce. The place is where
// reading stopped, counted from 1, and the words behind it run from the object through the nested
// keywords to the reason. In "null -999\ncolour \"\"" the word colour takes columns 1 to 6 of the
// second line, so the empty value stands at 2:8.
TEST(ParseLoop, ARefusedTextSaysWhereItStoppedAndWhatWasBeingRead) {
    struct Case {
        const char* name;
        std::string text;
        // An object's name appears only if it was read before the refusal. With name "Lot 1" ahead
        // of the bad z the notice carries it; where "name n" follows the faulty attributes it does
        // not. When a value is missing, the place is that of the token found instead, such as the
        // closing brace at 3:1.
        std::string notice;
    } cases[] = {
        {"a statement that is no word", "model m\n  { }",
         "2:3 refused: a statement must begin with a word"},
        {"a setting without its value", "null -999\ncolour \"\"",
         "2:8 refused: colour: the value cannot be read"},
        {"string without a kind word", "string\n\"x\"",
         "2:1 refused: string: no kind word follows"},
        {"an unknown entry that does not close", "thing {\n",
         "1:7 refused: a word that is no keyword: the entry cannot be passed over"},
        {"an object whose block does not close", "string 2d { name a\n",
         "1:11 refused: 2d string: its block does not close"},
        // Its entries are read as far as a reading without its end would
        // go, up to the last block inside it, so the name before that
        // block is told; not past a brace glued to a word, nor in a tin.
        {"the same, a block inside it", "string super { name s data_2d { 0 0 } name t\n",
         "1:14 refused: super string \"s\": its block does not close"},
        {"the same, a brace glued to a word first", "string 2d { name a x{y data_2d { 1 2 }\n",
         "1:11 refused: 2d string: its block does not close"},
        {"a tin whose block does not close", "tin { name t points { 1 2 3 }\n",
         "1:5 refused: tin: its block does not close"},
        {"an object without a block", "tin 5", "1:5 refused: tin: a braced block must follow"},
        {"a common field", "string 3d {\n  name\n}",
         "3:1 refused: 3d string: name: the value cannot be read"},
        {"a kind field, with the name read", "string 2d {\n  name \"Lot 1\"\n  z high\n}",
         "3:5 refused: 2d string \"Lot 1\": z: the value cannot be read"},
        {"no keyword inside a block", "string super { name s\n data_2d { 0 0 }\n \"q\" }",
         "3:2 refused: super string \"s\": a keyword must stand here"},
        {"deep inside nested blocks",
         "string super { name s data_2d { 0 0 1 1 }\ngeometry_data {\n  straight {}\n  arc { "
         "radius big } } }",
         "4:16 refused: super string \"s\": geometry_data > arc > radius: the value cannot be "
         "read"},
        {"a field of a tin", "tin { name t\n colour \"\" }",
         "2:9 refused: tin \"t\": colour: the value cannot be read"},
        {"the second object; the first is not told of",
         "string 2d { data { 1 2 x } }\nstring 2d { data 5 }",
         "2:18 refused: 2d string: data: the value cannot be read"},
        {"CR LF lines", "string 2d {\r\n name\r\n}\r\n",
         "3:1 refused: 2d string: name: the value cannot be read"},
        {"inside a group of the attributes",
         "string 2d { attributes { group { name } } name n\n z q }",
         "1:39 refused: 2d string: attributes > group > name: the value cannot be read"},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of what is expected, so the check cannot pass on the starting
        // value.
        bool ok = true;
        const std::vector<std::string> notices = notices_of(c.text, ok);
        EXPECT_FALSE(ok) << c.name;
        // Compares the whole list, so nothing may stand beside the refusal. This matters for "data
        // { 1 2 x }" in the first of two objects: in a text that reads to its end it would give a
        // warning, but once the second object is refused that warning is not told.
        EXPECT_EQ(notices, std::vector<std::string>{c.notice}) << c.name;
    }
}

namespace {
// Attribute sets nested `depth` deep in a super string's attributes.
std::string nested_attributes(int depth) {
    // The super string has a name and data ahead of the attributes, so that a refusal inside them
    // can name the string. The line break puts "attributes" at column 1 of the second line, and
    // the column worked out for the nesting limit relies on that.
    std::string text = "string super { name \"S\" data_2d { 0 0 1 1 }\nattributes ";
    // Counts from 1 because the innermost set, added after the loop, is a level itself. A depth of
    // 1 gives "{ real x 1 }" alone, and a depth of 3 puts two groups around it.
    for (int i = 1; i < depth; ++i)
        text += "{ group { name g attributes ";
    // Each turn of the first loop opened two braces, the set's and the group's, so the second loop
    // must run as often and close two each time.
    text += "{ real x 1 }";
    for (int i = 1; i < depth; ++i)
        text += " } }";
    return text + "\n}\n";
}
} // namespace

// Checks three kinds of refusal that need more than the place where reading stopped: a value that
// was read and then rejected, a rule broken across a set of attributes, and a quoted text left
// open. After the table it checks that texts just within the rules still read.
TEST(ParseLoop, ARefusalStandsAtWhatWasRejectedAndSaysWhy) {
    // A name longer than 80 characters is cut in the notice. The place is that of the second name
    // in full: the first fills columns 39 to 138, " } group { name " takes 16 more, and the second
    // begins at 155.
    const std::string long_name(100, 'n');
    // The byte 0x85 marks the cut, here and in shortened paths and records. A hex digit directly
    // behind \x85 in a literal would be taken as part of the escape, so end the literal there or
    // go on with another character.
    const std::string cut_name = long_name.substr(0, 80) + "\x85";
    struct Case {
        const char* name;
        // In the texts with an open quote, the braces behind it still count and can leave a block
        // open or close it early. The notice must name the quote and not the brace trouble that
        // follows. With "a{bc the object's block never closes, so no field is named; with "ab}c
        // the block does close and the path includes name.
        std::string text;
        // For the nesting limit the column is worked out: one set too many has max_attribute_depth
        // sets around it. With the 256 levels named in the notice that is 11 + 28 * 256 + 1 =
        // 7180. The 256 stands in the text as a literal, so it must change together with the
        // constant.
        std::string notice;
    } cases[] = {
        // A value read whole and then refused stands at the value, not at
        // what follows it; so does every value its reader refuses.
        {"a spiral type outside the table",
         "string alignment {\n  name \"AL\"\n  spiral_type foo\n}",
         "3:15 refused: alignment string \"AL\": spiral_type: the value cannot be read"},
        {"the same in a pipeline", "string pipeline {\n  spiral_type \"no such\"\n}",
         "2:15 refused: pipeline string: spiral_type: the value cannot be read"},
        {"a boolean", "string 2d {\n  closed maybe\n}",
         "2:10 refused: 2d string: closed: the value cannot be read"},
        {"a breakline mode", "string 2d {\n  breakline across\n}",
         "2:13 refused: 2d string: breakline: the value cannot be read"},
        {"an empty colour", "tin { name t\n  colour \"\"\n}",
         "2:10 refused: tin \"t\": colour: the value cannot be read"},
        {"a date", "string 2d {\n  time_created \"soon\"\n}",
         "2:16 refused: 2d string: time_created: the value cannot be read"},
        {"an integer that overflows",
         "string 2d {\n  attributes { integer \"i\" 99999999999\n} }",
         "2:28 refused: 2d string: attributes > integer: the value cannot be read"},
        {"a top-level breakline mode", "breakline across\n",
         "1:11 refused: breakline: the value cannot be read"},

        // A group's name used twice in one set: at the second name.
        {"a group name used twice",
         "string super {\n  name \"S\"\n  attributes {\n    group { name \"g\" }\n    group { "
         "name \"g\" }\n  }\n}",
         "5:18 refused: super string \"S\": attributes > group: the name \"g\" is used twice in "
         "the set"},
        {"used twice in a nested set, the second name of a group counting",
         "tin { name t attributes { group { name a attributes {\n group { name x name b }\n "
         "group { name b } } } } }",
         "3:15 refused: tin \"t\": attributes > group > attributes > group: the name \"b\" is "
         "used twice in the set"},
        {"a long name used twice is cut",
         "string 2d { attributes { group { name " + long_name + " } group { name " + long_name +
             " } } }",
         "1:155 refused: 2d string: attributes > group: the name \"" + cut_name +
             "\" is used twice in the set"},

        // Sets nested past the limit: at the first set too deep, with the
        // outermost and innermost keywords of its path.
        // It opens behind "attributes " and one "{ group { name g attributes "
        // of 28 characters for each set around it.
        {"sets nested too deep", nested_attributes(max_attribute_depth + 1),
         "2:" + std::to_string(11 + 28 * max_attribute_depth + 1) +
             " refused: super string \"S\": attributes > group > attributes > group > \x85 > "
             "group > attributes > group > attributes: attribute sets nest deeper than 256 "
             "levels"},

        // A quoted text that does not close on its line: at its quote.
        {"a value", "string 2d {\n  name \"abc\n  data { 0 0 1 1 }\n}",
         "2:8 refused: 2d string: name: a quoted text does not close on its line"},
        {"a brace behind it keeps the object's block open",
         "string 2d { name \"a{bc\n data { 0 0 1 1 }\n}",
         "1:18 refused: 2d string: a quoted text does not close on its line"},
        {"a brace behind it ends the range of the value",
         "string 2d { name \"ab}c\n data { 0 0 1 1 }\n}",
         "1:18 refused: 2d string: name: a quoted text does not close on its line"},
        {"in an entry passed over", "string 2d { data { 0 0 1 1 }\n  foo \"a}b\n}",
         "2:7 refused: 2d string: a quoted text does not close on its line"},
        {"in a block passed over", "string 2d { data { 0 0 1 1 }\n  foo { \"a{b\n} }",
         "2:9 refused: 2d string: a quoted text does not close on its line"},
        {"in a set's entry", "string 2d {\n  attributes { text \"a\n }\n}",
         "2:21 refused: 2d string: attributes > text: a quoted text does not close on its line"},
        {"a model statement", "model \"abc\nstring 2d { }",
         "1:7 refused: model: a quoted text does not close on its line"},
        {"a model block", "model { name \"m\n}",
         "1:14 refused: model > name: a quoted text does not close on its line"},
        {"a null statement", "null \"-999\nstring 2d { }",
         "1:6 refused: null: a quoted text does not close on its line"},
        {"a statement passed over", "string 2d { }\nthing \"abc\n",
         "2:7 refused: a word that is no keyword: a quoted text does not close on its line"},
        {"a block of a statement passed over", "string 2d { }\nthing { \"a{bc\n}\n",
         "2:9 refused: a word that is no keyword: a quoted text does not close on its line"},
        {"a kind not asked for, whose block it closes early",
         "string interface { name n\n  colour \"a}\n}\nstring 2d { }",
         "2:10 refused: a quoted text does not close on its line"},
        {"a closed quote is no such case", "string 2d {\n  closed \"yes\"\n}",
         "2:10 refused: 2d string: closed: the value cannot be read"},
        {"a stray brace after a whole statement is no such case",
         "string 2d { name \"a\" }\n}\n", "2:1 refused: a statement must begin with a word"},
    };
    for (const auto& c : cases) {
        bool ok = true;
        const std::vector<std::string> notices = notices_of(c.text, ok);
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(notices, std::vector<std::string>{c.notice}) << c.name;
    }

    // The limit itself reads, and different names in one set read.
    for (const std::string& text :
         {nested_attributes(max_attribute_depth),
          std::string("string 2d { attributes { group { name g } group { name h } } }")}) {
        // Starts as false, the opposite of what is expected here. An empty list of notices and a
        // true result are both needed, since either alone could hide a failure.
        bool ok = false;
        EXPECT_TRUE(notices_of(text, ok).empty());
        EXPECT_TRUE(ok);
    }
}

// A list that meets a record it cannot read ends there, but the parse goes on and succeeds. The
// records before it stay, the rest up to the closing brace is passed over, and a warning tells the
// place and the count.
TEST(ParseLoop, ListsCutShortAreToldAndTheirRecordsKept) {
    // One fixture per kind of list: where the list stopped, the object, the
    // list's keyword, what stood there and how many of its records stay.
    const std::string tail = " the rest of the list left out";
    struct Case {
        const char* name;
        // A record is a fixed run of values whatever the line breaks: ten numbers in a 3d string's
        // data make three records and leave "10" over. A list may also hold optional words, as in
        // the first case, where "spil1 2" and "circle" stand behind their numbers.
        std::string text;
        // The place is the start of the record that failed, not the value at fault: in the pipe
        // the third record is "7 8 q", so the notice points to the 7 at 1:45. The quoted text runs
        // to the end of the list or to 20 characters, after which 0x85 marks the cut. Several
        // notices for one text come in the order of their places.
        std::vector<std::string> notices;
    } cases[] = {
        {"whole lists tell nothing",
         "string 2d { data { 1 2 // c\n 3 4 } } tin { points { 0 0 0 } triangles { 1 1 1 } }\n"
         "string alignment { hipdata { 0 0 0 1 1 0 spil1 2 } vipdata { 0 0 0 5 1 0 circle } }",
         {}},
        {"a 2d string's data",
         "string 2d {\n name a\n data {\n  1 2\n  3 x\n  5 6 } }",
         {"5:3 2d string \"a\": data ends early at a record that cannot be read, \"3 x\": 1 "
          "record kept," +
          tail}},
        {"a 3d string's data, with the model",
         "model \"M 1\"\nstring 3d { name b data { 1 2 3 4 5 6\n 7 8 9 10 } }",
         {"3:8 3d string \"b\" of model \"M 1\": data ends early at a record that cannot be read, "
          "\"10\": 3 records kept," +
          tail}},
        {"a 4d string's data",
         "string 4d { data { 1 2 3 \"a\" 4 5 6 b } }",
         {"1:30 4d string: data ends early at a record that cannot be read, \"4 5 6 b\": 1 record "
          "kept," +
          tail}},
        {"a polyline's data",
         "string polyline { data { 0 0 0 0 0\n1 1 1 0 maybe } }",
         {"2:1 polyline string: data ends early at a record that cannot be read, \"1 1 1 0 "
          "maybe\": 1 record kept," +
          tail}},
        {"a face's data",
         "string face { name f data { x 1 2 } }",
         {"1:29 face string \"f\": data ends early at a record that cannot be read, \"x 1 2\": 0 "
          "records kept," +
          tail}},
        {"a pipe's data",
         "string pipe { diameter 1 data { 1 2 3 4 5 6 7 8 q } }",
         {"1:45 pipe string: data ends early at a record that cannot be read, \"7 8 q\": 2 records "
          "kept," +
          tail}},
        {"an alignment's hipdata and vipdata",
         "string alignment { name AL\n hipdata { 0 0 0 10 0 5\n 1 2 x 4 20 0 0 }\n"
         " vipdata { 0 0 0 parabola 5 1 0 10 y 0 } }",
         {"3:2 alignment string \"AL\": hipdata ends early at a record that cannot be read, \"1 2 "
          "x 4 20 0 0\": 2 records kept," +
              tail,
          "4:33 alignment string \"AL\": vipdata ends early at a record that cannot be read, "
          "\"10 y 0\": 2 records kept," +
              tail}},
        {"a pipeline's hipdata",
         "string pipeline { hipdata { 0 0 0 spil1 } }",
         {"1:35 pipeline string: hipdata ends early at a record that cannot be read, \"spil1\": 1 "
          "record kept," +
          tail}},
        {"a super string's data_2d, radius and major lists",
         "string super { data_2d { 0 0 1 1 2 } radius_data { 1 q } major_data { 1 maybe } }",
         {"1:34 super string: data_2d ends early at a record that cannot be read, \"2\": 2 "
          "records kept," +
              tail,
          "1:54 super string: radius_data ends early at a record that cannot be read, \"q\": 1 "
          "record kept," +
              tail,
          "1:73 super string: major_data ends early at a record that cannot be read, \"maybe\": 1 "
          "record kept," +
              tail}},
        {"a super string's polyline data",
         "string super { data { 0 0 0 0 0 1 1 1 1 } }",
         {"1:33 super string: data ends early at a record that cannot be read, \"1 1 1 1\": 1 "
          "record kept," +
          tail}},
        {"a long record is cut in the notice",
         "string super { name s data_3d { 1 2 3 1234567890.1234567890 2 q } }",
         {"1:39 super string \"s\": data_3d ends early at a record that cannot be read, "
          "\"1234567890.123456789\x85\": 1 record kept," +
          tail}},
        {"the tin lists, and a triangle left out for the missing points",
         "tin { name t points { 0 0 0 1 } triangles { 1 2 3 -4 } }",
         {"1:29 tin \"t\": points ends early at a record that cannot be read, \"1\": 1 record "
          "kept," +
              tail,
          "1:33 tin \"t\": 1 of 1 triangle left out: a corner number exceeds the 1 point",
          "1:51 tin \"t\": triangles ends early at a record that cannot be read, \"-4\": 1 record "
          "kept," +
              tail}},
    };
    for (const auto& c : cases) {
        // Must become true although most of these texts give notices; a cut list is no refusal.
        bool ok = false;
        EXPECT_EQ(notices_of(c.text, ok), c.notices) << c.name;
        EXPECT_TRUE(ok) << c.name;
    }

    // The records before a cut stay and reading goes on behind the list.
    objects_t objects;
    // Two lists are cut or whole within one object, and a name stands between them. If the reader
    // lost its place after the cut, the name, the vipdata or the second string would be missing.
    ASSERT_TRUE(parse("string alignment { hipdata { 0 0 0 1 1 x 2 2 0 } name AL\n"
                      " vipdata { 0 0 0 5 1 0 } } string 2d { data { 1 2 } }",
                      7, objects));
    ASSERT_EQ(objects.size(), 2u);
    const auto* alignment = view(objects[0], &root_12d_t::as_string_alignment);
    ASSERT_NE(alignment, nullptr);
    // "0 0 0" is kept and "1 1 x" ends the list. The "2 2 0" behind it would read, but it is not
    // taken up again.
    EXPECT_EQ(alignment->hipdata.size(), 1u);
    EXPECT_EQ(alignment->vipdata.size(), 2u);
    EXPECT_EQ(alignment->name, "AL");

    // Past a hundred, the rest are counted in one notice.
    std::string many;
    // Each text line gives one cut list, so the number of a line is also the number of its notice.
    for (int i = 0; i < 130; ++i)
        many += "string 2d { data { 1 2 x } }\n";
    bool ok = false;
    const std::vector<std::string> notices = notices_of(many, ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(notices.size(), max_cut_notices + 1);
    // The hundredth notice is the last with a place of its own. In "string 2d { data { 1 2 x } }"
    // the x stands at column 24, where the second record begins.
    EXPECT_EQ(notices[99].substr(0, 6), "100:24");
    // 130 lists less the 100 told one by one leave 30. The literals here and above hold while
    // max_cut_notices is 100.
    EXPECT_EQ(notices.back(), "0:0 30 more lists end early at a record that cannot be read");

    // One past the hundred is one list.
    many.clear();
    // The smallest overflow, which needs the singular: "1 more list ends" and not "lists end".
    for (int i = 0; i < 101; ++i)
        many += "string 2d { data { 1 2 x } }\n";
    const std::vector<std::string> one_more = notices_of(many, ok);
    ASSERT_EQ(one_more.size(), max_cut_notices + 1);
    EXPECT_EQ(one_more.back(), "0:0 1 more list ends early at a record that cannot be read");
}

// Corner numbers count from 1, and a triangle is left out when one of them is greater than the
// number of points. Each tin gets one notice with the sum, placed at its triangles keyword.
TEST(ParseLoop, TrianglesBeyondThePointsAreToldOncePerTin) {
    struct Case {
        const char* name;
        // In the first case there are 4 points: "1 2 5" and "6 7 8" go, while "0 1 4" stays
        // because 0 is not beyond the last point, so 3 of 5 remain. The second case puts the
        // triangles first, so they can be judged only once the points are known too. In the third,
        // the second triangles block replaces the first.
        std::string text;
        std::vector<std::string> notices;
        std::size_t triangles; // what the tin keeps, as without the notice
    } cases[] = {
        {"two of five",
         "tin { name T points { 0 0 0 1 0 0 1 1 0 0 1 0 }\n"
         "  triangles { 1 2 3 1 2 5 1 3 4 6 7 8 0 1 4 } }",
         {"2:3 tin \"T\": 2 of 5 triangles left out: a corner number exceeds the 4 points"},
         3},
        {"the triangles before the points",
         "tin { name T triangles { 1 2 3 2 3 4 } points { 0 0 0 1 0 0 1 1 0 } }",
         {"1:14 tin \"T\": 1 of 2 triangles left out: a corner number exceeds the 3 points"},
         1},
        {"a second triangles block is the one that counts",
         "tin { points { 0 0 0 1 0 0 1 1 0 } triangles { 1 2 9 }\n triangles { 1 2 3 1 1 9 } }",
         {"2:2 tin: 1 of 2 triangles left out: a corner number exceeds the 3 points"},
         1},
        {"a tin without points",
         "tin { name T triangles { 1 2 3 } }",
         {"1:14 tin \"T\": 1 of 1 triangle left out: the tin has no points"},
         0},
        {"corners up to the last point and 0 stay, untold",
         "tin { points { 0 0 0 1 0 0 1 1 0 } triangles { 1 2 3 0 1 2 } }",
         {},
         2},
    };
    for (const auto& c : cases) {
        bool ok = false;
        EXPECT_EQ(notices_of(c.text, ok), c.notices) << c.name;
        EXPECT_TRUE(ok) << c.name;
        objects_t objects;
        // A second parse, this time without a report: the triangles must be left out whether or
        // not anyone asks for the notices.
        ASSERT_TRUE(parse(c.text, 7, objects)) << c.name;
        ASSERT_EQ(objects.size(), 1u) << c.name;
        EXPECT_EQ(view(objects[0], &root_12d_t::as_tin)->triangles.size(), c.triangles) << c.name;
    }

    // Past the hundred warnings, the tins are counted apart from the lists.
    std::string many;
    // These hundred cut lists use up the warnings told one by one, so what follows can only be
    // counted.
    for (int i = 0; i < 100; ++i)
        many += "string 2d { data { 1 2 x } }\n";
    // Adds one more cut list and a tin with a single point whose triangle names corner 2; the next
    // statement adds a second such tin. The totals must therefore be 1 list and 2 tins.
    many += "string 2d { data { 1 2 x } }\ntin { points { 0 0 0 } triangles { 1 1 2 } }\n";
    many += "tin { points { 0 0 0 } triangles { 1 1 2 } }\n";
    bool ok = false;
    const std::vector<std::string> notices = notices_of(many, ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(notices.size(), max_cut_notices + 2);
    // The lists are summed up first and the tins behind them, each in a notice of its own.
    EXPECT_EQ(notices[max_cut_notices],
              "0:0 1 more list ends early at a record that cannot be read");
    EXPECT_EQ(notices[max_cut_notices + 1],
              "0:0 2 more tins leave out triangles whose corner number exceeds their points");
}

// Reads one text with settings and then another without. The second string must have the starting
// values, an empty model and breakline 1, so the settings live no longer than one parse.
TEST(ParseLoop, SettingsDoNotCarryOverBetweenReads) {
    objects_t first, second;
    ASSERT_TRUE(parse("model m breakline point string 2d {}", 7, first));
    ASSERT_TRUE(parse("string 2d {}", 7, second));
    auto* s = view(second[0], &root_12d_t::as_string_2d);
    EXPECT_EQ(s->model, "");
    EXPECT_EQ(s->breakline, 1);
}

// The body "{ }" is well formed, so the null object is the reason for the refusal; the reader must
// return false instead of writing through it.
TEST(ReadObjectBody, RefusesMissingObjectsAndForeignKinds) {
    parse_context_t context;
    std::string text = "{ }";
    text_iterator pos = text.data();
    EXPECT_FALSE(read_object_body(context, pos, text.data() + 3, nullptr));
}

TEST(ParseLoop, ConcurrentFirstReadsAgree) {
    // The kind map fills at the first object statement of the process; many
    // threads reaching it together must all see it whole.
    std::atomic<int> failures{0};
    // The threads share the failure count, which is atomic, and whatever the parser shares inside;
    // each has its own list of objects. Failures are counted there and checked on the main thread.
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            objects_t objects;
            if (!parse("string 2d {} string super {} tin {}", 7, objects) || objects.size() != 3)
                ++failures;
        });
    // A std::thread destroyed while still joinable ends the program, and the lambdas refer to the
    // local counter, so they must finish before it goes out of scope.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(Sample, TheShippedExampleReadsWhole) {
    // Colour names are found through this binary's embedded table.
    set_module_instance(win32::module_handle_of(reinterpret_cast<const void*>(&read_object_body)));
    // Widens the path one char at a time, which is right for plain ASCII; the source directory
    // must keep to that. TWELVED_SOURCE_DIR has to be defined as a string by the build.
    const std::wstring path = []() {
        std::string p = std::string(TWELVED_SOURCE_DIR) + "/examples/sample.12da";
        return std::wstring(p.begin(), p.end());
    }();
    objects_t objects;
    const std::uint32_t mask = 7;
    ASSERT_TRUE(read_12d_file(path.c_str(), &mask, objects));
    // The accessors below pick objects by their index in this order. An object put into the sample
    // anywhere but at the end shifts those indexes, so change both together.
    EXPECT_EQ(kinds_of(objects),
              (std::vector<std::int32_t>{7, 8, 9, 13, 10, 11, 12, 15, 17, 14, 18, 19, 19, 19, 20}));

    auto* fence = view(objects[0], &root_12d_t::as_string_2d);
    ASSERT_TRUE(fence);
    EXPECT_EQ(fence->name, "Fence 1");
    EXPECT_EQ(fence->model, "Survey");
    EXPECT_EQ(fence->breakline, 0);
    // The reference form of get throws when the variant holds something else, so a colour of
    // another form fails the test here as well.
    EXPECT_EQ(boost::get<rgb_t>(fence->colour.value), rgb_t(0, 255, 0));
    ASSERT_TRUE(fence->z);
    EXPECT_EQ(*fence->z, 12.5);
    EXPECT_EQ(fence->data.size(), 3u);
    ASSERT_TRUE(fence->attributes);
    EXPECT_EQ(fence->attributes->values.size(), 3u);
    EXPECT_EQ(boost::get<std::int32_t>(fence->attributes->values.at("POST COUNT")), 4);
    // Asserted first because at() throws when the group is missing.
    ASSERT_EQ(fence->attributes->groups.count("visits"), 1u);
    EXPECT_EQ(fence->attributes->groups.at("visits")->attributes.size(), 2u);

    auto* kerb = view(objects[1], &root_12d_t::as_string_3d);
    ASSERT_TRUE(kerb);
    EXPECT_EQ(kerb->model, "Design");
    EXPECT_EQ(kerb->breakline, 1);
    ASSERT_EQ(kerb->data.size(), 3u);
    ASSERT_TRUE(kerb->data[2].z); // a 3d string reads -999 as a number
    EXPECT_EQ(*kerb->data[2].z, -999.0);
    EXPECT_EQ(kerb->time_created.time->minute, 5);

    auto* labels = view(objects[2], &root_12d_t::as_string_4d);
    ASSERT_TRUE(labels);
    EXPECT_EQ(labels->justify, 5);
    ASSERT_EQ(labels->data.size(), 2u);
    EXPECT_EQ(labels->data[1].text, "no height");
    // A label without a height is kept with its text, and the height is left unset instead of
    // becoming a number.
    EXPECT_FALSE(labels->data[1].z);

    auto* edge = view(objects[3], &root_12d_t::as_string_polyline);
    ASSERT_TRUE(edge);
    ASSERT_EQ(edge->data.size(), 3u);
    EXPECT_FALSE(edge->data[1].z);
    EXPECT_EQ(edge->data[1].major, 1);

    auto* arc = view(objects[4], &root_12d_t::as_string_arc);
    // The heights of an arc are optional one by one: this one has a height at the centre and none
    // at the end.
    ASSERT_TRUE(arc && arc->zcentre && !arc->zend);
    auto* building = view(objects[7], &root_12d_t::as_string_face);
    ASSERT_TRUE(building);
    EXPECT_EQ(building->fill_mode, 1);
    ASSERT_EQ(building->data.size(), 3u);
    EXPECT_FALSE(building->data[0].z);
    auto* pipe = view(objects[8], &root_12d_t::as_string_pipe);
    ASSERT_TRUE(pipe);
    EXPECT_EQ(pipe->diameter, 0.375);
    EXPECT_EQ(pipe->data.size(), 2u);

    auto* road = view(objects[9], &root_12d_t::as_string_alignment);
    ASSERT_TRUE(road);
    ASSERT_EQ(road->hipdata.size(), 3u);
    EXPECT_EQ(*road->hipdata[1].spil2, 20.0);
    EXPECT_EQ(road->vipdata[1].type, 0);
    auto* main = view(objects[10], &root_12d_t::as_string_pipeline);
    ASSERT_TRUE(main);
    EXPECT_EQ(main->length, 300.0);

    auto* boundary = view(objects[11], &root_12d_t::as_string_super);
    ASSERT_TRUE(boundary && boundary->solid_fill && boundary->weight);
    // Which type the data holds depends on the list read, and its segments are a variant as well.
    // The three super strings cover data_2d with radii, data_3d with geometry elements, and the
    // polyline form.
    auto& d2 = boost::get<super_data_2d_t>(boundary->data);
    EXPECT_EQ(d2.points.size(), 4u);
    EXPECT_EQ(boost::get<super_arcs_t>(d2.segments).radius_data.size(), 4u);
    auto* centre = view(objects[12], &root_12d_t::as_string_super);
    auto& d3 = boost::get<super_data_3d_t>(centre->data);
    EXPECT_EQ(boost::get<geometry_data_t>(d3.segments).elements.size(), 3u);
    auto* drain = view(objects[13], &root_12d_t::as_string_super);
    EXPECT_EQ(boost::get<super_data_polyline_t>(drain->data).vertices.size(), 2u);

    auto* ground = view(objects[14], &root_12d_t::as_tin);
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->points.size(), 4u);
    EXPECT_EQ(ground->triangles.size(), 2u); // the triangle naming point 9 is dropped
    // An exact comparison: the reader must arrive at the same double as the literal, so a rounding
    // error in the last place of a large coordinate would show.
    EXPECT_EQ(ground->points[0].x, 300000.12345);
    EXPECT_EQ(boost::get<rgb_t>(ground->colour.value), rgb_t(0, 255, 255));
}
