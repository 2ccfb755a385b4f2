// The keyword block, whose nested ends come from the brace map of the
// enclosing search, held to the reading over a block scanned ahead at every
// level: the same result, the same position and the same fields read, over
// texts whose words hold braces, quotes and "//", and over blocks cut short.
#include "parser/block_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace brv::ie;

// The reading over a scanned block, as blocks were read before.
template <class FieldReader>
bool read_scanned_block(text_iterator& pos, text_iterator end, FieldReader&& read_field) {
    block_range range;
    if (!scan_block(pos, end, range))
        return false;
    text_iterator it = range.begin;
    if (!read_keyword_loop(it, range.end, read_field))
        return false;
    pos = range.end + 1;
    return true;
}

// Fields: `name` a word, `data` a nested block (read the same way as the
// outer one), `stop` a word that ends the block, `bad` a field that fails;
// everything else goes to the skip rule. The log shows what was read.
struct reading {
    bool one_pass;
    std::string log;

    bool block(text_iterator& pos, text_iterator end) {
        auto field = [this](std::int32_t token, text_iterator& it, text_iterator e) {
            std::string text;
            switch (token) {
            case kw_name:
                if (!read_text(it, e, text))
                    return field_read::failed;
                log += "name=" + text + ";";
                return field_read::done;
            case kw_data:
                log += "data{";
                if (!block(it, e))
                    return field_read::failed;
                log += "}";
                return field_read::done;
            case kw_style:
                if (!read_text(it, e, text))
                    return field_read::failed;
                log += "stop=" + text + ";";
                return field_read::last;
            case kw_type:
                return field_read::failed;
            default:
                return field_read::not_mine;
            }
        };
        return one_pass ? read_keyword_block(pos, end, field) : read_scanned_block(pos, end, field);
    }
};

std::string show(const std::string& s) {
    std::ostringstream out;
    for (unsigned char c : s) {
        if (c == '\n')
            out << "\\n";
        else if (c < 0x20 || c >= 0x7F)
            out << "\\x" << std::hex << int(c) << std::dec;
        else
            out << c;
    }
    return out.str();
}

void expect_alike(const std::string& text) {
    for (std::size_t cut : {text.size(), text.size() ? text.size() - 1 : 0}) {
        const text_iterator end = text.data() + cut;
        reading fast{true, {}}, scanned{false, {}};
        text_iterator fast_pos = text.data(), scanned_pos = text.data();
        const bool fast_ok = fast.block(fast_pos, end);
        const bool scanned_ok = scanned.block(scanned_pos, end);
        ASSERT_EQ(fast_ok, scanned_ok) << show(text) << " cut at " << cut;
        ASSERT_EQ(fast_pos - text.data(), scanned_pos - text.data()) << show(text);
        // A failed read is dropped by its caller; what it read before does
        // not count.
        if (scanned_ok) {
            ASSERT_EQ(fast.log, scanned.log) << show(text);
        }
    }
}

TEST(ReadKeywordBlock, ReadsAsOverABlockScannedAhead) {
    const std::vector<std::string> texts = {
        "{}",
        "{ name a }",
        "{ name a}",          // the value stops at the closing brace
        "{ name a} }",
        "{ name \"a}\" }",    // a quoted brace is text
        "{ name \"a{\" }",
        "{ name a{b} }",      // braces in a word count for the scanner
        "{ name a{b }",
        "{ name a{b } }",
        "{ name {x} }",
        "{ name { }",         // a brace standing alone, read as a word
        "{ name { } }",
        "{ name {} }",
        "{ name a}b }",
        "{ name a//b } }",    // "//" in a word hides the brace from the scanner
        "{ name a//b }\n}",
        "{ name a//b data { } }\n}",
        "{ name a // c }\n}",
        "{ data { name x } name y }",
        "{ data {name x} name y }",
        "{ data {} name y }",
        "{ data { data { name z } } name y }",
        "{ data { name x }",  // not closed
        "{ data { name x",
        "{ name x",
        "{ name x data { }",
        "{ other v { name q } name y }",
        "{ other { name q } name y }",
        "{ other v name y }",
        "{ other v{ } }",
        "{ other \"v\"{ name q } }",
        "{ name x stop s name y }",
        "{ stop s { } name y }",
        "{ stop s",
        "{ type 1 }",
        "{ type 1",
        "{ name x type 1 data { }",
        "{ name \"a\\\"}\" }",
        "{ name a\\\"} }",
        "// c\n{ name a }",
        "{ // c }\n name a }",
        "{ } name a",
        "{ 1 }",
        "{ } }",
        "{ name\n}",
    };
    for (const std::string& text : texts)
        expect_alike(text);
}

TEST(ReadKeywordBlock, ReadsDeepAndWideNestingAsOverABlockScannedAhead) {
    // Deeper than the brace map goes, and more blocks than it holds at
    // first; then the same with braces hidden from the enclosing search
    // behind a "//" in a word.
    for (const char* hidden : {"name n data {\n", "name a//b data {\n"}) {
        std::string deep = "{ ";
        for (int i = 0; i < 150; ++i)
            deep += (i % 50 == 49 ? hidden : "name n data {\n");
        for (int i = 0; i < 150; ++i)
            deep += "name m }\n";
        deep += "}";
        expect_alike(deep);
    }
    std::string wide = "{ ";
    for (int i = 0; i < 200; ++i)
        wide += "data { name w" + std::to_string(i) + " data { name v } } other { x } ";
    wide += "}";
    expect_alike(wide);
}

TEST(ReadKeywordBlock, ReadsAsOverABlockScannedAheadOnGeneratedTexts) {
    // Fragments the lexer and the scanner may part ways over.
    const std::vector<std::string> pieces = {
        "name ", "data ", "stop ", "other ", "x ", "a{b ", "a}b ", "{ ", "} ", "{", "}",
        "\"q\" ", "\"{\" ", "\"}\" ", "a//b ", "// c\n", "\n", "\\\" ", "{} ", "type ", "\"",
    };
    std::mt19937 random(12);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1), count(0, 10);
    for (int round = 0; round < 20000; ++round) {
        std::string text = "{ ";
        for (std::size_t n = count(random); n > 0; --n)
            text += pieces[piece(random)];
        if (round % 3 != 0)
            text += "}";
        expect_alike(text);
    }
}

} // namespace
