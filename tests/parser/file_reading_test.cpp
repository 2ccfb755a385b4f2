#include "parser/file_reading.h"
#include "parser/objects12d.h"
#include "parser/parse_loop.h"
#include "parser/read_report.h"
#include "tests/plugin/failing_new.h"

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
std::string be_file(const std::u16string& units) {
    std::string bytes = "\xfe\xff";
    for (char16_t u : units) {
        bytes.push_back(static_cast<char>(u >> 8));
        bytes.push_back(static_cast<char>(u & 0xFF));
    }
    return bytes;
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
        {"big-endian mark", big_endian, "A"},
        {"big-endian keeps CR LF", be_file(u"a\r\n\u00e9"), "a\r\n\xe9"},
        {"FE FF alone is two 8-bit bytes", "\xfe\xff", "\xfe\xff"},
        {"unmarked UTF-8: into Windows-1252", "caf\xc3\xa9\r\n", "caf\xe9\n"},
        {"unmarked UTF-8 dash", "Stage 1 \xe2\x80\x93 East", "Stage 1 \x96 East"},
        {"unmarked UTF-8 lacking characters", "\xe4\xb8\xad\xf0\x9f\x98\x80z", "??z"},
        {"cp1252 stays 8-bit", "Caf\xe9", "Caf\xe9"},
        {"one ill-formed byte keeps it all 8-bit", "caf\xc3\xa9 Caf\xe9", "caf\xc3\xa9 Caf\xe9"},
        {"an overlong form keeps it 8-bit", "\xc3\xa9\xc0\xaf", "\xc3\xa9\xc0\xaf"},
        {"a surrogate keeps it 8-bit", "\xc3\xa9\xed\xa0\x80", "\xc3\xa9\xed\xa0\x80"},
        {"above U+10FFFF keeps it 8-bit", "\xc3\xa9\xf4\x90\x80\x80", "\xc3\xa9\xf4\x90\x80\x80"},
        {"a sequence cut by the end keeps it 8-bit", "\xc3\xa9\xe2\x80", "\xc3\xa9\xe2\x80"},
        {"unmarked UTF-8 is judged up to the Ctrl-Z", "caf\xc3\xa9\x1a\xe9", "caf\xe9"},
        {"unmarked UTF-16LE", le_bytes(u"string 2d { name \"Caf\u00e9\" }\r\n"),
         "string 2d { name \"Caf\xe9\" }\r\n"},
        {"unmarked UTF-16LE of two units", le_bytes(u"//"), "//"},
        {"one ASCII unit is 8-bit", std::string("a\0\xe9", 3), std::string("a\0\xe9", 3)},
        {"a Ctrl-Z unit is 8-bit", std::string("\x1a\0a\0", 4), ""},
        {"an ASCII unit, then a wide one, is 8-bit", std::string("a\0\x01\x01", 4),
         std::string("a\0\x01\x01", 4)},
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
        {"UTF-32", "\xff\xfe" + std::string("\0\0A\0\0\0", 6), "<failed>"},
        {"UTF-16 NUL first", utf16_file(std::u16string(1, u'\0') + u"ab"), "<failed>"},
        {"UTF-16 low byte 0 first", utf16_file(u"\u0100ab"), "?ab"},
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
    // Without the mark too, and as big-endian or unmarked UTF-16.
    EXPECT_EQ(load(body), load(utf8_mark + body));
    EXPECT_EQ(load(be_file(u"string super {\n  name \"Caf\u00e9 \u2019 \u4e2d\"\n}\n")),
              load(utf8_mark + body));
    EXPECT_EQ(load(le_bytes(u"string super {\n  name \"Caf\u00e9 \u2019 \u4e2d\"\n}\n")),
              load(utf8_mark + body));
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

// Only U+0000 ends UTF-16 text: followed by nothing but U+0000 (a file padded
// with zeros) the text ends there; followed by anything else the load fails
// at the NUL, so that no text after it is dropped without a word.
TEST_F(FileReading, AZeroCodeUnitEndsTheTextOrFailsTheLoad) {
    struct nul_case {
        const char* what;
        std::u16string units;
        std::string text; // "<failed>" when the load fails
        std::size_t line = 0, column = 0;
    };
    const std::u16string nul(1, u'\0');
    const nul_case cases[] = {
        {"padding to the end", u"ab" + std::u16string(5, u'\0'), "ab"},
        {"padding over several blocks and reads", u"ab" + std::u16string(300 * block, u'\0'), "ab"},
        {"a NUL last of a block, padding after", std::u16string(block - 1, u'a') + nul + nul,
         std::string(block - 1, 'a')},
        {"text after it in its block", u"a\r\nbc" + nul + u"x", "<failed>", 2, 3},
        {"text in the next block", std::u16string(block - 1, u'a') + nul + u"z", "<failed>", 1,
         block},
        {"text far after the padding", u"\n\nab" + std::u16string(200 * block, u'\0') + u"x",
         "<failed>", 3, 3},
        {"a lone CR and CR LF count as line ends", u"a\rb\r\n\n" + nul + u"x", "<failed>", 4, 1},
    };
    for (const nul_case& c : cases) {
        std::string text = "left over";
        brv::ie::load_outcome_t outcome;
        const bool loaded = load_12d_text(write(utf16_file(c.units)).c_str(), text, outcome);
        EXPECT_EQ(loaded ? text : "<failed>", c.text) << c.what;
        EXPECT_EQ(outcome.line, c.line) << c.what;
        EXPECT_EQ(outcome.column, c.column) << c.what;
        if (!loaded) {
            EXPECT_TRUE(text.empty()) << c.what;
            EXPECT_EQ(outcome.failure,
                      "the file cannot be loaded: a NUL character stands here, with text after it")
                << c.what;
        }
    }
    // The odd last byte is no code unit, so it is no text after a NUL.
    EXPECT_EQ(load(utf16_file(u"ab" + nul) + "x"), "ab");
}

// A code unit whose low byte is 0 is text wherever it falls, the first of a
// block included.
TEST_F(FileReading, AnyCodeUnitButZeroIsTextAtABlocksStart) {
    struct start_case {
        char16_t unit;
        std::string converted;
    };
    const start_case cases[] = {{u'\u0100', "?"}, {u'\u2200', "?"}, {u'\u3000', "?"},
                                {u'\u4e00', "?"}, {u'\u0300', "?"}, {u'\u2000', "?"}};
    for (const start_case& c : cases) {
        for (std::size_t blocks : {1, 2, 200}) {
            std::u16string units(blocks * block, u'a');
            units += c.unit;
            units += u"b";
            EXPECT_EQ(load(utf16_file(units)), std::string(blocks * block, 'a') + c.converted + "b")
                << int(c.unit) << " after block " << blocks;
            // Big-endian and without a mark the blocks fall the same way.
            EXPECT_EQ(load(be_file(units)), load(utf16_file(units))) << int(c.unit);
        }
        // Unmarked, the blocks start at the file's first byte.
        std::u16string unmarked(block, u'a');
        unmarked += c.unit;
        EXPECT_EQ(load(le_bytes(unmarked)), std::string(block, 'a') + c.converted) << int(c.unit);
    }
}

// The file of the report: UTF-16LE with a mark, a name of a's up to code
// unit 511, then U+4E00 as the first unit of the second block.
TEST_F(FileReading, ANameWithAWideCharacterAtTheSecondBlockReads) {
    std::u16string units = u"string super { name \"";
    units += std::u16string(block - units.size(), u'a');
    units += u"\u4e00\" data_2d { 0 0 1 1 } }";
    const std::uint32_t mask = 7;
    std::vector<boost::shared_ptr<brv::ie::root_12d_t>> objects;
    EXPECT_TRUE(brv::ie::read_12d_file(write(utf16_file(units)).c_str(), &mask, objects));
    EXPECT_EQ(objects.size(), 1u);
}

// What now reads as UTF-16 was refused as 8-bit text: an ASCII byte and a
// zero byte at the start, or FE FF, never begin a text that parses.
TEST(FileReadingDecision, WhatIsNowUtf16WasRefusedAsEightBitText) {
    const std::string rest[] = {std::string("\0", 1), std::string("\0s\0t\0", 5),
                                std::string("\0/\0/\0\n\0", 7), std::string("\0 \0\n\0", 5)};
    const std::uint32_t mask = 7;
    for (int first = 1; first < 0x80; ++first) {
        if (first == 0x1A)
            continue; // a Ctrl-Z ends an 8-bit text: such a file is not UTF-16
        for (const std::string& r : rest) {
            const std::string text = std::string(1, static_cast<char>(first)) + r;
            std::vector<boost::shared_ptr<brv::ie::root_12d_t>> objects;
            brv::ie::text_iterator pos = text.data();
            EXPECT_FALSE(brv::ie::parse_12d_text(pos, text.data() + text.size(), &mask, objects))
                << first;
        }
    }
    for (const std::string r : {"", " ", "\n", "string 2d { data { 0 0 1 1 } }", "//\n"}) {
        const std::string text = "\xfe\xff" + r;
        std::vector<boost::shared_ptr<brv::ie::root_12d_t>> objects;
        brv::ie::text_iterator pos = text.data();
        EXPECT_FALSE(brv::ie::parse_12d_text(pos, text.data() + text.size(), &mask, objects)) << r;
    }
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

TEST_F(FileReading, FailsForWhatCannotBeReadAndSaysWhy) {
    const std::wstring wide_dir(dir.begin(), dir.end());
    const std::wstring locked = write("x", "locked.12da");
    chmod((dir + "/locked.12da").c_str(), 0);
    struct failure_case {
        const char* what;
        const wchar_t* path;
        std::string failure;
    };
    const std::wstring missing = wide_dir + L"/missing.12da";
    std::vector<failure_case> cases = {
        {"null path", nullptr, "the file cannot be opened: no file name was given"},
        {"missing", missing.c_str(), "the file cannot be opened: No such file or directory"},
        {"empty name", L"", "the file cannot be opened: No such file or directory"},
        {"directory", wide_dir.c_str(), "the file cannot be opened: it is a directory"},
        // Nothing is mapped at offset 0 of this process's memory.
        {"a read that fails", L"/proc/self/mem", "the file cannot be read: Input/output error"},
    };
    if (geteuid() != 0) // the superuser reads it anyway
        cases.push_back(
            {"no permission", locked.c_str(), "the file cannot be opened: Permission denied"});
    for (const failure_case& c : cases) {
        std::string text = "left over";
        brv::ie::load_outcome_t outcome;
        EXPECT_FALSE(load_12d_text(c.path, text, outcome)) << c.what;
        EXPECT_TRUE(text.empty()) << c.what;
        EXPECT_EQ(outcome.failure, c.failure) << c.what;
        EXPECT_EQ(outcome.line, 0u) << c.what;
    }
}

// Every allocation of a load made to fail in turn: each failure says so, and
// leaves no text.
TEST_F(FileReading, RunningOutOfMemoryWhileLoadingIsSaid) {
    std::string ascii;
    while (ascii.size() < 300000)
        ascii += "string 2d { name \"Caf\xc3\xa9\" data { 0 0 1 1 } }\r\n\x1a x";
    const std::u16string units(ascii.begin(), ascii.end());
    const std::string files[] = {ascii, utf8_mark + ascii, utf16_file(units)};
    for (const std::string& bytes : files) {
        const std::wstring path = write(bytes);
        bool loaded = false;
        std::size_t failed = 0;
        for (std::size_t n = 1; !loaded && n < 1000; ++n) {
            std::string text;
            brv::ie::load_outcome_t outcome;
            fail_nth_new(n);
            loaded = load_12d_text(path.c_str(), text, outcome);
            fail_nth_new(0);
            if (!loaded) {
                ++failed;
                EXPECT_EQ(outcome.failure, "the file cannot be loaded: out of memory") << n;
                EXPECT_TRUE(text.empty()) << n;
            }
        }
        EXPECT_TRUE(loaded);
        EXPECT_GT(failed, 1u) << "the load allocates more than once";
    }
}

// A Ctrl-Z ends 8-bit text; the load tells when something other than white
// space stood after it, so that the reader can say what was not read.
TEST_F(FileReading, TellsOfTextAfterACtrlZ) {
    struct ctrl_z_case {
        const char* what;
        std::string bytes;
        std::string text;
        bool cut;
    };
    const std::string far(200000, ' ');
    const ctrl_z_case cases[] = {
        {"text after it", "a b\x1a rest", "a b", true},
        {"nothing after it", "a b\x1a", "a b", false},
        {"white space after it", "a b\x1a \r\n\t\n", "a b", false},
        {"padding of Ctrl-Z and white space", "a\x1a\x1a\x1a\r\n\x1a", "a", false},
        {"no Ctrl-Z", "a b\n", "a b\n", false},
        {"far into the file, text far after it", far + "a\x1a" + far + "x", far + "a", true},
        {"far into the file, white space after it", far + "a\x1a" + far, far + "a", false},
        {"after a UTF-8 mark", utf8_mark + "caf\xc3\xa9\x1a}", "caf\xe9", true},
        {"UTF-16 has no Ctrl-Z end",
         utf16_file(u"a\x1a"
                    u"b"),
         "a\x1a"
         "b",
         false},
    };
    for (const ctrl_z_case& c : cases) {
        std::string text;
        brv::ie::load_outcome_t outcome;
        EXPECT_TRUE(load_12d_text(write(c.bytes).c_str(), text, outcome)) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_EQ(outcome.cut_at_ctrl_z, c.cut) << c.what;
    }
}

// What the read tells of its load: a refusal that says why, placed at the
// NUL that failed it; after a Ctrl-Z with text after it, one warning at the
// Ctrl-Z, last, also when the cut text was refused.
TEST_F(FileReading, TheReadTellsWhyALoadFailedAndWhatACtrlZLeftOut) {
    const std::string ctrl_z_told =
        "a Ctrl-Z ends the text here; what follows it in the file is not read";
    struct told_case {
        const char* what;
        std::string bytes;
        bool read;
        std::size_t line, column; // of the last notice
        std::string last;         // the last notice, "" for none
        bool refusal;
    };
    const told_case cases[] = {
        {"NUL with text after it",
         utf16_file(u"string 2d {\r\n  " + std::u16string(1, u'\0') + u"x"), false, 2, 3,
         "refused: the file cannot be loaded: a NUL character stands here, with text after it",
         true},
        {"Ctrl-Z with text after it", "string 2d { data { 0 0 1 1 } }\n\x1a junk", true, 2, 1,
         ctrl_z_told, false},
        {"Ctrl-Z in a line", "string 2d { data { 0 0 1 1 } }  \x1a}", true, 1, 33, ctrl_z_told,
         false},
        {"Ctrl-Z that cuts a block", "string 2d { data { 0 0 1 1 }\n\x1a}\n", false, 2, 1,
         ctrl_z_told, false},
        {"Ctrl-Z with white space after it", "string 2d { data { 0 0 1 1 } }\n\x1a \r\n", true, 0,
         0, "", false},
    };
    const std::uint32_t mask = 7;
    for (const told_case& c : cases) {
        std::vector<boost::shared_ptr<brv::ie::root_12d_t>> objects;
        std::vector<brv::ie::read_notice_t> notices;
        EXPECT_EQ(brv::ie::read_12d_file(write(c.bytes).c_str(), &mask, objects, notices), c.read)
            << c.what;
        if (c.last.empty()) {
            EXPECT_TRUE(notices.empty()) << c.what << ": " << notices.front().what;
            continue;
        }
        ASSERT_FALSE(notices.empty()) << c.what;
        EXPECT_EQ(notices.back().what, c.last) << c.what;
        EXPECT_EQ(notices.back().line, c.line) << c.what;
        EXPECT_EQ(notices.back().column, c.column) << c.what;
        EXPECT_EQ(notices.back().refusal, c.refusal) << c.what;
        // The block that the Ctrl-Z cut is refused before it is told.
        EXPECT_EQ(notices.size(), c.read || c.refusal ? 1u : 2u) << c.what;
    }

    std::vector<boost::shared_ptr<brv::ie::root_12d_t>> objects;
    std::vector<brv::ie::read_notice_t> notices;
    const std::wstring missing = std::wstring(dir.begin(), dir.end()) + L"/missing.12da";
    EXPECT_FALSE(brv::ie::read_12d_file(missing.c_str(), &mask, objects, notices));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].what, "refused: the file cannot be opened: No such file or directory");
    EXPECT_EQ(notices[0].line, 0u);
    EXPECT_TRUE(notices[0].refusal);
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
