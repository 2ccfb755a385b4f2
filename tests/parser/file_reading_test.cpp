#include "parser/file_reading.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using brv::ie::append_utf16_block;
using brv::ie::load_12d_text;

const std::string utf8_mark = "\xef\xbb\xbf";
const std::string utf16_mark = "\xff\xfe";
constexpr std::size_t block = 511; // code units per UTF-16 block

// The little-endian bytes of UTF-16 code units.
std::string le_bytes(const std::u16string& units) {
    std::string bytes;
    for (char16_t u : units) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return bytes;
}
std::string utf16_file(const std::u16string& units) {
    return utf16_mark + le_bytes(units);
}

struct FileReading : ::testing::Test {
    std::string dir;

    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "file_reading_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    std::wstring write(const std::string& bytes, const std::string& name = "f.12da") const {
        std::ofstream out(dir + "/" + name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        EXPECT_TRUE(out.good());
        return std::wstring(dir.begin(), dir.end()) + L"/" + std::wstring(name.begin(), name.end());
    }
    // The loaded text of a file of these bytes, or "<failed>" (and then the
    // text must have been left empty).
    std::string load(const std::string& bytes) const {
        std::string text = "left over";
        if (load_12d_text(write(bytes).c_str(), text))
            return text;
        EXPECT_TRUE(text.empty());
        return "<failed>";
    }
};

struct load_case {
    const char* what;
    std::string bytes;
    std::string text;
};

TEST_F(FileReading, TheFirstBytesDecideTheEncoding) {
    const std::string big_endian("\xfe\xff\0A", 4);
    const load_case cases[] = {
        {"8-bit", "null -999\r\nmodel x\r\n", "null -999\nmodel x\n"},
        {"8-bit bytes are not converted", "\xe9\x80\xc3\xa9", "\xe9\x80\xc3\xa9"},
        {"UTF-8 mark: into Windows-1252", utf8_mark + "caf\xc3\xa9\r\n", "caf\xe9\n"},
        {"UTF-8 letters of 0x80 to 0x9F", utf8_mark + "\xe2\x80\x99\xe2\x80\x93\xe2\x82\xac",
         "\x92\x96\x80"},
        {"UTF-8 lacking characters", utf8_mark + "\xe4\xb8\xad\xf0\x9f\x98\x80z", "??z"},
        {"UTF-8 ill-formed: each maximal part gives one",
         utf8_mark + "\xe9 \x80\x80 \xe2\x80 \xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80 \xe2\x80",
         "? ?? ? ?? ??? ???? ?"},
        {"UTF-8 mark alone", utf8_mark, ""},
        {"empty file", "", ""},
        {"one byte", "a", "a"},
        {"two bytes", "ab", "ab"},
        {"FF FE alone is two 8-bit bytes", utf16_mark, utf16_mark},
        {"EF BB alone is 8-bit", "\xef\xbb", "\xef\xbb"},
        {"FF FE and one byte: no code unit", utf16_mark + "A", ""},
        {"big-endian mark is not recognised", big_endian, big_endian},
        {"FF not followed by FE",
         "\xff"
         "AB",
         "\xff"
         "AB"},
        {"UTF-16 keeps CR LF", utf16_file(u"a\r\nb\r\n"), "a\r\nb\r\n"},
        {"UTF-16 into Windows-1252", utf16_file(u"\u00e9\u20ac\u2019 x"), "\xe9\x80\x92 x"},
        {"UTF-16 lacking characters", utf16_file(u"\u4e2d\U0001F600\u0101z"), "???z"},
        {"UTF-16 lone surrogates",
         utf16_file(u"a\xdc00"
                    u"b\xd800"),
         "a?b?"},
        {"UTF-16 has no Ctrl-Z end",
         utf16_file(u"a\x1a"
                    u"b"),
         "a\x1a"
         "b"},
        {"UTF-32 mark", "\xff\xfe" + std::string("\0\0", 2) + "A", "<failed>"},
        {"UTF-16 NUL first", utf16_file(std::u16string(1, u'\0') + u"ab"), "<failed>"},
        {"UTF-16 low byte 0 first", utf16_file(u"\u0100ab"), "<failed>"},
        {"8-bit Ctrl-Z ends the text", "a b\x1a rest", "a b"},
        {"UTF-8 mark, then Ctrl-Z",
         utf8_mark + "\x1a"
                     "x",
         ""},
        {"8-bit lone CR stays", "a\rb", "a\rb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(load(c.bytes), c.text) << c.what;
}

TEST_F(FileReading, AMarkedUtf8FileGivesTheTextOfTheSameUtf16File) {
    const std::string body =
        "string super {\n  name \"Caf\xc3\xa9 \xe2\x80\x99 \xe4\xb8\xad\"\n}\n";
    EXPECT_EQ(load(utf8_mark + body),
              load(utf16_file(u"string super {\n  name \"Caf\u00e9 \u2019 \u4e2d\"\n}\n")));
    EXPECT_EQ(load(utf8_mark + body), "string super {\n  name \"Caf\xe9 \x92 ?\"\n}\n");
    // Without the mark the bytes stay as they are.
    EXPECT_EQ(load(body), body);
}

// Long UTF-8 text is converted piece by piece; no character is split
// between two pieces, wherever the pieces end.
TEST_F(FileReading, LongUtf8TextConvertsAsAWhole) {
    struct long_case {
        const char* what;
        std::string character;
        std::string converted;
    };
    const long_case cases[] = {{"two bytes", "\xc3\xa9", "\xe9"},
                               {"three bytes", "\xe2\x80\x99", "\x92"},
                               {"four bytes", "\xf0\x9f\x98\x80", "?"},
                               {"stray continuation bytes", "\x80", "?"},
                               {"cut sequences", "\xe2\x80", "?"}};
    for (const auto& c : cases) {
        for (std::size_t offset = 0; offset < 4; ++offset) {
            std::string body(offset, 'a'), expected(offset, 'a');
            for (int i = 0; i < 5000; ++i) {
                body += c.character;
                expected += c.converted;
            }
            EXPECT_EQ(load(utf8_mark + body + "z"), expected + "z") << c.what << ", " << offset;
        }
    }
}

TEST_F(FileReading, AZeroCodeUnitCutsOnlyTheRestOfItsBlock) {
    std::u16string units(100, u'a');
    units += u'\0';
    units += std::u16string(block - 101, u'b'); // the rest of the first block
    units += u"next";
    EXPECT_EQ(load(utf16_file(units)), std::string(100, 'a') + "next");

    // A zero code unit as the last of a block cuts nothing but itself.
    std::u16string last(block - 1, u'a');
    last += u'\0';
    last += u"z";
    EXPECT_EQ(load(utf16_file(last)), std::string(block - 1, 'a') + "z");
}

TEST_F(FileReading, OnlyTheFirstByteOfABlockMayNotBeZero) {
    // U+0100 (bytes 00 01) converts as any character inside a block...
    std::u16string inside(block - 1, u'a');
    inside += u"\u0100b";
    EXPECT_EQ(load(utf16_file(inside)), std::string(block - 1, 'a') + "?b");
    // ...but as the first code unit of the second block it fails the read,
    for (char16_t first : {u'\u0100', u'\0', u'\u4e00'}) {
        std::u16string units(block, u'a');
        units += first;
        units += u"b";
        EXPECT_EQ(load(utf16_file(units)), "<failed>") << int(first);
    }
    // also in a block far into the file.
    std::u16string far(200 * block, u'a');
    far += u'\u0300';
    EXPECT_EQ(load(utf16_file(far)), "<failed>");
}

TEST_F(FileReading, ASurrogatePairSplitByABlockBoundaryIsTwoLoneHalves) {
    std::u16string split(block - 1, u'a');
    // High half (D83D) last in block 1, low half (DE01, its first byte not 0)
    // first in block 2.
    split += u"\U0001F601z";
    EXPECT_EQ(load(utf16_file(split)), std::string(block - 1, 'a') + "??z");

    std::u16string whole(block - 2, u'a');
    whole += u"\U0001F600z"; // both halves in block 1
    EXPECT_EQ(load(utf16_file(whole)), std::string(block - 2, 'a') + "?z");
}

TEST_F(FileReading, ALargeUtf16FileGivesWhatItsEightBitTwinGives) {
    // Many blocks and several reads of the file, with line ends kept as CR LF.
    std::string ascii;
    for (int i = 0; ascii.size() < 400000; ++i)
        ascii += "300000." + std::to_string(i % 100000) + " 6000000.54321 12.345\r\n";
    const std::u16string units(ascii.begin(), ascii.end());
    EXPECT_EQ(load(utf16_file(units)), ascii);
}

TEST_F(FileReading, TheOddLastByteOfAUtf16FileIsDropped) {
    // Sharing a block with whole code units.
    EXPECT_EQ(load(utf16_file(u"abc") + "d"), "abc");
    // In a block of its own.
    const std::u16string full(block, u'a');
    EXPECT_EQ(load(utf16_file(full) + "d"), std::string(block, 'a'));
    // A zero byte there does not fail the read.
    EXPECT_EQ(load(utf16_file(full) + std::string(1, '\0')), std::string(block, 'a'));
}

TEST_F(FileReading, FailsForWhatCannotBeRead) {
    std::string text = "left over";
    EXPECT_FALSE(load_12d_text(nullptr, text));
    EXPECT_TRUE(text.empty());

    const std::wstring wide_dir(dir.begin(), dir.end());
    for (const std::wstring& path : {wide_dir + L"/missing.12da", wide_dir, std::wstring()}) {
        text = "left over";
        EXPECT_FALSE(load_12d_text(path.c_str(), text));
        EXPECT_TRUE(text.empty());
    }
}

TEST_F(FileReading, ReadsByNonAsciiWidePathAndReplacesTheText) {
    write("x\r\n", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80.12da");
    const std::wstring wide_dir(dir.begin(), dir.end());
    std::string text = "left over";
    ASSERT_TRUE(load_12d_text((wide_dir + L"/\u00e9t\u00e9 \u20ac \U0001F600.12da").c_str(), text));
    EXPECT_EQ(text, "x\n");
}

TEST(FileReadingBlock, ConvertsUpToTheFirstZeroUnitAndAppends) {
    std::string text = "so far ";
    append_utf16_block(u"\u00e9\u20ac\0ignored", text);
    EXPECT_EQ(text, "so far \xe9\x80");
    append_utf16_block(u"", text);
    append_utf16_block(nullptr, text);
    EXPECT_EQ(text, "so far \xe9\x80");
    // A text longer than a block is converted whole.
    const std::u16string many(3000, u'\u0153');
    std::string long_text;
    append_utf16_block(many.c_str(), long_text);
    EXPECT_EQ(long_text, std::string(3000, '\x9c'));
}

} // namespace
