/*
 * Runs the 12da exporter on small in-memory drawings and checks the file bytes, the step answers
 * and the log records. A test fills the fixture's DexData, builds an exporter with a format that
 * selects object types, then calls doStep repeatedly or doExport once. The constructor collects
 * the items, each step converts one of them, and a final call writes the collected text by way of
 * a new file beside the target. The pinned clock, the injected failures and the log are shared by
 * the whole process, so SetUp and TearDown put them in a known state.
 */
#include "plugin/C12DAExporter.h"
#include "plugin/format_id.h"

#include "failing_new.h"
#include "tests/support/export_texts.h"

#include <brvutils/brv_logging.h>
#include <brvutils/brv_new.h>
#include <dexcore/dexcore.h>
#include <win32/fileio.h>
#include <win32/sysinfo.h>

#include <boost/variant/get.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace brv::ie;
using brv_text::CBrvStringW;

namespace {

// The text with every LF as CR LF, as the file holds it.
std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string read_bytes(const std::string& path) {
    // Binary mode keeps the CR LF pairs as they are stored. A path that cannot be opened reads as
    // an empty string, not as an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool starts_with(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}
bool ends_with(const std::string& text, const std::string& end) {
    // The size test must come first: with a shorter text the unsigned difference would wrap round
    // and compare would throw. starts_with needs no such test, since compare cuts its count to the
    // text's length.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool exists(const std::string& path) {
    // stat follows links, so a link whose target is absent counts as not existing.
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Takes y before x, as setPosition does, while the file has x first: station(0, 10, 1) is expected
// there as "10.0 0.0 1.0".
DexStation station(double y, double x, double z, bool has_height = true) {
    DexStation s(eDexStationDesign, eDexCSPlaneGrid);
    s.setPosition(y, x, z);
    if (!has_height)
        s.setHeightUndefined();
    return s;
}

const CBrvStringW kFormatId(k_format_id);

// An exporter on a DexData of the fixture, at a pinned clock, writing into a
// fresh directory.
struct ExporterTest : ::testing::Test {
    DexData data;
    std::string dir;

    void SetUp() override {
        // Minutes and seconds stay zero, which gives the "19-Dec-2026 12:00:00" that the
        // whole-file test expects as the creation time.
        SYSTEMTIME pinned{};
        pinned.wYear = 2026;
        pinned.wMonth = 12;
        pinned.wDay = 19;
        pinned.wHour = 12;
        win32_testing::pin_system_time(&pinned);
        brv_logging::clear_log();
        std::string pattern = ::testing::TempDir() + "exporter_XXXXXX";
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and dir
        // can be taken from the pattern only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // Runs after a failed ASSERT too, so a test that stops half way leaves no pinned clock or
        // armed failure to the next one. If no directory was made, dir is empty and the rm command
        // removes nothing.
        win32_testing::unpin_system_time();
        win32_testing::reset_output_failures();
        win32_testing::check_access_by_mode(false);
        brv_testing::reset_allocation_failures();
        fail_nth_new(0);
        std::system(("rm -rf '" + dir + "'").c_str());
    }

    std::string file(const std::string& name) const { return dir + "/" + name; }
    // Copies each char to one wide character without decoding, which suits plain ASCII paths.
    static CBrvStringW wide(const std::string& path) {
        return CBrvStringW(std::wstring(path.begin(), path.end()).c_str());
    }

    // The object list is fixed here, in the constructor, so a test must add what it wants exported
    // before calling this. The types passed in decide which kinds are collected.
    std::unique_ptr<C12DAExporter> exporter(const std::string& path,
                                            std::initializer_list<EDexDataType> types) {
        formats.push_back(std::make_unique<DexFormat>(kFormatId, types));
        return std::unique_ptr<C12DAExporter>(
            new C12DAExporter(&data, wide(path), formats.back().get()));
    }

    DexLayer* layer(const wchar_t* name) {
        auto* l = new DexLayer();
        l->setName(CBrvStringW(name));
        data.getIEDrawDictionary()->addLayer(l);
        return l;
    }
    // One station is enough for the exporter to write a record. The pointer is returned so that a
    // test can add stations or rename the line later; no layer is set, so the record has no model
    // entry.
    DexPolyLine* add_line(const wchar_t* name) {
        auto* line = new DexPolyLine(false);
        line->setName(CBrvStringW(name));
        line->addStation(station(1, 2, 3));
        data.getCurDataset()->add(line);
        return line;
    }
    DexArea* add_area(const wchar_t* name) {
        auto* area = new DexArea(false);
        area->setName(CBrvStringW(name));
        area->addStation(station(1, 2, 3));
        data.getCurDataset()->add(area);
        return area;
    }
    // Starts with no positions and no triangles; a test that looks at a surface's text adds its
    // own.
    DexSurface* add_surface(const wchar_t* name) {
        auto* surface = new DexSurface();
        surface->setName(CBrvStringW(name));
        data.getCurDataset()->add(surface);
        return surface;
    }

    // The item kinds (0 surface, 1 line, 2 area) and names, in order.
    static std::vector<std::string> items(const C12DAExporter& e) {
        std::vector<std::string> out;
        for (const ExportItem& item : e.getItems()) {
            // boost::get on a pointer gives null when the variant holds another type, so the chain
            // finds the one that is held. A surface is held as a bare pointer, a line or an area
            // inside a struct with an object member.
            if (const auto* s = boost::get<const DexSurface*>(&item))
                out.push_back("surface " + narrow((*s)->getName()));
            else if (const auto* l = boost::get<ExportLineItem>(&item))
                out.push_back("line " + narrow(l->object->getName()));
            else if (const auto* a = boost::get<ExportAreaItem>(&item))
                out.push_back("area " + narrow(a->object->getName()));
        }
        return out;
    }
    static std::string narrow(const CBrvStringW& text) {
        // The temporary narrow string lives until the end of the return expression, long enough
        // for the returned std::string to copy its characters.
        return brv_text::CBrvStringA(text.GetString(), brv_text::CP_DEFAULT).GetString();
    }

    // Keeps each format alive for the whole test, because the exporter is given a bare pointer to
    // it. Holding them by unique_ptr keeps those addresses fixed while the vector grows.
    std::vector<std::unique_ptr<DexFormat>> formats;
};

// Steps n + 2 times and gives the answers.
std::vector<bool> run_steps(C12DAExporter& e, int calls) {
    std::vector<bool> answers;
    // Goes on after a false answer, so a test can check that a finished exporter stays finished.
    for (int i = 0; i < calls; ++i)
        answers.push_back(e.doStep());
    return answers;
}

TEST_F(ExporterTest, WholeFileOfASurfaceAPolylineAndAnArea) {
    // Added in the reverse of the file's order: surfaces come first whatever
    // the dataset order.
    auto* area = new DexArea(false);
    area->setName(CBrvStringW(L"A1"));
    area->addCloseStatus(true);
    area->setLayer(layer(L"Site"), false);
    auto* fill = new DexDrawAreaProperties();
    fill->setColor(dexColor(0, 128, 0));
    // Transparency is divided by 100 on its way to the file: 40 is expected as blend 0.4.
    fill->setFillTransparency(40);
    area->setAreaDrawProperties(fill);
    area->addStation(station(0, 0, 1));
    area->addStation(station(0, 10, 1));
    area->addStation(station(10, 10, 1));

    auto* line = new DexPolyLine(false);
    line->setName(CBrvStringW(L"PL1"));
    line->setLayer(layer(L"Road"), false);
    auto* props = new DexDrawLineProperties();
    props->setColor(dexColor(255, 0, 0));
    props->setWidth(2);
    line->setDrawProperties(props);
    line->addStation(station(200, 100, 50.25));
    line->addStation(station(200, 110.5, 0, false));

    // The line goes in before the area and keeps that place in the file, while the surface, added
    // last of all, is written first.
    data.getCurDataset()->add(line);
    data.getCurDataset()->add(area);
    DexSurface* surface = add_surface(L"T1");
    surface->addPosition(DexPosition3D(200, 100, 10));
    surface->addPosition(DexPosition3D(200, 110, 11));
    surface->addPosition(DexPosition3D(210, 100, 12));
    // Corners count from 0 here and from 1 in the file, so triangle 0, 1, 2 is expected as "1 2
    // 3".
    surface->addTriangle(DexTriangle(0, 1, 2));

    const std::string path = file("out.12da");
    auto e = exporter(path, {eDexDataSurfaces, eDexDataLines, eDexDataAreas});
    ASSERT_EQ(e->getNumberOfSteps(), 3);
    EXPECT_EQ(e->doExport(), eDexOk);
    EXPECT_EQ(e->getIEResult(), eDexOk);

    // The expected text is put together with plain LF and converted as a whole. One blank line
    // separates the records, and nothing follows the closing brace of the last one.
    EXPECT_EQ(read_bytes(path), crlf(" // File is generated by BRELVAN\n"
                                     "\n"
                                     "null -999 \n"
                                     "breakline line\n"
                                     "\n" +
                                     twelved_test::t1_tin_text("    1 2 3 \n") + "\n" +
                                     std::string(twelved_test::road_polyline_text) +
                                     "\n"
                                     "string super {\n"
                                     "  model \"Site\"\n"
                                     "  name \"A1\"\n"
                                     "  style \"1\"\n"
                                     "  time_created \"19-Dec-2026 12:00:00\"\n"
                                     "  colour red\n"
                                     "  closed 1\n"
                                     "  chainage 0.0\n"
                                     "  solid_fill {\n"
                                     "    colour \"rgb(0,128,0)\"\n"
                                     "    blend 0.4\n"
                                     "  }\n"
                                     "  data {\n"
                                     "    0.0 0.0 1.0 0.0 f\n"
                                     "    10.0 0.0 1.0 0.0 f\n"
                                     "    10.0 10.0 1.0 0.0 f\n"
                                     "  }\n"
                                     "\n"
                                     "}\n"));
}

// For two items the answers are true, true for the conversions, true for the call that writes,
// then false for good. The counter goes from -1 to 1 to 2 and stays at 2 during the write, so it
// counts items, not calls. Calls after the end must leave the written file alone.
TEST_F(ExporterTest, StepProtocol) {
    add_line(L"a");
    add_line(L"b");
    const std::string path = file("steps.12da");
    auto e = exporter(path, {eDexDataLines});
    ASSERT_EQ(e->getNumberOfSteps(), 2);
    EXPECT_EQ(e->getStepCounter(), -1);

    EXPECT_TRUE(e->doStep());
    EXPECT_EQ(e->getStepCounter(), 1);
    EXPECT_TRUE(e->doStep());
    EXPECT_EQ(e->getStepCounter(), 2);
    EXPECT_FALSE(exists(path)) << "nothing is written before the final call";
    EXPECT_TRUE(e->doStep()) << "the final call writes the file";
    EXPECT_EQ(e->getStepCounter(), 2);
    const std::string written = read_bytes(path);
    EXPECT_TRUE(starts_with(
        written, crlf(" // File is generated by BRELVAN\n\nnull -999 \nbreakline line\n\n")));
    EXPECT_TRUE(ends_with(written, "}\r\n"));
    EXPECT_EQ(run_steps(*e, 3), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(read_bytes(path), written);
}

TEST_F(ExporterTest, OneItemFile) {
    add_line(L"only");
    const std::string path = file("one.12da");
    auto e = exporter(path, {eDexDataLines});
    EXPECT_EQ(run_steps(*e, 3), (std::vector<bool>{true, true, false}));
    const std::string written = read_bytes(path);
    EXPECT_TRUE(starts_with(
        written, crlf(" // File is generated by BRELVAN\n\nnull -999 \nbreakline line\n\n"
                      "string super {\n")));
    EXPECT_TRUE(ends_with(written, "  }\r\n\r\n}\r\n")) << written;
    // Two CRs in a row would mean that text already holding CR LF had been converted a second
    // time.
    EXPECT_EQ(written.find("\r\r"), std::string::npos);
    EXPECT_EQ(written.find("\n\n"), std::string::npos) << "every LF is preceded by CR";
}

// With no items the very first call answers false and the counter keeps its initial -1. The old
// content must survive, so the target may not be opened for writing in advance, and doExport
// reports eDexNothingDone instead of eDexOk.
TEST_F(ExporterTest, NothingCollectedTouchesNoFile) {
    const std::string path = file("kept.12da");
    { std::ofstream(path) << "keep me"; }
    add_line(L"line");
    // Areas only, but the dataset holds a polyline: nothing to export.
    auto e = exporter(path, {eDexDataAreas});
    EXPECT_EQ(e->getNumberOfSteps(), 0);
    EXPECT_EQ(run_steps(*e, 2), (std::vector<bool>{false, false}));
    EXPECT_EQ(e->getStepCounter(), -1);
    EXPECT_EQ(read_bytes(path), "keep me");
    EXPECT_EQ(e->doExport(), eDexNothingDone);
}

TEST_F(ExporterTest, NoTextProducedWritesNothing) {
    add_line(L"a");
    add_surface(L"s");
    const std::string path = file("none.12da");
    { std::ofstream(path) << "keep me"; }
    auto e = exporter(path, {eDexDataSurfaces, eDexDataLines});
    // Every 12d object fails to be created: both conversions produce nothing.
    brv_testing::fail_nth_allocation(1, true);
    // A conversion that fails still counts as a step that ran: the answer is true and the counter
    // moves on to 2.
    EXPECT_TRUE(e->doStep());
    EXPECT_TRUE(e->doStep());
    brv_testing::reset_allocation_failures();
    EXPECT_EQ(e->getStepCounter(), 2);
    // This would be the writing call, which answers true when there is text. With none it answers
    // false, and the existing file is not replaced by a bare header.
    EXPECT_FALSE(e->doStep());
    EXPECT_EQ(read_bytes(path), "keep me");
    const auto log = brv_logging::log_records();
    ASSERT_EQ(log.size(), 2u);
    // The numbers tell the two conversions apart: the surface's record comes first, because
    // surfaces are stepped before lines even though the line was added first.
    EXPECT_EQ(log[0].line, 40);
    EXPECT_EQ(log[1].line, 91);
}

TEST_F(ExporterTest, AFailedItemLeavesNoGapInTheFile) {
    add_line(L"first");
    add_line(L"second");
    add_line(L"third");
    const std::string path = file("gap.12da");
    auto e = exporter(path, {eDexDataLines});
    EXPECT_TRUE(e->doStep());
    // Armed between the first and the second step and reset before the third, so the failure falls
    // on "second" alone.
    brv_testing::fail_nth_allocation(1);
    EXPECT_TRUE(e->doStep());
    brv_testing::reset_allocation_failures();
    EXPECT_TRUE(e->doStep());
    EXPECT_TRUE(e->doStep());
    const std::string written = read_bytes(path);
    EXPECT_NE(written.find("\"first\""), std::string::npos);
    EXPECT_EQ(written.find("\"second\""), std::string::npos);
    // Exactly one blank line stands between the first record and the third. A separator written
    // for the failed item as well would give two and break this match.
    EXPECT_NE(written.find("}\r\n\r\nstring super {\r\n  name \"third\""), std::string::npos);
}

// A host that sets the base's step counter itself.
struct CounterExporter : C12DAExporter {
    using C12DAExporter::C12DAExporter;
    void setCounter(std::int32_t n) { m_nStep = n; }
};

TEST_F(ExporterTest, NegativeStepCounter) {
    add_line(L"a");
    const std::string path = file("negative.12da");
    // Built by hand because exporter() returns a plain C12DAExporter, which has no setCounter.
    // Both blocks below use the same format.
    formats.push_back(
        std::make_unique<DexFormat>(kFormatId, std::vector<EDexDataType>{eDexDataLines}));
    {
        CounterExporter e(&data, wide(path), formats.back().get());
        e.setCounter(-5);
        EXPECT_TRUE(e.doStep());
        EXPECT_EQ(e.getStepCounter(), 1) << "a negative counter starts again at 0";
        EXPECT_TRUE(e.doStep());
        EXPECT_TRUE(exists(path));
    }
    // Removes the first block's file, so that the second block's check for absence looks at its
    // own run only.
    std::remove(path.c_str());
    {
        // A counter that is below 1 at the final call: no step counts as
        // run, so nothing is written.
        CounterExporter e(&data, wide(path), formats.back().get());
        EXPECT_TRUE(e.doStep());
        // The one item has been converted by now, yet the counter decides: -3 is raised to 0,
        // which is below 1, so the final call answers false.
        e.setCounter(-3);
        EXPECT_FALSE(e.doStep());
        EXPECT_EQ(e.getStepCounter(), 0);
        EXPECT_FALSE(exists(path));
    }
}

TEST_F(ExporterTest, EmptyPathWritesNothingButFinishes) {
    add_line(L"a");
    formats.push_back(
        std::make_unique<DexFormat>(kFormatId, std::vector<EDexDataType>{eDexDataLines}));
    const std::string here = dir;
    C12DAExporter e(&data, CBrvStringW(), formats.back().get());
    // An export with no path gives the same answers as a good one, so the caller cannot tell from
    // them that no file was made.
    EXPECT_EQ(run_steps(e, 3), (std::vector<bool>{true, true, false}));
    // ls -A lists everything but the two dot entries, so the test succeeds only when the directory
    // is empty.
    EXPECT_EQ(std::system(("test -z \"$(ls -A '" + here + "')\"").c_str()), 0);
}

TEST_F(ExporterTest, FilesThatCannotBeWrittenAreIgnored) {
    add_line(L"a");
    // The first path is the test's own directory, which cannot be replaced by a file. The second
    // lies in folders that do not exist, and the exporter must not create them.
    for (const std::string& path : {dir, file("missing/dir/out.12da")}) {
        SCOPED_TRACE(path);
        auto e = exporter(path, {eDexDataLines});
        EXPECT_EQ(run_steps(*e, 3), (std::vector<bool>{true, true, false}));
    }
    EXPECT_FALSE(exists(file("missing")));
}

TEST_F(ExporterTest, AnExistingFileIsReplaced) {
    const std::string path = file("old.12da");
    { std::ofstream(path) << std::string(100000, 'x'); }
    add_line(L"a");
    auto e = exporter(path, {eDexDataLines});
    e->doExport();
    const std::string written = read_bytes(path);
    // The old content is 100000 x characters, far longer than the new text, so a tail left by an
    // incomplete replacement would show. This works because the exported text contains no x
    // itself.
    EXPECT_EQ(written.find('x'), std::string::npos);
    EXPECT_EQ(written.compare(0, 3, " //"), 0);
}

TEST_F(ExporterTest, Collection) {
    add_line(L"l1");
    add_area(L"a1");
    add_surface(L"s1");
    // The design point and the arc sit among the other objects to show that none of the cases
    // below picks them up; an arc does not count as a line.
    auto* point = new DexDesignPoint();
    data.getCurDataset()->add(point);
    auto* arc = new DexArc();
    data.getCurDataset()->add(arc);
    add_line(L"l2");
    add_surface(L"s2");
    add_area(L"a2");

    struct collection_case {
        std::vector<EDexDataType> types;
        std::vector<std::string> items;
    };
    // Surfaces are gathered first, then lines and areas together in one pass over the dataset. The
    // order of the types in the format has no effect: areas before lines still gives l1, a1, l2,
    // a2.
    const collection_case cases[] = {
        {{eDexDataSurfaces, eDexDataLines, eDexDataAreas},
         {"surface s1", "surface s2", "line l1", "area a1", "line l2", "area a2"}},
        {{eDexDataSurfaces}, {"surface s1", "surface s2"}},
        {{eDexDataLines}, {"line l1", "line l2"}},
        {{eDexDataAreas}, {"area a1", "area a2"}},
        {{eDexDataAreas, eDexDataLines}, {"line l1", "area a1", "line l2", "area a2"}},
        // 24 stands for nothing but itself, and 0 and 9 are never exported.
        {{eDexDataAll, eDexDataDesignPoints, eDexDataAlignments}, {}},
    };
    for (const collection_case& c : cases) {
        formats.push_back(std::make_unique<DexFormat>(kFormatId, c.types));
        // Construction alone fills the item list. No step is run here, so c.12da is never written.
        C12DAExporter e(&data, wide(file("c.12da")), formats.back().get());
        EXPECT_EQ(items(e), c.items);
        EXPECT_EQ(e.getNumberOfSteps(), static_cast<int>(c.items.size()));
    }
}

TEST_F(ExporterTest, ObjectsAddedLaterAreNotExported) {
    add_line(L"early");
    const std::string path = file("later.12da");
    auto e = exporter(path, {eDexDataLines, eDexDataSurfaces});
    // Both kinds are in the format, so these two would be exported if the dataset were read again
    // when the steps run.
    add_line(L"late");
    add_surface(L"late surface");
    EXPECT_EQ(e->getNumberOfSteps(), 1);
    e->doExport();
    const std::string written = read_bytes(path);
    EXPECT_NE(written.find("\"early\""), std::string::npos);
    EXPECT_EQ(written.find("late"), std::string::npos);
}

TEST_F(ExporterTest, ObjectsAreReadWhenTheirStepRuns) {
    DexPolyLine* line = add_line(L"before");
    const std::string path = file("read.12da");
    auto e = exporter(path, {eDexDataLines});
    // The name changes between collection and conversion and the file shows the new one. The
    // exporter therefore refers to the object itself and not to a copy, so the object must stay
    // alive until its step has run.
    line->setName(CBrvStringW(L"after"));
    e->doExport();
    EXPECT_NE(read_bytes(path).find("\"after\""), std::string::npos);
}

TEST_F(ExporterTest, HeaderFollowsTheContext) {
    parse_context_t context;
    // The header is returned with plain LF; the CRs are put in on the way to the file. A fresh
    // context supplies the -999.
    EXPECT_EQ(exportHeader(context),
              " // File is generated by BRELVAN\n\nnull -999 \nbreakline line\n\n");
    // The null text is written as given, without being turned into a number and formatted again.
    set_null_text(context, "-1e30");
    EXPECT_EQ(exportHeader(context),
              " // File is generated by BRELVAN\n\nnull -1e30 \nbreakline line\n\n");
    // An empty null text drops the whole null entry instead of leaving the keyword with no value.
    context.null_text = std::string();
    EXPECT_EQ(exportHeader(context), " // File is generated by BRELVAN\n\nbreakline line\n\n");
}

} // namespace

// The names in a directory, sorted.
std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    // A directory that cannot be opened gives an empty list, the same as one with nothing in it.
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

mode_t permissions_of(const std::string& path) {
    struct stat info;
    // The mask keeps the permission bits with setuid, setgid and sticky, and drops the file type.
    // Links are followed, so a link reports its target's bits; a path that cannot be read gives 0.
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The records the exporter logged for a failed file.
std::vector<std::string> write_failures() {
    std::vector<std::string> messages;
    // Filtering by source leaves out the ExportLines records, which report objects that were not
    // converted and say nothing about the file.
    for (const auto& record : brv_logging::log_records())
        if (record.source == "C12DAExporter")
            messages.push_back(record.message);
    return messages;
}

// The cases fail at different stages: making the new file, filling it, closing it and putting it
// in the target's place. In each one the folder must end up as it was, with one record giving the
// cause.
TEST_F(ExporterTest, AFailedWriteKeepsTheTargetAndSaysWhy) {
    // Two lines give some 600 bytes; 100 bytes end the file inside the first
    // record.
    struct Case {
        const char* name;
        bool existing;       // a file is already at the path
        std::size_t limit;   // bytes the file takes (0: no limit)
        bool fail_close;     // the close reports an error
        const char* subpath; // the target, inside the test's directory
        const char* cause;   // in the log record
    } cases[] = {
        {"short write, new file", false, 100, false, "out.12da", "No space left on device"},
        {"short write, old file", true, 100, false, "out.12da", "No space left on device"},
        {"no room at all", true, 1, false, "out.12da", "No space left on device"},
        {"failed close, old file", true, 0, true, "out.12da", "Input/output error"},
        {"failed close, new file", false, 0, true, "out.12da", "Input/output error"},
        {"missing folder", false, 0, false, "missing/out.12da",
         "cannot create a file beside it: No such file or directory"},
        {"target is a folder", false, 0, false, "folder", "cannot replace it: Is a directory"},
    };
    add_line(L"first");
    add_line(L"second");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with an empty folder and an empty log, so the listing and the count of
        // records belong to that case alone.
        std::system(("rm -rf '" + dir + "'/*").c_str());
        brv_logging::clear_log();
        const std::string path = file(c.subpath);
        if (c.existing)
            std::ofstream(path) << "keep me";
        if (std::string(c.subpath) == "folder") {
            ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        }
        // Taken after the old file or folder is in place. Comparing with it later shows both that
        // the partial file was removed and that no target appeared where there was none.
        const std::vector<std::string> before = entries(dir);
        auto e = exporter(path, {eDexDataLines});
        if (c.limit != 0)
            win32_testing::fail_output_after(c.limit);
        // With no byte limit all the text goes through and the error comes only from the close. An
        // exporter that ignored it would replace the old file.
        win32_testing::fail_output_at_close(c.fail_close);
        // The step answers are those of a good export.
        EXPECT_EQ(run_steps(*e, 4), (std::vector<bool>{true, true, true, false}));
        win32_testing::reset_output_failures();
        EXPECT_EQ(entries(dir), before) << "the new file is gone";
        if (c.existing) {
            EXPECT_EQ(read_bytes(path), "keep me");
        }
        const auto failures = write_failures();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0], "cannot write " + path + ": " + c.cause);
    }
}

TEST_F(ExporterTest, AGoodWriteLeavesOnlyTheTarget) {
    const std::string path = file("out.12da");
    { std::ofstream(path) << "old"; }
    add_line(L"a");
    auto e = exporter(path, {eDexDataLines});
    EXPECT_EQ(e->doExport(), eDexOk);
    // The new file made beside the target has taken its place, so no second name is left in the
    // folder.
    EXPECT_EQ(entries(dir), std::vector<std::string>{"out.12da"});
    EXPECT_TRUE(starts_with(read_bytes(path), " //"));
    EXPECT_TRUE(write_failures().empty());
}

// What a path names before and after an export: a link keeps its text, the
// file at its end gets the new text with its own permission bits, and a file
// the user may not write stays as it was.
TEST_F(ExporterTest, TheTargetKeepsWhatItIs) {
    // Root may write any file: the write check then goes by the permission
    // bits, as it does for a user who cannot override them.
    if (geteuid() == 0)
        win32_testing::check_access_by_mode(true);
    // The mask can be read only by setting it, so it is set to 0 and put back at once. With a mask
    // of 022 a new file gets 0666 & ~022, which is 0644.
    const mode_t mask = umask(0);
    umask(mask);
    const mode_t fresh = 0666 & ~mask;
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, mode_t>> files;      // with "old", and their bits
        // A relative text is resolved from the folder of the link itself: data/hop2 holding
        // "real.12da" leads to data/real.12da.
        std::vector<std::pair<std::string, std::string>> links; // link, its text
        const char* path;    // what the export is given
        const char* written; // the file that gets the new text; null when none
        mode_t mode;         // its bits afterwards (0: a new file's)
        std::string record;  // the failure record after the path; empty when none
    } cases[] = {
        {"regular file", {{"out.12da", 0644}}, {}, "out.12da", "out.12da", 0644, ""},
        {"0600 file", {{"out.12da", 0600}}, {}, "out.12da", "out.12da", 0600, ""},
        {"0666 file", {{"out.12da", 0666}}, {}, "out.12da", "out.12da", 0666, ""},
        {"no file yet", {}, {}, "out.12da", "out.12da", 0, ""},
        {"link to a file", {{"data/real.12da", 0640}}, {{"out.12da", "@data/real.12da"}},
         "out.12da", "data/real.12da", 0640, ""},
        {"link chain", {{"data/real.12da", 0600}},
         {{"out.12da", "hop1"}, {"hop1", "data/hop2"}, {"data/hop2", "real.12da"}}, "out.12da",
         "data/real.12da", 0600, ""},
        {"relative link", {{"data/real.12da", 0600}}, {{"links/out.12da", "../data/real.12da"}},
         "links/out.12da", "data/real.12da", 0600, ""},
        {"dangling link", {}, {{"links/out.12da", "../data/new.12da"}}, "links/out.12da",
         "data/new.12da", 0, ""},
        {"read-only file", {{"out.12da", 0444}}, {}, "out.12da", nullptr, 0,
         ": the file is read-only"},
        {"link to a read-only file", {{"data/real.12da", 0440}},
         {{"links/out.12da", "../data/real.12da"}}, "links/out.12da", nullptr, 0,
         " (a link to @links/../data/real.12da): the file is read-only"},
        {"links in a loop", {}, {{"out.12da", "back"}, {"back", "out.12da"}}, "out.12da", nullptr,
         0, ": cannot follow its links: Too many levels of symbolic links"},
    };
    // "@" stands for the test's folder.
    const auto here = [this](const std::string& text) {
        std::string out;
        for (char ch : text)
            out += ch == '@' ? dir + "/" : std::string(1, ch);
        return out;
    };
    add_line(L"a");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::system(("rm -rf '" + dir + "'/*").c_str());
        ASSERT_EQ(mkdir(file("data").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(file("links").c_str(), 0755), 0);
        brv_logging::clear_log();
        for (const auto& f : c.files) {
            { std::ofstream(file(f.first)) << "old"; }
            // The file was created under the process's mask, so chmod sets the exact bits. It has
            // to follow the write, as some cases take the write permission away.
            ASSERT_EQ(chmod(file(f.first).c_str(), f.second), 0);
        }
        for (const auto& link : c.links)
            ASSERT_EQ(symlink(here(link.second).c_str(), file(link.first).c_str()), 0);
        // All three folders are listed before the export, since a link and its target may lie in
        // different ones and a leftover could appear in either.
        const std::vector<std::string> top = entries(dir), data_dir = entries(file("data")),
                                       links_dir = entries(file("links"));

        auto e = exporter(file(c.path), {eDexDataLines});
        // The read-only and looped cases give these answers too; a refused write shows only in the
        // log.
        EXPECT_EQ(run_steps(*e, 3), (std::vector<bool>{true, true, false}));

        for (const auto& link : c.links) {
            struct stat info;
            // lstat describes the link itself. stat would follow it and could not tell a kept link
            // from a regular file put in its place.
            ASSERT_EQ(lstat(file(link.first).c_str(), &info), 0);
            EXPECT_TRUE(S_ISLNK(info.st_mode)) << link.first << " stays a link";
            std::string text(4096, '\0');
            // readlink adds no terminator and returns the length, or -1 on failure. The lower
            // bound of 0 turns a failure into an empty text, which the comparison then reports.
            text.resize(std::max<ssize_t>(0, readlink(file(link.first).c_str(), &text[0],
                                                      text.size())));
            EXPECT_EQ(text, here(link.second));
        }
        for (const auto& f : c.files) {
            // When nothing is to be written, every file is checked for its old content and bits;
            // otherwise all but the one that gets the new text.
            if (!c.written || f.first != c.written) {
                EXPECT_EQ(read_bytes(file(f.first)), "old") << f.first;
                EXPECT_EQ(permissions_of(file(f.first)), f.second) << f.first;
            }
        }
        const auto failures = write_failures();
        if (c.written) {
            EXPECT_TRUE(starts_with(read_bytes(file(c.written)), " //")) << c.written;
            EXPECT_EQ(permissions_of(file(c.written)), c.mode != 0 ? c.mode : fresh);
            // The streamed message is evaluated only when the check fails, and then the list has a
            // first element.
            EXPECT_TRUE(failures.empty()) << failures.front();
        } else {
            ASSERT_EQ(failures.size(), 1u);
            EXPECT_EQ(failures[0], "cannot write " + file(c.path) + here(c.record));
        }
        // Nothing is left beside either end: no new file but a target made.
        std::vector<std::string> data_after = data_dir, top_after = top;
        if (c.written && std::string(c.written) == "data/new.12da")
            data_after = {"new.12da"};
        // Of the cases that write out.12da, only the one with no file beforehand adds a name to
        // the top folder, and it sorts after "links".
        if (c.written && std::string(c.written) == "out.12da" && c.files.empty())
            top_after = {"data", "links", "out.12da"};
        EXPECT_EQ(entries(file("data")), data_after);
        EXPECT_EQ(entries(file("links")), links_dir);
        EXPECT_EQ(entries(dir), top_after);
    }
}

TEST_F(ExporterTest, StandardAllocationSweep) {
    // Every operator new of the steps made to fail in turn: no exception
    // leaves the exporter; the file is either the whole export or, with one
    // logged record, left as it was.
    DexSurface* surface = add_surface(L"s");
    surface->addPosition(DexPosition3D(1, 2, 3));
    surface->addPosition(DexPosition3D(1, 3, 3));
    surface->addPosition(DexPosition3D(2, 2, 3));
    surface->addTriangle(DexTriangle(0, 1, 2));
    add_line(L"a");
    add_area(L"b");
    const std::string path = file("sweep.12da");
    std::string full;
    {
        // A run with no injected failure supplies the text that the later passes are compared
        // with.
        auto e = exporter(path, {eDexDataSurfaces, eDexDataLines, eDexDataAreas});
        ASSERT_EQ(e->doExport(), eDexOk);
        full = read_bytes(path);
    }
    // The loop has no fixed end, because the number of allocations is not known beforehand. If the
    // steps made 50, passes 1 to 50 would each fail one of them and pass 51 would run through and
    // stop the sweep.
    for (std::size_t n = 1;; ++n) {
        { std::ofstream(path) << "keep me"; }
        brv_logging::clear_log();
        // Built before the failure is armed, so collecting the items is not part of the sweep.
        auto e = exporter(path, {eDexDataSurfaces, eDexDataLines, eDexDataAreas});
        // A plain array, since a growing vector would itself use up the countdown.
        bool answers[5];
        fail_nth_new(n);
        for (bool& answer : answers) // nothing of the test's own allocates here
            answer = e->doStep();
        // The countdown must be read before it is reset, and the reset must come before the
        // checks, whose vectors and strings allocate.
        const bool reached = g_new_countdown == 0;
        fail_nth_new(0);
        // Three conversions, the write and the end. The answers are the same whichever allocation
        // failed, even when the file could not be written.
        EXPECT_EQ(std::vector<bool>(answers, answers + 5),
                  (std::vector<bool>{true, true, true, true, false}))
            << n;
        // Nothing failed in this pass, so the file must be complete.
        if (!reached) {
            EXPECT_EQ(read_bytes(path), full);
            break;
        }
        const auto failures = write_failures();
        if (failures.empty()) {
            // A 12d object that cannot be made is a conversion that gives
            // nothing: logged by the conversion, the rest is written.
            const auto records = brv_logging::log_records();
            const bool conversion_failed =
                std::any_of(records.begin(), records.end(),
                            [](const auto& r) { return r.source == "ExportLines"; });
            // With no record from either source the failed allocation must have cost nothing, so
            // the text has to match the reference in full. After a failed conversion only the
            // start of the file is checked.
            if (!conversion_failed) {
                EXPECT_EQ(read_bytes(path), full) << n;
            }
            EXPECT_TRUE(starts_with(read_bytes(path), " //")) << n;
        } else {
            EXPECT_EQ(failures.size(), 1u) << n;
            EXPECT_EQ(read_bytes(path), "keep me") << n;
        }
        EXPECT_EQ(entries(dir), std::vector<std::string>{"sweep.12da"}) << n;
        // Stops the sweep if the countdown keeps being used up and the normal exit is never
        // reached.
        ASSERT_LT(n, 100000u);
    }
}

// A host object with a coordinate that is not finite is passed over with one
// ExportLines record naming it; the rest is written and no nan or inf is.
TEST_F(ExporterTest, NonFiniteCoordinatesArePassedOverAndNamed) {
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    add_line(L"good line");
    // add_line has already put in a finite station, so the bad value sits in the second one and
    // the check has to look beyond the first.
    add_line(L"bad x")->addStation(station(5, nan, 1));
    add_line(L"bad height")->addStation(station(5, 6, -inf));
    // An undefined height's value is never written, so it is not looked at.
    add_line(L"no height")->addStation(station(5, 6, nan, false));
    // With an empty name there is nothing to quote, so the record says "area without a name". The
    // infinite value is the first argument and is reported as y.
    add_area(L"")->addStation(station(inf, 6, 1));
    DexSurface* good = add_surface(L"good tin");
    good->addPosition(DexPosition3D(0, 0, 0));
    DexSurface* bad = add_surface(L"bad tin");
    bad->addPosition(DexPosition3D(0, 0, 0));
    // The surface's first position is finite; one bad position is enough for the whole surface to
    // be left out.
    bad->addPosition(DexPosition3D(1, 2, nan));

    const std::string path = file("nonfinite.12da");
    auto e = exporter(path, {eDexDataSurfaces, eDexDataLines, eDexDataAreas});
    ASSERT_EQ(e->getNumberOfSteps(), 7);
    // Seven items and the write give eight true answers, and the ninth call ends the run. Items
    // that are passed over count as steps like the others.
    std::vector<bool> answers(8, true);
    answers.push_back(false);
    EXPECT_EQ(run_steps(*e, 9), answers);

    const std::string written = read_bytes(path);
    for (const char* name : {"\"good line\"", "\"no height\"", "\"good tin\""})
        EXPECT_NE(written.find(name), std::string::npos) << name;
    // The bad objects' names must be absent as well, which shows that they were dropped whole and
    // not written with the value left out.
    for (const char* absent : {"bad", "nan", "inf"})
        EXPECT_EQ(written.find(absent), std::string::npos) << absent << "\n" << written;
    std::vector<std::string> log;
    for (const auto& r : brv_logging::log_records())
        log.push_back(r.source + " " + std::to_string(r.line) + " " + r.message);
    // The records follow the order of the steps: the surface comes first although it was added
    // last, then the lines and the area as they stand in the dataset. Each names the first value
    // found not to be finite.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "ExportLines 82 surface \"bad tin\": not exported: a position's z is nan",
                       "ExportLines 187 polyline \"bad x\": not exported: a station's x is nan",
                       "ExportLines 187 polyline \"bad height\": not exported: a station's height "
                       "is -inf",
                       "ExportLines 187 area without a name: not exported: a station's y is inf"}));
}
