#include "win32/fileio.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <utility>

namespace {

struct Win32FileIo : twelved_test::temp_dir_test {
    Win32FileIo() : temp_dir_test("win32_fileio") {}
};

std::string read_all(FILE* file) {
    std::string bytes;
    char buffer[256];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    return bytes;
}

// What Windows text mode makes of the bytes of a file.
std::string text_mode(const std::string& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\x1a'; ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        text.push_back(bytes[i]);
    }
    return text;
}

// The rest of the text; the stretches the read tells of must make it up.
std::string read_rest(win32::wifstream_text& stream) {
    std::string text, told;
    stream.read_rest(
        text,
        [](void* context, const char* data, std::size_t size) {
            EXPECT_GT(size, 0u);
            static_cast<std::string*>(context)->append(data, size);
        },
        &told);
    EXPECT_TRUE(told == text) << "the stretches told are not the text: " << told.size() << " of "
                              << text.size() << " bytes";
    return text;
}

// The same text read a character at a time through the stream buffer.
std::string read_by_character(win32::wifstream_text& stream) {
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

TEST_F(Win32FileIo, WfopenReadsAndWritesBytesAsTheyAre) {
    const std::string bytes("a\r\nb\x1a\0c\r", 8);
    write("bytes.bin", bytes);
    FILE* in = _wfopen(wide(L"bytes.bin").c_str(), L"rb");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(read_all(in), bytes);
    std::fclose(in);

    FILE* out = _wfopen(wide(L"written.bin").c_str(), L"wb");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::fwrite("x\ny\r\n", 1, 5, out), 5u);
    std::fclose(out);
    FILE* back = _wfopen(wide(L"written.bin").c_str(), L"r+b");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(read_all(back), "x\ny\r\n");
    std::fclose(back);
}

TEST_F(Win32FileIo, WfopenNamesFilesInUtf8) {
    write("caf\xc3\xa9 \xe2\x82\xac \xe4\xb8\xad \xf0\x9f\x98\x80.12da", "named");
    FILE* in = _wfopen(wide(L"caf\u00e9 \u20ac \u4e2d \U0001F600.12da").c_str(), L"rb");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(read_all(in), "named");
    std::fclose(in);
}

TEST_F(Win32FileIo, WfopenFailsClearly) {
    write("f.txt", "x");
    struct bad_open {
        std::wstring path;
        const wchar_t* mode;
        int error;
    };
    const bad_open cases[] = {
        {wide(L"missing.txt"), L"rb", ENOENT},
        {wide(L""), L"rb", EACCES},                      // the directory itself
        {wide(L"f.txt"), L"r", EINVAL},                  // text mode by default
        {wide(L"f.txt"), L"rt", EINVAL},                 // text mode asked for
        {wide(L"f.txt"), L"rbt", EINVAL},                //
        {wide(L"f.txt"), L"rbb", EINVAL},                //
        {wide(L"f.txt"), L"xb", EINVAL},                 //
        {wide(L"f.txt"), L"", EINVAL},                   //
        {wide(L"f\xd800.txt"), L"rb", EINVAL},           // a lone surrogate names no file
        {wide(L"f") + wchar_t(0x110000), L"rb", EINVAL}, // beyond Unicode
    };
    for (const auto& c : cases) {
        errno = 0;
        FILE* file = _wfopen(c.path.c_str(), c.mode);
        EXPECT_EQ(file, nullptr) << "case " << &c - cases;
        EXPECT_EQ(errno, c.error) << "case " << &c - cases;
        if (file)
            std::fclose(file);
    }
    errno = 0;
    EXPECT_EQ(_wfopen(nullptr, L"rb"), nullptr);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(_wfopen(wide(L"f.txt").c_str(), nullptr), nullptr);
}

TEST_F(Win32FileIo, TextStreamReadsAsWindowsTextMode) {
    const std::string cases[] = {
        "",
        "a\r\nb\r\n", // CR LF becomes LF
        "a\rb\r",     // a CR not before LF stays, at the end too
        "a\r\r\nb",   // only the CR next to the LF goes
        "\n\r\n\r\r", //
        "a\x1a\r\nb", // Ctrl-Z ends the text
        "a\r\x1a",    // a CR before Ctrl-Z stays
        "\x1a"
        "abc",                      //
        std::string("a\0b\r\n", 5), // NUL is text
    };
    for (const auto& bytes : cases) {
        write("t.txt", bytes);
        win32::wifstream_text stream(wide(L"t.txt").c_str());
        ASSERT_TRUE(stream.good());
        EXPECT_EQ(read_rest(stream), text_mode(bytes)) << testing::PrintToString(bytes);
        EXPECT_TRUE(stream.eof());
        EXPECT_FALSE(stream.bad());
        const bool ctrl_z = bytes.find('\x1a') != std::string::npos;
        EXPECT_EQ(stream.rdbuf()->ended_at_ctrl_z(), ctrl_z) << testing::PrintToString(bytes);
        win32::wifstream_text again(wide(L"t.txt").c_str());
        EXPECT_EQ(read_by_character(again), text_mode(bytes)) << testing::PrintToString(bytes);
        EXPECT_EQ(again.rdbuf()->ended_at_ctrl_z(), ctrl_z) << testing::PrintToString(bytes);
    }
}

TEST_F(Win32FileIo, TextStreamAgreesWithTextModeOnLargeRandomFiles) {
    // Runs of CR, LF and letters long enough to cross the stream's buffers:
    // dense ones, and lines of letters as files hold them, where most runs of
    // sixteen bytes hold no CR.
    std::mt19937 random(12);
    const char alphabet[] = {'\r', '\n', 'a', 'b', '\r'};
    for (int round = 0; round < 8; ++round) {
        std::string bytes(300000 + round * 7919, 'x');
        const unsigned spread = round < 4 ? 5 : 5 + 40 * (round - 3);
        for (char& c : bytes) {
            const unsigned pick = random() % spread;
            c = pick < 5 ? alphabet[pick] : 'a' + static_cast<char>(pick % 26);
        }
        if (round == 3)
            bytes[250001] = '\x1a';
        write("big.txt", bytes);
        win32::wifstream_text whole(wide(L"big.txt").c_str());
        EXPECT_EQ(read_rest(whole), text_mode(bytes)) << round;
        win32::wifstream_text by_character(wide(L"big.txt").c_str());
        EXPECT_EQ(read_by_character(by_character), text_mode(bytes)) << round;
    }
}

TEST_F(Win32FileIo, TextStreamAgreesWithTextModeOnLinesOfEveryLength) {
    // Lines of 0 to 40 bytes (the moves of the text behind the first CR LF
    // differ by length) with every line end, in files of a few bytes to past
    // the stream's buffer.
    std::mt19937 random(13);
    const char* const ends[] = {"\r\n", "\r\n", "\n", "\r", "\r\r\n"};
    for (const std::size_t size : {std::size_t(40), std::size_t(3000), std::size_t(150000)}) {
        std::string bytes;
        while (bytes.size() < size) {
            const std::size_t length = random() % 41;
            for (std::size_t i = 0; i < length; ++i)
                bytes.push_back(static_cast<char>('a' + random() % 26));
            bytes += ends[random() % 5];
        }
        write("lines.txt", bytes);
        win32::wifstream_text whole(wide(L"lines.txt").c_str());
        EXPECT_EQ(read_rest(whole), text_mode(bytes)) << size;
        win32::wifstream_text by_character(wide(L"lines.txt").c_str());
        EXPECT_EQ(read_by_character(by_character), text_mode(bytes)) << size;
    }
}

TEST_F(Win32FileIo, TextStreamTranslatesLineEndsAtEveryPlaceOfAWindow) {
    // The text is translated in blocks of 16 bytes, two at a time while a
    // few dozen more follow, the rest byte by byte. Each line end, lone CR
    // and Ctrl-Z stands at every place of the first blocks and of the bytes
    // left at the end: in
    // letters that tell every shift, alone, after a CR LF that drops one
    // byte, and in a text that ends just after it.
    const std::string marks[] = {"\r\n", "\r", "\n", "\r\r\n", "\r\n\r\n", "\r\r", "\x1a", "\r\x1a"};
    std::string letters(200, 'x');
    for (std::size_t i = 0; i < letters.size(); ++i)
        letters[i] = static_cast<char>('a' + i % 26);
    for (const std::string& mark : marks)
        for (std::size_t at = 0; at < 160; ++at)
            for (int variant = 0; variant < 3; ++variant) {
                std::string bytes = letters;
                bytes.replace(at, mark.size(), mark);
                if (variant == 1 && at > 2)
                    bytes.replace(at * 7 % (at - 1), 2, "\r\n");
                if (variant == 2)
                    bytes.resize(std::min(bytes.size(), at + mark.size() + at % 3));
                write("marks.txt", bytes);
                win32::wifstream_text whole(wide(L"marks.txt").c_str());
                ASSERT_EQ(read_rest(whole), text_mode(bytes)) << testing::PrintToString(bytes);
                win32::wifstream_text by_character(wide(L"marks.txt").c_str());
                ASSERT_EQ(read_by_character(by_character), text_mode(bytes))
                    << testing::PrintToString(bytes);
            }
}

TEST_F(Win32FileIo, TextStreamTranslatesRunsOfLineEndsOfEveryDensity) {
    // Texts of CR, LF and a letter in every mix, from a CR LF in each block
    // to a block of nothing else, so that a block drops up to half its bytes
    // and each CR's run after it is from none to nearly a block long.
    std::mt19937 random(23);
    for (int round = 0; round < 600; ++round) {
        const unsigned letters = random() % 8; // of 8 bytes, how many letters
        std::string bytes(40 + random() % 400, 'x');
        for (char& c : bytes)
            c = random() % 8 < letters ? static_cast<char>('a' + random() % 26)
                                       : (random() % 2 ? '\r' : '\n');
        write("runs.txt", bytes);
        win32::wifstream_text whole(wide(L"runs.txt").c_str());
        ASSERT_EQ(read_rest(whole), text_mode(bytes)) << testing::PrintToString(bytes);
    }
}

TEST_F(Win32FileIo, TextStreamTranslatesLineEndsAroundItsPieceEnds) {
    // A whole file is read 256 KiB at a time, the stream buffer 64 KiB at a
    // time; the windows start afresh with each. Line ends stand at every
    // place from a window before a piece's end to a window after it, in
    // lines of CR LF ends as files have them.
    const std::size_t piece = std::size_t(1) << 18;
    std::string lines;
    while (lines.size() < piece + 4096)
        lines += std::string(1 + lines.size() % 29, 'a' + lines.size() % 26) + "\r\n";
    const std::string marks[] = {"\r\n", "\r", "\r\r\n", "\r\n\r\n"};
    for (const std::string& mark : marks)
        for (std::size_t at = piece - 80; at < piece + 80; ++at) {
            std::string bytes = lines;
            bytes.replace(at, mark.size(), mark);
            write("edges.txt", bytes);
            const std::string text = text_mode(bytes);
            win32::wifstream_text whole(wide(L"edges.txt").c_str());
            ASSERT_TRUE(read_rest(whole) == text) << testing::PrintToString(mark) << at;
            win32::wifstream_text by_character(wide(L"edges.txt").c_str());
            ASSERT_TRUE(read_by_character(by_character) == text) << testing::PrintToString(mark) << at;
        }
}

TEST_F(Win32FileIo, TextStreamCarriesACarriageReturnAcrossItsBuffer) {
    // The stream buffer holds 64 KiB: the CR ends the first fill, its LF begins
    // the file's next bytes.
    const std::string bytes = std::string(65535, 'x') + "\r\ny\r";
    write("edge.txt", bytes);
    win32::wifstream_text stream(wide(L"edge.txt").c_str());
    EXPECT_EQ(stream.get(), 'x');
    EXPECT_EQ(read_rest(stream), std::string(65534, 'x') + "\ny\r");
}

TEST_F(Win32FileIo, TextStreamReadsWholeFilesAcrossItsPieces) {
    // A whole file is read and translated in pieces of a power of two bytes:
    // a CR ends every 4 KiB counted from byte 0 and from byte 3, so each
    // piece ends on one, whatever its size, followed by LF, by a letter, by a
    // CR or by CR LF; one file also has a Ctrl-Z far past the first piece.
    // Read from the start and, as after a byte-order mark, from byte 3.
    const char* const after[] = {"\n", "y", "\r", "\r\n"};
    for (int variant = 0; variant < 5; ++variant) {
        std::string bytes(1300000, 'x');
        for (std::size_t k = 1; k * 4096 + 8 < bytes.size(); ++k)
            for (const std::size_t from : {0, 3}) {
                const std::size_t cr = k * 4096 + from - 1;
                bytes[cr] = '\r';
                const std::string next = after[(k + from + variant) % 4];
                bytes.replace(cr + 1, next.size(), next);
            }
        if (variant == 4)
            bytes[700001] = '\x1a';
        write("pieces.txt", bytes);
        for (const std::size_t from : {std::size_t(0), std::size_t(3)}) {
            win32::wifstream_text stream(wide(L"pieces.txt").c_str());
            ASSERT_TRUE(stream.seekg(static_cast<std::streamoff>(from)));
            EXPECT_EQ(read_rest(stream), text_mode(bytes.substr(from))) << variant << " " << from;
            EXPECT_FALSE(stream.bad());
            EXPECT_EQ(stream.rdbuf()->ended_at_ctrl_z(), variant == 4) << variant << " " << from;
        }
    }
}

TEST_F(Win32FileIo, TextStreamReadsAFileOfManyMegabytesWhole) {
    // Past the size where the text's room asks for huge pages: the text is
    // read as a small file is, from the start and after a byte-order mark's
    // seek, behind the text already held.
    std::string bytes;
    std::mt19937 random(14);
    while (bytes.size() < (std::size_t(9) << 20)) {
        bytes += "  data_3d { " + std::to_string(random() % 1000000) + ".125 }";
        bytes += random() % 7 == 0 ? "\r\r\n" : "\r\n";
    }
    write("large.txt", bytes);
    for (const std::size_t from : {std::size_t(0), std::size_t(3)}) {
        win32::wifstream_text stream(wide(L"large.txt").c_str());
        ASSERT_TRUE(stream.seekg(static_cast<std::streamoff>(from)));
        std::string text = "kept before ";
        stream.read_rest(text);
        EXPECT_FALSE(stream.bad());
        EXPECT_TRUE(text == "kept before " + text_mode(bytes.substr(from))) << from;
    }
}

TEST_F(Win32FileIo, TextStreamReadsAPipeWholeInRounds) {
    // What is no regular file is read in rounds of the stream buffer's size,
    // and a pipe hands over only what its writer has written so far, so CRs
    // fall at every place of a round and of a piece; the last byte is a CR.
    std::mt19937 rng(7);
    std::string bytes;
    for (int i = 0; i < 400000; ++i) {
        const unsigned r = rng() % 8;
        bytes.push_back(r == 0 ? '\r' : r == 1 ? '\n' : 'x');
    }
    // The rounds are 64 KiB from the first byte; across their ends stand CR
    // LF, CR and a letter, CR CR LF and CR CR (each a round's last byte a CR).
    const std::pair<const char*, std::size_t> across[] = {
        {"\r\n", 1}, {"\rx", 1}, {"\r\r\n", 2}, {"\r\r", 1}};
    for (std::size_t k = 1; k * 65536 + 2 < bytes.size(); ++k) {
        const std::string text = across[k % 4].first;
        bytes.replace(k * 65536 - across[k % 4].second, text.size(), text);
    }
    bytes += '\r';
    const std::string pipe = narrow("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::signal(SIGPIPE, SIG_IGN);
    std::thread writer([&] {
        std::FILE* out = std::fopen(pipe.c_str(), "wb");
        if (out == nullptr)
            return;
        for (std::size_t at = 0; at < bytes.size(); at += 1021) {
            std::fwrite(bytes.data() + at, 1, std::min<std::size_t>(1021, bytes.size() - at), out);
            std::fflush(out);
        }
        std::fclose(out);
    });
    win32::wifstream_text stream(wide(L"pipe").c_str());
    if (!stream.is_open()) { // let the writer's open return
        if (std::FILE* in = std::fopen(pipe.c_str(), "rb"))
            std::fclose(in);
    }
    const std::string text = read_rest(stream);
    const bool was_open = stream.is_open();
    const bool failed_read = stream.bad();
    // A read that stopped early must not leave the writer blocked on a full
    // pipe: closed, the pipe fails its writes instead.
    stream.close();
    writer.join();
    ASSERT_TRUE(was_open);
    // Compared by hand: a diff of two long texts of many lines takes ages.
    const std::string expected = text_mode(bytes);
    const auto differ = std::mismatch(text.begin(), text.end(), expected.begin(), expected.end());
    EXPECT_TRUE(text == expected) << "the first difference is at byte "
                                  << differ.first - text.begin() << " of " << text.size() << " ("
                                  << expected.size() << " expected)";
    EXPECT_FALSE(failed_read);
}

TEST_F(Win32FileIo, TextStreamSeeksToByteOffsets) {
    write("s.txt", "\xef\xbb\xbf"
                   "ab\r\ncd\x1a"
                   "ef\r\n");
    win32::wifstream_text stream(wide(L"s.txt").c_str());
    EXPECT_TRUE(stream.seekg(3));
    EXPECT_EQ(read_rest(stream), "ab\ncd");
    EXPECT_TRUE(stream.rdbuf()->ended_at_ctrl_z());
    // A seek starts the text afresh, also after a Ctrl-Z.
    EXPECT_TRUE(stream.seekg(10));
    EXPECT_EQ(read_rest(stream), "ef\n");
    EXPECT_FALSE(stream.rdbuf()->ended_at_ctrl_z());
    EXPECT_TRUE(stream.seekg(-3, std::ios::end));
    EXPECT_EQ(read_rest(stream), "f\n");
    // Into the middle of a CR LF pair: the LF alone.
    EXPECT_TRUE(stream.seekg(5));
    EXPECT_EQ(read_rest(stream), "\ncd");
    EXPECT_TRUE(stream.seekg(100));
    EXPECT_EQ(read_rest(stream), "");
    stream.clear();
    EXPECT_EQ(stream.tellg(), std::streampos(-1));
}

TEST_F(Win32FileIo, TextStreamOpensByNonAsciiWidePath) {
    write("\xc3\xa9t\xc3\xa9 \xe2\x82\xac.txt", "x\r\n");
    win32::wifstream_text stream(wide(L"\u00e9t\u00e9 \u20ac.txt").c_str());
    ASSERT_TRUE(stream.good());
    EXPECT_EQ(read_rest(stream), "x\n");
}

TEST_F(Win32FileIo, TextStreamFailsToOpenWhatIsNoReadableFile) {
    for (const std::wstring& path : {wide(L"missing.txt"), wide(L""), wide(L"bad\xdc00")}) {
        win32::wifstream_text stream(path.c_str());
        EXPECT_FALSE(stream.good());
        EXPECT_FALSE(stream.is_open());
        std::string text = "kept";
        stream.read_rest(text);
        EXPECT_EQ(text, "kept");
        EXPECT_TRUE(stream.fail());
    }
    win32::wifstream_text none(nullptr);
    EXPECT_TRUE(none.fail());
}

// A read that fails keeps the system's reason. Reading this process's memory
// from offset 0 fails with EIO: nothing is mapped there.
TEST_F(Win32FileIo, TextStreamKeepsTheReasonOfAFailedRead) {
    win32::wifstream_text stream(L"/proc/self/mem");
    ASSERT_TRUE(stream.good());
    EXPECT_EQ(stream.rdbuf()->read_error(), 0);
    std::string text;
    stream.read_rest(text);
    EXPECT_TRUE(stream.bad());
    EXPECT_TRUE(stream.rdbuf()->read_failed());
    EXPECT_EQ(stream.rdbuf()->read_error(), EIO);

    write("f.txt", "x");
    win32::wifstream_text good(wide(L"f.txt").c_str());
    EXPECT_EQ(read_rest(good), "x");
    EXPECT_EQ(good.rdbuf()->read_error(), 0);
}

TEST_F(Win32FileIo, FileAttributesTellADirectoryFromAFile) {
    write("f.txt", "x");
    EXPECT_EQ(GetFileAttributesW(wide(L"f.txt").c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesW(wide(L"").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    errno = 0;
    EXPECT_EQ(GetFileAttributesW(wide(L"missing.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(GetFileAttributesW(wide(L"bad\xdc00").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(nullptr), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Win32FileIo, TextStreamOpensOneFileAtATime) {
    write("a.txt", "a");
    write("b.txt", "b");
    win32::wifstream_text stream;
    EXPECT_FALSE(stream.is_open());
    stream.open(wide(L"a.txt").c_str());
    ASSERT_TRUE(stream.is_open());
    stream.open(wide(L"b.txt").c_str());
    EXPECT_TRUE(stream.fail());
    stream.clear();
    EXPECT_EQ(read_rest(stream), "a");
    stream.close();
    EXPECT_FALSE(stream.is_open());
    stream.open(wide(L"b.txt").c_str());
    EXPECT_TRUE(stream.good());
    EXPECT_EQ(read_rest(stream), "b");
}

} // namespace
