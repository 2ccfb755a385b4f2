#include "parser/utf8_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using brv::ie::classify_utf8;
using brv::ie::classify_utf8_scalar;
using brv::ie::utf8_form;

// The reference: the UTF-8 definition read byte by byte. A sequence is
// decoded to its value and judged by it: a value that a shorter sequence
// could hold is overlong, D800 to DFFF is a surrogate, and nothing may
// exceed 10FFFF.
utf8_form reference(const std::string& text) {
    bool beyond = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        std::uint32_t value;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
        } else {
            return utf8_form::ill_formed;
        }
        if (i + length > text.size())
            return utf8_form::ill_formed;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return utf8_form::ill_formed;
            value = value << 6 | (next & 0x3F);
        }
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < least[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
            return utf8_form::ill_formed;
        beyond = true;
        i += length;
    }
    return beyond ? utf8_form::utf8 : utf8_form::ascii;
}

const char* name(utf8_form form) {
    switch (form) {
    case utf8_form::ascii:
        return "ascii";
    case utf8_form::utf8:
        return "utf8";
    default:
        return "ill_formed";
    }
}

// The classifier given the text in stretches that end at `cuts` (in order).
utf8_form in_stretches(const std::string& text, const std::vector<std::size_t>& cuts) {
    brv::ie::utf8_classifier classifier;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        classifier.add(text.data() + from, cut - from);
        from = cut;
    }
    classifier.add(text.data() + from, text.size() - from);
    return classifier.finish();
}

void expect_all_agree(const std::string& text, const std::string& what) {
    const utf8_form expected = reference(text);
    const char* b = text.data();
    const char* e = b + text.size();
    EXPECT_STREQ(name(classify_utf8(b, e)), name(expected)) << what;
    EXPECT_STREQ(name(classify_utf8_scalar(b, e)), name(expected)) << what;
    EXPECT_STREQ(name(in_stretches(text, {})), name(expected)) << what;
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
        out += ' ';
    }
    return out;
}

TEST(Utf8Scan, NamedCases) {
    struct named {
        const char* what;
        std::string text;
        utf8_form form;
    };
    const named cases[] = {
        {"empty", "", utf8_form::ascii},
        {"ASCII", "string 2d { name \"x\" }\r\n", utf8_form::ascii},
        {"ASCII with NUL and DEL", std::string("a\0\x7f", 3), utf8_form::ascii},
        {"two bytes", "Caf\xc3\xa9", utf8_form::utf8},
        {"three bytes", "Stage 1 \xe2\x80\x93 East", utf8_form::utf8},
        {"four bytes, the highest", "\xf4\x8f\xbf\xbf", utf8_form::utf8},
        {"the lowest of each length", "\xc2\x80\xe0\xa0\x80\xf0\x90\x80\x80", utf8_form::utf8},
        {"last before and first after the surrogates", "\xed\x9f\xbf\xee\x80\x80", utf8_form::utf8},
        {"cp1252", "Caf\xe9", utf8_form::ill_formed},
        {"stray continuation", "a\x80", utf8_form::ill_formed},
        {"overlong two bytes", "\xc0\xaf", utf8_form::ill_formed},
        {"overlong two bytes C1", "\xc1\xbf", utf8_form::ill_formed},
        {"overlong three bytes", "\xe0\x9f\xbf", utf8_form::ill_formed},
        {"overlong four bytes", "\xf0\x8f\xbf\xbf", utf8_form::ill_formed},
        {"a surrogate", "\xed\xa0\x80", utf8_form::ill_formed},
        {"the last surrogate", "\xed\xbf\xbf", utf8_form::ill_formed},
        {"above 10FFFF", "\xf4\x90\x80\x80", utf8_form::ill_formed},
        {"F5 lead", "\xf5\x80\x80\x80", utf8_form::ill_formed},
        {"FF", "\xff", utf8_form::ill_formed},
        {"cut by the end", "Caf\xe2\x80", utf8_form::ill_formed},
        {"well-formed, then one bad byte far on",
         "\xc3\xa9" + std::string(1000, 'a') + "\xe9" + std::string(100, 'b'),
         utf8_form::ill_formed},
    };
    for (const named& c : cases) {
        EXPECT_STREQ(name(reference(c.text)), name(c.form)) << "reference: " << c.what;
        expect_all_agree(c.text, c.what);
    }
}

// A sequence cut between stretches at each of its bytes, and stretches of one
// byte each, are judged as the whole text is.
TEST(Utf8Scan, StretchesCutAnywhereGiveTheAnswerOfTheWhole) {
    const std::string texts[] = {"a\xf0\x9f\x98\x80z", "\xe2\x80\x93",     "\xe2\x80",
                                 "\xed\xa0\x80",       "\xf4\x90\x80\x80", "x\xc3",
                                 "\xc3\xa9\xc3\xa9",   "\xe2\x41\x80"};
    for (const std::string& text : texts) {
        for (std::size_t cut = 0; cut <= text.size(); ++cut)
            for (std::size_t second = cut; second <= text.size(); ++second)
                EXPECT_STREQ(name(in_stretches(text, {cut, second})), name(reference(text)))
                    << hex(text) << "cut at " << cut << " and " << second;
        std::vector<std::size_t> every;
        for (std::size_t i = 1; i < text.size(); ++i)
            every.push_back(i);
        EXPECT_STREQ(name(in_stretches(text, every)), name(reference(text))) << hex(text);
    }
}

// Every place in a run of ASCII: the sixteen- and sixty-four-byte steps must
// hand over to the sequence check wherever the first byte beyond ASCII
// stands, and a sequence may straddle a step's end.
TEST(Utf8Scan, ASequenceAtEveryPlaceOfTheAsciiSteps) {
    const std::string sequences[] = {"\xc3\xa9", "\xe2\x80\x93", "\xf0\x9f\x98\x80",
                                     "\xe9",     "\xed\xa0\x80", "\xe2\x80"};
    for (const std::string& s : sequences)
        for (std::size_t before = 0; before < 140; ++before)
            for (std::size_t after : {0, 1, 15, 16, 17, 64, 70}) {
                const std::string text = std::string(before, 'a') + s + std::string(after, 'z');
                expect_all_agree(text, hex(s) + "after " + std::to_string(before));
            }
}

// Random byte strings made mostly of the bytes that matter: leads of every
// length, continuation bytes at the edges of their ranges, the leads with
// narrow second bytes (E0, ED, F0, F4), invalid bytes, and runs of ASCII long
// enough to cross sixteen-byte boundaries. Pieces are often whole sequences,
// well-formed or nearly, so that many strings are valid UTF-8 too.
TEST(Utf8Scan, AgreesWithTheReferenceOnRandomBytes) {
    std::mt19937 rng(20261231);
    auto below = [&](unsigned n) { return static_cast<unsigned>(rng() % n); };
    const unsigned char interesting[] = {0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1,
                                         0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF,
                                         0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xF8, 0xFE, 0xFF};
    const char* pieces[] = {"\xc3\xa9",         "\xe2\x80\x93",     "\xf0\x9f\x98\x80",
                            "\xf4\x8f\xbf\xbf", "\xf4\x90\x80\x80", "\xed\x9f\xbf",
                            "\xed\xa0\x80",     "\xe0\xa0\x80",     "\xe0\x9f\xbf",
                            "\xf0\x90\x80\x80", "\xf0\x8f\xbf\xbf", "\xc2\x80",
                            "\xc1\xbf",         "\xef\xbf\xbf"};
    std::size_t valid = 0, ill = 0, ascii = 0;
    for (int round = 0; round < 40000; ++round) {
        std::string text;
        const unsigned parts = 1 + below(12);
        for (unsigned p = 0; p < parts; ++p) {
            switch (below(6)) {
            case 0:
                text += std::string(below(40), static_cast<char>('a' + below(26)));
                break;
            case 1:
                text += static_cast<char>(interesting[below(sizeof interesting)]);
                break;
            case 2:
                text += static_cast<char>(below(256));
                break;
            default: {
                std::string piece = pieces[below(sizeof pieces / sizeof pieces[0])];
                if (below(8) == 0)
                    piece.pop_back(); // cut short
                text += piece;
            }
            }
        }
        const utf8_form form = reference(text);
        valid += form == utf8_form::utf8;
        ill += form == utf8_form::ill_formed;
        ascii += form == utf8_form::ascii;
        expect_all_agree(text, hex(text));
        // In stretches cut anywhere, empty ones and cuts inside a sequence
        // included.
        std::vector<std::size_t> cuts;
        for (unsigned k = below(5); k > 0; --k)
            cuts.push_back(below(static_cast<unsigned>(text.size()) + 1));
        std::sort(cuts.begin(), cuts.end());
        EXPECT_STREQ(name(in_stretches(text, cuts)), name(form)) << hex(text);
        if (::testing::Test::HasFailure())
            break;
    }
    // The mix reaches all three answers often.
    EXPECT_GT(valid, 2000u);
    EXPECT_GT(ill, 2000u);
    EXPECT_GT(ascii, 200u);
}

} // namespace
