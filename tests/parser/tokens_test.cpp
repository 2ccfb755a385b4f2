// The lexical rules (through the grammar accessors) and the keyword and value
// readers built on them.
#include "parser/keywords.h"
#include "parser/tokens.h"
#include "parser/grammar.h"
#include "parser/reference/lexical_grammars.h"

#include <boost/spirit/include/qi.hpp>

#include "tests/support/show.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace brv::ie;
namespace qi = boost::spirit::qi;

// Used as the default of every end_at field and read only by range_t::end(). It is npos and not 0
// because 0 is a real cut in these tables: {"12", ..., 0} is an empty range with text behind it.
constexpr std::size_t whole = std::string::npos;

// A text and the end of the range that a rule or reader may read: the whole
// text, or an earlier position standing for a block's closing brace.
struct range_t {
    // A reference, so the string must outlive the range and every iterator taken from it. The
    // checks bind it to the case's own text, which lives as long as the loop over the cases.
    const std::string& text;
    std::size_t end_at;
    text_iterator begin() const { return text.data(); }
    // The cut is not checked against the text, so a case must keep end_at at or below its length.
    // With "name}" and 4 the range is "name", while the brace still stands in memory behind it. A
    // reader that looks past the end therefore meets a real character and gives a wrong result.
    text_iterator end() const { return text.data() + (end_at == whole ? text.size() : end_at); }
    // Measures up to the cut and not up to the end of the text, so "name}" cut at 4 leaves ""
    // after the word. The position must not lie behind end(), because the string is built from the
    // two pointers.
    std::string rest(text_iterator pos) const { return std::string(pos, end()); }
};

using twelved_test::show;

// ---------------------------------------------------------------------------
// The rules on their own.

struct rule_case {
    // The fields are filled by position. A plain rule with a cut must still give an empty attr
    // before end_at, as in {"// c\nrest", true, "", "", 3}.
    std::string in;
    bool ok;
    std::string rest; // what is left after a match
    std::string attr = {};
    std::size_t end_at = whole;
};

// Applies a rule without attribute; a failing rule must report failure.
void check_plain_rule(const grammar::skipper_rule& rule, const std::vector<rule_case>& cases) {
    // Each case applies the rule once, from the start of its range. Nothing repeats the rule here,
    // so a case shows how much a single match takes.
    for (const auto& c : cases) {
        range_t r{c.in, c.end_at};
        text_iterator it = r.begin();
        const bool ok = qi::parse(it, r.end(), rule);
        EXPECT_EQ(ok, c.ok) << show(c.in);
        // The remainder is compared only when the match was both wanted and found. A wrong verdict
        // is then reported once, without a second message about a remainder that means nothing.
        if (ok && c.ok) {
            EXPECT_EQ(show(r.rest(it)), show(c.rest)) << show(c.in);
        }
    }
}

// A template, so that any rule with a text attribute can be passed whatever its exact type. It
// differs from the plain check in that the text collected by the rule is compared as well.
template <class Rule> void check_text_rule(const Rule& rule, const std::vector<rule_case>& cases) {
    for (const auto& c : cases) {
        range_t r{c.in, c.end_at};
        text_iterator it = r.begin();
        // Fresh for each case, because Qi appends to a string attribute and does not replace it. A
        // shared string would carry the text of one case into the next.
        std::string attr;
        const bool ok = qi::parse(it, r.end(), rule, attr);
        EXPECT_EQ(ok, c.ok) << show(c.in);
        if (ok && c.ok) {
            EXPECT_EQ(show(attr), show(c.attr)) << show(c.in);
            EXPECT_EQ(show(r.rest(it)), show(c.rest)) << show(c.in);
        }
    }
}

TEST(Skipper, OneWhiteSpaceCharacterOrOneComment) {
    // A match takes one unit only: "\v\f" leaves "\f". Code that wants all the white space and
    // comments before a token has to repeat the rule, which the agreement tests below do with
    // *grammar::skipper(). A single slash is no unit, so "/ x" fails and the slash is left to the
    // token.
    check_plain_rule(grammar::skipper(), {{" x", true, "x"},
                                          {"\tx", true, "x"},
                                          {"\v\f", true, "\f"},
                                          {"\r\n", true, "\n"}, // one character at a time
                                          {"// c\nx", true, "x"},
                                          {"// c\r\nx", true, "x"},
                                          {"// c\rx", true, "x"}, // a lone CR ends a comment
                                          {"// c", true, ""},     // last line without a line end
                                          {"//", true, ""},
                                          {"// \xE9\xB0\x01 {}\"\nx", true, "x"},
                                          {"// c\nrest", true, "", "", 3}, // stops at the range end
                                          {"/ x", false, ""},
                                          {"/", false, ""},
                                          {"x", false, ""},
                                          {"", false, ""},
                                          {"\xA0", false, ""}, // no byte above 127 is white space
                                          {"\x85", false, ""}});
}

TEST(CommentRule, RunsToTheNextLineEndOrTheEnd) {
    // The line end belongs to the comment, and "\r\n" is taken as one: "// a\r\nb" leaves "b",
    // while "// a\n\nb" leaves the second line end. White space before the slashes is not accepted
    // here, so " // a" fails.
    const std::vector<rule_case> comments = {
        {"// a\nb", true, "b"},     {"// a\r\nb", true, "b"}, {"// a\rb", true, "b"},
        {"// a\n\nb", true, "\nb"}, {"///x\ny", true, "y"},   {"// a", true, ""},
        {"//\n", true, ""},         {" // a", false, ""},     {"/a", false, ""},
        {"\n", false, ""},          {"", false, ""}};
    // Both accessors are held to the same table, so a change to one that is not made in the other
    // shows up here.
    check_plain_rule(grammar::comment_rule(), comments);
    check_plain_rule(grammar::comment_skipper(), comments);
}

TEST(KeywordGrammar, SkipsThenReadsAWordOrTheEnd) {
    // Success with an empty word means that only white space and comments stood before the end.
    // Anything else that is not a word fails, such as "{" or a quote. Underscores may lead a word
    // but cannot be one: "__a_b" is read, "_" and "__ " are refused. A word stops at the first
    // byte outside its class, so "1.5" gives "1" and leaves ".5".
    check_text_rule(grammar::keyword_grammar(),
                    {{"name", true, "", "name"},
                     {"  \n name{", true, "{", "name"},
                     {"// c\nNAME x", true, " x", "NAME"}, // case kept, nothing skipped after
                     {"   ", true, "", ""},
                     {"// only a comment", true, "", ""},
                     {"", true, "", ""},
                     {"_abc", true, "", "_abc"},
                     {"__a_b c", true, " c", "__a_b"},
                     {"2d", true, "", "2d"},
                     {"x_factor", true, "", "x_factor"},
                     {"1.5", true, ".5", "1"},
                     {"a-b", true, "-b", "a"},
                     {"ab\xB0", true, "\xB0", "ab"},
                     {"name}", true, "", "name", 4},
                     {"{", false, ""},
                     {"\"name\"", false, ""},
                     {"_", false, ""},
                     {"__ ", false, ""},
                     {"-a", false, ""},
                     {"\xE9t\xE9", false, ""}});
}

TEST(ValueGrammar, EmptyQuotedThenQuotedThenBare) {
    // A bare value takes the one white-space character behind it: "abc\n\nx" leaves "\nx". A
    // quoted one stops right behind its quote, so "\"a\" " leaves the blank. Slashes are word
    // characters in a bare value, hence "abc// x" gives "abc//" and starts no comment. If neither
    // white space nor the end follows the word, the whole value fails, as in abc" with its stray
    // quote. Nothing is skipped in front, so " a" fails too.
    check_text_rule(grammar::value_grammar(),
                    {// empty quoted
                     {"\"\"", true, "", ""},
                     {"\"   \"x", true, "x", ""},
                     // quoted: leading blanks dropped, trailing kept, escapes resolved
                     {"\"  a b  \"", true, "", "a b  "},
                     {"\"a\\\"b\"", true, "", "a\"b"},
                     {"\"a\\\\b\"", true, "", "a\\b"},
                     {"\"\\\\\"", true, "", "\\"},
                     {"\"ab\"cd", true, "cd", "ab"},
                     {"\"a\" ", true, " ", "a"},
                     {"\"a\xB0\"", true, "", "a\xB0"},
                     {"\"{}//x\"", true, "", "{}//x"},
                     // every byte of 0x80 and above and the grave accent are text
                     {"\"Caf\xE9\"", true, "", "Caf\xE9"},
                     {"\"it\x92s \x96 \xFF\x80\"", true, "", "it\x92s \x96 \xFF\x80"},
                     {"\"\xC2\xB0\"", true, "", "\xC2\xB0"},
                     {"\"a`b\"", true, "", "a`b"},
                     // a lone backslash is kept; \\ and \" stay escapes
                     {"\"a\\nb\"", true, "", "a\\nb"},
                     {"\"C:\\Temp\\job\"", true, "", "C:\\Temp\\job"},
                     {"\"a\\ b\"", true, "", "a\\ b"},
                     {"\"x\\\\\\n\"", true, "", "x\\\\n"},
                     {"\"C:\\\"", false, ""}, // its last quote is escaped
                     {"\"abc", false, ""},
                     {"\"ab\ncd\"", false, ""},
                     {"\"a\tb\"", false, ""},
                     {"\"a\x7F\"", false, ""},
                     {"\"", false, ""},
                     // bare: word characters, then one white-space character or the end
                     {"abc x", true, "x", "abc"},
                     {"abc\n\nx", true, "\nx", "abc"},
                     {"abc", true, "", "abc"},
                     {"a//b", true, "", "a//b"},
                     {"abc// x", true, "x", "abc//"},
                     {"ab}", true, "", "ab}"},
                     {"ab}", true, "", "ab", 2},
                     {"ab{c} x", true, "x", "ab{c}"},
                     {"a\\\"b c", true, "c", "a\"b"},
                     {"a\xB0 ", true, "", "a\xB0"},
                     {"@#$%&~<>[]{}()!?.,:;=+*/_|^'-", true, "", "@#$%&~<>[]{}()!?.,:;=+*/_|^'-"},
                     {"Caf\xE9 x", true, "x", "Caf\xE9"},
                     {"\x92\x96\xC2\xB0", true, "", "\x92\x96\xC2\xB0"},
                     {"a`b", true, "", "a`b"},
                     {"`", true, "", "`"},
                     {"a\\b", true, "", "a\\b"},
                     {"C:\\Temp\\ x", true, "x", "C:\\Temp\\"},
                     {"a\\", true, "", "a\\"},
                     {"abc\"", false, ""},
                     {"a\x01", false, ""},
                     {"\x7F", false, ""},
                     {" a", false, ""},
                     {"", false, ""}});
}

TEST(BoolGrammar, WordsArePrefixesTriedInOrder) {
    // The attribute is a number here and not a text, so the table cannot use rule_case and
    // check_text_rule.
    struct bool_case {
        std::string in;
        bool ok;
        int value;
        std::string rest;
    };
    // The longer word has to be tried before its first letter: "true" must leave nothing, not
    // "rue". The letter is then the fallback, so "tr" matches as "t" and leaves "r", and "yep"
    // leaves "ep". "nope" matches "no" and leaves "pe". Nothing checks that the word ends where
    // the match does, as "true1" leaving "1" shows.
    const std::vector<bool_case> cases = {
        {"true", true, 1, ""},   {"TRUE", true, 1, ""},   {"t", true, 1, ""},
        {"yes", true, 1, ""},    {"Y", true, 1, ""},      {"yEs", true, 1, ""},
        {"1", true, 1, ""},      {"false", true, 0, ""},  {"F", true, 0, ""},
        {"no", true, 0, ""},     {"N", true, 0, ""},      {"0", true, 0, ""},
        {"False", true, 0, ""},  {"true1", true, 1, "1"}, {"nope", true, 0, "pe"},
        {"tr", true, 1, "r"},    {"yep", true, 1, "ep"},  {"fa", true, 0, "a"},
        {"10", true, 1, "0"},    {"2", false, 0, ""},     {"\"true\"", false, 0, ""},
        {" true", false, 0, ""}, {"", false, 0, ""},      {"maybe", false, 0, ""}};
    for (const auto& c : cases) {
        text_iterator it = c.in.data();
        // Starts at a value that is neither 0 nor 1, so a match that sets no attribute fails the
        // comparison below.
        std::int16_t value = 77;
        const bool ok = qi::parse(it, c.in.data() + c.in.size(), grammar::bool_grammar(), value);
        EXPECT_EQ(ok, c.ok) << show(c.in);
        if (ok && c.ok) {
            EXPECT_EQ(value, c.value) << show(c.in);
            EXPECT_EQ(std::string(it, c.in.data() + c.in.size()), c.rest) << show(c.in);
        }
    }
}

// ---------------------------------------------------------------------------
// The readers. Every case checks the frame: on success the position stands
// past the white space after the token; on failure it has not moved and the
// output holds what it held before.

template <class Out> struct reader_case {
    // The same idea as rule_case, with the output typed by the reader under test. When ok is
    // false, out and rest are placeholders and are not looked at.
    std::string in;
    bool ok;
    Out out;          // on failure: ignored, the sentinel must stay
    std::string rest; // what is left of the range after a success
    std::size_t end_at = whole;
};

// on_failure is separate from the sentinel because the readers differ: read_keyword writes tk_end
// when it fails, while the others leave the output alone and are given the sentinel twice. Callers
// name Out explicitly, which lets them pass a brace list as the table or a literal as the
// sentinel.
template <class Out, class Read>
void check_reader(const std::vector<reader_case<Out>>& cases, const Out& sentinel, Read read,
                  const Out& on_failure) {
    for (const auto& c : cases) {
        range_t r{c.in, c.end_at};
        text_iterator pos = r.begin();
        // Set again for each case, so a value written by an earlier case cannot pass for the
        // output of this one.
        Out out = sentinel;
        const bool ok = read(pos, r.end(), out);
        EXPECT_EQ(ok, c.ok) << show(c.in);
        // Branches on what the reader reported and not on what the case wanted, so the frame is
        // checked against the reader's own claim: a reported failure must have left the position
        // alone even where success was expected.
        if (ok) {
            EXPECT_EQ(out, c.out) << show(c.in);
            EXPECT_EQ(show(r.rest(pos)), show(c.rest)) << show(c.in);
        } else {
            EXPECT_EQ(pos, r.begin()) << show(c.in);
            EXPECT_EQ(out, on_failure) << show(c.in);
        }
    }
}

TEST(ReadKeyword, GivesTheTokenOfTheNextWord) {
    using C = reader_case<std::int32_t>;
    // tk_end comes only from a range that is empty on entry. If the range runs out while skipping,
    // the result is tk_other: "" gives tk_end, but "  // c" gives tk_other. A caller at a block's
    // end thus sees tk_other first and tk_end on the next call. A word outside the table is no
    // failure either: "foo  bar" gives tk_other and leaves "bar". Only a character that can begin
    // no word fails.
    const std::vector<C> cases = {{"", true, tk_end, ""},
                                  {"  // c", true, tk_other, ""},
                                  {" \t// c\n \r\n", true, tk_other, ""},
                                  {"NAME", true, kw_name, ""},
                                  {"name{", true, kw_name, "{"},
                                  {"foo  bar", true, tk_other, "bar"},
                                  {"1.5", true, tk_other, ".5"},
                                  {" // c\n string // d\n name", true, kw_string, "name"},
                                  {"2D\r\n", true, kw_2d, ""},
                                  {"_name", true, tk_other, ""},
                                  {"name }", true, kw_name, "", 5},
                                  {"  x", true, tk_other, "", 1}, // only a blank left in the range
                                  // What the end of a block's inside leaves before its
                                  // closing brace, shorter and longer than sixteen bytes.
                                  {"\r\n\r\n", true, tk_other, ""},
                                  {"\r\n  \t", true, tk_other, ""},
                                  {"\r\n                  ", true, tk_other, ""},
                                  {"\r\n  }", true, tk_other, "", 4},
                                  {"\r\n  // c", true, tk_other, ""},
                                  {" \r\n  name", true, kw_name, ""},
                                  {"\r\n x yz", true, tk_other, "yz"},
                                  {"\r\n  }", false, 0, ""},
                                  {"\r\n  \"", false, 0, ""},
                                  {"{", false, 0, ""},
                                  {"  }", false, 0, ""},
                                  {"\"name\"", false, 0, ""},
                                  {"_", false, 0, ""},
                                  {"__ name", false, 0, ""},
                                  {"-5", false, 0, ""}};
    // The token is -1 after a failure, whatever it held before.
    check_reader<std::int32_t>(cases, 77, read_keyword, tk_end);
}

TEST(ReadInteger, SignedThirtyTwoBitDecimal) {
    using C = reader_case<value_t>;
    // Wraps the number as the integer alternative. Comparing two variants compares the alternative
    // as well as the value, so a reader that stored 12.0 would not match i(12).
    auto i = [](std::int32_t n) { return value_t(n); };
    // Digits are taken up to the first other byte, so "12.5" gives 12 and leaves ".5", and "1e3"
    // gives 1. A number too large is refused whole: "2147483648" is INT_MAX + 1 and fails, it does
    // not stop after the nine digits that would still fit. The sign must touch the digits, so "+
    // 1" fails.
    const std::vector<C> cases = {{"+12", true, i(12), ""},
                                  {"-2147483648", true, i(INT_MIN), ""},
                                  {"2147483647", true, i(INT_MAX), ""},
                                  {"12.5", true, i(12), ".5"},
                                  {"  7 // c\n x", true, i(7), "x"},
                                  {"0012", true, i(12), ""},
                                  {"-0", true, i(0), ""},
                                  {"12abc", true, i(12), "abc"},
                                  {"1e3", true, i(1), "e3"},
                                  {"12}", true, i(12), "", 2},
                                  {"2147483648", false, {}, ""},
                                  {"-2147483649", false, {}, ""},
                                  {"99999999999", false, {}, ""},
                                  {"-", false, {}, ""},
                                  {"+ 1", false, {}, ""},
                                  {"", false, {}, ""},
                                  {"   ", false, {}, ""},
                                  {"// c", false, {}, ""},
                                  {"abc", false, {}, ""},
                                  {".5", false, {}, ""},
                                  {"12", false, {}, "", 0}};
    // The sentinel is a text, an alternative that read_integer does not produce on success, so any
    // write to the output during a failed read shows.
    check_reader<value_t>(cases, value_t(std::string("sentinel")), read_integer,
                          value_t(std::string("sentinel")));
}

// Reals compare bit for bit, so that NaN and the sign of zero and of NaN are
// checked too.
struct real_out {
    // Separates a blank value, which read_real gives for the null text, from a number. When it is
    // set, value holds a filler 0 that is not compared.
    bool blank;
    double value;
};

real_out as_real(const value_t& v) {
    if (value_is_blank(v))
        return {true, 0};
    // The pointer form of boost::get gives null for another alternative and does not throw. A real
    // stored as an integer or a text then ends as -12345.0 below, a number that no case expects,
    // so the mismatch is reported as a wrong value.
    if (const double* d = boost::get<double>(&v))
        return {false, *d};
    return {false, -12345.0};
}

bool same_bits(double a, double b) {
    // For NaN only the sign is compared, not the payload, so "NAN(123)" may match the plain quiet
    // NaN while "-nan" must still differ from "nan".
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
    // The operator == would take 0.0 and -0.0 as equal, and the case "-0" exists to tell them
    // apart. Comparing the bytes also demands the exact double nearest to a text such as "0.1",
    // with no tolerance.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Carries the null text with each case, since read_real needs it as an argument and the result
// depends on it. value counts only when ok is true and blank is false.
struct real_case {
    std::string in;
    std::string null_text;
    bool ok;
    bool blank;
    double value;
    std::string rest;
    std::size_t end_at = whole;
};

const double nan_v = std::numeric_limits<double>::quiet_NaN();
const double inf_v = std::numeric_limits<double>::infinity();

void check_reals(const std::vector<real_case>& cases) {
    for (const auto& c : cases) {
        range_t r{c.in, c.end_at};
        text_iterator pos = r.begin();
        // A text to begin with. If read_real reports success without storing anything, as_real
        // sees neither a blank nor a double and the case fails.
        value_t out = std::string("sentinel");
        const bool ok = read_real(pos, r.end(), out, c.null_text);
        // Added before the first assertion, so that every message of this case, including the ones
        // without text of their own, names the input and its null text.
        SCOPED_TRACE(show(c.in) + " null " + show(c.null_text));
        // A wrong verdict ends check_reals here, and the cases behind it in the table do not run.
        // The checks further down are EXPECTs and let the loop go on.
        ASSERT_EQ(ok, c.ok);
        if (!ok) {
            EXPECT_EQ(pos, r.begin());
            EXPECT_EQ(out, value_t(std::string("sentinel")));
            continue;
        }
        const real_out got = as_real(out);
        EXPECT_EQ(got.blank, c.blank);
        // A blank has no number to compare. Its blank flag has been checked on the line before.
        if (!c.blank) {
            EXPECT_TRUE(same_bits(got.value, c.value)) << got.value << " != " << c.value;
        }
        EXPECT_EQ(show(r.rest(pos)), show(c.rest));
    }
}

TEST(ReadReal, Forms) {
    const std::string null = "-999";
    // An exponent counts only with digits behind it: "1.5e" is 1.5 and leaves "e", "1e+x" is 1 and
    // leaves "e+x". In the same way "infinit" falls back to "inf" and leaves "init". "nan(" has no
    // such fallback and fails whole. A mantissa needs a digit on at least one side of the point,
    // so ".5" and "5." are read and "." is not.
    check_reals({{".5", null, true, false, 0.5, ""},
                 {"5.", null, true, false, 5.0, ""},
                 {"1e3", null, true, false, 1000.0, ""},
                 {"1E3", null, true, false, 1000.0, ""},
                 {"2.5e-1", null, true, false, 0.25, ""},
                 {"-1.5E+2", null, true, false, -150.0, ""},
                 {"+7", null, true, false, 7.0, ""},
                 {"-0", null, true, false, -0.0, ""},
                 {"  3.25 // c\n x", null, true, false, 3.25, "x"},
                 {"1.5e", null, true, false, 1.5, "e"},
                 {"1e+x", null, true, false, 1.0, "e+x"},
                 {"12abc", null, true, false, 12.0, "abc"},
                 {"1.5}", null, true, false, 1.5, "", 3},
                 {"0.1", null, true, false, 0.1, ""},
                 {"nan", null, true, false, nan_v, ""},
                 {"NaN", null, true, false, nan_v, ""},
                 {"NAN(123)", null, true, false, nan_v, ""},
                 {"-nan", null, true, false, -nan_v, ""},
                 {"inf", null, true, false, inf_v, ""},
                 {"INF", null, true, false, inf_v, ""},
                 {"-Infinity", null, true, false, -inf_v, ""},
                 {"infinit", null, true, false, inf_v, "init"},
                 {"x", null, false, false, 0, ""},
                 {"", null, false, false, 0, ""},
                 {"  // c\n", null, false, false, 0, ""},
                 {".", null, false, false, 0, ""},
                 {"+", null, false, false, 0, ""},
                 {"-", null, false, false, 0, ""},
                 {"e5", null, false, false, 0, ""},
                 {"nan(", null, false, false, 0, ""},
                 {"\"1\"", null, false, false, 0, ""},
                 {"1", null, false, false, 0, "", 0}});
}

// The null text counts only where the real standing there is no longer than
// the null text itself; every longer real is read whole.
TEST(ReadReal, NullText) {
    // The lengths decide. In "-9990" the real has five characters and the null text four, so the
    // number wins; "-999." is also five long and gives -999.0. In "-999x" and "-999e" the real
    // ends after four characters, because an exponent without digits is no part of it, so the
    // value is blank and the letter is left over. Where no real stands at all, as with "abc", the
    // null text alone is enough.
    check_reals({{"-999", "-999", true, true, 0, ""},
                 {"-999 ", "-999", true, true, 0, ""},
                 {"-999 // c\n x", "-999", true, true, 0, "x"},
                 {"-999}", "-999", true, true, 0, "", 4},
                 {"-9990", "-999", true, false, -9990.0, ""},
                 {"-999.5", "-999", true, false, -999.5, ""},
                 {"-999e2", "-999", true, false, -99900.0, ""},
                 {"-999.", "-999", true, false, -999.0, ""},
                 {"-999x", "-999", true, true, 0, "x"},
                 {"-999e", "-999", true, true, 0, "e"},
                 {"-99", "-999", true, false, -99.0, ""},
                 {"999", "-999", true, false, 999.0, ""},
                 {"-999", "-999", true, false, -99.0, "", 3}, // the range cuts the null text
                 // an empty null text: -999 is simply a real
                 {"-999", "", true, false, -999.0, ""},
                 {"-9990", "", true, false, -9990.0, ""},
                 {"-999.5", "", true, false, -999.5, ""},
                 {"-999e2", "", true, false, -99900.0, ""},
                 // other null texts, compared with regard to case
                 {"1", "1", true, true, 0, ""},
                 {"1.5", "1", true, false, 1.5, ""},
                 {"10", "1", true, false, 10.0, ""},
                 {"abc", "abc", true, true, 0, ""},
                 {"ABC", "abc", false, false, 0, ""},
                 {"2", "abc", true, false, 2.0, ""}});
}

TEST(ReadText, TokenWithoutSurroundingBlanks) {
    using C = reader_case<std::string>;
    // Blanks are removed in three places: before the token, after an opening quote, and at the end
    // of the text. So "  \"  a b  \"  x" gives "a b" and leaves "x", while the blank in the middle
    // stays. An empty quoted text is a success with "", but a range with nothing except white
    // space and comments is a failure.
    const std::vector<C> cases = {{"  \"  a b  \"  x", true, "a b", "x"},
                                  {"word", true, "word", ""},
                                  {"  x  ", true, "x", ""},
                                  {"\"\"", true, "", ""},
                                  {"\"   \"", true, "", ""},
                                  {"// c\n\"a\" \"b\"", true, "a", "\"b\""},
                                  {"a\\\\b", true, "a\\b", ""},
                                  // a backslash part way: the value is read whole
                                  {"\"a \\\"b \" x", true, "a \"b", "x"},
                                  {"a\\x y", true, "a\\x", "y"},
                                  {"\"a b", false, "", ""},
                                  {"ab}", true, "ab}", ""},
                                  {"ab}", true, "ab", "", 2},
                                  {"abc\"", false, "", ""},
                                  {"\"a\tb\"", false, "", ""},
                                  {"\"", false, "", ""},
                                  {"", false, "", ""},
                                  {"  // c\n", false, "", ""}};
    check_reader<std::string>(cases, "sentinel", read_text, "sentinel");

    // read_text_value: the same reads into the text alternative.
    std::vector<reader_case<value_t>> as_values;
    // Builds the second table from the first, so both readers stay tied to the same cases. Failing
    // rows carry an empty text that check_reader does not look at.
    for (const auto& c : cases)
        as_values.push_back({c.in, c.ok, value_t(c.out), c.rest, c.end_at});
    // The sentinel is an integer here, so that a failed read that stored any text would be seen,
    // even an empty one.
    check_reader<value_t>(as_values, value_t(std::int32_t(5)), read_text_value,
                          value_t(std::int32_t(5)));
}

TEST(ReadBool, BareBooleanWords) {
    // Adds to the grammar's cases the skipping on both sides: "  yes  x" gives 1 and leaves "x",
    // where the rule alone would refuse the leading blanks. The prefix matching stays, so "nope"
    // is 0 with "pe" left. Quoted words are refused.
    check_reader<std::int32_t>({{"  yes  x", true, 1, "x"},
                                {"N", true, 0, ""},
                                {"// c\n true", true, 1, ""},
                                {"nope", true, 0, "pe"},
                                {"true1", true, 1, "1"},
                                {"\"true\"", false, 0, ""},
                                {"maybe", false, 0, ""},
                                {"2", false, 0, ""},
                                {"", false, 0, ""},
                                {"   ", false, 0, ""}},
                               77, read_bool, 77);
}

TEST(ReadBreakline, PointOrLineAsPrefix) {
    // The result is 0 for point and 1 for line. A match needs no word end behind it: "lines"
    // leaves "s", and "pointline" is a point that leaves "line". There are no one-letter forms as
    // there are for booleans, so "lin" and "pt" fail.
    check_reader<std::int32_t>({{"POINT", true, 0, ""},
                                {"lines", true, 1, "s"},
                                {"Line", true, 1, ""},
                                {"  point // c\n x", true, 0, "x"},
                                {"pointline", true, 0, "line"},
                                {"\"line\"", false, 0, ""},
                                {"pt", false, 0, ""},
                                {"lin", false, 0, ""},
                                {"1", false, 0, ""},
                                {"", false, 0, ""}},
                               77, read_breakline, 77);
    // With eight bytes or more to read behind the word's place, the words are
    // matched from one load: the same forms, and a range that ends inside
    // the word or right behind it.
    check_reader<std::int32_t>({{"POINT\r\n  data_3d {", true, 0, "data_3d {"},
                                {"pOiNt // c\n x", true, 0, "x"},
                                {"LiNe    x", true, 1, "x"},
                                {"linesman xyz", true, 1, "sman xyz"},
                                {"pointline  ", true, 0, "line  "},
                                {"line\t\tpoint", true, 1, "point"},
                                {"line    xyzw", true, 1, "", 8},
                                {"point   xyzw", false, 0, "", 4},
                                {"line    xyzw", false, 0, "", 3},
                                {"\"point\" xyz", false, 0, ""},
                                {"poinT", true, 0, ""},
                                {"poin    xyzw", false, 0, ""},
                                {"lin     xyzw", false, 0, ""},
                                {"p0int   xyzw", false, 0, ""},
                                {"PO@NT   xyzw", false, 0, ""},
                                {"[ine    xyzw", false, 0, ""},
                                {"lino    xyzw", false, 0, ""},
                                {"pixel   xyzw", false, 0, ""}},
                               77, read_breakline, 77);
}

TEST(ReadValue, DispatchesOnTheKind) {
    // Has a kind and a null text for each row, which reader_case has no place for, so this test
    // runs its own loop.
    struct value_case {
        std::string in;
        std::int32_t kind;
        std::string null_text;
        bool ok;
        value_t out;
    };
    // Kind 2 reads an integer, 3 a real and 4 a text, so the same "12" ends in three different
    // alternatives. Any other kind fails before a value is stored, with the neighbours 1 and 5 as
    // well as 0 and -1 tried.
    const std::vector<value_case> cases = {
        {"12", 2, "", true, value_t(std::int32_t(12))},
        {"12", 3, "", true, value_t(12.0)},
        {"12", 4, "", true, value_t(std::string("12"))},
        {"-999", 3, "-999", true, value_t()},
        {"-999", 2, "-999", true, value_t(std::int32_t(-999))}, // the null text is for reals
        {"-999", 4, "-999", true, value_t(std::string("-999"))},
        {"abc", 2, "", false, {}},
        {"12", 1, "", false, {}},
        {"12", 5, "", false, {}},
        {"12", 0, "", false, {}},
        {"12", -1, "", false, {}}};
    for (const auto& c : cases) {
        text_iterator pos = c.in.data();
        // A real that no row expects, so an output left unwritten cannot pass for a result.
        value_t out = 0.75;
        const bool ok = read_value(pos, c.in.data() + c.in.size(), out, c.kind, c.null_text);
        SCOPED_TRACE(c.in + " kind " + std::to_string(c.kind));
        EXPECT_EQ(ok, c.ok);
        if (ok) {
            EXPECT_EQ(out, c.out);
            // The accepted inputs are single tokens with nothing behind them, so every success
            // must reach the very end.
            EXPECT_EQ(pos, c.in.data() + c.in.size());
        } else {
            EXPECT_EQ(out, value_t(0.75));
            EXPECT_EQ(pos, c.in.data());
        }
    }
}

// A position beyond the end of its range is refused by every reader.
TEST(Readers, RefuseAPositionPastTheEnd) {
    const std::string text = "name 12 yes";
    // The position starts one byte behind this end but still inside the string, so comparing the
    // two pointers is well defined. A reader that only tests for equality with the end would miss
    // it and run on into the rest of the text.
    const text_iterator end = text.data() + 2;
    auto past = [&] { return text.data() + 3; };
    text_iterator pos;
    std::int32_t n = 77;
    value_t v = 0.5;
    std::string s = "x";

    pos = past();
    EXPECT_FALSE(read_keyword(pos, end, n));
    // read_keyword overwrites its output even when it refuses, unlike the other readers in this
    // test.
    EXPECT_EQ(n, tk_end);
    EXPECT_EQ(pos, past());
    // Put back to the sentinel because read_keyword has just stored tk_end in it. The check of n
    // at the end depends on this.
    n = 77;
    // Reaches the integer, real and text readers through read_value, so one loop covers all three
    // kinds.
    for (std::int32_t kind : {2, 3, 4}) {
        pos = past();
        EXPECT_FALSE(read_value(pos, end, v, kind, "-999")) << kind;
        EXPECT_EQ(pos, past());
    }
    EXPECT_EQ(v, value_t(0.5));
    pos = past();
    EXPECT_FALSE(read_text(pos, end, s));
    EXPECT_EQ(s, "x");
    pos = past();
    EXPECT_FALSE(read_bool(pos, end, n));
    pos = past();
    EXPECT_FALSE(read_breakline(pos, end, n));
    // Checked once for both read_bool and read_breakline, as each was given the same n and neither
    // may write to it.
    EXPECT_EQ(n, 77);
    EXPECT_EQ(pos, past());
}

} // namespace

// ---------------------------------------------------------------------------
// The hand-written readers held to the grammar rules: every text of up to a
// few characters over an alphabet of the characters that matter, cut at
// every end.

std::vector<std::string> all_texts(const std::string& alphabet, std::size_t max_length) {
    // Starts from the empty text and grows by one character a round. The result is ordered by
    // length and holds every text up to max_length: ten characters and length 5 give 1 + 10 + 100
    // + 1,000 + 10,000 + 100,000 = 111,111 texts, so each step in either number is costly.
    std::vector<std::string> texts{""};
    for (std::size_t from = 0, length = 1; length <= max_length; ++length) {
        // Taken before the loop adds anything. texts grows while it is walked, and without a fixed
        // bound the loop would go on to extend the texts it has just made and would not end.
        const std::size_t to = texts.size();
        for (std::size_t i = from; i < to; ++i)
            for (char c : alphabet)
                texts.push_back(texts[i] + c);
        // The next round extends only the texts of the length just finished. Starting from 0 again
        // would produce the shorter ones twice.
        from = to;
    }
    return texts;
}

TEST(ScanValueToken, AgreesWithTheValueGrammar) {
    // The explicit length must equal the number of characters in the literal, nine here; the line
    // feed makes ten. They are one or more from each group that the value rule treats differently:
    // quote, blank, letter, backslash, brace, slash, tab, a high byte and a control byte.
    const std::string alphabet = std::string("\" a\\{/\t\xB0\x01", 9) + '\n';
    for (const std::string& text : all_texts(alphabet, 5)) {
        // Every prefix is also a text of its own in the list. What the cuts add is memory with
        // real characters behind the end, which shows a scanner that reads one byte too far.
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            const text_iterator end = text.data() + cut;
            text_iterator it = text.data();
            std::string want;
            const bool ok = qi::parse(it, end, grammar::value_grammar(), want);
            // Not empty on purpose: the scanner appends to the string it is given. On success the
            // old content must still stand in front of the token's text, and on failure nothing
            // may have been added.
            std::string got = "kept";
            // Returns the position behind the token, or null when no value stands there. It skips
            // nothing in front, just like the rule it is compared with.
            const text_iterator at = scan_value_token(text.data(), end, &got);
            // An ASSERT, because the loops make several hundred thousand comparisons and one
            // mistake would otherwise be reported for a great many of them.
            ASSERT_EQ(at != nullptr, ok) << show(text) << " cut at " << cut;
            if (ok) {
                ASSERT_EQ(at, it) << show(text) << " cut at " << cut;
                ASSERT_EQ(show(got), show("kept" + want)) << show(text) << " cut at " << cut;
            } else {
                ASSERT_EQ(got, "kept") << show(text) << " cut at " << cut;
            }
        }
    }
}

// read_text is the value grammar between skips, with the trailing blanks of
// the text dropped: on texts long enough for the sixteen-byte search, with
// the bytes at the edges of the word class, and cut at every length.
TEST(ReadText, AgreesWithTheValueGrammar) {
    const std::string alphabet = std::string("\" a\\\t\xB0\x01\x7F!~\x80", 11) + '\n';
    // Each lead puts the generated text into a different state: at the start, just inside quotes,
    // after seventeen bare characters, and well inside a quoted text. The last two are longer than
    // sixteen bytes, so the interesting byte falls behind the first block of sixteen.
    const std::vector<std::string> leads = {"", "\"", "abcdefghijklmnopq", "\"  a b c d e f g h i "};
    for (const std::string& text : all_texts(alphabet, 4)) {
        for (const std::string& lead : leads) {
            // The tail gives a second token to stop before and enough bytes for a wide read. It
            // can also close a quote that the generated text left open.
            const std::string whole_text = lead + text + "  \"xxxxxxxxxxxxxxxx\"";
            // Cuts begin behind the lead and go in steps of three. Together with texts of zero to
            // four characters the cut falls at differing places relative to the special bytes. The
            // uncut text is reached when the text and its twenty-byte tail make a multiple of
            // three, so at lengths 1 and 4.
            for (std::size_t cut = lead.size(); cut <= whole_text.size(); cut += 3) {
                const text_iterator end = whole_text.data() + cut;
                text_iterator want_pos = whole_text.data();
                // The starred skipper also matches nothing at all, so it cannot fail and its
                // result is ignored. Only the movement of want_pos matters.
                qi::parse(want_pos, end, *grammar::skipper());
                std::string want;
                const bool want_ok = qi::parse(want_pos, end, grammar::value_grammar(), want);
                // The rule keeps blanks before the closing quote, and read_text drops them. Only
                // the space needs removing here, as other white space cannot be part of a value.
                while (!want.empty() && want.back() == ' ')
                    want.pop_back();
                // Runs after a failed match too, which does no harm: want_pos is compared only
                // when want_ok is true.
                qi::parse(want_pos, end, *grammar::skipper());
                text_iterator got_pos = whole_text.data();
                // On success this text must be gone, so got is compared with want alone. read_text
                // replaces its output, where scan_value_token appends.
                std::string got = "kept";
                const bool got_ok = read_text(got_pos, end, got);
                ASSERT_EQ(got_ok, want_ok) << show(whole_text) << " cut at " << cut;
                if (want_ok) {
                    ASSERT_EQ(show(got), show(want)) << show(whole_text) << " cut at " << cut;
                    ASSERT_EQ(got_pos, want_pos) << show(whole_text) << " cut at " << cut;
                } else {
                    ASSERT_EQ(got, "kept") << show(whole_text) << " cut at " << cut;
                    ASSERT_EQ(got_pos, whole_text.data()) << show(whole_text) << " cut at " << cut;
                }
            }
        }
    }
}

// The separators around a value as the skipper passes them: runs of white
// bytes shorter and longer than eight, comments after white bytes, a slash
// that begins none, and the end right behind them.
TEST(ReadText, SeparatorsAroundAValueAsTheSkipperPassesThem) {
    const std::vector<std::string> pieces = {" ",        "\t",       "\n  ",   "\r\n",
                                             "       ", "        ", "// c }\n", "/* */"};
    const std::vector<std::string> values = {"ab", "12", "\"q r \"", "\"\""};
    const std::vector<std::string> tails = {"", "x", "/x", "//", "}"};
    std::vector<std::string> separators = {""};
    for (const std::string& a : pieces)
        for (const std::string& b : pieces) {
            // Joins of two and of three pieces with the empty one make 1 + 64 + 512 = 577
            // separators.
            separators.push_back(a + b);
            for (const std::string& c : pieces)
                separators.push_back(a + b + c);
        }
    for (const std::string& value : values)
        for (const std::string& tail : tails)
            for (std::size_t i = 0; i < separators.size(); i += 7) {
                const std::string& before = separators[i];
                // Pairs each leading separator with an unrelated trailing one, so that not all 577
                // times 577 pairs need to run. i = 0 takes index 5, i = 7 takes 96, and i = 49
                // takes 642 modulo 577, which is 65. The modulo keeps the index inside the list.
                const std::string& after = separators[(i * 13 + 5) % separators.size()];
                const std::string text = before + value + after + tail;
                const text_iterator end = text.data() + text.size();
                text_iterator want_pos = text.data();
                qi::parse(want_pos, end, *grammar::skipper());
                std::string want;
                const bool want_ok = qi::parse(want_pos, end, grammar::value_grammar(), want);
                while (!want.empty() && want.back() == ' ')
                    want.pop_back();
                qi::parse(want_pos, end, *grammar::skipper());
                text_iterator got_pos = text.data();
                std::string got;
                ASSERT_EQ(read_text(got_pos, end, got), want_ok) << show(text);
                if (want_ok) {
                    ASSERT_EQ(show(got), show(want)) << show(text);
                    ASSERT_EQ(got_pos, want_pos) << show(text);
                }
                // The number readers skip alike, around the digits alone.
                want_pos = text.data();
                qi::parse(want_pos, end, *grammar::skipper());
                if (value == "12" && std::string(want_pos, end).rfind("12", 0) == 0) {
                    want_pos += 2;
                    qi::parse(want_pos, end, *grammar::skipper());
                    value_t number;
                    text_iterator int_pos = text.data();
                    ASSERT_TRUE(read_integer(int_pos, end, number)) << show(text);
                    ASSERT_EQ(int_pos, want_pos) << show(text);
                    text_iterator real_pos = text.data();
                    // The null text does not occur in these inputs, so the real is read as a
                    // number and only the skipping is under test.
                    ASSERT_TRUE(read_real(real_pos, end, number, "-999")) << show(text);
                    ASSERT_EQ(real_pos, want_pos) << show(text);
                }
            }
}

// The grammar's reading of a keyword: the word, then skipping, then the table.
bool keyword_by_grammar(text_iterator& pos, text_iterator end, std::int32_t& token) {
    // Stored before anything can fail, so both the failure below and the empty range leave tk_end,
    // as read_keyword does.
    token = tk_end;
    // Decided before any skipping. After it, a range of blanks alone would look empty as well, and
    // the difference between tk_end and tk_other would be lost.
    if (pos == end)
        return true;
    // Works on a copy, so that a failed match leaves the caller's position where it was.
    text_iterator it = pos;
    std::string word;
    if (!qi::parse(it, end, grammar::keyword_grammar(), word))
        return false;
    qi::parse(it, end, *grammar::skipper());
    // An empty word means that only white space and comments were left, and it is not looked up.
    // Any other word goes to the table with its case as written.
    token = word.empty() ? tk_other : keyword_id(word);
    pos = it;
    return true;
}

// read_keyword and the grammar on the whole of `text`, from its start.
void expect_keyword_as_grammar(const std::string& text) {
    const text_iterator end = text.data() + text.size();
    text_iterator want_pos = text.data(), got_pos = text.data();
    std::int32_t want = 7, got = 7;
    const bool want_ok = keyword_by_grammar(want_pos, end, want);
    const bool got_ok = read_keyword(got_pos, end, got);
    // An ASSERT in a helper leaves only the helper, so the calling test goes on with its next text
    // after a mismatch. Token and position are compared after failures too, because both sides
    // define them in that case.
    ASSERT_EQ(got_ok, want_ok) << show(text);
    ASSERT_EQ(got, want) << show(text);
    ASSERT_EQ(got_pos, want_pos) << show(text);
}

TEST(ReadKeyword, AgreesWithTheKeywordGrammar) {
    const auto by_grammar = keyword_by_grammar;
    const std::string alphabet = "_aZ1 /{\nd";
    for (std::string text : all_texts(alphabet, 4)) {
        for (const std::string& word : {std::string(), std::string("2D "), std::string("x_Factor")}) {
            // At most twelve bytes long, so these inputs cover the reader when fewer than sixteen
            // bytes are left. The test with sixteen bytes to read covers the other side.
            const std::string whole_text = word + text;
            // A cut at 0 is the empty range that gives tk_end. Cutting "2D " at 2 ends the range
            // right behind the word, and cutting "x_Factor" at 2 leaves "x_".
            for (std::size_t cut = 0; cut <= whole_text.size(); ++cut) {
                const text_iterator end = whole_text.data() + cut;
                text_iterator want_pos = whole_text.data(), got_pos = whole_text.data();
                std::int32_t want = 7, got = 7;
                const bool want_ok = by_grammar(want_pos, end, want);
                const bool got_ok = read_keyword(got_pos, end, got);
                ASSERT_EQ(got_ok, want_ok) << show(whole_text) << " cut at " << cut;
                ASSERT_EQ(got, want) << show(whole_text) << " cut at " << cut;
                ASSERT_EQ(got_pos, want_pos) << show(whole_text) << " cut at " << cut;
            }
        }
    }
}

TEST(ReadInteger, AgreesWithTheIntegerParser) {
    // Short texts of signs, digits and stops, then the numbers about the
    // 32-bit limits with leading zeros and what may follow them.
    std::vector<std::string> texts = all_texts("+-019 .x", 5);
    // Ten numbers with five endings each. 4294967296 is 2 to the power of 32 and would wrap to 0
    // in 32 bits, and the row of twenty nines does not fit in 64 bits. The forms with leading
    // zeros have twenty digits yet fit, so a limit on the number of digits alone would be wrong.
    // The ending "1" turns 2147483647 into an overflow.
    for (const char* number : {"2147483647", "2147483648", "-2147483648", "-2147483649",
                               "4294967296", "99999999999999999999", "00000000002147483647",
                               "-00000000002147483648", "+2147483647", "+2147483648"})
        for (const char* after : {"", " ", "1", ".5", "x"})
            texts.push_back(std::string(number) + after);
    for (const std::string& text : texts) {
        const text_iterator end = text.data() + text.size();
        text_iterator want_pos = text.data();
        // Blanks can be skipped by a plain loop here, since the texts hold no other white space
        // and no slash that could begin a comment.
        while (want_pos != end && *want_pos == ' ')
            ++want_pos;
        // Filled by Qi's own integer parser: base ten, at least one digit and, by the -1, no upper
        // limit on digits. Overflow makes that parser fail, which is the behaviour read_integer
        // has to match.
        std::int32_t n = 0;
        const bool want_ok =
            want_pos != end && qi::parse(want_pos, end, qi::int_parser<std::int32_t, 10, 1, -1>(), n);
        if (want_ok)
            qi::parse(want_pos, end, *grammar::skipper());
        text_iterator got_pos = text.data();
        value_t got = std::string("sentinel");
        ASSERT_EQ(read_integer(got_pos, end, got), want_ok) << show(text);
        if (want_ok) {
            ASSERT_EQ(got, value_t(n)) << show(text);
            ASSERT_EQ(got_pos, want_pos) << show(text);
        } else {
            // Leading blanks were already passed when the number turned out bad, so the reader has
            // to go back to the very start and not just to the first character after them.
            ASSERT_EQ(got_pos, text.data()) << show(text);
        }
    }
}

// With sixteen bytes or more left to read, words are classed and looked up
// sixteen bytes at a time: words of every length up to past sixteen, every
// byte value around a word, and every case form of every keyword.
TEST(ReadKeyword, AgreesWithTheKeywordGrammarWithSixteenBytesToRead) {
    const std::string alphabet = "_aZ1 /{\nd";
    // Fifteen and sixteen characters lie at the edge of a sixteen-byte block, and the generated
    // text pushes them over it. Leading underscores use up places in the block without being a
    // word by themselves.
    const std::vector<std::string> words = {"", "2D ", "x_Factor", "super_alignment",
                                            "SUPER_ALIGNMENTs", "__hatch_distance"};
    // Both are sixteen bytes long, so at least that much is left even after an empty word and
    // text. The second begins with word characters and so lengthens the word in front of it, where
    // the blanks end it.
    const std::vector<std::string> tails = {std::string(16, ' '), "e_2d {} // name\n"};
    for (const std::string& text : all_texts(alphabet, 4))
        for (const std::string& word : words)
            for (const std::string& tail : tails)
                expect_keyword_as_grammar(word + text + tail);
    const std::string tail(16, ' ');
    // Counted in an int, because a char cannot hold 256 and the loop would not end.
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        // The byte stands before, inside and behind a word, after a leading underscore, and in the
        // sixteenth place behind fifteen letters. Between "data" and "3d" an underscore makes a
        // keyword and any other byte must not.
        for (const std::string& text :
             {std::string(1, c) + "name", "nam" + std::string(1, c) + "e", "name" + std::string(1, c),
              "_" + std::string(1, c) + "d", std::string(15, 'z') + c,
              // Every byte where a keyword holds an underscore or a digit.
              "data" + std::string(1, c) + "3d", "data_" + std::string(1, c) + "d"})
            expect_keyword_as_grammar(text + tail);
    }
    for (int id = 1; id <= keyword_count; ++id) {
        // A copy in upper case. Together with the name as the table gives it, two forms of each
        // keyword are tried; digits and underscores are the same in both.
        std::string upper = keyword_name(id);
        // The cast to unsigned char is needed because std::toupper is undefined for negative
        // values other than EOF, and char may be signed.
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (const std::string& word : {keyword_name(id), upper})
            for (const std::string& around : {std::string("\r\n  "), std::string(" ")}) {
                // White space stands on both sides, and the sixteen blanks keep a full block
                // readable behind the word. All of it must be skipped, so the position ends at the
                // end of the text.
                const std::string text = around + word + around + tail;
                text_iterator pos = text.data();
                std::int32_t token = 0;
                ASSERT_TRUE(read_keyword(pos, text.data() + text.size(), token)) << show(text);
                // Compared with the id that produced the name and not with the grammar. This also
                // proves that names and ids map back to each other, which the agreement checks
                // alone would not.
                EXPECT_EQ(token, id) << show(text);
                EXPECT_EQ(pos, text.data() + text.size()) << show(text);
            }
    }
}

TEST(ReadBool, AgreesWithTheBooleanGrammar) {
    // Mixed case and four characters are enough for "tRuE", "No", the single letters and the
    // digits. "yes" and "false" cannot be formed and are covered by the tables above.
    const std::string alphabet = "tRuEyNo10f ";
    for (const std::string& text : all_texts(alphabet, 4)) {
        text_iterator want_pos = text.data();
        // The rule's attribute has sixteen bits while read_bool fills thirty-two. The two are
        // compared by value further down.
        std::int16_t want = 7;
        const bool want_ok =
            qi::parse(want_pos, text.data() + text.size(), grammar::bool_grammar(), want);
        // The reader passes the white space behind the word and the rule does not, so the expected
        // position is moved on here before the comparison.
        if (want_ok)
            qi::parse(want_pos, text.data() + text.size(), *grammar::skipper());
        // The reader skips before the word, the grammar does not.
        if (!text.empty() && text[0] == ' ')
            continue;
        text_iterator got_pos = text.data();
        std::int32_t got = 7;
        ASSERT_EQ(read_bool(got_pos, text.data() + text.size(), got), want_ok) << show(text);
        if (want_ok) {
            ASSERT_EQ(got, want) << show(text);
            ASSERT_EQ(got_pos, want_pos) << show(text);
        } else {
            // Both the output and the position must be untouched after a failure, the same frame
            // that check_reader demands.
            ASSERT_EQ(got, 7) << show(text);
            ASSERT_EQ(got_pos, text.data()) << show(text);
        }
    }
}
