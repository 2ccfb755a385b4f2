/*
 * Checks the file output layer of win32 against real files in a temporary folder, reading the
 * bytes back with plain POSIX and standard calls. Text goes through a stream or its buffer, is
 * closed, and then the bytes on disk are compared with what text mode should give. Other tests
 * cover replacing, removing, link resolution, permissions and access checks, where the reported
 * errno matters as much as the result. The failure and access switches are global state, so the
 * fixture clears them after each test.
 */
#include "win32/fileio.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Gives each test its own folder and undoes the global switches. The reset sits in TearDown so
// that it also runs after a failed ASSERT, which leaves the test body early; otherwise an injected
// failure could reach the next test.
struct Win32FileOut : twelved_test::temp_dir_test {
    Win32FileOut() : temp_dir_test("win32_fileout") {}
    void TearDown() override {
        win32_testing::reset_output_failures();
        win32_testing::check_access_by_mode(false);
        temp_dir_test::TearDown();
    }
};

// What Windows text mode writes for a text.
std::string text_mode(const std::string& text) {
    // Each '\n' gains a '\r' without a look at the character before it. So "a\r\n" becomes
    // "a\r\r\n", and a lone '\r' passes unchanged.
    std::string bytes;
    for (char c : text) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    return bytes;
}

// Holds a NUL in the middle, so its length must come from sizeof less the terminator; a string
// built from the pointer alone would end at "nul ".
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
    // The same file name serves all the cases, so each open must also empty what the case before
    // it left behind.
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        const std::wstring path = wide(L"out.txt");
        {
            win32::wofstream_text out(path.c_str());
            ASSERT_TRUE(out.is_open());
            out << text;
            // Closing before good() is tested brings errors of the final flush into the stream
            // state; the destructor could not report them.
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
    // Lines are 1 to 300 bytes long with their end, since a run of zero letters is possible. The
    // fixed seed makes the run repeatable, and the expected bytes are derived from the same text.
    while (text.size() < 600000) {
        text.append(random() % 300, 'a' + static_cast<char>(random() % 26));
        text += '\n';
    }
    {
        // No close() here: the end of the scope must flush and close the file, or the comparison
        // below would miss the tail.
        win32::wofstream_text out(wide(L"whole.txt").c_str());
        out << text;
    }
    EXPECT_EQ(bytes_of("whole.txt"), text_mode(text));
    {
        win32::wofstream_text out(wide(L"pieces.txt").c_str());
        for (std::size_t i = 0; i < text.size();) {
            // Yields 0 to 4, capped by what is left. Zero means one character through put(), which
            // advances i itself, so the loop moves on in both branches. This mixes
            // single-character and block writes at shifting buffer positions.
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
        // The old content is 5000 bytes and the new one 5, so a file opened without truncation
        // would show a tail of 'x'.
        win32::wofstream_text out(wide(L"old.txt").c_str());
        out << "new\n";
    }
    EXPECT_EQ(bytes_of("old.txt"), "new\r\n");
}

TEST_F(Win32FileOut, WideNamesAreUtf8) {
    {
        // U+00E9 must become the two bytes C3 A9 and U+20AC the three bytes E2 82 AC in the name
        // on disk.
        win32::wofstream_text out(wide(L"caf\u00e9 \u20ac.txt").c_str());
        ASSERT_TRUE(out.is_open());
        out << "x";
    }
    EXPECT_EQ(bytes_of("caf\xc3\xa9 \xe2\x82\xac.txt"), "x");
}

TEST_F(Win32FileOut, OpenFailures) {
    // Three different reasons to fail: the target is a folder, its parent does not exist, and a
    // lone surrogate has no UTF-8 form. Each must leave the stream closed with its fail state set,
    // and a later insertion must not clear that state.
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
    // Closing a stream that was never opened counts as a failure, as it does for std::ofstream.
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
    // Far more than one small write, so errors can arise during the insertion as well as at close.
    // The test asks for badbit itself, because fail() would also be true for a mere failbit.
    out << std::string(200000, 'y') << '\n';
    out.close();
    EXPECT_TRUE(out.bad());
}

TEST_F(Win32FileOut, BufferRefusesASecondOpen) {
    // Uses the buffer without a stream around it, so the results of open and close are seen
    // directly. The refused open must leave the first file open, which the successful close then
    // shows; a second close has nothing to close and returns false.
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
        // Counts bytes of output that succeed before the failure. With 100, the first 100 bytes
        // reach the file and the rest fail with ENOSPC; with 70000 the text fits exactly and no
        // error is due.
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
        // Zero stands for "do not set a limit" in this table, so the call is skipped rather than
        // made with 0.
        if (c.limit != 0)
            win32_testing::fail_output_after(c.limit);
        win32_testing::fail_output_at_close(c.fail_close);
        // The switches must be set before this line, because the file takes them over when it is
        // opened. The reset right after it proves that: the failure still has to happen although
        // the global settings are already cleared.
        win32::wofstream_text out(wide(L"cut.txt").c_str());
        // Files opened before or after the switches are their own.
        win32_testing::reset_output_failures();
        ASSERT_TRUE(out.is_open());
        out << text;
        out.close();
        EXPECT_EQ(out.bad(), c.error != 0);
        // Read after close(), so the buffer has to remember the first cause beyond the life of the
        // open file.
        EXPECT_EQ(out.rdbuf()->error(), c.error);
        EXPECT_EQ(bytes_of("cut.txt").size(), c.kept);
    }
    // Opened after the last reset, so it must write all 70000 bytes without meeting a failure from
    // the cases above.
    win32::wofstream_text free(wide(L"free.txt").c_str());
    free << text;
    free.close();
    EXPECT_TRUE(free.good());
}

TEST_F(Win32FileOut, NewFilesAndReplacement) {
    { std::ofstream(narrow("old.txt")) << "old"; }
    win32::wofstream_text refused;
    // open_new creates only. An existing name is refused with EEXIST, and the old content must
    // still be there, so the refusal has to come before any truncation.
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

    // The source comes first, the target second, and the target may exist. The source name is gone
    // afterwards, which is why the same call fails with ENOENT below and must leave the target as
    // it was.
    EXPECT_TRUE(win32::replace_file(wide(L"new.txt").c_str(), wide(L"old.txt").c_str()));
    EXPECT_EQ(bytes_of("old.txt"), "new\r\n");
    EXPECT_FALSE(win32::replace_file(wide(L"new.txt").c_str(), wide(L"old.txt").c_str()));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(bytes_of("old.txt"), "new\r\n");

    EXPECT_EQ(_wremove(wide(L"old.txt").c_str()), 0);
    EXPECT_EQ(_wremove(wide(L"old.txt").c_str()), -1);
    EXPECT_EQ(errno, ENOENT);
}

// Links as the export meets them: each path is made in the test's folder,
// then resolved; relative links read from their own folder.
TEST_F(Win32FileOut, LinksLeadToTheFileAtTheirEnd) {
    ASSERT_EQ(mkdir(narrow("sub").c_str(), 0755), 0);
    write("file.txt", "x");
    write("sub/inner.txt", "x");
    const std::string abs_file = narrow("file.txt");
    struct Case {
        const char* name;
        // Pairs of link name and link text, made in this order. For the chain, c1 leads to c2,
        // then to sub/c3, whose text "inner.txt" is read from sub and gives sub/inner.txt.
        std::vector<std::pair<std::string, std::string>> links; // link, its text
        const char* path;
        // Compared as text: "../file.txt" is joined to the link's folder and stays
        // "sub/../file.txt". A path that ends at a missing file still resolves, as the export may
        // be about to create it.
        std::string resolved; // "" when it fails
        int error;
    } cases[] = {
        {"a file", {}, "file.txt", narrow("file.txt"), 0},
        {"nothing there", {}, "none.txt", narrow("none.txt"), 0},
        {"absolute link", {{"a", abs_file}}, "a", abs_file, 0},
        {"chain", {{"c1", "c2"}, {"c2", "sub/c3"}, {"sub/c3", "inner.txt"}}, "c1",
         narrow("sub/inner.txt"), 0},
        {"relative link out of a folder", {{"sub/up", "../file.txt"}}, "sub/up",
         narrow("sub/../file.txt"), 0},
        {"dangling", {{"d", "sub/new.txt"}}, "d", narrow("sub/new.txt"), 0},
        {"loop", {{"l1", "l2"}, {"l2", "l1"}}, "l1", "", ELOOP},
        {"link text not UTF-8", {{"bad", "caf\xe9"}}, "bad", "", EILSEQ},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& link : c.links) {
            // symlink() fails when the name exists. The result is ignored because usually there is
            // nothing to remove.
            unlink(narrow(link.first).c_str());
            ASSERT_EQ(symlink(link.second.c_str(), narrow(link.first).c_str()), 0);
        }
        const std::string path = narrow(c.path);
        // A value no case expects, so a success that leaves the output untouched is noticed. errno
        // is cleared for the same reason.
        std::wstring resolved = L"stale";
        errno = 0;
        const bool ok =
            win32::resolve_links(std::wstring(path.begin(), path.end()).c_str(), resolved);
        EXPECT_EQ(ok, c.error == 0);
        if (ok) {
            EXPECT_EQ(resolved, std::wstring(c.resolved.begin(), c.resolved.end()));
        } else {
            EXPECT_EQ(errno, c.error);
        }
    }
    // A link at the very limit is followed; one more is refused.
    std::wstring resolved;
    // Makes 41 links, n0 to n40, where each leads to the next and n40 to file.txt. From n1 there
    // are 40 links to follow, which is allowed; from n0 there are 41, which gives ELOOP.
    for (int i = 0; i <= 40; ++i)
        ASSERT_EQ(symlink(i == 40 ? "file.txt" : ("n" + std::to_string(i + 1)).c_str(),
                          narrow("n" + std::to_string(i)).c_str()),
                  0);
    EXPECT_TRUE(win32::resolve_links(wide(L"n1").c_str(), resolved));
    EXPECT_EQ(resolved, wide(L"file.txt"));
    EXPECT_FALSE(win32::resolve_links(wide(L"n0").c_str(), resolved));
    EXPECT_EQ(errno, ELOOP);
    EXPECT_FALSE(win32::resolve_links(nullptr, resolved));
    EXPECT_EQ(errno, EINVAL);
}

// Keeps the permission bits and drops the file type. A file that cannot be examined gives 0, which
// matches no expected value in the test below.
mode_t permissions_of(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST_F(Win32FileOut, ANewFileTakesThePermissionsOfAnother) {
    // The mask can only be read by setting it, so it is put back at once. It applies to the whole
    // process.
    const mode_t mask = umask(0);
    umask(mask);
    struct Case {
        mode_t like; // 0: the file copied from does not exist
        // Equal to the copied mode even where the umask would take bits away: 0666 stays 0666
        // under a mask of 022. Only without a file to copy from does the mask count, giving 0644
        // in that example.
        mode_t expected;
    } cases[] = {
        {0600, 0600}, {0640, 0640}, {0666, 0666}, {0444, 0444}, {0755, 0755},
        {0, 0666 & ~mask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.like));
        // Both files must go first. A new.txt left over would make open_new fail, and a like.txt
        // left at 0444 could not be rewritten by an ordinary user.
        std::remove(narrow("like.txt").c_str());
        std::remove(narrow("new.txt").c_str());
        if (c.like != 0) {
            write("like.txt", "old");
            ASSERT_EQ(chmod(narrow("like.txt").c_str(), c.like), 0);
        }
        win32::wofstream_text out;
        out.open_new(wide(L"new.txt").c_str(), wide(L"like.txt").c_str());
        ASSERT_TRUE(out.is_open());
        // Already while it is written, not only once it is closed.
        EXPECT_EQ(permissions_of(narrow("new.txt")), c.expected);
        // With mode 0444 this still works, since permissions are checked at open and the file is
        // already open for writing.
        out << "new\n";
        out.close();
        EXPECT_TRUE(out.good());
        EXPECT_EQ(permissions_of(narrow("new.txt")), c.expected);
    }
    win32::wofstream_text refused;
    // new.txt is still there from the last case, so the call must fail even though a file to copy
    // from is named.
    refused.open_new(wide(L"new.txt").c_str(), wide(L"like.txt").c_str());
    EXPECT_FALSE(refused.is_open());
    EXPECT_EQ(errno, EEXIST);
}

TEST_F(Win32FileOut, AccessChecks) {
    write("rw.txt", "x");
    write("ro.txt", "x");
    ASSERT_EQ(chmod(narrow("ro.txt").c_str(), 0444), 0);
    // Root may write to a file without write bits, so the case that asks the system has a
    // different answer for root. The cases decided by mode do not depend on the user.
    const bool root = geteuid() == 0;
    struct Case {
        const char* name;
        // 0 asks for existence, 2 for writing, 4 for reading and 6 for both. Values with bit 1 are
        // refused with EINVAL, even for a file that exists.
        int mode;
        bool by_mode; // the switch that decides from the permission bits
        int error;    // 0: allowed
    } cases[] = {
        {"rw.txt", 0, false, 0},      {"rw.txt", 2, false, 0},
        {"rw.txt", 6, true, 0},       {"ro.txt", 0, true, 0},
        {"ro.txt", 4, true, 0},       {"ro.txt", 2, true, EACCES},
        {"ro.txt", 6, true, EACCES},  {"ro.txt", 2, false, root ? 0 : EACCES},
        {"none.txt", 0, false, ENOENT}, {"none.txt", 2, true, ENOENT},
        {"rw.txt", 1, false, EINVAL}, {"rw.txt", 3, true, EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(c.mode) +
                     (c.by_mode ? " by mode" : ""));
        win32_testing::check_access_by_mode(c.by_mode);
        errno = 0;
        const int result = _waccess(wide(std::wstring(c.name, c.name + std::strlen(c.name))).c_str(),
                                    c.mode);
        // Put back before the checks, so it stands between _waccess and the reading of errno; the
        // switch must therefore leave errno alone.
        win32_testing::check_access_by_mode(false);
        EXPECT_EQ(result, c.error == 0 ? 0 : -1);
        if (c.error != 0) {
            EXPECT_EQ(errno, c.error);
        }
    }
}

} // namespace
