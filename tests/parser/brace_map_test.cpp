// The brace map against the block search: every end it gives is the end
// scan_block finds for the same brace and range, it maps the braces that
// readers open, and it stays bounded on hostile nesting.
#include "parser/blocks.h"
#include "parser/block_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace brv::ie;

text_iterator scanned_close(text_iterator brace, text_iterator end) {
    block_range range;
    return scan_block(brace, end, range) ? range.end : nullptr;
}

// Texts of braces, quotes, escapes, comments and words, where the scanner
// and a naive brace count part ways.
std::string generated_block(std::mt19937& random, const std::vector<std::string>& extra = {},
                            std::size_t most = 14) {
    static const std::vector<std::string> basic = {
        "{ ", "} ", "{", "}", "a ", "a{b ", "\"q\" ", "\"{\" ", "\"}\" ", "\"", "// }\n",
        "a//b ", "\\\" ", "\\\\", "\n", "{} ", "x}y ",
    };
    std::vector<std::string> pieces = basic;
    pieces.insert(pieces.end(), extra.begin(), extra.end());
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1), count(0, most);
    std::string text = "{ ";
    for (std::size_t n = count(random); n > 0; --n)
        text += pieces[piece(random)];
    if (random() % 4 != 0)
        text += "}";
    return text;
}

// The search's end, and every end the map gives for a brace inside, against
// the block search; for the search this processor runs and for the one with
// the sixteen-byte kernels alone.
void expect_map_agrees(const std::string& text) {
    const text_iterator begin = text.data(), end = begin + text.size();
    for (const bool narrow : {false, true}) {
        brace_map map;
        const text_iterator found = narrow ? map.search_sse2(begin, end) : map.search(begin, end);
        ASSERT_EQ(found, scanned_close(begin, end)) << text << (narrow ? " (sixteen bytes)" : "");
        for (text_iterator b = begin; b != end; ++b) {
            if (*b != '{')
                continue;
            // Shorter ranges too: an end found in the whole text is not one
            // that a range cut before it may give.
            for (text_iterator e : {end, end - (end - b) / 2, b + 1}) {
                const text_iterator close = map.close_of(b, e);
                if (close != nullptr) {
                    ASSERT_EQ(close, scanned_close(b, e)) << text << " at " << (b - begin);
                }
            }
        }
    }
}

TEST(BraceMap, EveryEndItGivesIsTheEndOfTheBlockSearch) {
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round)
        expect_map_agrees(generated_block(random));
}

// Blocks of hundreds of bytes, searched 64 bytes at a time: quoted values,
// comments and escapes that run across a window's end, and braces at every
// place of a window.
TEST(BraceMap, FindsTheSameEndsInBlocksOfManyWindows) {
    const std::string long_text(40, 'w');
    const std::vector<std::string> extra = {
        "\"" + long_text + "\" ", "\"" + long_text + "{}\\\"" + long_text + "\" ",
        "// " + long_text + long_text + "}\n", "\"" + long_text + "\n", "\\", "\\\"",
        long_text, "{\r\n", "}\r\n", "/", "\"" + long_text + "\r}"};
    std::mt19937 random(23);
    for (int round = 0; round < 6000; ++round)
        expect_map_agrees(generated_block(random, extra, 60));
    // One brace, quote, backslash or slash at each place of a long block.
    for (const char* piece : {"{", "}", "\"", "\\", "/", "//", "\\\"", "{}"})
        for (std::size_t place = 0; place < 200; ++place) {
            std::string text = "{ " + std::string(200, 'a') + " }";
            text.replace(2 + place, std::strlen(piece), piece);
            expect_map_agrees(text);
        }
}

// Quoted values, escapes and comments of every kind the search resolves
// inside a window, at every place of the first windows: values that close
// within sixteen bytes, at sixteen and past them, across a window's end,
// values a line end leaves open right before the quote that would close
// them, escapes inside and outside values, and comments to each kind of
// line end, with braces inside all of them.
TEST(BraceMap, FindsTheSameEndsAroundQuotesAndCommentsAtEveryPlace) {
    const std::string fifteen(15, 'q'), sixteen(16, 'q'), long_text(70, 'q');
    const std::vector<std::string> pieces = {
        "\"\"", "\"a\"", "\"{\"", "\"}}\"", "\"a//b\"", "\"" + fifteen + "\"",
        "\"" + sixteen + "\"", "\"" + sixteen + "{\"", "\"" + long_text + "}\"",
        "\"a\\\"}\"", "\"a\\\\\"}", "\"a\\\\\\\"{\"", "\"\\\"", "\"a\\b\"",
        "\"a\nb\" }", "\"a\rb\" {", "\"a\r\n\"", "\"a\n\"}", "\"" + fifteen + "\n\"}", "\"" + sixteen + "\n\"}",
        "\"a\" \"b\"", "\"a\"\"}\"", "\"\n\" \"{\"", "\"a\"}", "\"a\"{",
        "// c \"q\n", "// {\n", "//}\r\n", "// \"\r}", "//\n", "//\r", "// " + long_text + "}\n",
        "/\"a\"", "a/\"/\"", "\\\"", "\\\\\"x\"", "\\{", "\\}",
        // Values that pair up, then what ends reading them from the quotes
        // alone: an escape inside or outside a value, a slash or comment
        // outside, a line end inside, a value running past the window.
        "\"a\" \"b\\\"c\" {", "\"a\" \\\"b\" {", "\"a\" \"b\"/x {", "\"a\" // \"b\" {\n",
        "\"a\" \"b\nc\" {", "\"a\" \"b\rc\" }", "\"a\" /\"b\" {", "\"a\" {\"}\" } \\{",
        "\"q\" \"q\" \"q\" \"q\" \"q\" \"q\" \"q\" \"q\" \"q\" \"q\" \"q\" \"q\" {",
        "\"a/b\" \"{//}\" }", "\"" + long_text + "\" { \"\\\\\" }",
        "model \"m 2\"\n name \"pt 2\"\n attributes {\n text \"owner\" \"survey team\"\n"
        " integer \"id\" 2\n real \"offset\" 80.4\n }\n data_3d {\n 1.5 2.5 3.5\n }\n"};
    for (const std::string& piece : pieces)
        for (std::size_t place = 0; place < 150; ++place)
            expect_map_agrees("{ " + std::string(place, 'a') + piece + " { b } " +
                              std::string(40, 'c') + " }");
    // The same pieces mixed, so that one stands right behind another.
    std::mt19937 random(41);
    for (int round = 0; round < 6000; ++round)
        expect_map_agrees(generated_block(random, pieces, 40));
}

// Windows that hold only braces and quotes, searched from masks: values
// that pair up inside a window, that run across its end or past a whole
// window, that a line end leaves open, and braces inside and outside them.
TEST(BraceMap, FindsTheSameEndsInWindowsOfOnlyBracesAndQuotes) {
    const std::string long_text(70, 'q');
    const std::vector<std::string> pieces = {
        "{ ", "} ", "{", "}", "{}", "a ", "\"q\" ", "\"{\" ", "\"}\" ", "\"{}}\"", "\"", "\n",
        "\r\n", "\"a\nb\" }", "\"a\r{\" ", "\"\"", "\"" + long_text + "\" ",
        "\"" + long_text + "{\n", "\"" + long_text + "}\"", std::string(30, ' ')};
    std::mt19937 random(59);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1), count(0, 80);
    for (int round = 0; round < 6000; ++round) {
        std::string text = "{ ";
        for (std::size_t n = count(random); n > 0; --n)
            text += pieces[piece(random)];
        if (random() % 4 != 0)
            text += "}";
        expect_map_agrees(text);
    }
}

TEST(BraceMap, MapsEveryBraceOfAPlainBlock) {
    // Without quotes and comments every brace counts for the scanner, and a
    // reader opening any of them finds its end in the map.
    const std::string text = "{ a { b { c } d { } } e { f { g { h } } } { } }";
    const text_iterator begin = text.data(), end = begin + text.size();
    brace_map map;
    ASSERT_EQ(map.search(begin, end), end - 1);
    for (text_iterator b = begin + 1; b != end; ++b) {
        if (*b == '{') {
            EXPECT_EQ(map.close_of(b, end), scanned_close(b, end)) << (b - begin);
        }
    }
    // Not a brace it met, or one that closes at or past the end asked for.
    EXPECT_EQ(map.close_of(begin + 2, end), nullptr);
    EXPECT_EQ(map.close_of(begin + 4, begin + 12), nullptr);
}

TEST(BraceMap, LeavesOutWhatHostileNestingWouldMakeItHold) {
    // Two hundred levels, each with words enough to be given room: those
    // past the mapped depth are left out.
    std::string deep = "{";
    std::vector<std::size_t> opens;
    for (int i = 0; i < 200; ++i) {
        opens.push_back(deep.size());
        deep += "{ " + std::string(70, 'w') + " ";
    }
    for (int i = 0; i < 200; ++i)
        deep += "} ";
    deep += "}";
    brace_map map;
    const text_iterator d = deep.data(), d_end = d + deep.size();
    ASSERT_EQ(map.search(d, d_end), d_end - 1);
    for (std::size_t level = 0; level < opens.size(); ++level) {
        const text_iterator b = d + opens[level];
        if (level < brace_map::max_depth)
            EXPECT_EQ(map.close_of(b, d_end), scanned_close(b, d_end)) << level;
        else
            EXPECT_EQ(map.close_of(b, d_end), nullptr) << level;
    }

    // A long run of empty blocks: the first ones are mapped, the map stops
    // growing faster than the bytes searched.
    std::string wide = "{";
    for (int i = 0; i < 100000; ++i)
        wide += "{}";
    wide += "}";
    const text_iterator w = wide.data(), w_end = w + wide.size();
    ASSERT_EQ(map.search(w, w_end), w_end - 1);
    EXPECT_EQ(map.close_of(w + 1, w_end), w + 2);
    std::size_t mapped = 0;
    for (text_iterator b = w + 1; b < w_end - 1; b += 2)
        mapped += map.close_of(b, w_end) != nullptr;
    EXPECT_GT(mapped, 16u);
    EXPECT_LE(mapped, 16 + wide.size() / 64);
}

TEST(BlockFrame, LooksNestedEndsUpAndFallsBackToASearch) {
    const std::string text = "{ a { b } c a//b { d } }\n}";
    const text_iterator begin = text.data(), end = begin + text.size();
    EXPECT_EQ(known_block_close(begin + 4, end), nullptr); // no frame open
    block_frame outer;
    ASSERT_TRUE(outer.open(begin, end));
    EXPECT_EQ(outer.close(), scanned_close(begin, end));
    EXPECT_EQ(outer.inside(), begin + 2);
    // Counted by the outer search: looked up.
    EXPECT_EQ(known_block_close(begin + 4, end), begin + 8);
    // Behind a "//" the outer search did not count this brace: the frame
    // searches, as scan_block does from there.
    const text_iterator hidden = begin + text.find("{ d");
    EXPECT_EQ(known_block_close(hidden, end), nullptr);
    {
        block_frame inner;
        ASSERT_TRUE(inner.open(hidden, end));
        EXPECT_EQ(inner.close(), scanned_close(hidden, end));
    }
    // The inner frame's end gives the outer map back.
    EXPECT_EQ(known_block_close(begin + 4, end), begin + 8);
    // Comments before a brace are passed as scan_block passes them; no
    // block, or one that does not close, is refused.
    const std::string commented = "// c\n{ x }";
    block_frame after_comment;
    ASSERT_TRUE(after_comment.open(commented.data(), commented.data() + commented.size()));
    EXPECT_EQ(*after_comment.inside(), 'x');
    const std::string open_only = "{ x { }";
    block_frame unclosed, none;
    EXPECT_FALSE(unclosed.open(open_only.data(), open_only.data() + open_only.size()));
    EXPECT_FALSE(none.open(open_only.data() + 1, open_only.data() + open_only.size()));
}

TEST(BlockFrame, AFrameLeftByAnExceptionLeavesNoMapBehind) {
    const std::string text = "{ data { data { } } }";
    const text_iterator begin = text.data(), end = begin + text.size();
    std::function<field_read(std::int32_t, text_iterator&, text_iterator)> field;
    field = [&](std::int32_t token, text_iterator& it, text_iterator e) {
        if (token != kw_data)
            return field_read::not_mine;
        if (*it == '{' && it[2] == '}')
            throw std::runtime_error("inner");
        return read_keyword_block(it, e, field) ? field_read::done : field_read::failed;
    };
    text_iterator pos = begin;
    EXPECT_THROW(read_keyword_block(pos, end, field), std::runtime_error);
    EXPECT_EQ(known_block_close(begin + 7, end), nullptr);
}

} // namespace
