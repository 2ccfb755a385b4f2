// The plug-in's module as the host sees it: loaded at run time through the
// loader, reached through its entry and its two factories only.
#include "plugin/format_id.h"

#include <brvutils/brv_new.h>
#include <dexcore/dexcore.h>
#include <win32/afx.h>
#include <win32/loader.h>
#include <win32/sysinfo.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace brv::ie;
using brv_text::CBrvStringW;

namespace {

// Widens byte by byte without decoding, which is right for ASCII text only; it serves for the
// paths of the test files.
CBrvStringW wide(const std::string& text) {
    return CBrvStringW(std::wstring(text.begin(), text.end()).c_str());
}

// Converts to the 8-bit default code page, so expected names beyond ASCII are written as single
// bytes: U+00E9 is compared as \xe9.
std::string narrow(const CBrvStringW& text) {
    return brv_text::CBrvStringA(text.GetString(), brv_text::CP_DEFAULT).GetString();
}

// The module, loaded for one test.
struct Module {
    // Stays null when the load fails, and so do the three pointers below; tests assert it before
    // using any of them.
    HMODULE handle = nullptr;
    DexMakeImporterFn make_importer = nullptr;
    DexMakeExporterFn make_exporter = nullptr;
    DLLMAIN_PROC entry = nullptr;

    Module() {
        handle = LoadLibraryA(TWELVED_MODULE);
        if (!handle)
            return;
        // GetProcAddress returns a pointer without the real signature, so the casts must match
        // what the module exports; the compiler cannot check them.
        make_importer = reinterpret_cast<DexMakeImporterFn>(GetProcAddress(handle, "MakeImporter"));
        make_exporter = reinterpret_cast<DexMakeExporterFn>(GetProcAddress(handle, "MakeExporter"));
        entry = reinterpret_cast<DLLMAIN_PROC>(GetProcAddress(handle, "DllMain"));
    }
    // Unloads the module, so objects made by its factories must be gone by then, as their code
    // lies in it. Locals are destroyed in reverse order: declare the Module before them.
    ~Module() {
        if (handle)
            FreeLibrary(handle);
    }
    // A copy would free the same handle a second time.
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
};

// The caller owns what a factory returns; this deletes it at the end of its scope, null included.
template <class T> using owned = std::unique_ptr<T>;

struct ModuleTest : ::testing::Test {
    std::string dir;
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "module_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // A failed assertion leaves a test early, so the failure switches are cleared here and
        // cannot carry over into the next test.
        win32_testing::fail_extension_registration(false);
        brv_testing::reset_allocation_failures();
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    std::string file(const std::string& name) const { return dir + "/" + name; }
};

TEST_F(ModuleTest, ExportsOnlyItsEntryAndFactories) {
    // The posix format puts the symbol's name first on each line, followed by a blank, so the text
    // up to the first blank is the name. -D with --defined-only lists the dynamic symbols that the
    // module itself defines.
    const std::string command =
        std::string("'") + TWELVED_NM + "' -D --defined-only --format=posix '" TWELVED_MODULE "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    // A line longer than 1023 characters would arrive in pieces, and the rest would be taken for
    // another name.
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        names.insert(text.substr(0, text.find(' ')));
    }
    // pclose gives the wait status of the command. Without this check a failing nm would look like
    // a module with missing exports.
    ASSERT_EQ(pclose(pipe), 0) << command;
    // Comparing whole sets catches both a missing export and an extra one, whatever order nm
    // prints them in.
    EXPECT_EQ(names, (std::set<std::string>{"DllMain", "MakeExporter", "MakeImporter"}));
}

TEST_F(ModuleTest, LoadRegistersAndUnloadUnregisters) {
    // Kept outside the block because it is needed after the module is unloaded, when it serves
    // only as a key for the two queries.
    HMODULE handle;
    {
        Module module;
        ASSERT_NE(module.handle, nullptr) << win32::last_load_error();
        handle = module.handle;
        ASSERT_NE(module.make_importer, nullptr);
        ASSERT_NE(module.make_exporter, nullptr);
        ASSERT_NE(module.entry, nullptr);
        EXPECT_TRUE(win32_testing::extension_registered(handle));
        EXPECT_EQ(win32_testing::dyn_link_libraries(handle), 1u);

        // Thread notifications change nothing.
        EXPECT_EQ(module.entry(reinterpret_cast<HINSTANCE>(handle), DLL_THREAD_ATTACH, nullptr), 1);
        EXPECT_EQ(module.entry(reinterpret_cast<HINSTANCE>(handle), DLL_THREAD_DETACH, nullptr), 1);
        // 77 is none of the four reasons a DllMain is defined to receive; it too must be accepted
        // without effect.
        EXPECT_EQ(module.entry(reinterpret_cast<HINSTANCE>(handle), 77, nullptr), 1);
        EXPECT_TRUE(win32_testing::extension_registered(handle));
        EXPECT_EQ(win32_testing::dyn_link_libraries(handle), 1u);
    }
    // Unloading must undo both the registration and the library link that the load made.
    EXPECT_FALSE(win32_testing::extension_registered(handle));
    EXPECT_EQ(win32_testing::dyn_link_libraries(handle), 0u);
}

TEST_F(ModuleTest, FailedRegistrationRefusesTheLoad) {
    // Set before the Module is built, since loading already happens in its constructor.
    win32_testing::fail_extension_registration(true);
    {
        Module module;
        EXPECT_EQ(module.handle, nullptr);
        EXPECT_NE(win32::last_load_error().find("refused"), std::string::npos)
            << win32::last_load_error();
    }
    win32_testing::fail_extension_registration(false);
    // Nothing was left behind: the next load works as the first would.
    Module module;
    ASSERT_NE(module.handle, nullptr) << win32::last_load_error();
    EXPECT_TRUE(win32_testing::extension_registered(module.handle));
    // Exactly 1: a link left over from the refused load would show up in this count.
    EXPECT_EQ(win32_testing::dyn_link_libraries(module.handle), 1u);
}

TEST_F(ModuleTest, LoadWithoutMemoryForTheLibraryLinkStillLoads) {
    // Armed just before the load and cleared straight after it, so that the failure falls within
    // the load and not in the checks that follow.
    brv_testing::fail_nth_allocation(1, true);
    Module module;
    brv_testing::reset_allocation_failures();
    ASSERT_NE(module.handle, nullptr) << win32::last_load_error();
    EXPECT_TRUE(win32_testing::extension_registered(module.handle));
    // The extension is registered but has no library link: the load goes on without it, unlike a
    // failed registration, which refuses the load.
    EXPECT_EQ(win32_testing::dyn_link_libraries(module.handle), 0u);
}

TEST_F(ModuleTest, Factories) {
    Module module;
    ASSERT_NE(module.handle, nullptr) << win32::last_load_error();
    DexData data;
    // No file is ever created at this path, so whatever the factories and the imports below return
    // comes without reading one.
    const CBrvStringW path = wide(file("f.12da"));

    // Without a format there is nothing to recognise, so both factories return null.
    EXPECT_EQ(module.make_importer(&data, path, nullptr), nullptr);
    EXPECT_EQ(module.make_exporter(&data, path, nullptr), nullptr);
    // Differs from the identifier accepted further down only in its last digit, 7 in place of 6.
    // The data types are ordinary ones, so the refusal can only come from the identifier.
    const DexFormat other(CBrvStringW(L"{99A8F17D-F47E-4447-98FB-138DB80B2527}"),
                          {eDexDataAll, eDexDataLines});
    EXPECT_EQ(module.make_importer(&data, path, &other), nullptr);
    EXPECT_EQ(module.make_exporter(&data, path, &other), nullptr);

    struct exporter_case {
        std::vector<EDexDataType> types;
        bool exporter;
    };
    // An exporter needs at least one of areas, lines or surfaces in the list. eDexDataAll alone
    // does not count as one of them, but does no harm beside them.
    const exporter_case cases[] = {
        {{}, false},
        {{eDexDataAll}, false},
        {{eDexDataDesignPoints, eDexDataAlignments}, false},
        {{eDexDataAreas}, true},
        {{eDexDataLines}, true},
        {{eDexDataSurfaces}, true},
        {{eDexDataAll, eDexDataSurfaces, eDexDataLines, eDexDataAreas}, true},
    };
    for (const exporter_case& c : cases) {
        const DexFormat format(CBrvStringW(k_format_id), c.types);
        owned<IDexExporter> exporter(module.make_exporter(&data, path, &format));
        // The number of types is printed with a failure to help find the row.
        EXPECT_EQ(exporter != nullptr, c.exporter) << c.types.size();
        // The importer asks nothing about data types.
        owned<IDexImporter> importer(module.make_importer(&data, path, &format));
        ASSERT_NE(importer, nullptr);
    }

    // Without host data nothing is collected or imported, and nothing fails.
    const DexFormat all(CBrvStringW(k_format_id), {eDexDataAll, eDexDataSurfaces, eDexDataLines});
    // Null host data does not make the factory refuse; the exporter exists but has no steps, so
    // its first doStep already returns false.
    owned<IDexExporter> no_data_exporter(module.make_exporter(nullptr, path, &all));
    ASSERT_NE(no_data_exporter, nullptr);
    EXPECT_EQ(no_data_exporter->getNumberOfSteps(), 0);
    EXPECT_FALSE(no_data_exporter->doStep());
    owned<IDexImporter> no_data_importer(module.make_importer(nullptr, path, &all));
    ASSERT_NE(no_data_importer, nullptr);
    EXPECT_EQ(no_data_importer->doImport(), 0);

    // Letter case is the format's own comparison.
    const DexFormat lower(CBrvStringW(L"{99a8f17d-f47e-4447-98fb-138db80b2526}"), {});
    owned<IDexImporter> importer(module.make_importer(&data, path, &lower));
    ASSERT_NE(importer, nullptr);
    // A format of no data type wants nothing: the file is not even read.
    EXPECT_EQ(importer->doImport(), 0);
}

TEST_F(ModuleTest, FactoriesWithoutMemoryCreateNothing) {
    Module module;
    ASSERT_NE(module.handle, nullptr) << win32::last_load_error();
    DexData data;
    const DexFormat format(CBrvStringW(k_format_id), {eDexDataLines});
    // Path and format are built before the failure is armed, because building them may allocate
    // too and would use up the failure meant for the factory.
    const CBrvStringW path = wide(file("f.12da"));
    for (int which = 0; which < 2; ++which) {
        const std::size_t before = brv_testing::allocation_count();
        brv_testing::fail_nth_allocation(1);
        if (which == 0)
            EXPECT_EQ(module.make_importer(&data, path, &format), nullptr);
        else
            EXPECT_EQ(module.make_exporter(&data, path, &format), nullptr);
        // The count includes the failed try, so a rise of exactly 1 shows that the factory gave up
        // at once.
        EXPECT_EQ(brv_testing::allocation_count(), before + 1) << "one try, nothing more";
    }
}

// A text with every kind the exporter writes back: lines with and without
// heights, closed and open, coloured by rgb and by name (found in the
// module's colour table), an area with its fill, and a tin.
const char* const kRoundTripText = R"(
null "-999"
string polyline { name "Edge" colour orange closed true
  data { 10.123456 20.5 1.25 0 0   30.0 40.0 -999 0 0   50.0 20.0 2.0 0 0 } }
string super { name "Fence" colour rgb(1,2,3) data_3d { 0 0 -999  1000000.5 -2000000.25 7.75 } }
string super { name "Pond" closed true colour rgb(9,9,9)
  solid_fill { colour rgb(0,0,200) blend 0.3 }
  data_2d { 5 5  15 5  15 15  5 15 } }
model "Ground"
tin { name "Terrain" colour cyan
  points { 0 0 1  10 0 2  10 10 3  0 10 4.5 }
  triangles { 1 2 3  1 3 4 } }
)";

// Coordinates are rounded for comparison. z is 0.0 when has_height is false, so two stations
// without a height compare equal.
struct station_t {
    double y, x, z;
    bool has_height;
};

// A plain copy of what a line holds, which can be compared after the host data has changed. colour
// and fill mean something only when their flags are true, and are 0 when the line has no such
// properties.
struct line_t {
    int type;
    std::string name;
    std::string layer;
    bool closed;
    bool has_colour;
    DexColor colour;
    bool has_fill;
    DexColor fill;
    std::vector<station_t> stations;
};

// Positions are y, x, z; triangles hold three indices into positions, counted from 0.
struct surface_t {
    std::string name;
    std::vector<std::vector<double>> positions;
    std::vector<std::vector<int>> triangles;
    bool has_colour;
    DexColor colour;
};

double rounded(double v) {
    return std::round(v * 1e5) / 1e5;
}

std::vector<line_t> lines_of(const DexData& data) {
    std::vector<line_t> lines;
    const DexDataset* set = data.getCurDataset();
    for (int i = 0; i < set->getNumberOfElements(); ++i) {
        // Elements of other kinds, such as design points, are skipped, so an index into the result
        // is not an index into the dataset. Areas are kept, since DexArea derives from
        // DexPolyLine.
        const auto* line = dynamic_cast<const DexPolyLine*>(set->getObjectAt(i));
        if (!line)
            continue;
        // The braces zero every member, which matters for the flags: they are assigned only when
        // draw properties exist.
        line_t l{};
        l.type = line->getType();
        l.name = narrow(line->getName());
        l.layer = line->getLayer() ? narrow(line->getLayer()->getName()) : "";
        l.closed = line->isClosed();
        if (const DexDrawLineProperties* p = line->getDrawProperties())
            l.has_colour = p->getColor(l.colour);
        if (const auto* area = dynamic_cast<const DexArea*>(line))
            if (const DexDrawAreaProperties* p = area->getAreaDrawProperties())
                l.has_fill = p->getColor(l.fill);
        for (int k = 0; k < line->getNumberOfStations(); ++k) {
            const DexStation* s = line->getStation(k);
            // The height is read only when it is defined; the flag beside it keeps a missing
            // height apart from a real 0.
            l.stations.push_back({rounded(s->getY()), rounded(s->getX()),
                                  s->isHeightDefined() ? rounded(s->getHeight()) : 0.0,
                                  s->isHeightDefined()});
        }
        lines.push_back(l);
    }
    return lines;
}

std::vector<surface_t> surfaces_of(const DexData& data) {
    std::vector<surface_t> surfaces;
    const DexDataset* set = data.getCurDataset();
    for (int i = 0; i < set->getNumberOfSurfaces(); ++i) {
        const DexSurface* s = set->getSurfaceAt(i);
        surface_t out{};
        out.name = narrow(s->getName());
        for (int k = 0; k < s->getNumberOfPositions(); ++k) {
            // Taken in the same y, x, z order as the stations, so expected values read alike for
            // both.
            const DexPosition3D& p = s->getPositionAt(k);
            out.positions.push_back({rounded(p.getY()), rounded(p.getX()), rounded(p.getZ())});
        }
        for (int k = 0; k < s->getNumberOfTriangles(); ++k) {
            const DexTriangle& t = s->getTriangleAt(k);
            out.triangles.push_back({t.getPosition(0), t.getPosition(1), t.getPosition(2)});
        }
        if (const DexDrawLineProperties* p = s->getDrawLineProperties())
            out.has_colour = p->getColor(out.colour);
        surfaces.push_back(out);
    }
    return surfaces;
}

void expect_same_lines(const std::vector<line_t>& a, const std::vector<line_t>& b) {
    // The size must match before the loop indexes both vectors. A failed ASSERT returns from this
    // function only; the calling test goes on.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].name);
        EXPECT_EQ(a[i].type, b[i].type);
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ(a[i].layer, b[i].layer);
        EXPECT_EQ(a[i].closed, b[i].closed);
        EXPECT_EQ(a[i].has_colour, b[i].has_colour);
        EXPECT_EQ(a[i].colour, b[i].colour);
        EXPECT_EQ(a[i].has_fill, b[i].has_fill);
        EXPECT_EQ(a[i].fill, b[i].fill);
        ASSERT_EQ(a[i].stations.size(), b[i].stations.size());
        for (std::size_t k = 0; k < a[i].stations.size(); ++k) {
            // Exact comparison of doubles is meant: rounded() has already brought both sides to
            // the same five decimals.
            EXPECT_EQ(a[i].stations[k].y, b[i].stations[k].y) << k;
            EXPECT_EQ(a[i].stations[k].x, b[i].stations[k].x) << k;
            EXPECT_EQ(a[i].stations[k].z, b[i].stations[k].z) << k;
            EXPECT_EQ(a[i].stations[k].has_height, b[i].stations[k].has_height) << k;
        }
    }
}

// Compares in order, so the surfaces, their positions and the corners of each triangle must come
// back in the sequence they had.
void expect_same_surfaces(const std::vector<surface_t>& a, const std::vector<surface_t>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ(a[i].positions, b[i].positions);
        EXPECT_EQ(a[i].triangles, b[i].triangles);
        EXPECT_EQ(a[i].has_colour, b[i].has_colour);
        EXPECT_EQ(a[i].colour, b[i].colour);
    }
}

// Import and export through the factories, as a host does.
int import_file(const Module& module, DexData& data, const std::string& path,
                std::vector<EDexDataType> types = {eDexDataAll}) {
    const DexFormat format(CBrvStringW(k_format_id), types);
    owned<IDexImporter> importer(module.make_importer(&data, wide(path), &format));
    // -1 stands for a factory that returned nothing and differs from the 0 and 26 the tests
    // expect. The importer is destroyed on return, so what tests read afterwards belongs to data.
    return importer ? importer->doImport() : -1;
}

EDexResult export_file(const Module& module, DexData& data, const std::string& path) {
    // The types are named one by one, because a format with eDexDataAll alone gets no exporter.
    const DexFormat format(CBrvStringW(k_format_id),
                           {eDexDataSurfaces, eDexDataLines, eDexDataAreas});
    owned<IDexExporter> exporter(module.make_exporter(&data, wide(path), &format));
    return exporter ? exporter->doExport() : eDexNotRun;
}

TEST_F(ModuleTest, ImportTheSampleFile) {
    Module module;
    ASSERT_NE(module.handle, nullptr) << win32::last_load_error();
    DexData data;
    // 26 again is the code for objects added: files with quite different contents give the same
    // value in the tests below.
    ASSERT_EQ(import_file(module, data, TWELVED_SOURCE_DIR "/examples/sample.12da"), 26);

    const DexDataset* set = data.getCurDataset();
    // Surfaces and alignments are counted apart from these 13, which include the design points as
    // well as the lines.
    EXPECT_EQ(set->getNumberOfElements(), 13);
    ASSERT_EQ(set->getNumberOfSurfaces(), 1);
    const DexSurface* ground = set->getSurfaceAt(0);
    EXPECT_EQ(narrow(ground->getName()), "Ground");
    EXPECT_EQ(ground->getNumberOfPositions(), 4);
    EXPECT_EQ(ground->getNumberOfTriangles(), 2)
        << "the triangle naming a missing point is dropped";
    // "cyan" is found in the colour table embedded in the module.
    DexColor colour = 0;
    // Asserted before use, as the properties may be absent; a null here would crash the next line
    // instead of failing the test.
    ASSERT_NE(ground->getDrawLineProperties(), nullptr);
    ASSERT_TRUE(ground->getDrawLineProperties()->getColor(colour));
    EXPECT_EQ(colour, dexColor(0, 255, 255));

    const DexDrawDictionary* layers = data.getIEDrawDictionary();
    // Two layers only, in a fixed order, so a model used by several strings must not add its layer
    // twice.
    ASSERT_EQ(layers->getNumberOfLayers(), 2);
    EXPECT_EQ(narrow(layers->getLayerAt(0)->getName()), "Survey");
    EXPECT_EQ(narrow(layers->getLayerAt(1)->getName()), "Design");

    // The three points of the 2d string in point mode become design points;
    // the first line is the 3d string "Kerb".
    const auto lines = lines_of(data);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].name, "Kerb");
    EXPECT_EQ(lines[0].layer, "Design");
    EXPECT_EQ(lines[0].colour, dexColor(200, 100, 50));
    ASSERT_EQ(lines[0].stations.size(), 3u);
    // The file gives x before y, while the station holds y first; checking both values on an
    // uneven pair would reveal a swap.
    EXPECT_EQ(lines[0].stations[1].y, 2001.25);
    EXPECT_EQ(lines[0].stations[1].x, 1005.5);
    EXPECT_EQ(lines[0].stations[1].z, 10.25);
    EXPECT_EQ(set->getNumberOfAlignments(),
              3); // two alignment strings and the geometry super string
}

TEST_F(ModuleTest, ExportAndImportAgainKeepTheGeometry) {
    Module module;
    ASSERT_NE(module.handle, nullptr) << win32::last_load_error();
    const std::string source = file("source.12da");
    { std::ofstream(source) << kRoundTripText; }

    DexData first;
    ASSERT_EQ(import_file(module, first, source), 26);
    const std::string exported = file("exported.12da");
    ASSERT_EQ(export_file(module, first, exported), eDexOk);

    // A second, empty host dataset: importing into the first would add to what it already holds
    // and spoil the comparison.
    DexData second;
    ASSERT_EQ(import_file(module, second, exported), 26);
    const auto lines = lines_of(first);
    // In the order of the text: "Edge", "Fence" and "Pond", which the indices below rely on.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].has_colour) << "orange comes from the colour table";
    EXPECT_TRUE(lines[2].has_fill);
    // "Fence" gives -999 for its first height, which the text's opening line declares to be the
    // null value.
    EXPECT_FALSE(lines[1].stations[0].has_height);
    expect_same_lines(lines, lines_of(second));
    const auto surfaces = surfaces_of(first);
    ASSERT_EQ(surfaces.size(), 1u);
    EXPECT_EQ(surfaces[0].triangles.size(), 2u);
    expect_same_surfaces(surfaces, surfaces_of(second));

    // And once more: the exported text is stable apart from its time stamps.
    const std::string again = file("again.12da");
    // Written from the second dataset, so the two files differ only if a pass through the text
    // changed something.
    ASSERT_EQ(export_file(module, second, again), eDexOk);
    // Drops every line that holds "time_created", which differs between two exports made at
    // different moments. getline leaves the CR at the end of a line, so line ends are compared
    // too.
    auto without_stamps = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::string text, line;
        while (std::getline(in, line))
            if (line.find("time_created") == std::string::npos)
                text += line + "\n";
        return text;
    };
    EXPECT_EQ(without_stamps(exported), without_stamps(again));
}

TEST_F(ModuleTest, SampleRoundTrip) {
    Module module;
    ASSERT_NE(module.handle, nullptr) << win32::last_load_error();
    DexData first;
    ASSERT_EQ(import_file(module, first, TWELVED_SOURCE_DIR "/examples/sample.12da"), 26);
    const std::string exported = file("sample-out.12da");
    ASSERT_EQ(export_file(module, first, exported), eDexOk);
    DexData second;
    ASSERT_EQ(import_file(module, second, exported), 26);

    // Lines without a colour of their own are written red and come back so;
    // everything else comes back as it was.
    auto lines = lines_of(first);
    // Puts the expected change into the first list, so that the full comparison can still be used
    // and any other difference is found.
    for (line_t& l : lines)
        if (!l.has_colour) {
            l.has_colour = true;
            l.colour = dexColor(255, 0, 0);
        }
    expect_same_lines(lines, lines_of(second));
    expect_same_surfaces(surfaces_of(first), surfaces_of(second));
}

// Names as people type them, set in the host, exported and imported again:
// 8-bit characters, braces, "//" and backslashes come back as they were; a
// tab, which no quoted value can hold, comes back as a blank.
TEST_F(ModuleTest, NamesAsPeopleTypeThemSurviveTheRoundTrip) {
    Module module;
    ASSERT_NE(module.handle, nullptr) << win32::last_load_error();
    // Each pair has the name as set in the host and the bytes expected after the round trip, in
    // Windows-1252: U+2019 is 92, U+2013 is 96 and U+00B0 is B0. Only the name with a tab is
    // expected to change.
    const std::vector<std::pair<std::wstring, std::string>> names = {
        {L"Caf\u00e9", "Caf\xe9"},     {L"Lot\u2019s \u2013 12", "Lot\x92s \x96 12"},
        {L"Lot {12", "Lot {12"},       {L"Lot 12}", "Lot 12}"},
        {L"http://x/y", "http://x/y"}, {L"C:\\Temp\\job \"a\"", "C:\\Temp\\job \"a\""},
        {L"one\ttwo", "one two"},      {L"`tick` \u00b0", "`tick` \xb0"},
    };
    DexData first;
    auto* layer = new DexLayer();
    layer->setName(CBrvStringW(L"Sit\u00e9 {A} // \\B"));
    first.getIEDrawDictionary()->addLayer(layer);
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Even indices make polylines and odd ones areas, so names pass through the export of both
        // kinds.
        auto* line = i % 2 ? new DexArea(false) : new DexPolyLine(false);
        line->setName(CBrvStringW(names[i].first.c_str()));
        line->setLayer(layer, false);
        for (int k = 0; k < 3; ++k) {
            DexStation s(eDexStationDesign, eDexCSPlaneGrid);
            // Gives (0, 0, 1), (10, 5, 2) and (20, 20, 3): three different points that do not lie
            // on one line, so the areas have a real extent.
            s.setPosition(10.0 * k, 5.0 * k * k, 1.0 + k);
            line->addStation(s);
        }
        first.getCurDataset()->add(line);
    }
    auto* surface = new DexSurface();
    // Has a tab before the brace, which comes back as the blank expected at the end of the test.
    surface->setName(CBrvStringW(L"Ground \u00e9\t{x}"));
    surface->addPosition(DexPosition3D(0, 0, 1));
    surface->addPosition(DexPosition3D(0, 10, 2));
    surface->addPosition(DexPosition3D(10, 0, 3));
    surface->addTriangle(DexTriangle(0, 1, 2));
    first.getCurDataset()->add(surface);

    const std::string exported = file("names.12da");
    ASSERT_EQ(export_file(module, first, exported), eDexOk);
    DexData second;
    ASSERT_EQ(import_file(module, second, exported), 26);

    const auto lines = lines_of(second);
    // Asserted before the loop, since a name that broke the written text could lose or split
    // lines. The results are then matched by index, which needs the order of insertion to be kept.
    ASSERT_EQ(lines.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(lines[i].name, names[i].second);
        EXPECT_EQ(lines[i].layer, "Sit\xe9 {A} // \\B");
        // The full station count shows that a brace or "//" in the name did not swallow the data
        // that follows it.
        EXPECT_EQ(lines[i].stations.size(), 3u) << lines[i].name;
    }
    const auto surfaces = surfaces_of(second);
    ASSERT_EQ(surfaces.size(), 1u);
    EXPECT_EQ(surfaces[0].name, "Ground \xe9 {x}");
    EXPECT_EQ(surfaces[0].triangles.size(), 1u);
}

TEST_F(ModuleTest, ReloadAfterUnload) {
    // Each load runs the module's start-up afresh; the colour table is found
    // through the new handle.
    for (int round = 0; round < 2; ++round) {
        // Declared inside the loop, so it is unloaded at the end of each round and the second
        // round has to load it again.
        Module module;
        ASSERT_NE(module.handle, nullptr) << win32::last_load_error();
        DexData data;
        ASSERT_EQ(import_file(module, data, TWELVED_SOURCE_DIR "/examples/sample.12da"), 26);
        // Starts at 0, which is not the colour expected, so a lookup that left it untouched would
        // be noticed.
        DexColor colour = 0;
        ASSERT_TRUE(
            data.getCurDataset()->getSurfaceAt(0)->getDrawLineProperties()->getColor(colour));
        EXPECT_EQ(colour, dexColor(0, 255, 255));
    }
}

} // namespace
