#include "plugin/C12DAImporter.h"

#include "failing_new.h"
#include "parser/colour.h"
#include "parser/file_reading.h"
#include "parser/objects12d.h"

#include <brvutils/brv_logging.h>
#include <brvutils/brv_new.h>
#include <dexcore/dex_testing.h>
#include <dexcore/dexcore.h>
#include <win32/resources.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace brv::ie;

namespace {
const wchar_t* const k_format_id = L"{99A8F17D-F47E-4447-98FB-138DB80B2526}";

std::string narrow(const CBrvStringW& w) {
    return std::string(brv_text::CBrvStringA(w.m_pszData, brv_text::CP_DEFAULT).m_pszData);
}

class ImportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        set_module_instance(win32::module_handle_of(reinterpret_cast<const void*>(&addToDataset)));
        char name[] = "/tmp/import_testXXXXXX";
        int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        m_path = name;
        dexcore::testing::reset_stop();
        brv_testing::reset_allocation_failures();
        brv_logging::clear_log();
    }
    void TearDown() override {
        std::remove(m_path.c_str());
        dexcore::testing::reset_stop();
        brv_testing::reset_allocation_failures();
    }

    void write(const std::string& text) {
        std::ofstream out(m_path, std::ios::binary);
        out << text;
    }

    int run(DexData& data, std::vector<EDexDataType> types) {
        DexFormat format(CBrvStringW(k_format_id), types);
        const std::wstring wide(m_path.begin(), m_path.end());
        C12DAImporter importer(&data, CBrvStringW(wide.c_str()), &format);
        return importer.doImport();
    }

    // The import alone with the n-th operator new failing (0: none).
    int run_failing_new(DexData& data, std::size_t n) {
        DexFormat format(CBrvStringW(k_format_id), {eDexDataAll});
        const std::wstring wide(m_path.begin(), m_path.end());
        C12DAImporter importer(&data, CBrvStringW(wide.c_str()), &format);
        fail_nth_new(n);
        const int result = importer.doImport();
        fail_nth_new(0);
        return result;
    }

    // What reading the written file holds once it is read.
    struct parsed_t {
        bool read = false;
        std::size_t objects = 0;
        std::size_t bytes = 0;
    };
    parsed_t parse_written() const {
        const std::wstring wide(m_path.begin(), m_path.end());
        const std::uint32_t mask = 7;
        std::vector<boost::shared_ptr<root_12d_t>> objects;
        const std::size_t before = new_live_bytes();
        parsed_t parsed;
        parsed.read = read_12d_file(wide.c_str(), &mask, objects);
        parsed.objects = objects.size();
        parsed.bytes = new_live_bytes() - before;
        return parsed;
    }

    // An import of every data type, with what the host holds after it and
    // the most the import held at once.
    struct imported_t {
        int result = 0;
        std::size_t host_bytes = 0;
        std::size_t peak_bytes = 0;
    };
    imported_t import_measured(DexData& data) {
        const std::size_t before = new_live_bytes();
        restart_new_peak();
        imported_t imported;
        imported.result = run(data, {eDexDataAll});
        imported.host_bytes = new_live_bytes() - before;
        imported.peak_bytes = new_peak_bytes() - before;
        return imported;
    }

    void write_sample_with_points() {
        const std::string sample = std::string(TWELVED_SOURCE_DIR) + "/examples/sample.12da";
        std::ifstream in(sample, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        write(text.str() + "\nbreakline point string 2d { name dp data { 1 2 3 4 } }\n");
    }

    int run_text(DexData& data, const std::string& text, std::vector<EDexDataType> types) {
        write(text);
        return run(data, types);
    }

    std::string m_path;
};

// One line per dataset entry: type, name, station count or sizes, layer.
std::string summary(const DexData& data) {
    std::ostringstream out;
    const DexDataset* set = data.getCurDataset();
    for (int i = 0; i < set->getNumberOfElements(); ++i) {
        const DexObject* o = set->getObjectAt(i);
        out << "object " << o->getType() << " '" << narrow(o->getName()) << "'";
        if (auto* line = dynamic_cast<const DexPolyLine*>(o))
            out << " stations " << line->getNumberOfStations();
        if (o->getLayer())
            out << " layer '" << narrow(o->getLayer()->getName()) << "'";
        out << "\n";
    }
    for (int i = 0; i < set->getNumberOfSurfaces(); ++i) {
        const DexSurface* s = set->getSurfaceAt(i);
        out << "surface '" << narrow(s->getName()) << "' " << s->getNumberOfPositions() << "/"
            << s->getNumberOfTriangles() << "\n";
    }
    for (int i = 0; i < set->getNumberOfAlignments(); ++i) {
        const DexAlignment* a = set->getAlignmentAt(i);
        out << "alignment '" << narrow(a->getName()) << "'" << (a->getAlignmentPart(0) ? " H" : "")
            << (a->getAlignmentPart(1) ? " V" : "") << "\n";
    }
    return out.str();
}

// The layers and the alignment parts the host's dictionaries hold, in order.
std::string registered(const DexData& data) {
    std::ostringstream out;
    const DexDrawDictionary* layers = data.getIEDrawDictionary();
    for (int i = 0; i < layers->getNumberOfLayers(); ++i)
        out << "layer '" << narrow(layers->getLayerAt(i)->getName()) << "'\n";
    const DexAlignmentPartsDictionary* parts = data.getIEAlignmentPartsDictionary();
    for (int i = 0; i < parts->getNumberOfParts(); ++i)
        out << "part " << (parts->getPartAt(i)->getPartType() == eDexPartVertical ? "V" : "H")
            << " '" << narrow(parts->getPartAt(i)->getName()) << "'\n";
    return out.str();
}

const std::vector<EDexDataType> k_all = {eDexDataAll};
} // namespace

TEST_F(ImportFixture, FilesInDatasetsOut) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<EDexDataType> types;
        int result;
        std::string expected;
    } cases[] = {
        {"nothing wanted", "string 2d { data { 1 2 } }", {}, 0, ""},
        {"unreadable file", "string 2d { name }", k_all, -9990, ""},
        {"empty file", "", k_all, 0, ""},
        {"line strings",
         "string 2d { name a data { 1 2 3 4 } } string 3d { name b data { 1 2 3 } }", k_all, 26,
         "object 4 'a' stations 2\nobject 4 'b' stations 1\n"},
        {"point mode gives design points named after the string",
         "breakline point string 3d { data { 1 2 3 4 5 6 7 8 9 } } string 2d { name p data { 1 2 } "
         "}",
         k_all, 26, "object 1 'Pos_1'\nobject 1 'Pos_2'\nobject 1 'Pos_3'\nobject 1 'p_1'\n"},
        {"strings without points give nothing", "string 2d { } string face { }", k_all, 0, ""},
        {"arcs never get a layer, circles do",
         "model roads string arc { radius 1 } string circle { radius 2 } string feature { radius 3 "
         "}",
         k_all, 26, "object 3 ''\nobject 3 '' layer 'roads'\nobject 3 '' layer 'roads'\n"},
        {"tin without triangles skipped", "tin { points { 1 2 3 } }", k_all, 0, ""},
        {"tin", "tin { name g points { 0 0 0 1 0 0 0 1 0 } triangles { 1 2 3 } }", k_all, 26,
         "surface 'g' 3/1\n"},
        {"alignment with both parts",
         "string alignment { name al hipdata { 0 0 0 100 0 0 } vipdata { 0 1 0 100 2 0 } }", k_all,
         26, "alignment 'al' H V\n"},
        {"alignment without hipdata", "string alignment { vipdata { 0 1 0 } }", k_all, 0, ""},
        {"super without data gives an empty polyline", "model m string super { }", k_all, 26,
         "object 4 '' stations 0 layer 'm'\n"},
        {"filled super is an area",
         "string super { name f solid_fill { } data_2d { 0 0 1 0 1 1 } }", k_all, 26,
         "object 5 'f' stations 3\n"},
        {"super with geometry is an alignment, in either mode",
         "breakline point string super { name g data_2d { 0 0 10 0 } geometry_data { straight { } "
         "} }",
         k_all, 26, "alignment 'g' H\n"},
        {"lines only: no faces, no filled supers, no tins, no alignments",
         "string face { data { 0 0 0 1 0 0 1 1 0 } } string super { solid_fill { } data_2d { 0 0 } "
         "} "
         "string super { data_2d { 0 0 1 1 } } tin { points { 0 0 0 1 0 0 0 1 0 } triangles { 1 2 "
         "3 } } "
         "breakline point string 2d { data { 5 5 } }",
         {eDexDataLines},
         26,
         "object 4 '' stations 2\n"},
        {"design points only still converts line strings and tins",
         "breakline point string 2d { data { 1 2 } } breakline line string 2d { data { 3 4 } } "
         "string face { data { 0 0 0 1 0 0 1 1 0 } } tin { points { 0 0 0 1 0 0 0 1 0 } triangles "
         "{ 1 2 3 } }",
         {eDexDataDesignPoints},
         26,
         "object 1 'Pos_1'\nobject 4 '' stations 1\nsurface '' 3/1\n"},
        {"areas wanted: faces become areas",
         "string face { name f data { 0 0 0 1 0 0 1 1 0 } }",
         {eDexDataAreas},
         26,
         "object 5 'f' stations 3\n"},
    };
    for (const auto& c : cases) {
        DexData data;
        EXPECT_EQ(run_text(data, c.text, c.types), c.result) << c.name;
        EXPECT_EQ(summary(data), c.expected) << c.name;
    }
}

TEST_F(ImportFixture, TheLogSaysWhereAFileWasRefusedOrCutAndResultsStay) {
    struct Case {
        const char* name;
        std::string text;
        int result;
        std::vector<std::string> log; // source, line and message of each record
    } cases[] = {
        {"one record for a refusal, none for the lists before it",
         "string 2d { data { 1 2 x } }\nstring super { name s data_2d { 0 0 1 1 }\n  geometry_data "
         "{ arc { radius r } } }",
         -9990,
         {"parser/read_12d_file 3 line 3, column 32: refused: super string \"s\": geometry_data > "
          "arc > radius: the value cannot be read"}},
        {"a warning per list cut short, and the import holds",
         "string 2d { name a data { 1 2 x } }\ntin { name t points { 0 0 0 1 0 0 0 1 0 q } "
         "triangles { 1 2 3 } }",
         26,
         {"parser/read_12d_file 1 line 1, column 31: 2d string \"a\": data ends early at a record "
          "that cannot be read, \"x\": 1 record kept, the rest of the list left out",
          "parser/read_12d_file 2 line 2, column 41: tin \"t\": points ends early at a record that "
          "cannot be read, \"q\": 3 records kept, the rest of the list left out"}},
        {"nothing to tell", "string 2d { data { 1 2 } }", 26, {}},
    };
    for (const auto& c : cases) {
        brv_logging::clear_log();
        DexData data;
        EXPECT_EQ(run_text(data, c.text, k_all), c.result) << c.name;
        std::vector<std::string> log;
        for (const auto& e : brv_logging::log_records())
            log.push_back(e.source + " " + std::to_string(e.line) + " " + e.message);
        EXPECT_EQ(log, c.log) << c.name;
    }
}

TEST_F(ImportFixture, UnnamedStringsGetPosNames) {
    DexData data;
    ASSERT_EQ(run_text(data, "breakline point string 2d { data { 1 2 3 4 } }", k_all), 26);
    EXPECT_EQ(summary(data), "object 1 'Pos_1'\nobject 1 'Pos_2'\n");
}

TEST_F(ImportFixture, LayersAreCreatedOnceAndKeptEvenForStringsThatGiveNothing) {
    DexData data;
    ASSERT_EQ(run_text(data,
                       "model empty string 2d { } model roads string 2d { data { 1 2 } } "
                       "string 3d { model roads data { 1 2 3 } }",
                       k_all),
              26);
    const DexDrawDictionary* layers = data.getIEDrawDictionary();
    ASSERT_EQ(layers->getNumberOfLayers(), 2);
    EXPECT_EQ(narrow(layers->getLayerAt(0)->getName()), "empty");
    EXPECT_EQ(narrow(layers->getLayerAt(1)->getName()), "roads");
    const DexDataset* set = data.getCurDataset();
    ASSERT_EQ(set->getNumberOfElements(), 2);
    EXPECT_EQ(set->getObjectAt(0)->getLayer(), set->getObjectAt(1)->getLayer());
    DexData without(false);
    EXPECT_EQ(run(without, k_all), 26);
    EXPECT_EQ(without.getCurDataset()->getObjectAt(0)->getLayer(), nullptr);
}

TEST_F(ImportFixture, InterleavedModelsShareTheirLayers) {
    DexData data;
    ASSERT_EQ(
        run_text(data,
                 "string 2d { model roads data { 1 2 } } string 2d { model kerbs data { 1 2 } } "
                 "string 2d { model roads data { 1 2 } } string 2d { model Roads data { 1 2 } } "
                 "string 2d { model kerbs data { 1 2 } }",
                 k_all),
        26);
    const DexDrawDictionary* layers = data.getIEDrawDictionary();
    ASSERT_EQ(layers->getNumberOfLayers(), 3);
    const DexDataset* set = data.getCurDataset();
    ASSERT_EQ(set->getNumberOfElements(), 5);
    std::string names;
    for (int i = 0; i < 5; ++i)
        names += narrow(set->getObjectAt(i)->getLayer()->getName()) + " ";
    EXPECT_EQ(names, "roads kerbs roads Roads kerbs ");
    EXPECT_EQ(set->getObjectAt(0)->getLayer(), set->getObjectAt(2)->getLayer());
    EXPECT_EQ(set->getObjectAt(1)->getLayer(), set->getObjectAt(4)->getLayer());
    EXPECT_NE(set->getObjectAt(0)->getLayer(), set->getObjectAt(3)->getLayer());

    // More models than the importer keeps at hand, each used twice, far apart.
    DexData many;
    std::string text;
    for (int round = 0; round < 2; ++round)
        for (int m = 0; m < 300; ++m)
            text += "string 2d { model m" + std::to_string(m) + " data { 1 2 } } ";
    ASSERT_EQ(run_text(many, text, k_all), 26);
    ASSERT_EQ(many.getIEDrawDictionary()->getNumberOfLayers(), 300);
    const DexDataset* lines = many.getCurDataset();
    ASSERT_EQ(lines->getNumberOfElements(), 600);
    for (int m = 0; m < 300; ++m) {
        ASSERT_EQ(lines->getObjectAt(m)->getLayer(), lines->getObjectAt(m + 300)->getLayer()) << m;
        ASSERT_EQ(narrow(lines->getObjectAt(m)->getLayer()->getName()), "m" + std::to_string(m));
    }
}

TEST_F(ImportFixture, DesignPointsCarryHeightsAndColour) {
    DexData data;
    ASSERT_EQ(run_text(data,
                       "breakline point colour rgb(1,2,3) string 3d { name k data { 10 20 5 } } "
                       "string super { name s data_3d { 1 2 -999 } }",
                       k_all),
              26);
    const DexDataset* set = data.getCurDataset();
    ASSERT_EQ(set->getNumberOfElements(), 2);
    auto* first = dynamic_cast<const DexDesignPoint*>(set->getObjectAt(0));
    auto* second = dynamic_cast<const DexDesignPoint*>(set->getObjectAt(1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getStation().getY(), 20.0);
    EXPECT_EQ(first->getStation().getX(), 10.0);
    EXPECT_TRUE(first->getStation().isHeightDefined());
    EXPECT_FALSE(second->getStation().isHeightDefined());
    DexColor colour = 0;
    ASSERT_TRUE(first->getDrawProperties());
    ASSERT_TRUE(first->getDrawProperties()->getColor(colour));
    EXPECT_EQ(colour, 0x030201u);
}

TEST_F(ImportFixture, SuperFillAndWeight) {
    struct Case {
        std::string extra;
        std::int16_t transparency; // -1: no area properties
        int width;                 // -1: no width
    } cases[] = {
        {"solid_fill { colour rgb(9,9,9) blend 0.35 }", 35, -1},
        {"solid_fill { colour rgb(9,9,9) blend -0.5 }", 50, -1},
        {"solid_fill { colour rgb(9,9,9) blend 1.2 }", 100, -1},
        {"solid_fill { blend 0.2 }", -1, -1},
        {"colour rgb(1,1,1) weight 2.7", -1, 2},
        {"colour rgb(1,1,1) weight 0.5", -1, -1},
        {"colour rgb(1,1,1) weight 300", -1, 44},
        {"colour rgb(1,1,1) weight 1e300", -1, 0},
        {"weight 2.7", -1, -1},
    };
    for (const auto& c : cases) {
        DexData data;
        ASSERT_EQ(run_text(data, "string super { data_2d { 0 0 1 1 2 0 } " + c.extra + " }", k_all),
                  26)
            << c.extra;
        const DexObject* o = data.getCurDataset()->getObjectAt(0);
        auto* area = dynamic_cast<const DexArea*>(o);
        std::int16_t transparency = -1;
        if (area && area->getAreaDrawProperties()) {
            int style = 0;
            ASSERT_TRUE(area->getAreaDrawProperties()->getFillStyleType(style));
            EXPECT_EQ(style, 1);
            area->getAreaDrawProperties()->getFillTransparency(transparency);
        }
        EXPECT_EQ(transparency, c.transparency) << c.extra;
        std::uint8_t width = 0;
        const bool has_width = o->getDrawProperties() && o->getDrawProperties()->getWidth(width);
        EXPECT_EQ(has_width ? int(width) : -1, c.width) << c.extra;
    }
}

TEST_F(ImportFixture, StopFlagAtTheStartAndBeforeEachObject) {
    write("string 2d { data { 1 2 } } string 2d { data { 3 4 } }");
    for (unsigned long polls = 0; polls < 3; ++polls) {
        DexData data;
        dexcore::testing::raise_stop_after_polls(polls);
        EXPECT_EQ(run(data, k_all), -9996) << polls;
        EXPECT_EQ(data.getCurDataset()->getNumberOfElements(), 0) << polls;
    }
    DexData data;
    dexcore::testing::raise_stop_after_polls(3);
    EXPECT_EQ(run(data, k_all), 26);
}

TEST_F(ImportFixture, StopInsideTrianglesKeepsThePartialSurface) {
    const std::string tin =
        "tin { name t points { 0 0 0 1 0 0 0 1 0 1 1 0 } triangles { 1 2 3 2 4 3 } }";
    // Polls: the start, before the object, then one per triangle.
    {
        DexData data;
        write(tin);
        dexcore::testing::raise_stop_after_polls(3);
        EXPECT_EQ(run(data, k_all), 26);
        ASSERT_EQ(data.getCurDataset()->getNumberOfSurfaces(), 1);
        const DexSurface* s = data.getCurDataset()->getSurfaceAt(0);
        EXPECT_EQ(s->getNumberOfTriangles(), 1);
        EXPECT_EQ(narrow(s->getName()), ""); // stopped: no name, no colour
    }
    {
        DexData data;
        write(tin + " string 2d { data { 1 2 } }");
        dexcore::testing::raise_stop_after_polls(3);
        EXPECT_EQ(run(data, k_all), -9996);
        EXPECT_EQ(data.getCurDataset()->getNumberOfSurfaces(), 0);
    }
}

TEST_F(ImportFixture, RegistrationsWaitForTheReadToHold) {
    // Objects are converted while the file is still being read; the layers
    // and alignment parts they made reach the dictionaries only once the read
    // has held to the end, in the order made. A file refused after them
    // leaves the dictionaries as they were; an import stopped early keeps
    // what it made before the stop registered.
    const std::string objects =
        "string 2d { model roads data { 1 2 } } "
        "string alignment { name al hipdata { 0 0 0 100 0 0 } vipdata { 0 1 0 100 2 0 } } "
        "string super { model kerbs name g data_2d { 0 0 10 0 } geometry_data { straight { } } } "
        "string 2d { model Roads data { 1 2 } } string 2d { model roads data { 3 4 } } ";
    const std::string all = "layer 'roads'\nlayer 'kerbs'\nlayer 'Roads'\npart H 'al'\n"
                            "part V 'al'\npart H 'g'\n";
    {
        DexData data;
        ASSERT_EQ(run_text(data, objects, k_all), 26);
        EXPECT_EQ(registered(data), all);
        EXPECT_EQ(data.getCurDataset()->getNumberOfElements(), 3);
        EXPECT_EQ(data.getCurDataset()->getNumberOfAlignments(), 2);
    }
    {
        DexData data;
        EXPECT_EQ(run_text(data, objects + "string 2d { model late name }", k_all), -9990);
        EXPECT_EQ(registered(data), "");
        EXPECT_EQ(summary(data), "");
    }
    {
        // A layer the host has already is found, not made again.
        DexData data;
        auto* kerbs = new DexLayer();
        kerbs->setName(CBrvStringW(L"kerbs"));
        ASSERT_TRUE(data.getIEDrawDictionary()->addLayer(kerbs));
        ASSERT_EQ(run_text(data, objects, k_all), 26);
        EXPECT_EQ(registered(data), "layer 'kerbs'\nlayer 'roads'\nlayer 'Roads'\npart H 'al'\n"
                                    "part V 'al'\npart H 'g'\n");
    }
    // Polls: the start, then one before each object.
    for (unsigned long polls = 1; polls < 6; ++polls) {
        DexData data;
        write(objects);
        dexcore::testing::raise_stop_after_polls(polls);
        ASSERT_EQ(run(data, k_all), -9996) << polls;
        EXPECT_EQ(summary(data), "") << polls;
        const std::string made[] = {
            "", "layer 'roads'\n", "layer 'roads'\npart H 'al'\npart V 'al'\n",
            "layer 'roads'\nlayer 'kerbs'\npart H 'al'\npart V 'al'\npart H 'g'\n",
            "layer 'roads'\nlayer 'kerbs'\nlayer 'Roads'\npart H 'al'\npart V 'al'\npart H 'g'\n"};
        EXPECT_EQ(registered(data), made[polls - 1]) << polls;
    }
}

TEST_F(ImportFixture, StopSweepOverTheSample) {
    const std::string sample = std::string(TWELVED_SOURCE_DIR) + "/examples/sample.12da";
    std::ifstream in(sample, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    write(text.str());
    for (unsigned long polls = 0;; ++polls) {
        DexData data;
        dexcore::testing::raise_stop_after_polls(polls);
        const int result = run(data, k_all);
        if (result == 26)
            break;
        ASSERT_EQ(result, -9996) << polls;
        EXPECT_EQ(summary(data), "") << polls;
        ASSERT_LT(polls, 100u);
    }
}

TEST_F(ImportFixture, AllocationSweepOverTheSample) {
    // Every allocation of the import made to fail in turn: the import reports
    // it (-9997 for a host object or a temporary string, -9990 for a 12d
    // object of the reader) and adds nothing, or goes on without what failed
    // (drawing properties, a design point, a layer).
    write_sample_with_points();
    std::string full;
    {
        DexData data;
        ASSERT_EQ(run(data, k_all), 26);
        full = summary(data);
    }
    int degraded = 0;
    for (std::size_t n = 1;; ++n) {
        DexData data;
        brv_testing::fail_nth_allocation(n);
        const int result = run(data, k_all);
        brv_testing::reset_allocation_failures();
        const std::string got = summary(data);
        if (result == 26) {
            if (got == full)
                break; // the n-th allocation was never reached
            ++degraded;
            continue;
        }
        EXPECT_TRUE(result == -9997 || result == -9990) << n << ": " << result;
        EXPECT_EQ(got, "") << n;
        ASSERT_LT(n, 100000u);
    }
    EXPECT_GT(degraded, 0);
}

// Each summary line by the list it comes from (object, surface, alignment).
std::map<std::string, std::vector<std::string>> lists_of(const std::string& summary) {
    std::map<std::string, std::vector<std::string>> lists;
    std::istringstream in(summary);
    for (std::string line; std::getline(in, line);)
        lists[line.substr(0, line.find(' '))].push_back(line);
    return lists;
}

// Whether each list of `part` is the start of the same list of `whole`.
bool starts_each_list(const std::string& part, const std::string& whole) {
    auto all = lists_of(whole);
    for (const auto& [name, lines] : lists_of(part)) {
        const auto& full = all[name];
        if (lines.size() > full.size() || !std::equal(lines.begin(), lines.end(), full.begin()))
            return false;
    }
    return true;
}

TEST_F(ImportFixture, StandardAllocationSweepOverTheSample) {
    // Every operator new of the import made to fail in turn: no exception
    // leaves the importer, and nothing created is leaked (the sanitizer build
    // checks leaks). Out of memory in the reader is a failed read (-9990),
    // which registers nothing; in a conversion it is -9997. Either way nothing
    // is added, with one exception: the host's own list growing while the
    // objects are handed over; what it took before that stays, in order.
    write_sample_with_points();
    std::string full;
    {
        DexData data; // also fills the one-time tables before the sweep
        ASSERT_EQ(run_failing_new(data, 0), 26);
        full = summary(data);
    }
    int read_failures = 0, memory_failures = 0, partial = 0;
    for (std::size_t n = 1;; ++n) {
        DexData data;
        const int result = run_failing_new(data, n);
        const std::string got = summary(data);
        if (result == 26) {
            ASSERT_EQ(got, full) << n; // nothing is dropped without a word
            break;
        }
        if (result == -9990) {
            EXPECT_EQ(registered(data), "") << n;
            ++read_failures;
        } else {
            ASSERT_EQ(result, -9997) << n;
            ++memory_failures;
        }
        if (!got.empty()) {
            EXPECT_EQ(result, -9997) << n;
            EXPECT_TRUE(starts_each_list(got, full)) << n << ":\n" << got;
            ++partial;
        }
        ASSERT_LT(n, 1000000u);
    }
    EXPECT_GT(read_failures, 0);
    EXPECT_GT(memory_failures, 0);
    RecordProperty("partial_hand_overs", partial);
}

TEST_F(ImportFixture, TheParsedFileAndItsHostObjectsAreNeverHeldWholeAtOnce) {
    // Super strings of many vertices in compact text, so that the parsed
    // points and the host's stations outweigh the text. An import that keeps
    // the parsed objects until its last conversion holds both in full at its
    // end; one that lets each go once converted holds about the larger.
    std::string text;
    for (int k = 0; k < 200; ++k) {
        text += "string super { model m name s" + std::to_string(k) + " data_3d {\n";
        for (int i = 0; i < 300; ++i)
            text += std::to_string(i % 10) + " " + std::to_string(k % 10) + " 1\n";
        text += "} }\n";
    }
    write(text);
    const parsed_t parsed = parse_written();
    ASSERT_TRUE(parsed.read);
    ASSERT_EQ(parsed.objects, 200u);
    DexData data;
    const imported_t imported = import_measured(data);
    ASSERT_EQ(imported.result, 26);
    ASSERT_EQ(data.getCurDataset()->getNumberOfElements(), 200);
    const std::size_t host = imported.host_bytes, peak = imported.peak_bytes;
    EXPECT_LT(peak, parsed.bytes + host * 3 / 4)
        << "parsed " << parsed.bytes << " B, host objects " << host << " B, peak " << peak << " B";
    RecordProperty("parsed_bytes", static_cast<int>(parsed.bytes));
    RecordProperty("host_bytes", static_cast<int>(host));
    RecordProperty("peak_bytes", static_cast<int>(peak));
}

TEST_F(ImportFixture, ATinWaitsForTheTextToGo) {
    // The strings before a tin are converted while the file is read; the tin
    // waits until the read is over, so the text, the parsed tin and the
    // host's surface are never held all three at once.
    std::string text = "string 2d { name before data { 1 2 } }\ntin { name t points {\n";
    for (int i = 0; i < 20000; ++i)
        text += std::to_string(i % 100) + " " + std::to_string(i / 100) + " 1\n";
    text += "} triangles {\n";
    for (int i = 0; i + 101 < 20000; i += 2)
        text += std::to_string(i + 1) + " " + std::to_string(i + 2) + " " +
                std::to_string(i + 101) + "\n";
    text += "} }\nstring 2d { name after data { 3 4 } }\n";
    write(text);
    const parsed_t parsed = parse_written();
    ASSERT_TRUE(parsed.read);
    DexData data;
    const imported_t imported = import_measured(data);
    ASSERT_EQ(imported.result, 26);
    EXPECT_EQ(summary(data), "object 4 'before' stations 1\nobject 4 'after' stations 1\n"
                             "surface 't' 20000/9950\n");
    const std::size_t host = imported.host_bytes, peak = imported.peak_bytes;
    EXPECT_LT(peak, text.size() + parsed.bytes + host - std::min(text.size(), host) / 2)
        << "text " << text.size() << " B, parsed " << parsed.bytes << " B, host objects " << host
        << " B, peak " << peak << " B";
}
