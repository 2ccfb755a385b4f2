// The shared scanning pieces: the table of character classes against the
// sets the format gives, every kernel against its byte-wise twin, the
// white-space skip against the Qi skipper, the fast block search against the
// byte-by-byte one, and the record-line count against the line-by-line one.
#include "parser/blocks.h"
#include "parser/kernels.h"
#include "parser/grammar.h"
#include "parser/reference/block_search.h"
#include "parser/reference/lexical_grammars.h"

#include "tests/support/block_search.h"
#include "tests/support/show.h"

#include <boost/spirit/include/qi.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace brv::ie;
namespace qi = boost::spirit::qi;

TEST(CharClasses, HoldTheSetsOfTheFormat) {
    const std::string white = " \t\n\v\f\r";
    const std::string marks = "@#$%&~<>[]{}()!?.,:;=+*/_|^'`-\\";
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const bool digit = b >= '0' && b <= '9';
        const bool letter = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
        const bool is_white = white.find(c) != std::string::npos;
        const bool word = digit || letter || b >= 0x80 || marks.find(c) != std::string::npos;
        EXPECT_EQ(text_scan::is_digit(c), digit) << b;
        EXPECT_EQ(text_scan::is_letter_or_digit(c), digit || letter) << b;
        EXPECT_EQ(text_scan::is_white(c), is_white) << b;
        EXPECT_EQ(text_scan::is_word_byte(c), word) << b;
        const std::string sixteen(16, c);
        EXPECT_EQ(text_scan::white_prefix16(sixteen.data()) == 16, is_white) << b;
    }
}

// The Qi sets built on the table: a bare value is a run of word bytes (an
// escaped quote or backslash one character), a keyword a run of letters,
// digits and underscores.
TEST(CharClasses, AreThoseOfTheValueAndKeywordGrammars) {
    for (int b = 1; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const std::string text = std::string(1, c) + " ";
        text_iterator it = text.data();
        std::string value;
        const bool is_value = qi::parse(it, text.data() + text.size(), grammar::value_grammar(),
                                        value);
        EXPECT_EQ(is_value, text_scan::is_word_byte(c)) << b;

        const std::string word = "k" + std::string(1, c);
        it = word.data();
        std::string keyword;
        qi::parse(it, word.data() + word.size(), grammar::keyword_grammar(), keyword);
        EXPECT_EQ(keyword.size() == 2, text_scan::is_letter_or_digit(c) || c == '_') << b;
    }
}

// Texts of blanks, line ends, slashes and comments around the sixteen-byte
// steps, skipped by both.
TEST(SkipSeparators, StopsWhereTheSkipperStops) {
    std::mt19937 rng(41);
    const char* pieces[] = {" ",  "\t", "\n", "\r", "\r\n", "\v\f", "//",
                            "/",  "x",  "// c\n", "//\r", "        ", "\xa0"};
    for (int round = 0; round < 50000; ++round) {
        std::string text;
        const std::size_t n = rng() % 24;
        for (std::size_t i = 0; i < n; ++i)
            text += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
        const text_iterator b = text.data();
        const text_iterator e = b + (rng() % 6 == 0 ? rng() % (text.size() + 1) : text.size());
        text_iterator expected = b;
        qi::parse(expected, e, *grammar::skipper());
        ASSERT_EQ(text_scan::skip_separators(b, e) - b, expected - b) << '"' << text << '"';
    }
}

// scan_block against the byte-by-byte search, on texts of braces, slashes,
// quotes, backslashes, line ends and blanks around the sixteen-byte steps.
TEST(ScanBlock, FindsWhatTheBytewiseSearchFinds) {
    twelved_test::expect_block_searches_agree(
        19, [](auto b, auto e, auto& r) { return text_scan::find_block_bytewise(b, e, r); },
        [](auto b, auto e, auto& r) { return scan_block(b, e, r); });
}

// The record-line count against the line-by-line one: lines of records,
// blank and indented lines, CR LF, lone CRs and long runs of indent across
// the 64-byte steps, under bounds that cut the count short.
TEST(RecordLines, CountsWhatTheLineByLineCountCounts) {
    std::mt19937 rng(43);
    const char* pieces[] = {"\n", "\r\n", " ", "\t", "\r", "    ", "1.5 2 3", "x",
                            "                                                    ", "\n\n", "}"};
    for (int round = 0; round < 60000; ++round) {
        std::string text;
        const std::size_t n = rng() % 80;
        for (std::size_t i = 0; i < n; ++i)
            text += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
        const text_iterator b = text.data() + (text.empty() ? 0 : rng() % 3 % text.size());
        const text_iterator e = text.data() + text.size();
        const std::size_t bound = rng() % 4 == 0 ? rng() % 8 : 1000;
        std::size_t want = 99, got = 99;
        const bool want_ok = text_scan::count_record_lines_bytewise(b, e, bound, want);
        const bool got_ok = text_scan::count_record_lines(b, e, bound, got);
        ASSERT_EQ(got_ok, want_ok) << twelved_test::show(std::string(b, e));
        if (want_ok) {
            ASSERT_EQ(got, want) << twelved_test::show(std::string(b, e));
        }
    }
}

#if BRV_IE_AVX2_KERNELS
// The AVX2 kernels, called from code compiled for them, against their twins
// (on processors that run them).
[[gnu::target("avx2,pclmul")]] void expect_avx2_kernels_agree(const char* p,
                                                              const std::string& shown) {
    using namespace text_scan;
    const window_masks_t a = avx2::window_masks64(p), b = window_masks64_bytewise(p);
    ASSERT_EQ(a.special, b.special) << shown;
    ASSERT_EQ(a.quotes, b.quotes) << shown;
    ASSERT_EQ(a.breaks, b.breaks) << shown;
    ASSERT_EQ(avx2::prefix_xor64(b.quotes), prefix_xor64_bytewise(b.quotes)) << shown;
    ASSERT_EQ(avx2::prefix_xor64(b.special), prefix_xor64_bytewise(b.special)) << shown;
}
#endif

// Every byte value at every place of a window, and random texts of the bytes
// that the kernels stop at, give each kernel what its byte-wise twin gives.
TEST(Kernels, AgreeWithTheirByteWiseTwins) {
    using namespace text_scan;
    std::mt19937 rng(97);
    const char* pieces[] = {" ",  "\t", "\r\n", "\n", "\"", "\\\"", "\\\\", "\\", "{", "}",
                            "//", "/",  "_",    "ab", "Zq", "09",   "1.5",  "-2", "+", "e",
                            "E",  ".",  "\x80", "\xFF", "\x7F", "\x01", "~",  "'"};
    std::vector<std::string> texts;
    for (int b = 0; b < 256; ++b)
        for (int place = 0; place < 64; place += 7) {
            std::string text(64, 'a');
            text[place] = static_cast<char>(b);
            texts.push_back(text);
            std::string digits(64, '7');
            digits[place] = static_cast<char>(b);
            texts.push_back(digits);
        }
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        while (text.size() < 64)
            text += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const char* p = text.data();
        const text_iterator end = p + text.size();
        const std::string shown = twelved_test::show(text);
        ASSERT_EQ(white_prefix16(p), white_prefix16_bytewise(p)) << shown;
        ASSERT_EQ(next_special(p, end), next_special_bytewise(p, end)) << shown;
        ASSERT_EQ(special_bits64(p), special_bits64_bytewise(p)) << shown;
#if BRV_IE_AVX2_KERNELS
        if (avx2_usable()) {
            expect_avx2_kernels_agree(p, shown);
            if (HasFatalFailure())
                return;
        }
#endif
        for (const char* q = p; q < end; ++q) {
            if (*q == '"') {
                ASSERT_EQ(quoted_end(q, end), quoted_end_bytewise(q, end)) << shown;
            }
            if (at_comment(q, end)) {
                ASSERT_EQ(comment_end(q, end), comment_end_bytewise(q, end)) << shown;
            }
            if (end - q >= 16) {
                ASSERT_EQ(line_ends16(q), line_ends16_bytewise(q)) << shown;
                const span16_t a = white_span16(q), b = white_span16_bytewise(q);
                ASSERT_EQ(a.length, b.length) << shown;
                ASSERT_EQ(a.white_end, b.white_end) << shown;
                ASSERT_EQ(a.clean_end, b.clean_end) << shown;
                ASSERT_EQ(a.lo, b.lo) << shown;
                ASSERT_EQ(a.hi, b.hi) << shown;
            }
        }
        ASSERT_EQ(plain_run(p, end, false), plain_run_bytewise(p, end, false)) << shown;
        ASSERT_EQ(plain_run(p, end, true), plain_run_bytewise(p, end, true)) << shown;
        const word16_t w = word16(p), v = word16_bytewise(p);
        ASSERT_EQ(w.length, v.length) << shown;
        if (w.length < 16) {
            ASSERT_EQ(w.alnum, v.alnum) << shown;
            ASSERT_EQ(w.lo, v.lo) << shown;
            ASSERT_EQ(w.hi, v.hi) << shown;
        }
        // The keyword reader takes a white end below 16 for a word below 16.
        ASSERT_EQ(w.white_end, v.white_end) << shown;
        ASSERT_EQ(w.clean_end, v.clean_end) << shown;
        ASSERT_GE(w.white_end, w.length) << shown;
        for (unsigned from = 0; from <= 16; ++from)
            ASSERT_EQ(white_end16(p, from), white_end16_bytewise(p, from)) << shown << from;
        const auto* b = reinterpret_cast<const unsigned char*>(p);
        const auto* stop = b + text.size();
        const unsigned char *fast = b, *slow = b;
        pass_ascii(fast, stop);
        pass_ascii_bytewise(slow, stop);
        // Neither passes the first high byte.
        const unsigned char* high = b;
        while (high != stop && *high < 0x80)
            ++high;
        ASSERT_LE(fast, high) << shown;
        ASSERT_LE(slow, high) << shown;
        const window_classes c = classify_window32(p), d = classify_window32_bytewise(p);
        const std::uint64_t in32 = (std::uint64_t(1) << 32) - 1;
        ASSERT_EQ(c.other & in32, d.other & in32) << shown;
        ASSERT_EQ(c.nonblank & in32, d.nonblank & in32) << shown;
        ASSERT_EQ(~c.other & ~in32, 0u) << shown;
        const point_window x = classify_point_window(p), y = classify_point_window_bytewise(p);
        const std::uint64_t in48 = (std::uint64_t(1) << 48) - 1;
        ASSERT_EQ(x.other & in48, y.other & in48) << shown;
        ASSERT_EQ(x.nonblank & in48, y.nonblank & in48) << shown;
        ASSERT_EQ(~x.other & ~in48, 0u) << shown;
        ASSERT_EQ(x.dots, y.dots) << shown;
        ASSERT_EQ(x.signs, y.signs) << shown;
        ASSERT_EQ(x.minus, y.minus) << shown;
        ASSERT_EQ(x.exponents, y.exponents) << shown;
    }
}

} // namespace
