// The host program as a user runs it: its commands, options, output, errors
// and exit status.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// The macro must expand to a string literal, since it joins the path beside it at compile time.
const std::string kSample = TWELVED_SOURCE_DIR "/examples/sample.12da";
// The sample's tin lists a triangle with a corner beyond its points.
const std::string kSampleNotice = "dexhost: line 128, column 3: tin \"Ground\": 1 of 3 triangles "
                                  "left out: a corner number exceeds the 4 points\n";

struct result_t {
    // Exit status, or -1 when the command did not exit normally; no test expects -1, so such an
    // end fails the status check.
    int status;
    std::string out;
    std::string err;
};

// Gives the whole file as bytes. A file that cannot be opened gives an empty string, the same as
// an empty file, so callers that must tell the two apart use stat. Binary mode leaves CR LF pairs
// as written.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test gets a fresh directory of its own, where both the captured output and the test's input
// files lie; it is removed with all it holds after the test.
struct DexhostTest : ::testing::Test {
    std::string dir;
    void SetUp() override {
        // mkdtemp writes the final name over the six X characters in place, so it needs a writable
        // buffer. dir is set only once the directory exists.
        std::string pattern = ::testing::TempDir() + "dexhost_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    std::string file(const std::string& name) const { return dir + "/" + name; }

    // Runs dexhost with the arguments (each quoted for the shell), standard
    // input closed; `prefix` is a command that runs it, such as setpriv.
    result_t run(const std::vector<std::string>& args, const std::string& prefix = "") const {
        // The prefix stands directly before the quoted program path, so one that is not empty must
        // end in a blank.
        std::string command = prefix + "'" DEXHOST "'";
        // Single quotes keep blanks and shell characters in an argument literal. An argument that
        // itself holds a single quote would end the quoting early, so callers must not pass one.
        for (const std::string& a : args)
            command += " '" + a + "'";
        // The two streams go to separate files so that tests can check each alone. Every run
        // overwrites both files, which is why their text is copied into the result before
        // returning.
        command += " <&- >'" + file("stdout") + "' 2>'" + file("stderr") + "'";
        // system returns a wait status, not an exit code: on Linux an exit status of 2 arrives
        // here as 512, and WEXITSTATUS turns it back into 2.
        const int raw = std::system(command.c_str());
        result_t r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = read_file(file("stdout"));
        r.err = read_file(file("stderr"));
        return r;
    }
};

// An empty part is found in any text, so a table row with an empty string demands nothing of that
// output.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// compare cuts the range to the length of text, so a text shorter than start compares unequal
// instead of throwing.
bool starts_with(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

TEST_F(DexhostTest, Help) {
    for (const char* flag : {"--help", "-h"}) {
        const result_t r = run({flag});
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(contains(r.out, "usage: dexhost import FILE")) << r.out;
        EXPECT_TRUE(contains(r.out, "--types LIST"));
        EXPECT_TRUE(r.err.empty());
    }
    // Help asked for after a command also ends with 0, although the FILE that import otherwise
    // needs is absent.
    EXPECT_EQ(run({"import", "--help"}).status, 0);
}

TEST_F(DexhostTest, WrongCallsGiveTheUsage) {
    // One mistake per call: no command, an unknown one, too few or too many operands, an option
    // without its value, an unknown type in a list, an empty value after the equals sign, and an
    // unknown option.
    const std::vector<std::vector<std::string>> calls = {
        {},
        {"frobnicate", kSample},
        {"import"},
        {"import", kSample, "extra"},
        {"export", kSample},
        {"import", kSample, "--types"},
        {"import", kSample, "--types", "lines,bogus"},
        {"import", kSample, "--types="},
        {"import", kSample, "--verbose"},
        {"import", kSample, "--module="},
    };
    for (const auto& call : calls) {
        const result_t r = run(call);
        // Status 2 stands for a wrong call; a correct call whose work fails ends with 1, as the
        // failure tests below expect.
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_TRUE(contains(r.err, "dexhost: ")) << r.err;
        EXPECT_TRUE(contains(r.err, "usage: dexhost")) << r.err;
        // The usage goes to standard error here, whereas --help prints it on standard output with
        // status 0.
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

TEST_F(DexhostTest, ImportPrintsResultAndDataset) {
    const result_t r = run({"import", kSample});
    EXPECT_EQ(r.status, 0) << r.err;
    // Compared whole, not searched: the notice must be the only text on standard error.
    EXPECT_EQ(r.err, kSampleNotice);
    // 26 is a result code, not a count: the file with one string in the encoding test below gives
    // 26 too.
    EXPECT_TRUE(starts_with(r.out, "import result: 26 (objects added)\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "polyline \"Kerb\" layer \"Design\" stations 3"));
    // The tin lists 3 triangles and 1 is left out for its corner number, which leaves the 2
    // printed here.
    EXPECT_TRUE(
        contains(r.out, "surface \"Ground\" positions 4 triangles 2 line colour rgb(0,255,255)"));
    EXPECT_TRUE(contains(r.out, "alignment \"Main Road\""));
    EXPECT_TRUE(contains(r.out, "layer \"Survey\""));
}

TEST_F(DexhostTest, TypesChooseWhatIsImported) {
    // The list may follow as its own argument, as here, or after an equals sign, as in the next
    // run; types may be given by name or by number.
    const result_t surfaces = run({"import", kSample, "--types", "surfaces"});
    EXPECT_EQ(surfaces.status, 0);
    EXPECT_TRUE(contains(surfaces.out, "surfaces 1"));
    // Strings are not imported when surfaces alone are asked for, so the object count is 0 while
    // the surface is still there.
    EXPECT_TRUE(contains(surfaces.out, "objects 0")) << surfaces.out;

    const result_t numbers = run({"import", kSample, "--types=2,3"});
    EXPECT_EQ(numbers.status, 0);
    EXPECT_TRUE(contains(numbers.out, "surfaces 0"));
    EXPECT_TRUE(contains(numbers.out, "area \"Boundary\""));

    // Alignments only from a file without any: nothing to import is no
    // failure.
    const std::string lines_only = file("lines.12da");
    { std::ofstream(lines_only) << "string 3d { data { 1 2 3  4 5 6 } }\n"; }
    // The file is readable and holds a 3d string, but the type filter leaves nothing of it. The
    // result is 0 with exit status 0, unlike the negative result of a file that cannot be read.
    const result_t nothing = run({"import", lines_only, "--types", "alignments"});
    EXPECT_EQ(nothing.status, 0) << nothing.err;
    EXPECT_TRUE(starts_with(nothing.out, "import result: 0 (nothing to import)\n")) << nothing.out;
}

TEST_F(DexhostTest, ImportFailures) {
    // The text closes its data block but not the brace of the string itself, so the file ends
    // inside an open block.
    const std::string broken = file("broken.12da");
    { std::ofstream(broken) << "string 3d { data { 1 2 3 }\n"; }
    // The last two members are parts looked for in standard output and standard error. An empty
    // out makes no demand on standard output.
    struct failure_case {
        std::vector<std::string> args;
        std::string out;
        std::string err;
    };
    // The first three rows fail in the import and print its result, -9990. The last three fail
    // over the module: a path that does not exist, a file that is no shared library, and a real
    // library that loads but is no plug-in. libm.so.6 has no directory in its name, so it is left
    // to the loader's search path.
    const std::vector<failure_case> cases = {
        // The read's refusal says why the file could not be loaded.
        {{"import", file("missing.12da")},
         "import result: -9990",
         "dexhost: refused: the file cannot be opened: No such file or directory\n"
         "dexhost: import of " +
             file("missing.12da") + " failed with result -9990"},
        {{"import", dir},
         "import result: -9990",
         "dexhost: refused: the file cannot be opened: it is a directory\n"},
        {{"import", broken}, "import result: -9990", "failed with result -9990"},
        {{"import", kSample, "--module", file("no-module.so")}, "", "cannot load the module"},
        {{"import", kSample, "--module", kSample}, "", "cannot load the module"},
        {{"import", kSample, "--module", "libm.so.6"}, "", "is not a format plug-in"},
    };
    for (const failure_case& c : cases) {
        const result_t r = run(c.args);
        // The last argument names the row that failed, being the input file or the module.
        EXPECT_EQ(r.status, 1) << c.args.back();
        EXPECT_TRUE(contains(r.out, c.out)) << r.out;
        EXPECT_TRUE(starts_with(r.err, "dexhost: ")) << r.err;
        EXPECT_TRUE(contains(r.err, c.err)) << r.err;
    }
}

TEST_F(DexhostTest, ImportPrintsWhereTheFileWasRefusedOrCut) {
    struct Case {
        const char* name;
        std::string bytes;
        int status;
        std::string err; // the records, in order, before dexhost's own lines
    } cases[] = {
        {"refused", "string 2d {\n  name a\n  z high\n}\n", 1,
         "dexhost: line 3, column 5: refused: 2d string \"a\": z: the value cannot be read\n"},
        {"a list cut short", "string 2d {\n data {\n  1 2\n  3 x\n }\n}\n", 0,
         "dexhost: line 4, column 3: 2d string: data ends early at a record that cannot be read, "
         "\"3 x\": 1 record kept, the rest of the list left out\n"},
        {"UTF-16 with CR LF", std::string("\xFF\xFE", 2), 1,
         "dexhost: line 3, column 2: refused: 3d string: a keyword must stand here\n"},
        {"only kinds that are never imported",
         "full_tin { name f }\nstring drainage { name d }\nstring interface { }\n", 0,
         "dexhost: nothing imported: passed over 1 full_tin, 1 string drainage, 1 interface "
         "string\n"},
        {"text after a Ctrl-Z",
         "string 2d { data { 1 2 3 4 } }\r\n\x1astring 2d { data { 1 2 3 4 } }\r\n", 0,
         "dexhost: line 2, column 1: a Ctrl-Z ends the text here; what follows it in the file is "
         "not read\n"},
        {"a NUL in UTF-16 text", std::string("\xFF\xFE", 2), 1,
         "dexhost: line 2, column 18: refused: the file cannot be loaded: a NUL character stands "
         "here, with text after it\n"},
    };
    // The UTF-16 text, little-endian after its mark.
    for (char c : std::string("string 3d {\r\n data { 1 2 3 }\r\n \"q\"\r\n}\r\n")) {
        // Rows are reached by index, so the order of the table must not change without these
        // numbers. Each ASCII character becomes two bytes, itself and then zero: "s" is 73 00. The
        // expected column 2 counts characters, not bytes, and CR LF counts as one line end.
        cases[2].bytes += c;
        cases[2].bytes += '\0';
    }
    for (char c : std::string("string 2d {\r\n data { 1 2 3 4 }", 30) + '\0' + "}\r\n") {
        cases[5].bytes += c;
        cases[5].bytes += '\0';
    }
    for (const Case& c : cases) {
        // One path serves all rows: opening it for writing empties it first. The block around the
        // stream closes it, so the bytes are on disk before dexhost starts.
        const std::string path = file("told.12da");
        { std::ofstream(path, std::ios::binary) << c.bytes; }
        const result_t r = run({"import", path});
        EXPECT_EQ(r.status, c.status) << c.name;
        // Only the beginning is compared, since a refused import adds dexhost's own lines after
        // the records.
        EXPECT_TRUE(starts_with(r.err, c.err)) << c.name << "\n" << r.err;
    }
}

TEST_F(DexhostTest, RecordsArePrintedInUtf8AsTheListingIs) {
    // An 8-bit file's names are Windows-1252: in a record, as in the listing,
    // they reach the terminal as UTF-8, bytes 0x80 to 0x9F included.
    const std::string path = file("cp1252.12da");
    {
        // The stream is a temporary that closes at the end of the statement, before the run. In
        // Windows-1252 byte E9 is U+00E9 and byte 80 is the euro sign U+20AC.
        std::ofstream(path, std::ios::binary)
            << "string 2d {\n  name \"Caf\xE9 \x80\"\n  data {\n   1 2\n   3 x\n  }\n}\n";
    }
    const result_t r = run({"import", path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "dexhost: line 5, column 4: 2d string \"Caf\xC3\xA9 \xE2\x82\xAC\": data ends "
                     "early at a record that cannot be read, \"3 x\": 1 record kept, the rest of "
                     "the list left out\n");
    // Checks the listing on standard output for the same bytes as the record on standard error.
    EXPECT_TRUE(contains(r.out, "\"Caf\xC3\xA9 \xE2\x82\xAC\"")) << r.out;
}

// The same name in each encoding that a file may be written in reaches the
// host as the same text, printed in UTF-8.
TEST_F(DexhostTest, ImportReadsEveryEncodingAsWritten) {
    // The reference text, one code unit per character: U+00E9 and U+2013 both lie in the basic
    // plane, so no surrogate pairs arise.
    const std::u16string text =
        u"string 2d { name \"Caf\u00e9 \u2013 East\" data { 0 0 1 1 } }\r\n";
    // Lays out each code unit as two bytes in the order asked for. U+2013 becomes 13 20 in
    // little-endian and 20 13 in big-endian.
    auto utf16 = [&](bool big_endian) {
        std::string bytes;
        for (char16_t u : text) {
            const char low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
            bytes += big_endian ? high : low;
            bytes += big_endian ? low : high;
        }
        return bytes;
    };
    // The same text spelled out in UTF-8 bytes. A hex escape swallows every hex digit that follows
    // it, so the blanks after \xa9 and \x93 matter: a letter from a to f there would change the
    // byte.
    const std::string utf8 =
        "string 2d { name \"Caf\xc3\xa9 \xe2\x80\x93 East\" data { 0 0 1 1 } }\r\n";
    // The rows without a mark have to be recognised by their content, and the 8-bit row too, where
    // the bytes E9 and 96 stand for the two characters beyond ASCII.
    struct encoding_case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"8-bit", "string 2d { name \"Caf\xe9 \x96 East\" data { 0 0 1 1 } }\r\n"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8},
        {"UTF-8 without a mark", utf8},
        {"UTF-16LE with its mark", "\xFF\xFE" + utf16(false)},
        {"UTF-16LE without a mark", utf16(false)},
        {"UTF-16BE", "\xFE\xFF" + utf16(true)},
    };
    for (const encoding_case& c : cases) {
        const std::string path = file("encoded.12da");
        { std::ofstream(path, std::ios::binary) << c.bytes; }
        const result_t r = run({"import", path});
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
        // No encoding, marked or not, may draw a message of its own.
        EXPECT_TRUE(r.err.empty()) << c.name << ": " << r.err;
        // The four numbers 0 0 1 1 are two pairs of coordinates, hence 2 stations.
        EXPECT_TRUE(contains(r.out, "polyline \"Caf\xc3\xa9 \xe2\x80\x93 East\" stations 2"))
            << c.name << ": " << r.out;
    }

    // A UTF-16 name whose wide character is the first code unit of the
    // file's second block of 511.
    std::u16string units = u"string super { name \"";
    // The opening text is 21 units long, so 490 letters fill the first 511 and the wide character
    // gets index 511, not counting the mark. The padding is computed, so the position holds if the
    // opening text is changed.
    units += std::u16string(511 - units.size(), u'a');
    units += u"\u4e00\" data_2d { 0 0 1 1 } }";
    std::string bytes = "\xFF\xFE";
    for (char16_t u : units) {
        // U+4E00 is written as 00 4E: its low byte is zero, so a reader that took a zero byte for
        // the end of the text would stop here.
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    const std::string path = file("block.12da");
    { std::ofstream(path, std::ios::binary) << bytes; }
    const result_t r = run({"import", path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(starts_with(r.out, "import result: 26")) << r.out;
}

TEST_F(DexhostTest, ExportWritesTheFile) {
    const std::string out = file("out.12da");
    const result_t r = run({"export", kSample, out});
    EXPECT_EQ(r.status, 0) << r.err;
    // An export imports its input first, so standard output carries both results.
    EXPECT_TRUE(contains(r.out, "import result: 26"));
    EXPECT_TRUE(contains(r.out, "export result: 8 items written to " + out)) << r.out;
    // Standard error goes to a file here, so progress lines would show up as extra text after the
    // notice.
    EXPECT_EQ(r.err, kSampleNotice) << "no progress off a terminal";
    const std::string text = read_file(out);
    // The written text has CR LF line ends, which read_file keeps by reading in binary mode.
    EXPECT_TRUE(starts_with(text, " // File is generated by BRELVAN\r\n"));
    EXPECT_TRUE(contains(text, "tin {\r\n  name \"Ground\""));

    // The written file imports again.
    const result_t again = run({"import", out});
    EXPECT_EQ(again.status, 0) << again.err;
    // The reimported surface has the 2 triangles that the first import kept; the one left out is
    // not written.
    EXPECT_TRUE(contains(again.out, "surface \"Ground\" positions 4 triangles 2"));
}

TEST_F(DexhostTest, ExportFailures) {
    const std::string empty = file("empty.12da");
    { std::ofstream(empty) << "// nothing here\n"; }
    struct failure_case {
        std::vector<std::string> args;
        std::string err;
    };
    // The first two rows ask for types that have no exporter, the third has nothing to write, the
    // next two name a target that cannot be written, and in the last the input is missing.
    const std::vector<failure_case> cases = {
        {{"export", kSample, file("x.12da"), "--types", "24"}, "no exporter"},
        {{"export", kSample, file("x.12da"), "--types", "points,alignments"}, "no exporter"},
        {{"export", empty, file("x.12da")}, "nothing to export"},
        {{"export", kSample, dir}, "cannot write " + dir},
        {{"export", kSample, file("no/such/dir.12da")}, "cannot write"},
        {{"export", file("missing.12da"), file("x.12da")},
         "refused: the file cannot be opened: No such file or directory"},
    };
    for (const failure_case& c : cases) {
        const result_t r = run(c.args);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(contains(r.err, c.err)) << r.err;
        // Even a refused import prints its result line, so this holds for every row.
        EXPECT_TRUE(contains(r.out, "import result: ")) << r.out;
    }
    struct stat info;
    // Four rows name x.12da as their target and none may create it, so one check after the loop
    // covers them all.
    EXPECT_NE(stat(file("x.12da").c_str(), &info), 0) << "no file is made by a failed export";
}

TEST_F(DexhostTest, AShortWriteFailsAndKeepsTheOldFile) {
    // A file size limit of 1024 bytes, its signal ignored: the write past it
    // fails with EFBIG, as on a user's machine with such a limit.
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "existing file" : "no file");
        const std::string out = file("limited.12da");
        // The first round leaves "keep me" behind; without this the second would not start with
        // the target absent.
        std::remove(out.c_str());
        if (existing)
            std::ofstream(out) << "keep me";
        // run() can only put a prefix before the quoted program, so the command is built here. An
        // ignored signal stays ignored in the program bash starts; otherwise SIGXFSZ would kill
        // dexhost before it could report the error. The limit counts for every file the process
        // writes, so its messages in the capture files must stay below 1024 bytes too.
        const std::string command = "bash -c \"trap '' XFSZ; ulimit -f 1; '" DEXHOST "' export '" +
                                    kSample + "' '" + out + "'\" >'" + file("stdout") + "' 2>'" +
                                    file("stderr") + "'";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 1);
        const std::string stdout_text = read_file(file("stdout"));
        const std::string stderr_text = read_file(file("stderr"));
        EXPECT_TRUE(contains(stdout_text, "export result: failed")) << stdout_text;
        EXPECT_FALSE(contains(stdout_text, "written")) << stdout_text;
        // The ending is the system's text for EFBIG, which shows that the cause of the failed
        // write reaches the user.
        EXPECT_TRUE(contains(stderr_text, "export failed, " + out +
                                              " is left as it was: "
                                              "cannot write " +
                                              out + ": File too large"))
            << stderr_text;
        struct stat info;
        if (existing) {
            EXPECT_EQ(read_file(out), "keep me");
        } else {
            EXPECT_NE(stat(out.c_str(), &info), 0);
        }
        // ls gives names without the directory, so a "tmp" in the path of the test directory is
        // not counted. grep prints 0 when nothing matches, and its own failing status is lost in
        // the substitution, so only the number decides.
        const int leftovers =
            std::system(("test \"$(ls '" + dir + "' | grep -c tmp)\" = 0").c_str());
        EXPECT_EQ(leftovers, 0) << "no temporary file is left";
    }
}

// Follows links, so for a link it gives the mode of the file at the end. The mask keeps the set-id
// and sticky bits with the nine permission bits. A missing file gives 0.
mode_t permissions_of(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST_F(DexhostTest, ExportKeepsWhatItReplaces) {
    // The mask can only be read by setting it, so it is set to 0 and put back at once; it is
    // needed for the mode expected of a new file.
    const mode_t mask = umask(0);
    umask(mask);
    ASSERT_EQ(mkdir(file("data").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(file("links").c_str(), 0755), 0);
    // Paths are relative to the test directory. A relative link text is resolved from the
    // directory the link lies in: d.12da leads to links/d1, whose "../data/d.12da" leads on to
    // data/d.12da. In the rows without links, path and written are the same.
    struct Case {
        const char* name;
        mode_t old_mode; // of the file at the end, 0 when there is none
        std::vector<std::pair<std::string, std::string>> links; // link, its text
        std::string path;    // what the export is given
        std::string written; // the file that gets the new text
    } cases[] = {
        {"regular 0600 file", 0600, {}, "data/a.12da", "data/a.12da"},
        {"no file yet", 0, {}, "data/b.12da", "data/b.12da"},
        {"link to a file", 0640, {{"c.12da", file("data/c.12da")}}, "c.12da", "data/c.12da"},
        {"link chain", 0600, {{"d.12da", "links/d1"}, {"links/d1", "../data/d.12da"}}, "d.12da",
         "data/d.12da"},
        {"relative link", 0600, {{"links/e.12da", "../data/e.12da"}}, "links/e.12da",
         "data/e.12da"},
        {"dangling link", 0, {{"links/f.12da", "../data/f.12da"}}, "links/f.12da",
         "data/f.12da"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.old_mode != 0) {
            { std::ofstream(file(c.written)) << "old"; }
            // chmod sets the mode exactly, whereas the mode given at creation is reduced by the
            // umask.
            ASSERT_EQ(chmod(file(c.written).c_str(), c.old_mode), 0);
        }
        // symlink does not check its target, so the dangling link can be made before the file it
        // names exists.
        for (const auto& link : c.links)
            ASSERT_EQ(symlink(link.second.c_str(), file(link.first).c_str()), 0);
        const std::string out = file(c.path);
        const result_t r = run({"export", kSample, out});
        EXPECT_EQ(r.status, 0) << r.err;
        // The message names the path the user gave, even when the text went to the file behind a
        // link.
        EXPECT_TRUE(contains(r.out, "export result: 8 items written to " + out)) << r.out;
        EXPECT_TRUE(starts_with(read_file(file(c.written)), " // File is generated by"));
        // A replaced file keeps its mode; a new one gets 0666 less the umask, for example 0644
        // with a umask of 022.
        EXPECT_EQ(permissions_of(file(c.written)), c.old_mode != 0 ? c.old_mode : 0666 & ~mask);
        for (const auto& link : c.links) {
            struct stat info;
            // lstat looks at the link itself; stat would follow it and could not show that the
            // link had been replaced by a regular file.
            ASSERT_EQ(lstat(file(link.first).c_str(), &info), 0);
            EXPECT_TRUE(S_ISLNK(info.st_mode)) << link.first << " stays a link";
        }
    }
    // find also descends into data and links, where a temporary file made beside the real target
    // would lie.
    const int leftovers = std::system(("test -z \"$(find '" + dir + "' -name '*tmp')\"").c_str());
    EXPECT_EQ(leftovers, 0) << "no temporary file is left";
}

TEST_F(DexhostTest, AReadOnlyFileIsNotReplaced) {
    // Root may write any file: the export then runs as an unprivileged user.
    std::string prefix;
    if (geteuid() == 0) {
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        // The build may lie where that user cannot go (under root's home).
        const std::string probe =
            prefix + DEXHOST + " import " + kSample + " >/dev/null 2>&1";
        // Any failure of the probe skips the test, including a system without setpriv. The skip
        // returns from the test here.
        if (std::system(probe.c_str()) != 0)
            GTEST_SKIP() << "running as root, and cannot run dexhost as another user";
        // mkdtemp makes the directory with mode 0700, which the other user could not enter. The
        // capture files still open, because the shell opens them as root before setpriv gives up
        // its rights.
        ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    }
    const std::string out = file("read-only.12da");
    const std::string link = file("link.12da");
    { std::ofstream(out) << "keep me"; }
    ASSERT_EQ(chmod(out.c_str(), 0444), 0);
    ASSERT_EQ(symlink(out.c_str(), link.c_str()), 0);
    for (const std::string& path : {out, link}) {
        SCOPED_TRACE(path);
        const result_t r = run({"export", kSample, path}, prefix);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(contains(r.out, "export result: failed")) << r.out;
        // For a link the message names both the link and the read-only file it leads to; for a
        // plain path, the path alone.
        const std::string named = path == link ? link + " (a link to " + out + ")" : path;
        EXPECT_TRUE(contains(r.err, "export failed, " + path + " is left as it was: cannot write " +
                                        named + ": the file is read-only"))
            << r.err;
        EXPECT_EQ(read_file(out), "keep me");
        // Neither the content nor the mode may change, whether the file was named directly or
        // through the link.
        EXPECT_EQ(permissions_of(out), 0444u);
    }
}

TEST_F(DexhostTest, ProgressOnATerminal) {
    const std::string out = file("tty.12da");
    int master = -1;
    // The child gets the new terminal as its standard input, output and error, which run() cannot
    // give since it sends both outputs to files.
    const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(DEXHOST, DEXHOST, "export", kSample.c_str(), out.c_str(),
              static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves without the exit handlers and buffered output
        // copied from the test process, and 127 then fails the status check below.
        _exit(127);
    }
    std::string screen;
    char buffer[4096];
    for (;;) {
        // The output is drained before waitpid: a child that filled the terminal's buffer would
        // block in its write, and a parent already waiting for it would never read.
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0)
            break; // EIO once the child has gone
        screen.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << screen;
    // Each step starts with a carriage return, so on a terminal it overwrites the one before. The
    // last step number equals the 8 items reported at the end.
    EXPECT_TRUE(contains(screen, "\rexport: step 1 of 8")) << screen;
    EXPECT_TRUE(contains(screen, "\rexport: step 8 of 8")) << screen;
    EXPECT_TRUE(contains(screen, "export result: 8 items written"));
}

} // namespace

// Non-finite values in a file never reach the host, so an export of what was
// imported holds none; what was left out is said on standard error.
TEST_F(DexhostTest, ARoundTripNeverWritesNanOrInf) {
    const std::string in = file("nonfinite.12da");
    std::ofstream(in) << "string circle { name \"C\" radius nan }\n"
                         "string super { name \"S\" data_3d { nan 0 0 10 inf 0 } }\n"
                         "string super { name \"H\" data_3d { 0 0 nan 10 0 1 } }\n"
                         "string 2d { name \"L\" data { 0 0 5 5 } }\n"
                         "tin { name \"T\" points { 0 0 0 1 0 0 0 1 nan } triangles { 1 2 3 } }\n"
                         "tin { name \"G\" points { 0 0 0 1 0 0 0 1 0 } triangles { 1 2 3 } }\n";
    const std::string out = file("out.12da");
    const result_t r = run({"export", in, out});
    ASSERT_EQ(r.status, 0) << r.err;
    // One record for each string or tin with a bad value. "S" has both a nan and an inf but is
    // reported for the first only. "H" loses its bad height and is still imported, because its x
    // and y are finite.
    EXPECT_EQ(r.err, "dexhost: circle string \"C\": not imported: the radius is nan\n"
                     "dexhost: super string \"S\": not imported: a vertex's x is nan\n"
                     "dexhost: super string \"H\": 1 of 2 heights are not finite (the first is "
                     "nan): imported as no height\n"
                     "dexhost: tin \"T\": not imported: a point's z is nan\n");
    const std::string written = read_file(out);
    // The three that came through with finite positions must be in the output: "H" without its
    // first height, "L" and "G".
    for (const char* name : {"name \"H\"", "name \"L\"", "name \"G\""})
        EXPECT_TRUE(contains(written, name)) << name << "\n" << written;
    // The words are sought in the whole written text, so no name used in this test may contain
    // "nan" or "inf".
    for (const char* absent : {"nan", "inf", "\"C\"", "\"S\"", "\"T\""})
        EXPECT_FALSE(contains(written, absent)) << absent << "\n" << written;
}
