// The block scanner, the skip rule and the white-space skip, with
// differential tests of the hand-written loops against the grammar rules.
#include "parser/block_reader.h"
#include "parser/grammar.h"
#include "parser/reference/lexical_grammars.h"

#include <boost/spirit/include/qi.hpp>

#include "tests/support/show.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace brv::ie;
namespace qi = boost::spirit::qi;

// Marks a case that uses its full text. npos cannot clash with a real cut, since no string is that
// long.
constexpr std::size_t whole = std::string::npos;

using twelved_test::show;

// The result points into s, so the case must outlive it. With a cut, the characters past the end
// are still there to be read: "{ a }" cut at 4 ends right before its closing brace.
text_iterator end_of(const std::string& s, std::size_t end_at) {
    return s.data() + (end_at == whole ? s.size() : end_at);
}

// ---------------------------------------------------------------------------
// scan_block and skip_block.

struct block_case {
    std::string in;
    bool ok;
    std::string inside; // from the range's begin to its end
    std::string after;  // from just past the closing brace to the end of the text
    // Offset where the readable range stops. It does not shorten `after`: "{ a } }" cut at 5
    // closes at its first brace, and `after` still holds the " }" beyond the cut.
    std::size_t end_at = whole;
};

TEST(ScanBlock, FindsTheMatchingBraceOutsideCommentsAndQuotedValues) {
    // In the rows that succeed, `inside` starts after any white space and comments behind the
    // opening brace, but keeps what stands before the closing one: "{ a b }x" gives "a b ", with
    // the trailing space.
    const std::vector<block_case> cases = {
        {"{}", true, "", ""},
        {"{ \n\t// c\n  // d\r\n }", true, "", ""},
        {"{ a b }x", true, "a b ", "x"},
        {"{ {a} {b{c}} } d", true, "{a} {b{c}} ", " d"},
        // a brace after "//" on the same line is not counted
        {"{ // }\n }", true, "", ""},
        {"{ a // }\n b } c", true, "a // }\n b ", " c"},
        {"{ a // }\r b }", true, "a // }\r b ", ""},
        {"{ // }", false, "", ""},
        {"{ // }\n", false, "", ""},
        // braces and "//" inside a quoted value are text
        {"{ \"}\" }", true, "\"}\" ", ""},
        {"{ \"{\" } }", true, "\"{\" ", " }"},
        {"{ \"\" } }", true, "\"\" ", " }"},
        {"{ \"c://x\" }\n}", true, "\"c://x\" ", "\n}"},
        {"{ text \"link\" \"http://x\" } x", true, "text \"link\" \"http://x\" ", " x"},
        // escapes are one character, inside quotes and out
        {"{ \"a\\\"}\" }", true, "\"a\\\"}\" ", ""},
        {"{ \"a\\\\\" } }", true, "\"a\\\\\" ", " }"},
        {"{ a\\\"} \"x\" }", true, "a\\\"", " \"x\" }"},
        {"{ a\\\\\"}\" }", true, "a\\\\\"}\" ", ""},
        {"{ C:\\Temp\\} }", true, "C:\\Temp\\", " }"},
        // a quote not closed before its line end or the range end is an
        // ordinary character
        {"{ \"a } b", true, "\"a ", " b"},
        {"{ \"a\n} \"", true, "\"a\n", " \""},
        {"{ \"a\r} \"", true, "\"a\r", " \""},
        {"{ \"a\\\"} b", true, "\"a\\\"", " b"},
        {"{ \"a } b\" }", true, "\"a ", " b\" }", 8},
        // a comment outside quotes hides a quote
        {"{ a//\"}\n}", true, "a//\"}\n", ""},
        {"{ // \"\n\"}\" }", true, "\"}\" ", ""},
        {"{ a//}\n}", true, "a//}\n", ""},
        {"{ /}", true, "/", ""},
        {"{ / / }", true, "/ / ", ""},
        {"{ \xE9\xB0 }", true, "\xE9\xB0 ", ""},
        // what may stand before the opening brace: comments only
        {"// c\n// d\r{}", true, "", ""},
        {"// c\r\n{ x }", true, "x ", ""},
        {"// c\n {}", false, "", ""},
        {" {}", false, "", ""},
        {"a{}", false, "", ""},
        {"}", false, "", ""},
        {"", false, "", ""},
        {"// c", false, "", ""},
        // not closed within the range
        {"{ { }", false, "", ""},
        {"{", false, "", ""},
        {"{ a }", false, "", "", 4},
        {"{ a } }", true, "a ", " }", 5},
        {"{ // c\n }", false, "", "", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(show(c.in));
        const text_iterator end = end_of(c.in, c.end_at);
        // The range starts out pointing into an unrelated string, so a failing scan that wrote
        // either end would be noticed.
        const std::string marker = "untouched";
        block_range range{marker.data(), marker.data() + 1};
        const bool ok = scan_block(c.in.data(), end, range);
        ASSERT_EQ(ok, c.ok);
        if (!ok) {
            EXPECT_EQ(range.begin, marker.data());
            EXPECT_EQ(range.end, marker.data() + 1);
            continue;
        }
        // These two are ASSERTs because the lines below depend on them: a reversed range cannot be
        // made into a string, and range.end is dereferenced.
        ASSERT_LE(range.begin, range.end);
        // Strictly less, since range.end is the closing brace itself and must lie inside the cut
        // range, not one past it.
        ASSERT_LT(range.end, end);
        EXPECT_EQ(*range.end, '}');
        EXPECT_EQ(show(std::string(range.begin, range.end)), show(c.inside));
        EXPECT_EQ(show(std::string(range.end + 1, c.in.data() + c.in.size())), show(c.after));

        // skip_block lands just past the same brace.
        text_iterator pos = c.in.data();
        // Starts again from the beginning of the text, so comments in front of the opening brace
        // have to be passed here as well.
        EXPECT_TRUE(skip_block(pos, end));
        EXPECT_EQ(pos, range.end + 1);
    }
}

// The reader of the block then reads each quoted value whole.
TEST(ScanBlock, QuotedBracesAndSlashesReachTheReaderOfTheBlock) {
    // First the value as written, then as read_text returns it: an escaped quote loses its
    // backslash, while the backslashes in "C:\Temp\job}" stay.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\"Lot 12}\"", "Lot 12}"},
        {"\"Lot {12\"", "Lot {12"},
        {"\"http://x\"", "http://x"},
        {"\"a \\\"}\\\" {\"", "a \"}\" {"},
        {"\"C:\\Temp\\job}\"", "C:\\Temp\\job}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const std::string text = "{ name " + c.first + " } after";
        block_range range;
        ASSERT_TRUE(scan_block(text.data(), text.data() + text.size(), range));
        // Shows which brace closed the block. Had the scan stopped at the one in "Lot 12}", the
        // remainder would begin with the closing quote instead of " after".
        EXPECT_EQ(std::string(range.end + 1, text.data() + text.size()), " after");
        text_iterator pos = range.begin;
        std::int32_t token = 0;
        ASSERT_TRUE(read_keyword(pos, range.end, token));
        EXPECT_EQ(token, kw_name);
        std::string value;
        ASSERT_TRUE(read_text(pos, range.end, value));
        EXPECT_EQ(value, c.second);
        // The range still holds the space after the quoted value, so reaching range.end means
        // read_text passed that white space too.
        EXPECT_EQ(pos, range.end);
    }
}

TEST(SkipBlock, FailuresLeaveThePositionAlone) {
    for (const std::string in : {"{", "x{}", " {}", "{ {}", "{ // }"}) {
        text_iterator pos = in.data();
        EXPECT_FALSE(skip_block(pos, in.data() + in.size())) << show(in);
        EXPECT_EQ(pos, in.data()) << show(in);
    }
    // At the end there is nothing to skip.
    const std::string text = "ab";
    text_iterator pos = text.data() + 2;
    // An empty range is a success for skip_block, whereas scan_block refuses an empty text. A
    // caller cannot take true to mean that a block was there.
    EXPECT_TRUE(skip_block(pos, text.data() + 2));
    EXPECT_EQ(pos, text.data() + 2);
}

// ---------------------------------------------------------------------------
// skip_entry.

struct entry_case {
    std::string in;
    bool ok;
    // Ends at the cut, unlike block_case::after, which runs on to the end of the text. "ab } x"
    // cut at 3 therefore leaves "".
    std::string rest; // what is left of the range afterwards, also on failure
    std::size_t end_at = whole;
};

TEST(SkipEntry, StepsOverABlockOrAValueWithItsBlock) {
    // A failure does not always restore the position. "  // c\n" stays where it was, but "  {
    // unclosed" has already moved past the white space and stops on the brace.
    const std::vector<entry_case> cases = {
        {"{ a { b } } next", true, " next"},
        {"value next", true, "next"},
        {"value { x } next", true, " next"},
        {"value\n// c\n{ x { y } }\nnext", true, "\nnext"},
        {"\"a b\" {c} d", true, " d"},
        {"\"a b\"d", true, "d"},
        {"// c\n value // d\n next", true, "next"},
        {"", true, ""},
        // another keyword is taken as the value
        {"name value", true, "value"},
        // only the first of two blocks
        {"{a} {b}", true, " {b}"},
        // braces are word characters: one bare value
        {"ab{c} x", true, "x"},
        {"}", true, ""},
        {"ab } x", true, "", 3},
        {"ab}", true, "", 2},
        // failures
        {"  // c\n", false, "  // c\n"},
        {"  x", false, " ", 1},
        {"\"a\tb\"", false, "\"a\tb\""},
        {"\"", false, "\""},
        {"\"abc", false, "\"abc"},
        {"`", true, ""},
        // quoted values with braces, and the block after them
        {"\"a { b\" { c } d", true, " d"},
        {"\"a}\" x", true, "x"},
        {"\"a\\\"{\" { \"}\" } d", true, " d"},
        {"C:\\Temp\\ x", true, "x"},
        {"v {", false, "v {"},
        {"v { x", false, "v { x"},
        // a block that does not close leaves the position on its brace
        {"  { unclosed", false, "{ unclosed"},
        {"{ // }", false, "{ // }"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(show(c.in));
        const text_iterator end = end_of(c.in, c.end_at);
        text_iterator pos = c.in.data();
        EXPECT_EQ(skip_entry(pos, end), c.ok);
        // Checked for failures too, because where the position stops is part of what the rows fix.
        EXPECT_EQ(show(std::string(pos, end)), show(c.rest));
    }
}

// The loop every block reader runs: owned keywords are read, everything else
// goes to the skip rule, and the loop ends at the range's end.
TEST(SkipEntry, KeywordLoopOverABlock) {
    // The closing braces in the quoted value and in the comment must not end the block. If either
    // did, the scan would stop early and " after" would not be what remains.
    const std::string text = "string {\n"
                             "  name \"a b\" unknown { nested { } \"}\" }\n"
                             "  id 5 drainage { x } 1.5 model m\n"
                             "  // c }\n"
                             "} after";
    text_iterator pos = text.data();
    const text_iterator end = text.data() + text.size();
    std::int32_t token = 0;
    ASSERT_TRUE(read_keyword(pos, end, token));
    ASSERT_EQ(token, kw_string);
    block_range range;
    ASSERT_TRUE(scan_block(pos, end, range));

    std::vector<std::int32_t> tokens;
    std::vector<std::string> values;
    text_iterator it = range.begin;
    // There are two ways out: a read that lands exactly on range.end, or tk_end from read_keyword
    // when no further word is found.
    while (it < range.end) {
        ASSERT_TRUE(read_keyword(it, range.end, token));
        if (token == tk_end)
            break;
        tokens.push_back(token);
        // This loop owns just these two words. `id` and `drainage` have tokens of their own but
        // are still skipped, one with its value 5 and the other with its block.
        if (token == kw_name || token == kw_model) {
            std::string v;
            ASSERT_TRUE(read_text(it, range.end, v));
            values.push_back(v);
        } else {
            ASSERT_TRUE(skip_entry(it, range.end));
        }
    }
    EXPECT_EQ(it, range.end);
    // "1.5" reads as the word 1, and its ".5" is skipped as the value.
    EXPECT_EQ(tokens, (std::vector<std::int32_t>{kw_name, tk_other, kw_id, kw_drainage, tk_other,
                                                 kw_model}));
    EXPECT_EQ(values, (std::vector<std::string>{"a b", "m"}));
    EXPECT_EQ(std::string(range.end + 1, end), " after");
}

TEST(SkipEntry, TwoBlocksLeaveTheSecondWhereAKeywordIsExpected) {
    const std::string text = "foo {a} {b}";
    text_iterator pos = text.data();
    const text_iterator end = text.data() + text.size();
    std::int32_t token = 99;
    ASSERT_TRUE(read_keyword(pos, end, token));
    EXPECT_EQ(token, tk_other);
    ASSERT_TRUE(skip_entry(pos, end));
    // skip_entry has taken {a} and nothing more, so the position now stands before {b}. A brace
    // cannot start a keyword, so the next read fails and leaves the position there.
    const text_iterator before = pos;
    EXPECT_FALSE(read_keyword(pos, end, token));
    EXPECT_EQ(pos, before);
}

// ---------------------------------------------------------------------------
// skip_white.

TEST(SkipWhite, PassesWhiteSpaceAndCommentsUpToTheEnd) {
    // A lone carriage return ends a comment, a single slash does not start one, and \xA0 is not
    // white space. The row cut at 4 ends right after its "//", which counts as a comment with no
    // text.
    const std::vector<entry_case> cases = {
        {"  \t\n// c\n  x", true, "x"}, {"", true, ""},           {"// comment", true, ""},
        {"/ x", true, "/ x"},           {"//\r x", true, "x"},    {"// a\rb", true, "b"},
        {"x  ", true, "x  "},           {" \v\f\r\n", true, ""},  {"  // c\n x", true, "", 4},
        {" \xA0", true, "\xA0"},        {"\"a\"", true, "\"a\""}, {"  /", true, "/"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(show(c.in));
        const text_iterator end = end_of(c.in, c.end_at);
        text_iterator pos = c.in.data();
        EXPECT_EQ(skip_white(pos, end), c.ok);
        EXPECT_EQ(show(std::string(pos, end)), show(c.rest));
    }
}

TEST(BlockFunctions, RefuseAPositionPastTheEnd) {
    const std::string text = "{ } {}";
    // A complete block, "{}", stands at offset 4, so the refusals below come from the position
    // lying beyond the end and not from the text found there.
    const text_iterator end = text.data() + 1;
    const text_iterator past = text.data() + 4;
    block_range range;
    EXPECT_FALSE(scan_block(past, end, range));
    // The refused scan left the range as it was constructed, with a null begin.
    EXPECT_EQ(range.begin, nullptr);
    text_iterator pos = past;
    EXPECT_FALSE(skip_block(pos, end));
    EXPECT_EQ(pos, past);
    EXPECT_FALSE(skip_entry(pos, end));
    EXPECT_EQ(pos, past);
    EXPECT_FALSE(skip_white(pos, end));
    EXPECT_EQ(pos, past);
}

// ---------------------------------------------------------------------------
// Differential tests on generated texts: the hand-written loops against the
// grammar rules and against a plain reference of the brace count.

std::string generate(std::mt19937& rng, bool block) {
    // Entries listed twice, such as the braces and the lone quote, are drawn twice as often.
    // Neighbouring pieces also join into new tokens: two "/" make a comment, and a backslash
    // before a quote makes an escape.
    static const std::vector<std::string> pieces = {
        " ",         "  ",   "\t",   "\n",     "\r",     "\r\n", "\v",        "\f",
        "/",         "//",   "// c", "// c\n", "// {\n", "//}",  "// }\r",    "/{",
        "a",         "b1",   "x y",  "{",      "{",      "}",    "}",         "\"",
        "\"a\"",     "\\",   "\\\"", "\xB0",   "\xE9",   "\x01", "name",      "\"a}b\"",
        "\"c://x\"", "-999", "_",    "\"",     "\"{",    "\\\\", "\"a\\\"}\""};
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1), length(0, 24),
        coin(0, 3);
    std::string s;
    if (block) {
        // One text in four gets a leading comment, ended by a newline or, less often, by a lone
        // carriage return.
        if (coin(rng) == 0)
            s += coin(rng) ? "// c\n" : "// c\r";
        // A quarter of the texts get no opening brace here, so refusals at the very start are
        // exercised as well.
        if (coin(rng) != 0)
            s += '{';
    }
    for (std::size_t n = length(rng); n > 0; --n)
        s += pieces[piece(rng)];
    return s;
}

// The block scanner as the algorithm states it, step by step, with Spirit's
// comment and skipper rules and Spirit rules of its own for a quoted value
// (to the next quote on the same line) and an escape.
bool reference_scan(text_iterator pos, text_iterator end, block_range& range) {
    using qi::char_;
    using qi::lit;
    // The loops with empty bodies below end only because a successful parse moves `it` forward and
    // a failed one leaves it in place.
    auto comment = [end](text_iterator& it) {
        return it != end && qi::parse(it, end, grammar::comment_skipper());
    };
    // qi::copy is needed with auto: a plain Spirit expression holds references to temporaries that
    // are gone after this statement.
    const auto escape = qi::copy(lit('\\') >> char_("\\\""));
    // The escape is tried first, so an escaped quote does not close the value. A backslash before
    // any other character falls through to the second branch and counts as ordinary text.
    const auto quoted = qi::copy(lit('"') >> *(escape | (char_ - char_("\"\r\n"))) >> lit('"'));
    text_iterator it = pos;
    while (comment(it)) {
    }
    if (it == end || *it != '{')
        return false;
    ++it;
    const text_iterator begin = it;
    // The opening brace is already consumed, so the count starts at one and the matching brace
    // brings it to zero.
    int depth = 1;
    while (it != end && depth >= 1) {
        // Comments go before quotes are looked at, so a quote inside a comment cannot open a value
        // and hide a later brace.
        while (comment(it)) {
        }
        // Stops at a brace or at "//". The test of it + 1 keeps a slash in last place from being
        // looked past.
        while (it != end && *it != '{' && *it != '}' &&
               !(*it == '/' && it + 1 != end && it[1] == '/')) {
            // A closed quoted value or an escape is passed in one step, with its braces and
            // slashes. When neither matches, as at the quote in "{ \"a } b", one character is
            // passed and the brace after it still counts.
            if (!qi::parse(it, end, quoted | escape))
                ++it;
        }
        if (it == end)
            break;
        if (*it == '{') {
            ++depth;
            ++it;
        } else if (*it == '}') {
            --depth;
            ++it;
        } else {
            // Only "//" can have stopped the inner loop here, so this passes a comment and the
            // outer loop goes on.
            comment(it);
        }
    }
    // The text ran out before the braces balanced. The range is not written, which lets the caller
    // compare it with an untouched one.
    if (depth > 0)
        return false;
    // The last step moved past the brace that brought the depth to zero, so that brace is one
    // back.
    const text_iterator close = it - 1;
    text_iterator b = begin;
    // Bounded by the closing brace: in "{ }" the skip stops on it and leaves an empty range. The
    // result is ignored because a repetition of zero or more succeeds even when nothing matches.
    qi::parse(b, close, *grammar::skipper());
    range.begin = b;
    range.end = close;
    return true;
}

// A quoted value as the lexer reads it, from every double quote of generated
// texts (long enough for the sixteen-byte search), cut at random.
TEST(PassQuoted, AgreesWithTheQuotedValueRule) {
    using qi::char_;
    using qi::lit;
    const auto escape = qi::copy(lit('\\') >> char_("\\\""));
    const auto quoted = qi::copy(lit('"') >> *(escape | (char_ - char_("\"\r\n"))) >> lit('"'));
    // The seed is fixed, but the standard does not lay down how the distributions turn its numbers
    // into values, so the texts can differ between standard libraries.
    std::mt19937 rng(13);
    int failures = 0, closed = 0;
    for (int i = 0; i < 20000 && failures < 20; ++i) {
        const std::string s = generate(rng, false) + generate(rng, false);
        std::uniform_int_distribution<std::size_t> cut(0, s.size());
        // Every fourth text is cut, possibly inside a quoted value or between a backslash and its
        // quote.
        const text_iterator end = s.data() + (i % 4 == 0 ? cut(rng) : s.size());
        for (text_iterator q = s.data(); q < end; ++q) {
            if (*q != '"')
                continue;
            text_iterator want = q;
            // When the rule fails, the quote counts as an ordinary character and pass_quoted is
            // expected to move past it alone: from the quote in "\"a}" to the a.
            if (qi::parse(want, end, quoted))
                ++closed;
            else
                want = q + 1;
            const text_iterator got = pass_quoted(q, end);
            if (got != want) {
                ++failures;
                ADD_FAILURE() << show(std::string(q, end)) << ": passes to " << (got - q)
                              << ", the rule to " << (want - q);
            }
        }
    }
    EXPECT_EQ(failures, 0);
    // Keeps the test from passing on texts in which hardly any quote is closed.
    EXPECT_GT(closed, 1000);
}

TEST(SkipWhite, StopsWhereTheSkipperRuleStops) {
    std::mt19937 rng(11);
    int failures = 0;
    for (int i = 0; i < 100000 && failures < 20; ++i) {
        const std::string s = generate(rng, false);
        std::uniform_int_distribution<std::size_t> cut(0, s.size());
        // Two cuts put in order give any stretch of the text, including an empty one or one that
        // starts in the middle of a comment.
        std::size_t a = cut(rng), z = cut(rng);
        if (a > z)
            std::swap(a, z);
        const text_iterator end = s.data() + z;
        text_iterator expected = s.data() + a;
        qi::parse(expected, end, *grammar::skipper());
        text_iterator pos = s.data() + a;
        const bool ok = skip_white(pos, end);
        // Stopping at the right place is not enough: skip_white must also report success, even
        // when it passed nothing.
        if (!ok || pos != expected) {
            ++failures;
            // The text shown starts at offset a, but both positions are counted from the start of
            // s. Subtract a to find them in the printed text.
            ADD_FAILURE() << show(std::string(s.data() + a, end)) << ": stops at "
                          << (pos - s.data()) << ", the rule at " << (expected - s.data());
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(ScanBlock, MatchesTheReferenceBraceCount) {
    std::mt19937 rng(12);
    int failures = 0, closed = 0;
    for (int i = 0; i < 100000 && failures < 20; ++i) {
        const std::string s = generate(rng, true);
        std::uniform_int_distribution<std::size_t> cut(0, s.size());
        const std::size_t z = (i % 4 == 0) ? cut(rng) : s.size();
        const text_iterator end = s.data() + z;
        // Both ranges start out null, so when the two scans refuse a text, the comparison also
        // requires scan_block to have left its range alone.
        block_range expected{nullptr, nullptr}, got{nullptr, nullptr};
        const bool want = reference_scan(s.data(), end, expected);
        const bool ok = scan_block(s.data(), end, got);
        closed += want ? 1 : 0;
        if (ok != want || got.begin != expected.begin || got.end != expected.end) {
            ++failures;
            // In the message, -1 stands for an end that is still null.
            ADD_FAILURE() << show(std::string(s.data(), end)) << ": scan_block " << ok << " ["
                          << (got.begin ? got.begin - s.data() : -1) << ", "
                          << (got.end ? got.end - s.data() : -1) << "], reference " << want << " ["
                          << (expected.begin ? expected.begin - s.data() : -1) << ", "
                          << (expected.end ? expected.end - s.data() : -1) << "]";
        }
    }
    EXPECT_EQ(failures, 0);
    // Both outcomes are well represented.
    EXPECT_GT(closed, 10000);
    // The bounds assume all 100000 rounds were run. When twenty mismatches end the loop early, the
    // lower one can fail too, as a consequence and not as a separate fault.
    EXPECT_LT(closed, 90000);
}

} // namespace
