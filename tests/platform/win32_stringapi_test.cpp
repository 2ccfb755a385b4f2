/*
 * Checks the two text conversions: UTF-16 into Windows-1252, and UTF-8 into UTF-16. Small helpers
 * convert whole strings with ample room for the tables of character cases, while the other tests
 * call the functions directly to pin lengths, buffer sizes and refused arguments. Both directions
 * share one contract: the result is the number of units written or needed, and 0 means failure.
 */
#include "win32/stringapi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The conversion of `text` (its terminator not included) with room enough,
// or "<failed>".
std::string convert(const std::u16string& text, UINT code_page = CP_THREAD_ACP) {
    // 64 bytes are enough for the cases here, as a UTF-16 unit gives at most one byte. Since 0 is
    // the failure result, an empty text also comes out as "<failed>".
    char out[64] = {};
    const int n = WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), out,
                                      sizeof out, nullptr, nullptr);
    return n > 0 ? std::string(out, static_cast<std::size_t>(n)) : "<failed>";
}

struct conversion_case {
    std::u16string wide;
    std::string bytes;
};

TEST(Win32StringApi, ConvertsIntoWindows1252WithQuestionMarksForTheRest) {
    // Some literals are split because a hex escape takes in all hex digits that follow: "\x80"
    // directly before "89ab" would be read as one number. The long cases place a special character
    // in the middle and at the end of ASCII runs, so a fast path for ASCII must stop and resume at
    // the right unit.
    const conversion_case cases[] = {
        {u"plain ASCII\r\n", "plain ASCII\r\n"},
        {u"\u00e9\u00ff\u00a0", "\xe9\xff\xa0"},                     // Latin-1 range maps to itself
        {u"\u20ac\u2019\u0152\u017e\u0178", "\x80\x92\x8c\x9e\x9f"}, // the 0x80-0x9F letters
        {u"\u0081\u008d\u009d", "\x81\x8d\x9d"},                     // the five undefined bytes
        {u"\u0100\u4e2d\u2603", "???"},                              // not in the code page
        {u"a\U0001F600b", "a?b"},                                    // a pair is one character
        {u"\xd83d", "?"},              // lone high surrogate at the end
        {u"\xd83dx", "?x"},            // high not followed by low
        {u"\xde00x", "?x"},            // lone low surrogate
        {u"\xde00\xd83d", "??"},       // low then high: two lone halves
        {u"\xd83d\xd83d\xde00", "??"}, // lone high, then a pair
        // Long enough for runs of ASCII, with other characters in and after them.
        {u"0123456789abcdef\u00e9xyz", "0123456789abcdef\xe9xyz"},
        {u"0123456\u20ac89abcdefghij\U0001F600", "0123456\x80"
                                                 "89abcdefghij?"},
        {u"01234567\xd83d\xde01"
         u"89abcdef\xd800",
         "01234567?89abcdef?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convert(c.wide), c.bytes) << "case " << &c - cases;
}

TEST(Win32StringApi, EveryAnsiCodePageNameMeansWindows1252) {
    // The casts give the list a single type, which the loop needs to deduce it.
    for (UINT cp : {UINT(CP_ACP), UINT(CP_THREAD_ACP), UINT(1252)})
        EXPECT_EQ(convert(u"\u20ac\u0100", cp), "\x80?") << cp;
    // Plain ASCII would convert the same way in many code pages, so a failure here shows that the
    // code page itself is refused. That includes 65001, UTF-8, which is accepted only in the other
    // direction.
    for (UINT cp : {UINT(1), UINT(2), UINT(437), UINT(65001)})
        EXPECT_EQ(convert(u"abc", cp), "<failed>") << cp;
}

TEST(Win32StringApi, LengthMinusOneIncludesTheTerminator) {
    char out[8];
    std::fill(out, out + 8, 'x');
    // Counts a, b, one byte for U+00E9 and the terminator: 4.
    EXPECT_EQ(WideCharToMultiByte(CP_THREAD_ACP, 0, u"ab\u00e9", -1, out, 8, nullptr, nullptr), 4);
    // The fifth byte must still be the 'x' from the fill, so nothing is written beyond the count
    // returned.
    EXPECT_EQ(std::string(out, 5), std::string("ab\xe9\0x", 5));
    // An empty text is its terminator alone.
    EXPECT_EQ(WideCharToMultiByte(CP_THREAD_ACP, 0, u"", -1, out, 8, nullptr, nullptr), 1);
    EXPECT_EQ(out[0], '\0');
    // A surrogate pair cut by the given length is a lone half.
    EXPECT_EQ(convert(std::u16string(u"a\U0001F600").substr(0, 2)), "a?");
}

TEST(Win32StringApi, MeasuresWithoutWritingAndFailsWhenTheOutputDoesNotFit) {
    // Five units with the terminator, but 4 bytes: the surrogate pair becomes a single '?'.
    // Measuring has to apply the same rule as converting, or callers would allocate the wrong
    // size.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a\U0001F600b", -1, nullptr, 0, nullptr, nullptr), 4);
    char out[3] = {'x', 'x', 'x'};
    // An output size of 0 asks for the length even when a buffer is given, and the buffer must
    // stay untouched.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", 3, out, 0, nullptr, nullptr), 3);
    EXPECT_EQ(std::string(out, 3), "xxx");
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", 3, out, 2, nullptr, nullptr), 0);
    // Three characters fit into 3 bytes, but -1 adds the terminator and needs 4, so this fails
    // while the same text with length 3 succeeds below.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", -1, out, 3, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", 3, out, 3, nullptr, nullptr), 3);
    char wide_out[24];
    // Long enough to be handled in blocks. Room for 19 is one byte short and room for 12 ends well
    // before the text does; both must fail, and exactly 20 must work.
    const char16_t* ascii = u"0123456789abcdefghij"; // 20 units
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, ascii, 20, wide_out, 19, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, ascii, 20, wide_out, 12, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, ascii, 20, wide_out, 20, nullptr, nullptr), 20);
    EXPECT_EQ(std::string(wide_out, 20), "0123456789abcdefghij");
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, ascii, 20, nullptr, 0, nullptr, nullptr), 20);
}

TEST(Win32StringApi, UsesTheCallersDefaultCharacterAndTellsWhetherItWasUsed) {
    char out[8];
    // Starts as neither TRUE nor FALSE, so a call that leaves it alone is noticed.
    BOOL used = -1;
    // Four units are a, U+0100 and the two halves of a pair. The pair takes one '#', which makes 3
    // bytes.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a\u0100\U0001F600", 4, out, 8, "#", &used), 3);
    EXPECT_EQ(std::string(out, 3), "a##");
    EXPECT_EQ(used, TRUE);
    // The flag is still TRUE from the call above, and U+20AC exists in the code page, so the
    // function must actively set it to FALSE.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a\u20ac", 2, out, 8, nullptr, &used), 2);
    EXPECT_EQ(used, FALSE);
}

TEST(Win32StringApi, RejectsBadArguments) {
    char out[8];
    // Each call here spoils one argument of an otherwise valid one. Lengths of 0 and below -1 are
    // errors, and a null output is accepted only together with size 0, which means measuring.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0x400, u"a", 1, out, 8, nullptr, nullptr), 0); // flags
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, nullptr, 1, out, 8, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a", 0, out, 8, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a", -2, out, 8, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a", 1, out, -1, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a", 1, nullptr, 8, nullptr, nullptr), 0);
}

// ---------------------------------------------------------------------------
// UTF-8 into UTF-16.

// The conversion of `bytes` with room enough, or u"<failed>".
std::u16string widen(const std::string& bytes, UINT code_page = CP_UTF8) {
    // UTF-8 never turns into more UTF-16 units than it has bytes, so 64 units hold the inputs used
    // here. As above, an empty input reads as "<failed>".
    char16_t out[64] = {};
    const int n =
        MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), out, 64);
    return n > 0 ? std::u16string(out, static_cast<std::size_t>(n)) : u"<failed>";
}

TEST(Win32StringApiUtf8, DecodesWithOneReplacementPerIllFormedPart) {
    // Expected values follow from how far a sequence stays valid. E2 80 followed by x is a good
    // start cut short, so it gives one U+FFFD and x is kept. E0 9F BF fails at its second byte: E0
    // is replaced alone, then 9F and BF as stray bytes, three in all. In E2 E2 80 99 the second E2
    // starts afresh and decodes to U+2019. Texts with a NUL inside carry an explicit length.
    const struct {
        std::string bytes;
        std::u16string wide;
    } cases[] = {
        {"plain\r\n", u"plain\r\n"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"caf\xc3\xa9 \xe2\x80\x99 \xef\xbf\xbf", u"caf\u00e9 \u2019 \uffff"},
        {"\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf", u"\U0001F600\U0010FFFF"},
        // stray continuation bytes, bytes that never lead
        {"\x80\xbf", u"\ufffd\ufffd"},
        {"\xc0\x80\xc1\xbf\xf5\xff", u"\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd"},
        // overlong forms, encoded surrogates, beyond U+10FFFF
        {"\xe0\x9f\xbf", u"\ufffd\ufffd\ufffd"},
        {"\xf0\x8f\xbf\xbf", u"\ufffd\ufffd\ufffd\ufffd"},
        {"\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},
        {"\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},
        // sequences cut short: the part taken is one replacement
        {"\xe2\x80x", u"\ufffdx"},
        {"\xf0\x9f\x98", u"\ufffd"},
        {"\xe2\xe2\x80\x99", u"\ufffd\u2019"},
        {"\xc3", u"\ufffd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(widen(c.bytes), c.wide) << "case " << &c - cases;
}

TEST(Win32StringApiUtf8, MeasuresLengthMinusOneAndRefusesBadArguments) {
    char16_t out[8];
    // One unit for a, two for the surrogate pair and one for the terminator: 4, although the input
    // has 5 bytes before its terminator.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xf0\x9f\x98\x80", -1, nullptr, 0), 4);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xc3\xa9", -1, out, 8), 3);
    EXPECT_EQ(std::u16string(out, 3), std::u16string(u"a\u00e9\0", 3));
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, out, 2), 0); // no room
    // The character needs two units and only one is free. The call must fail rather than write
    // half a pair.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xf0\x9f\x98\x80", 4, out, 1), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0x8, "a", 1, out, 8), 0); // flags
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, nullptr, 1, out, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", 0, out, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", -2, out, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", 1, out, -1), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", 1, nullptr, 8), 0);
    // The reverse of the other direction: here the ANSI code pages are refused, even for plain
    // ASCII.
    for (UINT cp : {UINT(CP_ACP), UINT(CP_THREAD_ACP), UINT(1252)})
        EXPECT_EQ(widen("abc", cp), u"<failed>") << cp;
}

} // namespace
