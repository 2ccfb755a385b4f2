#include <brvutils/brv_logging.h>
#include <brvutils/brv_new.h>
#include <brvutils/brv_string.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using brv_text::CBrvStringT;

TEST(BrvOperatorNew, MemoryIsReleasableWithFree) {
    void* p = brv_operator_new(64);
    ASSERT_NE(p, nullptr);
    std::memset(p, 0xAB, 64);
    std::free(p);
}

TEST(BrvOperatorNew, FailsExactlyTheNthAllocation) {
    brv_testing::fail_nth_allocation(3);
    void* a = brv_operator_new(8);
    void* b = brv_operator_new(8);
    void* c = brv_operator_new(8);
    void* d = brv_operator_new(8);
    brv_testing::reset_allocation_failures();
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(c, nullptr);
    EXPECT_NE(d, nullptr);
    std::free(a);
    std::free(b);
    std::free(d);
}

TEST(BrvOperatorNew, FailsEveryAllocationFromTheNth) {
    brv_testing::fail_nth_allocation(2, true);
    void* a = brv_operator_new(8);
    void* b = brv_operator_new(8);
    void* c = brv_operator_new(8);
    brv_testing::reset_allocation_failures();
    void* d = brv_operator_new(8);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(c, nullptr);
    EXPECT_NE(d, nullptr);
    std::free(a);
    std::free(d);
}

TEST(BrvErrLog, RecordsAndClears) {
    brv_logging::clear_log();
    brv_logging::brv_err_log("parser/common", 566, "");
    brv_logging::brv_err_log("ImportLines", 830, "x");
    auto records = brv_logging::log_records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].source, "parser/common");
    EXPECT_EQ(records[0].line, 566);
    EXPECT_EQ(records[0].message, "");
    EXPECT_EQ(records[1].message, "x");
    brv_logging::clear_log();
    EXPECT_TRUE(brv_logging::log_records().empty());
}

TEST(CBrvString, FirstMemberIsTheText) {
    CBrvStringT<char> s("layer");
    const char* const* first = reinterpret_cast<const char* const*>(&s);
    EXPECT_STREQ(*first, "layer");
    CBrvStringT<wchar_t> w(L"layer");
    const wchar_t* const* wfirst = reinterpret_cast<const wchar_t* const*>(&w);
    EXPECT_STREQ(*wfirst, L"layer");
}

TEST(CBrvString, ConvertsThroughWindows1252) {
    struct Case {
        const char* narrow;
        const wchar_t* wide;
    } cases[] = {
        {"plain", L"plain"},
        {"\xB0" "C", L"\u00B0C"},      // degree sign
        {"\x80", L"\u20AC"},           // euro sign
        {"\x9F\xFF", L"\u0178\u00FF"}, // Y diaeresis, y diaeresis
        {"\x81", L"\u0081"},           // undefined byte keeps its value
        {"", L""},
    };
    for (const auto& c : cases) {
        CBrvStringT<wchar_t> w(c.narrow, brv_text::CP_DEFAULT);
        EXPECT_STREQ(w.m_pszData, c.wide) << c.narrow;
        CBrvStringT<char> n(c.wide, brv_text::CP_DEFAULT);
        EXPECT_STREQ(n.m_pszData, c.narrow);
    }
    CBrvStringT<char> lost(L"\u4E2D\U0001F600x", brv_text::CP_DEFAULT);
    EXPECT_STREQ(lost.m_pszData, "??x");
}

// Every byte of the code page in one text: the wide text holds exactly the
// character the byte-by-byte mapping gives, at the same place.
TEST(CBrvString, WideFromEveryByteMatchesTheCodePage) {
    char bytes[256];
    for (int b = 1; b < 256; ++b)
        bytes[b - 1] = static_cast<char>(b);
    bytes[255] = 0;
    CBrvStringT<wchar_t> w(bytes, brv_text::CP_DEFAULT);
    ASSERT_EQ(w.GetLength(), 255u);
    for (int b = 1; b < 256; ++b)
        EXPECT_EQ(static_cast<char32_t>(w.m_pszData[b - 1]),
                  brv_text::cp1252_to_unicode(static_cast<unsigned char>(b)))
            << b;
    EXPECT_EQ(w.m_pszData[255], L'\0');
    CBrvStringT<wchar_t> none(static_cast<const char*>(nullptr), brv_text::CP_DEFAULT);
    EXPECT_STREQ(none.m_pszData, L"");
}

// ASCII runs are widened in blocks and every other byte through the code
// page: texts of every length around the block sizes, ASCII alone or with
// one byte of each kind above 0x7F at every place, give the byte-by-byte
// mapping.
TEST(CBrvString, WideOfMixedTextsMatchesTheCodePageAtEveryPlace) {
    auto expect_code_page = [](const CBrvStringT<wchar_t>& w, const std::string& bytes) {
        ASSERT_EQ(w.GetLength(), bytes.size()) << bytes;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            ASSERT_EQ(static_cast<char32_t>(w.m_pszData[i]),
                      brv_text::cp1252_to_unicode(static_cast<unsigned char>(bytes[i])))
                << "byte " << i << " of " << bytes.size();
        EXPECT_EQ(w.m_pszData[bytes.size()], L'\0');
    };
    const unsigned char others[] = {0x80, 0x81, 0x9F, 0xA0, 0xE9, 0xFF};
    for (std::size_t length = 0; length <= 40; ++length) {
        std::string ascii;
        for (std::size_t i = 0; i < length; ++i)
            ascii += static_cast<char>(0x01 + (i * 37) % 0x7F);
        expect_code_page(CBrvStringT<wchar_t>(ascii.c_str(), brv_text::CP_DEFAULT), ascii);
        for (std::size_t at = 0; at < length; ++at) {
            for (unsigned char other : others) {
                std::string mixed = ascii;
                mixed[at] = static_cast<char>(other);
                expect_code_page(CBrvStringT<wchar_t>(mixed.c_str(), brv_text::CP_DEFAULT), mixed);
            }
        }
    }
}

TEST(CBrvString, AppendsCopiesAndMoves) {
    CBrvStringT<wchar_t> w(L"pt");
    w += L"_12";
    EXPECT_STREQ(w.m_pszData, L"pt_12");
    EXPECT_EQ(w.GetLength(), 5u);
    CBrvStringT<wchar_t> copy(w);
    CBrvStringT<wchar_t> moved(std::move(w));
    EXPECT_TRUE(copy == moved);
    EXPECT_STREQ(w.m_pszData, L"");
    CBrvStringT<char> null_text(static_cast<const char*>(nullptr));
    EXPECT_STREQ(null_text.m_pszData, "");
}

// A text shorter than the room in the string is kept there, a longer one in
// a block: texts on either side of that edge, copied, moved, assigned over
// one another and appended to (also to themselves), keep their own
// characters, and a moved-from string is empty.
TEST(CBrvString, TextsEitherSideOfTheInlineRoomStayApart) {
    const std::size_t edge = CBrvStringT<wchar_t>::k_inline;
    std::vector<std::wstring> texts;
    for (std::size_t length : {std::size_t(0), std::size_t(1), edge - 2, edge - 1, edge,
                               edge + 1, 3 * edge}) {
        std::wstring text;
        for (std::size_t i = 0; i < length; ++i)
            text += static_cast<wchar_t>(L'a' + (i + length) % 26);
        texts.push_back(text);
    }
    auto holds = [](const CBrvStringT<wchar_t>& s, const std::wstring& text) {
        return s.GetLength() == text.size() && std::wstring(s.m_pszData) == text;
    };
    for (const std::wstring& a : texts) {
        for (const std::wstring& b : texts) {
            CBrvStringT<wchar_t> x(a.c_str());
            CBrvStringT<wchar_t> y(b.c_str());
            CBrvStringT<wchar_t> copy(x);
            x = y;
            EXPECT_TRUE(holds(x, b) && holds(y, b) && holds(copy, a));
            CBrvStringT<wchar_t> moved(std::move(copy));
            EXPECT_TRUE(holds(moved, a) && holds(copy, L""));
            y = std::move(moved);
            EXPECT_TRUE(holds(y, a) && holds(moved, L""));
            moved = y; // a moved-from string takes text again
            y += b.c_str();
            EXPECT_TRUE(holds(y, a + b) && holds(moved, a)) << a.size() << " " << b.size();
            x += x.m_pszData;
            EXPECT_TRUE(holds(x, b + b));
            CBrvStringT<wchar_t> narrowed(std::string(b.begin(), b.end()).c_str(),
                                          brv_text::CP_DEFAULT);
            EXPECT_TRUE(narrowed == CBrvStringT<wchar_t>(b.c_str()));
        }
    }
}

// Empty strings share their text: each way of making, copying, moving,
// growing and dropping one must leave every other string as it was (a
// sanitizer build also sees a shared text freed).
TEST(CBrvString, EmptyStringsStayApart) {
    CBrvStringT<wchar_t> a;
    CBrvStringT<wchar_t> b(L"");
    CBrvStringT<wchar_t> c("", brv_text::CP_DEFAULT);
    CBrvStringT<wchar_t> named(L"kerb");
    named = a;
    EXPECT_STREQ(named.m_pszData, L"");
    a += L"x";
    EXPECT_STREQ(a.m_pszData, L"x");
    EXPECT_STREQ(b.m_pszData, L"");
    EXPECT_STREQ(named.m_pszData, L"");
    b = a;
    c = std::move(a);
    EXPECT_STREQ(a.m_pszData, L"");
    EXPECT_STREQ(b.m_pszData, L"x");
    EXPECT_STREQ(c.m_pszData, L"x");
    {
        CBrvStringT<wchar_t> gone(std::move(c));
        CBrvStringT<wchar_t> empty_copy(named);
        EXPECT_STREQ(gone.m_pszData, L"x");
    }
    EXPECT_STREQ(c.m_pszData, L"");
    c += L"";
    c += L"yz";
    EXPECT_STREQ(c.m_pszData, L"yz");
    EXPECT_EQ(c.GetLength(), 2u);
    EXPECT_TRUE(a == CBrvStringT<wchar_t>());
}
