// The hand-written record loops of the strings' data blocks held to the
// Spirit grammars of the same records: generated lists, mostly well formed,
// read by both, with the records kept, their values bit for bit and the
// place where each list stopped compared. Then the room the data readers
// reserve for their lists.
#include "parser/blocks.h"
#include "parser/context.h"
#include "parser/read_report.h"
#include "parser/reference/string_record_grammars.h"
#include "parser/string_alignment.h"
#include "parser/data_blocks.h"
#include "parser/string_records.h"
#include "parser/string_super.h"

#include "tests/support/point_text.h"
#include "tests/support/record_generator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace brv::ie;
using twelved_test::record_generator;

// ---------------------------------------------------------------------------
// Records written out exactly, so two lists compare as texts.

std::string bits(double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    std::ostringstream out;
    out << std::hex << u;
    return out.str();
}

std::string bits(const boost::optional<double>& d) {
    return d ? bits(*d) : std::string("unset");
}

std::string show(const point_2d_t& p) {
    return bits(p.x) + ' ' + bits(p.y);
}
std::string show(const point_3d_t& p) {
    return bits(p.x) + ' ' + bits(p.y) + ' ' + bits(p.z);
}
std::string show(const point_4d_t& p) {
    return bits(p.x) + ' ' + bits(p.y) + ' ' + bits(p.z) + " [" + p.text + ']';
}
std::string show(const polyline_vertex_t& v) {
    return bits(v.x) + ' ' + bits(v.y) + ' ' + bits(v.z) + ' ' + bits(v.radius) + ' ' +
           std::to_string(v.major);
}
std::string show(double d) {
    return bits(d);
}
std::string show(std::int16_t flag) {
    return std::to_string(flag);
}
std::string show(const hip_t& h) {
    return bits(h.x) + ' ' + bits(h.y) + ' ' + bits(h.radius) + ' ' + bits(h.spil1) + ' ' +
           bits(h.spil2);
}
std::string show(const vip_t& v) {
    return bits(v.chainage) + ' ' + bits(v.height) + ' ' + bits(v.value) + ' ' +
           std::to_string(v.type);
}

template <class List> std::string show_list(const List& list) {
    std::string out;
    for (const auto& r : list)
        out += show(r) + '\n';
    return out;
}
template <class Record> std::string show(const std::vector<Record>& list) {
    return show_list(list);
}
std::string show(const point_3d_list_t& list) {
    return show_list(list);
}

// ---------------------------------------------------------------------------
// Texts of each kind of record.

class list_texts {
public:
    explicit list_texts(unsigned seed) : gen_(seed) {}

    std::size_t below(std::size_t n) { return gen_.below(n); }

    // Records made by `record`, with the separators and the text after the
    // list that the tin's texts have.
    std::string list(const std::function<std::string()>& record) {
        std::string s = gen_.separator();
        const std::size_t n = below(4) == 0 ? below(24) : below(8);
        for (std::size_t i = 0; i < n; ++i)
            s += record() + gen_.separator();
        if (below(3) == 0)
            s += record().substr(0, below(12)); // a record cut anywhere
        return s + gen_.tail();
    }

    std::string real() { return gen_.real(); }
    std::string gap() { return gen_.field_gap(); }

    // A height that may be the null text, with what follows it.
    std::string height(const std::string& null_text) {
        if (null_text.empty() || below(3) != 0)
            return real();
        return null_text + gen_.pick({"", "", "", " ", "\t", "\n", "\r\n", "//c\n", "//", ".5",
                                      "0", "9", "e2", "E", "x", "\"", "/"});
    }

    std::string quoted() {
        return gen_.pick({"", " ", "  "}) +
               gen_.pick({"\"a\"", "\"\"", "\"a b\tc\nd\"", "\"x", "\"}{\"", "\"\xe9\xb0\"",
                          "\"C:\\\\temp\\\"", "\"//\"", "a\"", "\"-999\""});
    }

    std::string flag() {
        return gen_.pick({"t",  "T",    "true", "TRUE", "tRuE", "y",    "yes",  "YES",
                          "1",  "f",    "F",    "false", "FALSE", "n",  "no",   "NO",
                          "0",  "tr",   "fals", "x",    "2",    "yess", "truex", "nO", "-1"});
    }

    std::string spiral_group(const char* word) {
        return gen_.field_gap() + gen_.pick({word, word, word, "SPIL1", "Spil2", "spil", "spil3"}) +
               (below(6) == 0 ? gen_.pick({"", "\t", "x"}) : gen_.field_gap()) +
               (below(8) == 0 ? gen_.pick({"", "x", "."}) : real());
    }

    std::string curve() {
        return gen_.pick({"", "", " ", "  "}) +
               gen_.pick({"", "parabola", "PARABOLA", "Circle", "circle", "circles", "parab",
                          "x", "1"});
    }

private:
    record_generator gen_;
};

// One kind of list: how its text is made, and both readers of it, each
// giving where it stopped and the records it read, shown as text.
struct list_case {
    const char* name;
    std::string null_text;
    std::function<std::string(list_texts&, const std::string&)> record;
    std::function<std::string(text_iterator, text_iterator, const std::string&, bool fast,
                              std::size_t& stop)>
        read;
};

// Both readers append: each side starts with one record already in the
// list every third round, so the lists' room planning starts part full.
template <class Record, class Fast, class Reference>
std::function<std::string(text_iterator, text_iterator, const std::string&, bool, std::size_t&)>
reader(Fast fast, Reference reference) {
    return [fast, reference](text_iterator b, text_iterator e, const std::string& null_text,
                             bool use_fast, std::size_t& stop) {
        twelved_test::record_list_t<Record> list;
        if ((e - b) % 3 == 0)
            list.push_back(Record{});
        const text_iterator at = use_fast ? fast(b, e, list, null_text)
                                          : reference(b, e, list, null_text);
        stop = static_cast<std::size_t>(at - b);
        return show(list);
    };
}

// The loops without a null text, called as the others.
#define TWELVED_PLAIN(f) [](text_iterator b, text_iterator e, auto& l, const std::string&) { \
    return string_records::f(b, e, l);                                                     \
}
#define TWELVED_NULL(f) [](text_iterator b, text_iterator e, auto& l, const std::string& n) { \
    return string_records::f(b, e, l, n);                                                   \
}

std::string point_2d(list_texts& t, const std::string&) {
    return t.real() + t.gap() + t.real();
}
std::string point_3d(list_texts& t, const std::string& null_text) {
    return t.real() + t.gap() + t.real() + t.gap() + t.height(null_text);
}
std::string point_4d(list_texts& t, const std::string& null_text) {
    return t.real() + t.gap() + t.real() + t.gap() + t.height(null_text) + t.quoted();
}
std::string vertex(list_texts& t, const std::string& null_text) {
    return t.real() + t.gap() + t.real() + t.gap() + t.height(null_text) + t.gap() + t.real() +
           t.gap() + t.flag();
}
std::string radius(list_texts& t, const std::string&) {
    return t.real();
}
std::string major(list_texts& t, const std::string&) {
    return t.flag();
}
std::string hip(list_texts& t, const std::string&) {
    std::string s = t.real() + t.gap() + t.real() + t.gap() + t.real();
    if (t.below(2) == 0)
        s += t.spiral_group("spil1");
    if (t.below(2) == 0)
        s += t.spiral_group("spil2");
    if (t.below(8) == 0)
        s += t.spiral_group("spil1");
    return s;
}
std::string vip(list_texts& t, const std::string&) {
    return t.real() + t.gap() + t.real() + t.gap() + t.real() + t.curve();
}

std::vector<list_case> list_cases() {
    using namespace string_records;
    const auto d2 = reader<point_2d_t>(TWELVED_PLAIN(scan_data_2d), TWELVED_PLAIN(grammar_data_2d));
    const auto d3 = reader<point_3d_t>(TWELVED_NULL(scan_data_3d), TWELVED_NULL(grammar_data_3d));
    const auto d4 = reader<point_4d_t>(TWELVED_NULL(scan_data_4d), TWELVED_NULL(grammar_data_4d));
    const auto poly = reader<polyline_vertex_t>(TWELVED_NULL(scan_polyline_data),
                                                TWELVED_NULL(grammar_polyline_data));
    const auto rad =
        reader<double>(TWELVED_PLAIN(scan_radius_data), TWELVED_PLAIN(grammar_radius_data));
    const auto maj =
        reader<std::int16_t>(TWELVED_PLAIN(scan_major_data), TWELVED_PLAIN(grammar_major_data));
    const auto hips = reader<hip_t>(TWELVED_PLAIN(scan_hipdata), TWELVED_PLAIN(grammar_hipdata));
    const auto vips = reader<vip_t>(TWELVED_PLAIN(scan_vipdata), TWELVED_PLAIN(grammar_vipdata));
    return {
        {"data_2d", "", point_2d, d2},
        {"data_3d_heights_always_real", "", point_3d, d3},
        {"data_3d_null_text", "-999", point_3d, d3},
        // A null text that a real begins with, and one of letters.
        {"data_3d_null_text_1", "1", point_3d, d3},
        {"data_3d_null_text_word", "none", point_3d, d3},
        {"data_4d_without_null_text", "", point_4d, d4},
        {"data_4d_null_text", "-999", point_4d, d4},
        {"data_4d_null_text_1", "1", point_4d, d4},
        {"polyline_without_null_text", "", vertex, poly},
        {"polyline_null_text", "-999", vertex, poly},
        {"polyline_null_text_word", "none", vertex, poly},
        {"radius_data", "", radius, rad},
        {"major_data", "", major, maj},
        {"hipdata", "", hip, hips},
        {"vipdata", "", vip, vips},
    };
}

#undef TWELVED_PLAIN
#undef TWELVED_NULL

class RecordLoops : public ::testing::TestWithParam<list_case> {};

TEST_P(RecordLoops, AcceptWhatTheGrammarsAccept) {
    const list_case& c = GetParam();
    list_texts texts(static_cast<unsigned>(std::hash<std::string>()(c.name)));
    std::mt19937 rng(11);
    for (int round = 0; round < 6000; ++round) {
        const std::string text = texts.list([&] { return c.record(texts, c.null_text); });
        const text_iterator b = text.data();
        // At times the range ends inside the text: nothing past it counts.
        const text_iterator e =
            b + (rng() % 8 == 0 ? rng() % (text.size() + 1) : text.size());
        std::size_t fast_stop = 0, reference_stop = 0;
        const std::string fast = c.read(b, e, c.null_text, true, fast_stop);
        const std::string reference = c.read(b, e, c.null_text, false, reference_stop);
        ASSERT_EQ(fast_stop, reference_stop) << '"' << std::string(b, e) << '"';
        ASSERT_EQ(fast, reference) << '"' << std::string(b, e) << '"';
    }
}

INSTANTIATE_TEST_SUITE_P(EveryList, RecordLoops, ::testing::ValuesIn(list_cases()),
                         [](const ::testing::TestParamInfo<list_case>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// Room for the lists: reserved from the block, not doubled.

struct room_case {
    const char* name;
    std::size_t points;
    std::size_t per_line; // records on each line
    bool blank_lines;     // an empty line and trailing blanks after each record line
    bool exact;           // capacity equal to the size, else near it
};

class RecordRoom : public ::testing::TestWithParam<room_case> {};

TEST_P(RecordRoom, ListsHoldRoomNearTheirSize) {
    const room_case& c = GetParam();
    parse_context_t context;
    std::string text = "{\n";
    for (std::size_t i = 0; i < c.points; ++i) {
        text += "  " + std::to_string(300000 + i) + ".125 6000000.5 " + std::to_string(i % 97) +
                ".25";
        if ((i + 1) % c.per_line == 0 || i + 1 == c.points)
            text += c.blank_lines ? " \t\n\n" : "\n";
    }
    text += "}";
    text_iterator pos = text.data();
    point_3d_list_t points;
    ASSERT_TRUE(read_data_3d(context, pos, text.data() + text.size(), &points, true));
    ASSERT_EQ(points.size(), c.points);
    EXPECT_EQ(pos, text.data() + text.size());
    if (c.exact)
        EXPECT_EQ(points.capacity(), c.points);
    else
        EXPECT_LE(points.capacity(), c.points + c.points / 8 + 2);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RecordRoom,
    ::testing::Values(room_case{"one", 1, 1, false, true}, room_case{"two", 2, 1, false, true},
                      room_case{"forty_a_line_each", 40, 1, false, true},
                      room_case{"forty_with_blank_lines", 40, 1, true, true},
                      room_case{"seventy_a_line_each", 70, 1, false, true},
                      room_case{"forty_three_a_line", 40, 3, false, false},
                      room_case{"forty_on_one_line", 40, 40, false, false},
                      room_case{"thousand_a_line_each", 1000, 1, false, false}),
    [](const ::testing::TestParamInfo<room_case>& info) { return std::string(info.param.name); });

// The data_3d block read in one pass against the block search followed by
// the loop: generated blocks with comments, braces, quotes and backslashes
// after the records, unclosed blocks and ranges cut short, under null texts
// that the loop may read up to the brace and ones that send it the old way.
TEST(RecordBlocks, OnePassReadsAsTheBlockSearchThenTheLoop) {
    // A null text is compared up to its first NUL, and one with a brace
    // past the NUL is still searched first.
    const std::string null_texts[] = {"", "-999", "1", "none", "}", "a/b", "\\",
                                      std::string("-9\0" "9", 4), std::string("-9\0}", 4)};
    const std::string prefixes[] = {"", " ", "// c\n", "x"};
    const std::string suffixes[] = {"}",       " }",          "\n  }",      "} 1 2 3 }", "{ } }",
                                    "\"}\" }", "// } \n}",   "//",         "\\} }",    "x 1 }",
                                    "",        "} }",         "\n// c\n}", "{",         "-999}"};
    // Blocks whose first closing brace stands in a comment among the records,
    // and heights written nan(...), the one real whose text may hold braces,
    // quotes and comment marks.
    const std::string fixed[] = {"{ 1 2 -999//}\n 4 5 6\n 7 8 9\n}",
                                 "{ 1 2 3 // }\n 4 5 6\n 7 8 9\n}",
                                 "{ 1 2 3\n// }\n 4 5 6\n}",
                                 "{ 1 2 nan(}) 4 5 6 }",
                                 "{ 1 2 nan({) 4 5 6 }\n}",
                                 "{ 1 2 nan(//) }\n 4 5 6 }",
                                 "{ 1 2 nan(\"}\") 4 5 6 }",
                                 "{ 1 2 nan(\\) 4 5 6 } }",
                                 "{ 1 2 nan(x) 4 5 6 }"};
    list_texts texts(21);
    std::mt19937 rng(5);
    for (const std::string& null_text : null_texts) {
        for (int round = 0; round < 3000; ++round) {
            // Every fourth block ends with a record whose height is the
            // null text right before what follows the list.
            const std::string last = round % 4 == 0 ? " 1 2 " + null_text : "";
            const std::string text =
                round < static_cast<int>(std::size(fixed)) ? fixed[round]
                          : prefixes[rng() % 4] + "{" +
                                texts.list([&] { return point_3d(texts, null_text); }) + last +
                                suffixes[rng() % 15];
            const text_iterator b = text.data();
            const text_iterator e = b + (rng() % 6 == 0 ? rng() % (text.size() + 1) : text.size());
            point_3d_list_t want, got;
            if (round % 3 == 0) {
                want.push_back(point_3d_t{});
                got.push_back(point_3d_t{});
            }
            read_notes_t want_notes, got_notes;
            text_iterator want_pos = b, got_pos = b;
            bool want_ok, got_ok;
            {
                read_notes_scope scope(&want_notes);
                want_ok = string_records::read_block(
                    want_pos, e, &want, true,
                    [&](text_iterator lb, text_iterator le, point_3d_list_t& l) {
                        return string_records::scan_data_3d(lb, le, l, null_text);
                    });
            }
            {
                read_notes_scope scope(&got_notes);
                got_ok = string_records::read_data_3d_block(got_pos, e, &got, null_text);
            }
            const std::string where = "null \"" + null_text + "\" in \"" + std::string(b, e) + '"';
            ASSERT_EQ(got_ok, want_ok) << where;
            ASSERT_EQ(got_pos, want_pos) << where;
            ASSERT_EQ(show(got), show(want)) << where;
            ASSERT_EQ(got_notes.cuts.size(), want_notes.cuts.size()) << where;
            for (std::size_t i = 0; i < got_notes.cuts.size(); ++i)
                ASSERT_EQ(got_notes.cuts[i].at, want_notes.cuts[i].at) << where;
        }
    }
}

// The same inside an enclosing block whose search has mapped the data
// block's braces, as a string's block does: where the records stop at a
// brace, or stop short of it, the block closes where the search says, and a
// block of one record ends as one of many does.
TEST(RecordBlocks, InsideAMappedBlockReadAsTheBlockSearchThenTheLoop) {
    const std::string null_texts[] = {"", "-999", "1", "}"};
    const std::string suffixes[] = {"}", " }", "\n  }", "// } \n}", "x 1 }", "\n// c\n}",
                                    "-999}", "\"}\" }", "1 2 }"};
    const std::string fixed[] = {"{ 1 2 3 }", "{\n 1 2 3 \n }", "{ 1 2 3 // }\n}",
                                 "{ 1 2 -999}", "{ 1 2 3 x }", "{ 1 2 3\n 4 5 6\n}",
                                 "{ 1 2 3 4 5 6 7 }", "{ }", "{ // } c\n 1 2 3 }"};
    list_texts texts(23);
    std::mt19937 rng(7);
    int compared = 0;
    for (const std::string& null_text : null_texts) {
        for (int round = 0; round < 1500; ++round) {
            // Mostly a record or two, as survey points and short strings have.
            const std::string block =
                round < static_cast<int>(std::size(fixed))
                    ? fixed[round]
                    : "{" +
                          (rng() % 2 ? " " + point_3d(texts, null_text)
                                     : texts.list([&] { return point_3d(texts, null_text); })) +
                          suffixes[rng() % std::size(suffixes)];
            const std::string text = "{\n" + block + "\n}";
            const text_iterator b = text.data() + 2, e = text.data() + text.size() - 1;
            for (const bool has_one : {false, true}) {
                point_3d_list_t want, got;
                if (has_one) {
                    want.push_back(point_3d_t{});
                    got.push_back(point_3d_t{});
                }
                read_notes_t want_notes, got_notes;
                text_iterator want_pos = b, got_pos = b;
                bool want_ok;
                {
                    read_notes_scope scope(&want_notes);
                    want_ok = string_records::read_block(
                        want_pos, e, &want, true,
                        [&](text_iterator lb, text_iterator le, point_3d_list_t& l) {
                            return string_records::scan_data_3d(lb, le, l, null_text);
                        });
                }
                // Blocks whose braces do not pair up close the outer one
                // elsewhere: they are compared without a map above.
                block_frame outer;
                if (!outer.open(text.data(), text.data() + text.size()) || outer.close() != e)
                    continue;
                bool got_ok;
                {
                    read_notes_scope scope(&got_notes);
                    got_ok = string_records::read_data_3d_block(got_pos, e, &got, null_text);
                }
                ++compared;
                const std::string where = "null \"" + null_text + "\" in \"" + block + '"';
                ASSERT_EQ(got_ok, want_ok) << where;
                ASSERT_EQ(got_pos, want_pos) << where;
                ASSERT_EQ(show(got), show(want)) << where;
                ASSERT_EQ(got_notes.cuts.size(), want_notes.cuts.size()) << where;
                for (std::size_t i = 0; i < got_notes.cuts.size(); ++i)
                    ASSERT_EQ(got_notes.cuts[i].at, want_notes.cuts[i].at) << where;
            }
        }
    }
    EXPECT_GT(compared, 4000);
}

TEST(RecordBlocks, ASecondBlockAppendsAndStopsWhereItsListEnds) {
    parse_context_t context;
    const std::string text = "{ 1 2 3\n4 5 6 }{ 7 8 9 x 10 11 12 }";
    const text_iterator end = text.data() + text.size();
    text_iterator pos = text.data();
    point_3d_list_t points;
    ASSERT_TRUE(read_data_3d(context, pos, end, &points, false));
    ASSERT_TRUE(read_data_3d(context, pos, end, &points, false));
    EXPECT_EQ(pos, end);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[2].x, 7.0);
    EXPECT_EQ(*points[2].z, 9.0);
}

} // namespace
