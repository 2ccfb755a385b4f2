#include "win32/fileio.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace {

struct Win32FileOut : twelved_test::temp_dir_test {
    Win32FileOut() : temp_dir_test("win32_fileout") {}
    void TearDown() override {
        win32_testing::reset_output_failures();
        temp_dir_test::TearDown();
    }
};

// What Windows text mode writes for a text.
std::string text_mode(const std::string& text) {
    std::string bytes;
    for (char c : text) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    return bytes;
}

const char kBinary[] = "nul \0 and ctrl-z \x1a kept\n";

TEST_F(Win32FileOut, LineEndsBecomeCrLf) {
    const std::string cases[] = {
        "",
        "one line\n",
        "\n\n\n",
        "no end",
        "cr lf already\r\n",
        "lone \r stays\n",
        std::string(kBinary, sizeof kBinary - 1),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        const std::wstring path = wide(L"out.txt");
        {
            win32::wofstream_text out(path.c_str());
            ASSERT_TRUE(out.is_open());
            out << text;
            out.close();
            EXPECT_TRUE(out.good());
        }
        EXPECT_EQ(bytes_of("out.txt"), text_mode(text));
    }
}

TEST_F(Win32FileOut, LargeTextAcrossBufferBoundaries) {
    // Lines of random lengths, so that line ends fall on every offset of the
    // stream's buffer, written in one insertion and in small pieces.
    std::mt19937 random(7);
    std::string text;
    while (text.size() < 600000) {
        text.append(random() % 300, 'a' + static_cast<char>(random() % 26));
        text += '\n';
    }
    {
        win32::wofstream_text out(wide(L"whole.txt").c_str());
        out << text;
    }
    EXPECT_EQ(bytes_of("whole.txt"), text_mode(text));
    {
        win32::wofstream_text out(wide(L"pieces.txt").c_str());
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t n = std::min<std::size_t>(random() % 5, text.size() - i);
            if (n == 0)
                out.put(text[i++]);
            else
                out.write(text.data() + i, static_cast<std::streamsize>(n));
            i += n;
        }
        out.close();
        EXPECT_TRUE(out.good());
    }
    EXPECT_EQ(bytes_of("pieces.txt"), text_mode(text));
}

TEST_F(Win32FileOut, TruncatesAnExistingFile) {
    { std::ofstream(narrow("old.txt")) << std::string(5000, 'x'); }
    {
        win32::wofstream_text out(wide(L"old.txt").c_str());
        out << "new\n";
    }
    EXPECT_EQ(bytes_of("old.txt"), "new\r\n");
}

TEST_F(Win32FileOut, WideNamesAreUtf8) {
    {
        win32::wofstream_text out(wide(L"caf\u00e9 \u20ac.txt").c_str());
        ASSERT_TRUE(out.is_open());
        out << "x";
    }
    EXPECT_EQ(bytes_of("caf\xc3\xa9 \xe2\x82\xac.txt"), "x");
}

TEST_F(Win32FileOut, OpenFailures) {
    const std::wstring paths[] = {
        std::wstring(dir.begin(), dir.end()), // a directory
        wide(L"missing/out.txt"),
        wide(L"bad \xD800 surrogate"),
    };
    for (const std::wstring& path : paths) {
        win32::wofstream_text out(path.c_str());
        EXPECT_FALSE(out.is_open());
        EXPECT_TRUE(out.fail());
        out << "ignored";
        EXPECT_TRUE(out.fail());
    }
    win32::wofstream_text never;
    never.close();
    EXPECT_TRUE(never.fail());
    win32::wofstream_text null_path(nullptr);
    EXPECT_TRUE(null_path.fail());
}

TEST_F(Win32FileOut, WriteFailureSetsBadbit) {
    // The device that is always full: the open works, the writes fail.
    win32::wofstream_text out(L"/dev/full");
    ASSERT_TRUE(out.is_open());
    out << std::string(200000, 'y') << '\n';
    out.close();
    EXPECT_TRUE(out.bad());
}

TEST_F(Win32FileOut, BufferRefusesASecondOpen) {
    win32::text_out_filebuf buffer;
    ASSERT_TRUE(buffer.open(wide(L"a.txt").c_str()));
    EXPECT_FALSE(buffer.open(wide(L"b.txt").c_str()));
    EXPECT_TRUE(buffer.close());
    EXPECT_FALSE(buffer.close());
}

TEST_F(Win32FileOut, InjectedFailures) {
    // 70000 bytes: more than the stream's buffer, so that the limit is met
    // in the middle flush as well as the last one.
    const std::string text(70000, 'z');
    struct Case {
        const char* name;
        std::size_t limit; // 0: no limit
        bool fail_close;
        std::size_t kept; // bytes in the file afterwards
        int error;
    } cases[] = {
        {"one byte fits", 1, false, 1, ENOSPC},
        {"cut inside the first buffer", 100, false, 100, ENOSPC},
        {"cut inside the second buffer", 66000, false, 66000, ENOSPC},
        {"exactly enough", 70000, false, 70000, 0},
        {"close fails after every byte", 0, true, 70000, EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.limit != 0)
            win32_testing::fail_output_after(c.limit);
        win32_testing::fail_output_at_close(c.fail_close);
        win32::wofstream_text out(wide(L"cut.txt").c_str());
        // Files opened before or after the switches are their own.
        win32_testing::reset_output_failures();
        ASSERT_TRUE(out.is_open());
        out << text;
        out.close();
        EXPECT_EQ(out.bad(), c.error != 0);
        EXPECT_EQ(out.rdbuf()->error(), c.error);
        EXPECT_EQ(bytes_of("cut.txt").size(), c.kept);
    }
    win32::wofstream_text free(wide(L"free.txt").c_str());
    free << text;
    free.close();
    EXPECT_TRUE(free.good());
}

TEST_F(Win32FileOut, NewFilesAndReplacement) {
    { std::ofstream(narrow("old.txt")) << "old"; }
    win32::wofstream_text refused;
    refused.open_new(wide(L"old.txt").c_str());
    EXPECT_FALSE(refused.is_open());
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(bytes_of("old.txt"), "old");

    win32::wofstream_text fresh;
    fresh.open_new(wide(L"new.txt").c_str());
    ASSERT_TRUE(fresh.is_open());
    fresh << "new\n";
    fresh.close();
    EXPECT_TRUE(fresh.good());

    EXPECT_TRUE(win32::replace_file(wide(L"new.txt").c_str(), wide(L"old.txt").c_str()));
    EXPECT_EQ(bytes_of("old.txt"), "new\r\n");
    EXPECT_FALSE(win32::replace_file(wide(L"new.txt").c_str(), wide(L"old.txt").c_str()));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(bytes_of("old.txt"), "new\r\n");

    EXPECT_EQ(_wremove(wide(L"old.txt").c_str()), 0);
    EXPECT_EQ(_wremove(wide(L"old.txt").c_str()), -1);
    EXPECT_EQ(errno, ENOENT);
}

} // namespace
