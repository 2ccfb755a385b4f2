/*
 * Writes small 12da texts to a temporary file, runs the importer over it and compares four things:
 * the return code, the objects in the dataset, the layers and alignment parts in the dictionaries,
 * and the log. A run that imports something gives 26, one with nothing to import 0, a failed read
 * -9990, a raised stop -9996 and a failed allocation -9997. The stop flag, the allocation counters
 * and the log are shared by the whole process, so they are set just before a run and cleared
 * around it. Later tests sweep each stop and allocation point in turn and measure peak memory.
 */
#include "plugin/C12DAImporter.h"
#include "plugin/data_types.h"
#include "plugin/format_id.h"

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
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace brv::ie;

namespace {
// The CBrvStringA is a temporary that lives until the end of the full expression, so the
// std::string has copied its characters before it goes. Keep both conversions in one expression: a
// pointer taken from the temporary and used on a later line would dangle.
std::string narrow(const CBrvStringW& w) {
    return std::string(brv_text::CBrvStringA(w.m_pszData, brv_text::CP_DEFAULT).m_pszData);
}

// What a sweep of operator new met.
struct standard_sweep_t {
    // Runs that returned -9990 and runs that returned -9997 are counted apart. The third counter
    // is a subset of the second: the -9997 runs after which the dataset was no longer empty. Runs
    // that returned 26 are not counted.
    std::size_t read_failures = 0, memory_failures = 0, partial = 0;
};

// Gives each test a temporary file of its own and the ways to run the importer over it. Writing
// the text and running the import are separate steps, so a test can import one text many times,
// each time with another stop point or another failing allocation.
class ImportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The module handle is worked out from the address of addToDataset, so it names whichever
        // module that function was linked into. It is set before each test because the importer is
        // run without a host program that would load it.
        set_module_instance(win32::module_handle_of(reinterpret_cast<const void*>(&addToDataset)));
        // This must be a writable array: mkstemp overwrites the six X characters in place with the
        // name it chose. It also creates the file, so the name is taken from then on.
        char name[] = "/tmp/import_testXXXXXX";
        int fd = mkstemp(name);
        // A fatal failure here makes gtest skip the test body, but TearDown still runs. Then
        // m_path is still empty, and the remove there finds no file.
        ASSERT_GE(fd, 0);
        // Only the name is needed from here on. The descriptor would otherwise stay open for the
        // rest of the process, one more for each test, while write and the importer open the file
        // by its name.
        close(fd);
        m_path = name;
        // These three hold state beyond a single test. A test that an ASSERT ended early may have
        // left a stop pending, an allocation armed to fail or records in the log, and any of them
        // would change the next import.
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
        // Opening truncates, so each call replaces the text of the one before. Binary mode keeps
        // the bytes as given, which matters because the tests compare line and column numbers. The
        // stream is flushed and closed when the function returns, so an import that follows reads
        // the whole text.
        std::ofstream out(m_path, std::ios::binary);
        out << text;
    }

    int run(DexData& data, std::vector<EDexDataType> types) {
        DexFormat format(CBrvStringW(k_format_id), types);
        // Each byte of the path becomes one wide character. That is right only while the path is
        // plain ASCII, as the fixed prefix and the letters and digits from mkstemp are.
        const std::wstring wide(m_path.begin(), m_path.end());
        C12DAImporter importer(&data, CBrvStringW(wide.c_str()), &format);
        return importer.doImport();
    }

    // The import alone with the n-th operator new failing (0: none).
    int run_failing_new(DexData& data, std::size_t n) {
        DexFormat format(CBrvStringW(k_format_id), {eDexDataAll});
        const std::wstring wide(m_path.begin(), m_path.end());
        C12DAImporter importer(&data, CBrvStringW(wide.c_str()), &format);
        // Armed only after the format, the path and the importer exist, so that the count starts
        // with the import itself and n = 1 is the first allocation doImport makes. Moving the call
        // up would shift every n of the sweeps.
        fail_nth_new(n);
        const int result = importer.doImport();
        // Disarmed before anything else runs. If the import made fewer than n allocations, the
        // failure would still be pending and would strike the caller instead, for instance while
        // it builds the listing.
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
        // 7 is 1 + 2 + 4, the reader's bits for surfaces, lines and alignments as the import table
        // test below lists them.
        const std::uint32_t mask = 7;
        std::vector<boost::shared_ptr<root_12d_t>> objects;
        const std::size_t before = new_live_bytes();
        parsed_t parsed;
        parsed.read = read_12d_file(wide.c_str(), &mask, objects);
        parsed.objects = objects.size();
        // Taken while the vector still holds the parsed objects, so the difference is what they
        // cost to keep once the text is gone. The wide path was allocated before the first reading
        // and does not count. Taking the figure after the objects are released would give about
        // nothing.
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
        // The peak restarts from the present level, so that an earlier, larger peak of the same
        // process does not hide this one. Both results have the starting level subtracted, so what
        // was already allocated, the caller's text included, does not count.
        restart_new_peak();
        imported_t imported;
        imported.result = run(data, {eDexDataAll});
        // By now run has returned and its format, path and importer are gone, so what is left over
        // the starting level is what the import left behind in the data object. The peak also
        // takes in everything the import held only for a while.
        imported.host_bytes = new_live_bytes() - before;
        imported.peak_bytes = new_peak_bytes() - before;
        return imported;
    }

    void write_sample_with_points() {
        const std::string sample = std::string(TWELVED_SOURCE_DIR) + "/examples/sample.12da";
        std::ifstream in(sample, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // Point mode holds to the end of the file, so this line has to come last: put first, it
        // would turn the sample's own line strings into design points. The four numbers are two x,
        // y pairs and add the points dp_1 and dp_2.
        write(text.str() + "\nbreakline point string 2d { name dp data { 1 2 3 4 } }\n");
    }

    int run_text(DexData& data, const std::string& text, std::vector<EDexDataType> types) {
        write(text);
        return run(data, types);
    }

    // The sweep of operator new below, over the written file.
    void sweep_operator_new(standard_sweep_t& sweep);

    std::string m_path;
};

// One line per dataset entry: type, name, station count or sizes, layer.
std::string summary(const DexData& data) {
    // The order is by list, not by file: first the elements, then the surfaces, then the
    // alignments. A file with a tin between two strings therefore gives both strings first and the
    // surface after them, and expected texts must be written that way.
    std::ostringstream out;
    const DexDataset* set = data.getCurDataset();
    for (int i = 0; i < set->getNumberOfElements(); ++i) {
        const DexObject* o = set->getObjectAt(i);
        out << "object " << o->getType() << " '" << narrow(o->getName()) << "'";
        // Areas come through this cast as well as polylines, which is why an object of type 5 is
        // also listed with its stations. Arcs and design points do not, and their lines go
        // straight from the name to the layer.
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
        // Part 0 is the horizontal part and part 1 the vertical one; either may be null. An
        // alignment with only a horizontal part ends in H, one with both in H V.
        out << "alignment '" << narrow(a->getName()) << "'" << (a->getAlignmentPart(0) ? " H" : "")
            << (a->getAlignmentPart(1) ? " V" : "") << "\n";
    }
    return out.str();
}

// The layers and the alignment parts the host's dictionaries hold, in order.
std::string registered(const DexData& data) {
    // Reads the dictionaries, not the dataset, so it shows what was registered even when the
    // import added no object. The order within each list is the order of registration, which the
    // tests compare exactly.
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

// One of each kind that converts, on layers, with colours, and two that are
// passed over: the fixture of the allocation sweeps.
const std::string k_sweep_fixture =
    "model roads colour rgb(1,2,3)\n"
    "string 2d { name ln data { 0 0 1 1 } }\n"
    "breakline point string 3d { name dp data { 1 2 3 4 5 6 } }\n"
    "string 2d { model pts name dq data { 7 8 } }\n"
    "breakline line\n"
    "string face { model kerbs name f fill_mode 1 data { 0 0 0 1 0 0 1 1 0 } }\n"
    "string arc { model arcs name a radius 1 xcentre 0 ycentre 0 xstart 1 ystart 0 xend 0 "
    "yend 1 }\n"
    "string circle { name c radius 2 xcentre 5 ycentre 5 }\n"
    "string alignment { name al hipdata { 0 0 0 100 0 0 200 100 0 } vipdata { 0 1 0 0 100 2 0 0 } }\n"
    "string super { name g data_2d { 0 0 10 0 } geometry_data { straight { } } }\n"
    "tin { name t colour rgb(4,5,6) points { 0 0 0 1 0 0 0 1 0 } triangles { 1 2 3 } }\n"
    "full_tin { name ft } string drainage { name d }\n";
} // namespace

// Each case imports one text into empty data and compares the return code and the whole summary.
// The numbers of a 2d string are read in pairs and those of a 3d string in threes, so 1 2 3 4
// gives two stations in the first and 1 2 3 gives one in the second. In point mode each vertex
// becomes a design point, named after its string and numbered from 1: an unnamed string of three
// vertices gives Pos_1 to Pos_3, and the string p after it starts again at p_1.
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
        // New data for each case, because an import appends to what the dataset holds and would
        // carry the objects of one case into the next.
        DexData data;
        EXPECT_EQ(run_text(data, c.text, c.types), c.result) << c.name;
        EXPECT_EQ(summary(data), c.expected) << c.name;
    }
}

// One object of each form the import table tells apart, each named; below,
// the row of each name.
const std::string k_form_fixture =
    "string 2d { name ls data { 0 0 1 1 } }\n"
    "string arc { name a radius 1 xcentre 0 ycentre 0 xstart 1 ystart 0 xend 0 yend 1 }\n"
    "string circle { name c radius 2 xcentre 5 ycentre 5 }\n"
    "string alignment { name al hipdata { 0 0 0 100 0 0 } }\n"
    "string face { name f data { 0 0 0 1 0 0 1 1 0 } }\n"
    "string interface { name i data { 1 2 3 } }\n"
    "string super { name sl data_2d { 0 0 1 1 } }\n"
    "string super { name sa solid_fill { } data_2d { 0 0 1 0 1 1 } }\n"
    "string super { name sg data_2d { 0 0 10 0 } geometry_data { straight { } } }\n"
    "tin { name t points { 0 0 0 1 0 0 0 1 0 } triangles { 1 2 3 } }\n"
    "breakline point\n"
    "string 2d { name ps data { 5 5 } }\n"
    "string super { name sp data_2d { 0 0 1 1 } }\n";

// Ties each name in the fixture text to its row of the import table. The order here is the order
// of the rows in the expected grid, not that of the file: ps stands second here although its
// string is near the end of the text, where point mode no longer touches the others. A new form
// needs an entry here, an object in the text and a row in the grid.
const struct {
    const char* name;
    import_form form;
} k_form_objects[] = {
    {"ls", import_form::line_strings},
    {"ps", import_form::point_strings},
    {"a", import_form::arcs},
    {"c", import_form::arcs},
    {"al", import_form::alignments},
    {"f", import_form::faces},
    {"i", import_form::interfaces},
    {"sp", import_form::super_points},
    {"sl", import_form::super_lines},
    {"sa", import_form::super_areas},
    {"sg", import_form::super_geometry},
    {"t", import_form::tins},
};

// The words must be the same as those imported_forms returns, since the grid test compares the two
// as strings. The switch names each value and has no default, so that a compiler can warn when a
// new one is added; the last return is reached only by a value outside those named.
const char* as_text(converted_as as) {
    switch (as) {
    case converted_as::nothing:
        return "-";
    case converted_as::polyline:
        return "line";
    case converted_as::design_points:
        return "point";
    case converted_as::arc:
        return "arc";
    case converted_as::alignment:
        return "alignment";
    case converted_as::area:
        return "area";
    case converted_as::surface:
        return "surface";
    }
    return "?";
}

// What the dataset holds of each named object: "line", "area", "point"
// (design points, named after their string), "arc", "surface", "alignment".
std::map<std::string, std::string> imported_forms(const DexData& data) {
    // Keyed by name, so a later object of the same name replaces an earlier one, and surfaces and
    // alignments, filled in last, replace elements. This works because every object in the fixture
    // text has a name of its own.
    std::map<std::string, std::string> forms;
    const DexDataset* set = data.getCurDataset();
    for (int i = 0; i < set->getNumberOfElements(); ++i) {
        const DexObject* o = set->getObjectAt(i);
        std::string name = narrow(o->getName());
        const char* what = "?";
        switch (o->getType()) {
        case eDexObjectDesignPoint:
            what = "point";
            // Cuts the point number off again: ps_1 becomes ps, and the two points sp_1 and sp_2
            // fall together under sp. Searching from the end keeps an underscore inside the
            // string's own name. Without any underscore the search gives npos and the whole name
            // stays.
            name = name.substr(0, name.rfind('_'));
            break;
        case eDexObjectArc:
            what = "arc";
            break;
        case eDexObjectPolyLine:
            what = "line";
            break;
        case eDexObjectArea:
            what = "area";
            break;
        default:
            break;
        }
        forms[name] = what;
    }
    for (int i = 0; i < set->getNumberOfSurfaces(); ++i)
        forms[narrow(set->getSurfaceAt(i)->getName())] = "surface";
    for (int i = 0; i < set->getNumberOfAlignments(); ++i)
        forms[narrow(set->getAlignmentAt(i)->getName())] = "alignment";
    return forms;
}

// The reader's mask of each data type, as the reader and the host program
// know it; a selection of several asks for all their bits.
TEST(ImportTable, EachDataTypeAsksTheReaderForItsKinds) {
    const std::pair<EDexDataType, std::uint32_t> expected[] = {
        {eDexDataDesignPoints, 8}, {eDexDataLines, 2},    {eDexDataAreas, 2},
        {eDexDataAlignments, 4},   {eDexDataSurfaces, 1}, {eDexDataAll, 15},
    };
    // The loop below indexes both tables by the same i, so a difference in length has to end the
    // test here, before anything is read past the end of the shorter one.
    ASSERT_EQ(std::size(format_data_types), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(format_data_types[i].type, expected[i].first);
        EXPECT_EQ(format_data_types[i].import_bits, expected[i].second) << expected[i].first;
        const DexFormat format(CBrvStringW(k_format_id), {expected[i].first});
        EXPECT_EQ(import_mask_for(format), expected[i].second) << expected[i].first;
    }
    const DexFormat two(CBrvStringW(k_format_id), {eDexDataDesignPoints, eDexDataSurfaces});
    // The bits are joined: 8 for design points and 1 for surfaces make 9. An empty selection asks
    // for nothing and gives 0, which is the case where an import returns 0 for any wanted-nothing
    // text.
    EXPECT_EQ(import_mask_for(two), 9u);
    EXPECT_EQ(import_mask_for(DexFormat(CBrvStringW(k_format_id), {})), 0u);
}

// Each data type alone against each form: what the import makes, as it is
// today, and as the import table says.
TEST_F(ImportFixture, EachDataTypeConvertsTheFormsOfItsColumn) {
    // Written out by hand as a second check beside the import table. Comparing the import with the
    // table alone would still pass if both changed together; this grid then fails and shows the
    // change. The spacing must match the padding done below, character for character.
    const char* const expected =
        "     points    lines     areas     alignments surfaces  all\n"
        "ls   line      line      line      -          -         line\n"
        "ps   point     -         -         -          -         point\n"
        "a    arc       arc       arc       -          -         arc\n"
        "c    arc       arc       arc       -          -         arc\n"
        "al   alignment -         -         alignment  -         alignment\n"
        "f    -         -         area      -          -         area\n"
        "i    -         -         -         -          -         -\n"
        "sp   point     -         -         -          -         point\n"
        "sl   -         line      -         -          -         line\n"
        "sa   -         -         area      -          -         area\n"
        "sg   -         -         -         alignment  -         alignment\n"
        "t    surface   -         -         -          surface   surface\n";
    std::map<std::string, std::string> seen[import_column_count];
    // One import for each column, each into its own data. The same text serves all of them, so a
    // cell differs from its neighbour only through the data type that was asked for.
    for (std::size_t column = 0; column < import_column_count; ++column) {
        DexData data;
        run_text(data, k_form_fixture, {import_columns[column]});
        seen[column] = imported_forms(data);
    }
    // Each width is the length of the heading plus the gap after it: "points" and four spaces make
    // 10, "alignments" and one space make 11. The last is 0, so the final column is not padded and
    // the lines have no spaces at their end. The array must have one entry for each import column.
    const int widths[] = {10, 10, 10, 11, 10, 0};
    std::ostringstream grid;
    grid << "     points    lines     areas     alignments surfaces  all\n";
    for (const auto& object : k_form_objects) {
        std::string line = object.name;
        line.resize(5, ' ');
        // The table is indexed by the numeric value of the form, so its rows have to stand in the
        // order of the import_form values. If they do not, the cell comparison below reports the
        // wrong row for the object.
        const import_row_t& row = import_table[static_cast<std::size_t>(object.form)];
        for (std::size_t column = 0; column < import_column_count; ++column) {
            const auto found = seen[column].find(object.name);
            const std::string cell = found == seen[column].end() ? "-" : found->second;
            // A row says once what its form becomes, and each cell only whether the column's data
            // type converts it. A cell that does not convert counts as a dash, the same mark as a
            // name not found in the dataset.
            const std::string table = row.cells[column].converts ? as_text(row.as) : "-";
            EXPECT_EQ(cell, table) << object.name << " under data type " << import_columns[column];
            std::string padded = cell;
            // Pads only and never shortens: resize with a smaller number would cut the word, and
            // two different results could then look alike in the grid. A word too long for its
            // column pushes the rest of the line to the right instead.
            if (static_cast<int>(padded.size()) < widths[column])
                padded.resize(static_cast<std::size_t>(widths[column]), ' ');
            line += padded;
        }
        grid << line << "\n";
    }
    EXPECT_EQ(grid.str(), expected);
}

// Several data types: the reader reads what the mask of all of them admits,
// so design points with lines do not read tins, and with surfaces do not
// read strings, as design points alone do; a form that was read is converted when any of the
// types converts it.
TEST_F(ImportFixture, ASelectionOfSeveralTypesReadsTheirMaskAndConvertsEachOnesForms) {
    // The masks explain the results. Design points and lines give 8 + 2 = 10, which leaves out the
    // tin that design points alone would convert. Design points and surfaces give 8 + 1 = 9, and
    // only the tin is left. With alignments the mask is 12, and the super string sp still gives
    // points while the plain string ps is not read.
    struct Case {
        std::vector<EDexDataType> types;
        std::string expected; // "name:as" of what the dataset holds, by name
    } cases[] = {
        {{eDexDataDesignPoints, eDexDataLines}, "a:arc c:arc ls:line ps:point sl:line sp:point"},
        {{eDexDataDesignPoints, eDexDataSurfaces}, "t:surface"},
        {{eDexDataDesignPoints, eDexDataAlignments}, "al:alignment sg:alignment sp:point"},
        {{eDexDataLines, eDexDataAreas}, "a:arc c:arc f:area ls:line sa:area sl:line"},
        {{eDexDataAlignments, eDexDataSurfaces}, "al:alignment sg:alignment t:surface"},
    };
    for (const auto& c : cases) {
        DexData data;
        run_text(data, k_form_fixture, c.types);
        std::string got;
        // The map hands out its names in sorted order, so the expected text of each case has to be
        // alphabetical and not in file order.
        for (const auto& [name, as] : imported_forms(data))
            got += (got.empty() ? "" : " ") + name + ":" + as;
        EXPECT_EQ(got, c.expected) << c.types.size() << " types, first " << c.types[0];
    }
}

// Compares the records whole and in order, with the result beside them. Columns count from 1: in
// "string 2d { name a data { 1 2 x } }" the x is the 31st character. The record 1 2 before it is
// kept, so the string is still imported and the result is 26. In the refused file the first string
// has a list cut short too, but only the refusal is recorded.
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
        // The log grows over all imports of the process, so without this each case would also see
        // the records of those before it.
        brv_logging::clear_log();
        DexData data;
        EXPECT_EQ(run_text(data, c.text, k_all), c.result) << c.name;
        std::vector<std::string> log;
        for (const auto& e : brv_logging::log_records())
            log.push_back(e.source + " " + std::to_string(e.line) + " " + e.message);
        EXPECT_EQ(log, c.log) << c.name;
    }
}

TEST_F(ImportFixture, AnImportOfNothingSaysWhatWasPassedOver) {
    // Kinds that are never imported are passed over by the read; when nothing
    // is imported, one record says which, so that "0, nothing to import" is
    // not the only word. Kinds the data types did not ask for are the user's
    // choice and are not named.
    std::string many_kinds;
    // Two more than the message names one by one. The kinds kind0 to kind15 are each given with a
    // count, and the remaining 18 - 16 = 2 entries are summed up at the end.
    for (int k = 0; k < 18; ++k)
        many_kinds += "kind" + std::to_string(k) + " { } ";
    // Longer than the message will show: of the 100 letters 80 are kept, and one byte, 0x85,
    // follows them to mark the cut.
    const std::string long_word(100, 'w');
    struct Case {
        const char* name;
        std::string text;
        std::vector<EDexDataType> types;
        int result;
        std::vector<std::string> log;
    } cases[] = {
        {"top-level kinds, unknown string kinds and interface strings",
         "full_tin { name a } full_tin ft { } string drainage { name d } "
         "string interface { name i data { 1 2 3 } }",
         k_all,
         0,
         {"C12DAImporter 1 nothing imported: passed over 2 full_tin, 1 string drainage, 1 "
          "interface string"}},
        {"keywords without top-level meaning are named as the table knows them",
         "super_tin s { } text { } plot_frame \"p\" { } TEXT { } string text { } string name { }",
         k_all,
         0,
         {"C12DAImporter 1 nothing imported: passed over 1 super_tin, 2 text, 1 plot_frame, 1 "
          "string text, 1 string name"}},
        {"a string at the end of the text", "full_tin { } string", k_all, 0,
         {"C12DAImporter 1 nothing imported: passed over 1 full_tin, 1 string"}},
        {"strings that give nothing beside them", "string 2d { } full_tin { }", k_all, 0,
         {"C12DAImporter 1 nothing imported: passed over 1 full_tin"}},
        {"kinds left out by the data types are not named",
         "tin { points { 0 0 0 1 0 0 0 1 0 } triangles { 1 2 3 } } string face { } "
         "string interface { }",
         {eDexDataLines},
         0,
         {"C12DAImporter 1 nothing imported: passed over 1 interface string"}},
        {"only kinds left out by the data types",
         "tin { points { 0 0 0 1 0 0 0 1 0 } triangles { 1 2 3 } }", {eDexDataLines}, 0, {}},
        {"more kinds than are named one by one", many_kinds, k_all, 0,
         {"C12DAImporter 1 nothing imported: passed over 1 kind0, 1 kind1, 1 kind2, 1 kind3, 1 "
          "kind4, 1 kind5, 1 kind6, 1 kind7, 1 kind8, 1 kind9, 1 kind10, 1 kind11, 1 kind12, 1 "
          "kind13, 1 kind14, 1 kind15, and 2 entries of other kinds"}},
        {"a long word is cut", long_word + " { }", k_all, 0,
         {"C12DAImporter 1 nothing imported: passed over 1 " + std::string(80, 'w') + "\x85"}},
        {"something imported: nothing to say", "full_tin { } string 2d { data { 1 2 } }", k_all,
         26, {}},
        {"white space and comments only", "  // nothing\n\n  // here\n", k_all, 0, {}},
        {"a refused file says only why",
         "full_tin { } string 2d { name }", k_all, -9990,
         {"parser/read_12d_file 1 line 1, column 31: refused: 2d string: name: the value cannot "
          "be read"}},
    };
    // The other cases pin what is counted together and when the record is left out. Kinds are
    // matched without regard to case, so text and TEXT make 2 text. The record appears only when
    // the result is 0 and there was something to name: a file that gave an object, one of white
    // space and comments, and a refused one do not have it.
    for (const auto& c : cases) {
        brv_logging::clear_log();
        DexData data;
        EXPECT_EQ(run_text(data, c.text, c.types), c.result) << c.name;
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

// A second import into the same data: what the dataset held stays first and
// the new objects follow in file order, each held once, alignments as well.
TEST_F(ImportFixture, ASecondImportAppendsAfterWhatTheDatasetHolds) {
    DexData data;
    // Point mode stays on after the first string, so the last one also becomes two design points,
    // l_1 and l_2, while the alignment is not affected by it. Each import thus adds four points,
    // one alignment and two alignment parts.
    const std::string text =
        "breakline point string 2d { name p data { 1 2 3 4 } } "
        "string alignment { name al hipdata { 0 0 0 100 0 0 } vipdata { 0 1 0 100 2 0 } } "
        "string 2d { name l data { 1 2 3 4 } }";
    ASSERT_EQ(run_text(data, text, k_all), 26);
    ASSERT_EQ(run_text(data, text, k_all), 26);
    const std::string points = "object 1 'p_1'\nobject 1 'p_2'\nobject 1 'l_1'\nobject 1 'l_2'\n";
    // The points of both imports come before both alignments because the summary goes list by
    // list. Within each list the first import's objects come first.
    EXPECT_EQ(summary(data), points + points + "alignment 'al' H V\nalignment 'al' H V\n");
    const DexDataset& set = *data.getCurDataset();
    // The dataset must be the only holder of each object. A higher count would mean that the
    // importer kept a reference it should have given up, and the object would then outlive the
    // dataset.
    for (int i = 0; i < set.getNumberOfElements(); ++i)
        EXPECT_EQ(set.getObjectAt(i)->getHolderCount(), 1) << i;
    // Two parts from each import. Alignment parts are not merged by name, unlike layers, which are
    // looked up first and made only once.
    EXPECT_EQ(data.getIEAlignmentPartsDictionary()->getNumberOfParts(), 4);
}

TEST_F(ImportFixture, LayersAreCreatedOnceAndKeptEvenForStringsThatGiveNothing) {
    DexData data;
    ASSERT_EQ(run_text(data,
                       "model empty string 2d { } model roads string 2d { data { 1 2 } } "
                       "string 3d { model roads data { 1 2 3 } }",
                       k_all),
              26);
    const DexDrawDictionary* layers = data.getIEDrawDictionary();
    // The string under the model "empty" has no points and gives no object, yet its layer is there
    // and comes first, since layers are registered in the order they were made. The third layer
    // name in the text, roads again, adds nothing.
    ASSERT_EQ(layers->getNumberOfLayers(), 2);
    EXPECT_EQ(narrow(layers->getLayerAt(0)->getName()), "empty");
    EXPECT_EQ(narrow(layers->getLayerAt(1)->getName()), "roads");
    const DexDataset* set = data.getCurDataset();
    ASSERT_EQ(set->getNumberOfElements(), 2);
    // This compares pointers, not names: both strings must share one layer object, whether the
    // model was set outside the braces or inside them.
    EXPECT_EQ(set->getObjectAt(0)->getLayer(), set->getObjectAt(1)->getLayer());
    // The file from above is imported again, so the text does not need writing anew. With data
    // built this way the import still succeeds, and its objects simply carry no layer. That is why
    // summary checks the layer pointer before it reads a name.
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
    // Five strings use three models, because names are compared with regard to case: roads and
    // Roads are two layers. The pointer comparisons below show that a model found again after
    // another one gets its first layer back.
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
    // The second round repeats all 300 models, so each comes back only after 299 others. Object m
    // and object m + 300 then have the same model and must share a layer, although the importer
    // can no longer have it at hand and has to find it another way.
    std::string text;
    for (int round = 0; round < 2; ++round)
        for (int m = 0; m < 300; ++m)
            text += "string 2d { model m" + std::to_string(m) + " data { 1 2 } } ";
    ASSERT_EQ(run_text(many, text, k_all), 26);
    ASSERT_EQ(many.getIEDrawDictionary()->getNumberOfLayers(), 300);
    const DexDataset* lines = many.getCurDataset();
    ASSERT_EQ(lines->getNumberOfElements(), 600);
    // Fatal checks, so that one wrong lookup ends the test with a single message instead of
    // hundreds.
    for (int m = 0; m < 300; ++m) {
        ASSERT_EQ(lines->getObjectAt(m)->getLayer(), lines->getObjectAt(m + 300)->getLayer()) << m;
        ASSERT_EQ(narrow(lines->getObjectAt(m)->getLayer()->getName()), "m" + std::to_string(m));
    }

    // Long models that differ only inside, interleaved: each still finds its
    // own layer.
    DexData inside;
    // The three names have the same length, the same beginning and the same end, and differ in one
    // letter in the middle. A comparison by length or by the ends alone would take them for one
    // model. Object i belongs to letter i % 3, so object 4 is in block b.
    text.clear();
    for (int round = 0; round < 3; ++round)
        for (char block = 'a'; block <= 'c'; ++block)
            text += std::string("string 2d { model \"survey block ") + block +
                    " east side\" data { 1 2 } } ";
    ASSERT_EQ(run_text(inside, text, k_all), 26);
    ASSERT_EQ(inside.getIEDrawDictionary()->getNumberOfLayers(), 3);
    const DexDataset* blocks = inside.getCurDataset();
    ASSERT_EQ(blocks->getNumberOfElements(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(narrow(blocks->getObjectAt(i)->getLayer()->getName()),
                  std::string("survey block ") + char('a' + i % 3) + " east side")
            << i;
        EXPECT_EQ(blocks->getObjectAt(i)->getLayer(), blocks->getObjectAt(i % 3)->getLayer()) << i;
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
    // A dynamic_cast to the wrong type gives null, so this also checks that both objects are
    // design points, before the lines below use the pointers.
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getStation().getY(), 20.0);
    EXPECT_EQ(first->getStation().getX(), 10.0);
    EXPECT_TRUE(first->getStation().isHeightDefined());
    // The third number of the second point is -999, which the import takes as no height, whereas
    // the 5 of the first one counts as a height.
    EXPECT_FALSE(second->getStation().isHeightDefined());
    DexColor colour = 0;
    ASSERT_TRUE(first->getDrawProperties());
    ASSERT_TRUE(first->getDrawProperties()->getColor(colour));
    // Red is in the lowest byte: rgb(1,2,3) becomes 1 + 2 * 256 + 3 * 65536 = 0x030201. A colour
    // packed the other way round would give 0x010203.
    EXPECT_EQ(colour, 0x030201u);
}

// The fill cases turn the blend into whole percent without its sign and with 100 as the limit:
// 0.35 gives 35, -0.5 gives 50 and 1.2 gives 100. A fill without a colour makes no area
// properties. The weight cases take the whole part, so 2.7 gives 2, but 0.5 gives no width at all,
// and a weight without a colour gives none either.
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
        // Strings without a solid fill are polylines, so the cast gives null and the transparency
        // keeps its starting -1. The same value stands for an area that has no area properties.
        if (area && area->getAreaDrawProperties()) {
            int style = 0;
            ASSERT_TRUE(area->getAreaDrawProperties()->getFillStyleType(style));
            EXPECT_EQ(style, 1);
            area->getAreaDrawProperties()->getFillTransparency(transparency);
        }
        EXPECT_EQ(transparency, c.transparency) << c.extra;
        std::uint8_t width = 0;
        const bool has_width = o->getDrawProperties() && o->getDrawProperties()->getWidth(width);
        // Widened to int so that -1 can mean no width, which an unsigned byte could not hold. A
        // width of 0 is a real answer and has to stay apart from it: one of the cases expects 0,
        // another none.
        EXPECT_EQ(has_width ? int(width) : -1, c.width) << c.extra;
    }
}

TEST_F(ImportFixture, StopFlagAtTheStartAndBeforeEachObject) {
    write("string 2d { data { 1 2 } } string 2d { data { 3 4 } }");
    // Two strings make three polls: one at the start and one before each object. With polls = 2
    // the first string is already converted when the stop is seen, and still the dataset stays
    // empty, because objects are handed over only after the last conversion.
    for (unsigned long polls = 0; polls < 3; ++polls) {
        DexData data;
        dexcore::testing::raise_stop_after_polls(polls);
        EXPECT_EQ(run(data, k_all), -9996) << polls;
        EXPECT_EQ(data.getCurDataset()->getNumberOfElements(), 0) << polls;
    }
    DexData data;
    // All three polls pass before the flag would show, so the import runs to its end. A poll added
    // anywhere in the importer makes this expectation fail and shifts the counts in the tests
    // below.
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
        // Three polls pass: the start, the one before the tin and the one of the first triangle.
        // The poll of the second triangle sees the stop, so the surface is kept with one triangle
        // of two. No object follows at which the stop would be noticed again, and the result is
        // therefore 26.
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
        // The same stop inside the same tin, but now there is a string after it. The poll before
        // that string sees the flag, the import ends with -9996, and the partial surface is
        // dropped with everything else.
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
        // The last string is refused because its name has no value. All the objects before it were
        // sound and may already have been converted, but their layers and parts had not reached
        // the dictionaries, so these stay empty. The model "late" leaves no trace either.
        EXPECT_EQ(run_text(data, objects + "string 2d { model late name }", k_all), -9990);
        EXPECT_EQ(registered(data), "");
        EXPECT_EQ(summary(data), "");
    }
    {
        // A layer the host has already is found, not made again.
        DexData data;
        // Added before the import, so it stands first in the dictionary and keeps that place. The
        // two layers the import makes follow it, and kerbs is not listed twice.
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
    // No fixed end: the sweep moves the stop one poll further each time, until an import gets
    // through with 26. Every run before that must be a clean stop with nothing in the dataset. The
    // limit at the bottom ends the test if that never happens, and a sample that imports nothing
    // would give 0 and fail the check for -9996.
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

// `text` with each `from` replaced by its `to`; every `from` must stand in it
// exactly once, so that an edit that no longer fits the listing is seen.
std::string edited(const std::string& text,
                   const std::vector<std::pair<std::string, std::string>>& edits) {
    std::string out = text;
    for (const auto& [from, to] : edits) {
        // Edits are applied one after another, each to the text the last one left, so their order
        // counts. For example, the header of the horizontal part of al stands both in the dataset
        // and among the registrations. Once the edit before it has removed the whole alignment,
        // only one is left to find. The second search starts one character on, so overlapping
        // matches are seen too.
        const std::size_t at = out.find(from);
        if (at == std::string::npos || out.find(from, at + 1) != std::string::npos)
            ADD_FAILURE() << "not once in the listing: " << from;
        else
            out.replace(at, from.size(), to);
    }
    return out;
}

// The listing's registrations: its layers, then its alignment parts, each
// list without its count line.
std::vector<std::string> registration_lines(const std::string& listing) {
    std::vector<std::string> lines;
    // Starts at the line "layers N". Lines with two spaces in front are entries and are kept,
    // while the count lines, which start at the margin, are dropped. That lets a shorter list be
    // compared with the full one although its counts differ.
    std::istringstream in(listing.substr(listing.find("\nlayers ") + 1));
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 2, "  ") == 0)
            lines.push_back(line);
    return lines;
}

// The dataset part of the listing (everything before the layers).
std::string dataset_lines(const std::string& listing) {
    // The newline in the search text ties the match to the start of a line, so the word layer
    // inside an object's line does not end the dataset part too early. The + 1 keeps that newline
    // with the dataset.
    return listing.substr(0, listing.find("\nlayers ") + 1);
}

// Whether the registrations of `part` are the first ones of `whole`, in order.
bool registered_first(const std::string& part, const std::string& whole) {
    const auto some = registration_lines(part), all = registration_lines(whole);
    // The size has to be checked first: std::equal with three iterators reads as many entries of
    // the second list as the first one has, and would run past its end.
    return some.size() <= all.size() && std::equal(some.begin(), some.end(), all.begin());
}

TEST_F(ImportFixture, AllocationSweepGivesWhatTheDesignNames) {
    // Every allocation of a host or 12d object (brv_operator_new) made to fail
    // in turn, over a fixture of every kind that converts. A 12d object the
    // reader cannot make fails the read (-9990) and registers nothing; a host
    // object an import needs, or the 3d string that carries a string's
    // points, gives -9997 with nothing added and the layers and parts made
    // before it registered. Only the losses the design allows leave a 26, and
    // the listing then differs by that loss alone.
    write(k_sweep_fixture);
    std::string full;
    const std::size_t before = brv_testing::allocation_count();
    {
        DexData data;
        ASSERT_EQ(run(data, k_all), 26);
        full = dexcore::dataset_text(data);
    }
    // The number of runs that the sweep below needs, counted over one import in which nothing
    // fails. The listing of that import is the text every loss is measured against.
    const std::size_t allocations = brv_testing::allocation_count() - before;
    std::size_t reader_allocations = 0;
    {
        const std::wstring wide(m_path.begin(), m_path.end());
        // 15 asks for every kind, as an import of all data types does, so the reader makes the
        // same objects here as it does inside the import.
        const std::uint32_t mask = 15;
        std::vector<boost::shared_ptr<root_12d_t>> objects;
        const std::size_t start = brv_testing::allocation_count();
        ASSERT_TRUE(read_12d_file(wide.c_str(), &mask, objects));
        reader_allocations = brv_testing::allocation_count() - start;
    }
    // Without this, a reader that made no counted allocation would let the comparison at the end
    // of the sweep pass with 0 on both sides.
    ASSERT_GT(reader_allocations, 0u);

    // The listing gives y before x, while the text has x, y, z: the data 1 2 3 appears as y 2 x 1
    // z 3. The 2d string of dq has only x and y, here 7 and 8, so its height is undefined.
    const std::string dp_1 = "    design point \"dp_1\" layer \"roads\" at y 2 x 1 z 3";
    const std::string dp_2 = "    design point \"dp_2\" layer \"roads\" at y 5 x 4 z 6";
    const std::string dq_1 = "    design point \"dq_1\" layer \"pts\" at y 8 x 7 z undefined";
    const std::string colour = " line colour rgb(1,2,3)";
    // Left open at the end, since the number of segments is added where the text is used. A lost
    // intersection point lowers it from 3 to 2, both in the dataset and among the registrations,
    // and so needs an edit in each place.
    const std::string al_h = "horizontal \"al\" start chainage 0 segments ";
    const std::string al_v = "vertical \"al\" start chainage 0 long sections ";
    // The fixture's vipdata has eight numbers and is read in threes: 0 1 0 and 0 100 2 give the
    // two sections here, and the last two numbers do not make a full record.
    const std::string al_vertical =
        "      " + al_v + "2\n        parabola chainage 0 height 1 length 0\n"
        "        parabola chainage 0 height 100 length 2\n";
    // The hipdata also goes in threes, x, y and radius, so 200 100 0 becomes y 100 x 200. The
    // block has to match the listing exactly, because the edit for a dropped alignment removes it
    // in one piece.
    const std::string al_whole = "    alignment \"al\" start chainage 0\n      " + al_h +
                                 "3\n        intersection point y 0 x 0\n"
                                 "        intersection point y 0 x 100\n"
                                 "        intersection point y 100 x 200\n" +
                                 al_vertical;
    const std::string g_whole = "    alignment \"g\" start chainage 0\n"
                                "      horizontal \"g\" start chainage 0 segments 1\n"
                                "        line from y 0 x 0 to y 0 x 10 length 10 direction 90\n";
    // The seven are the line ln, the points dp_1, dp_2 and dq_1, the area f, the arc and the
    // circle. Losing one point lowers the count to 6. A lost layer lowers the layer count only if
    // no later object needs it: roads is made again for the first design point, while pts has a
    // single user and is gone.
    const std::string point_lost = "  objects 7\n";
    // The listing after each loss that the design allows, by its cause.
    const std::map<std::string, std::string> allowed = {
        {"the line's layer", edited(full, {{"\"ln\" layer \"roads\"", "\"ln\""}})},
        {"the line's properties",
         edited(full, {{"\"ln\" layer \"roads\" stations 2 closed no" + colour,
                        "\"ln\" layer \"roads\" stations 2 closed no"}})},
        {"the first design point",
         edited(full, {{point_lost, "  objects 6\n"}, {dp_1 + colour + "\n", ""}})},
        {"the first design point's properties", edited(full, {{dp_1 + colour, dp_1}})},
        {"the second design point",
         edited(full, {{point_lost, "  objects 6\n"}, {dp_2 + colour + "\n", ""}})},
        {"the second design point's properties", edited(full, {{dp_2 + colour, dp_2}})},
        {"the layer of the 2d string's design point",
         edited(full, {{"\"dq_1\" layer \"pts\"", "\"dq_1\""},
                       {"layers 4\n", "layers 3\n"},
                       {"  layer \"pts\"\n", ""}})},
        {"the 2d string's design point",
         edited(full, {{point_lost, "  objects 6\n"}, {dq_1 + colour + "\n", ""}})},
        {"the 2d string's design point's properties", edited(full, {{dq_1 + colour, dq_1}})},
        {"the area's layer",
         edited(full, {{"\"f\" layer \"kerbs\"", "\"f\""},
                       {"layers 4\n", "layers 3\n"},
                       {"  layer \"kerbs\"\n", ""}})},
        {"the area's fill", edited(full, {{" stations 3 fill colour rgb(1,2,3) style 1", " stations 3"}})},
        {"the line properties a face does not attach", full},
        {"the layer of the arc's model",
         edited(full, {{"layers 4\n", "layers 3\n"}, {"  layer \"arcs\"\n", ""}})},
        {"the arc's properties",
         edited(full, {{"start direction 90" + colour, "start direction 90"}})},
        {"the circle's properties",
         edited(full, {{"radius 2 end direction 0 start direction 0" + colour,
                        "radius 2 end direction 0 start direction 0"}})},
        {"the alignment string's horizontal part: the alignment is dropped",
         edited(full, {{"  alignments 2\n", "  alignments 1\n"},
                       {al_whole, ""},
                       {"alignment parts 3\n", "alignment parts 1\n"},
                       {"  " + al_h + "3\n", ""},
                       {"  " + al_v + "2\n", ""}})},
        {"the first intersection point",
         edited(full, {{"      " + al_h + "3\n        intersection point y 0 x 0\n",
                        "      " + al_h + "2\n"},
                       {"\n  " + al_h + "3\n", "\n  " + al_h + "2\n"}})},
        {"the second intersection point",
         edited(full, {{"      " + al_h + "3\n", "      " + al_h + "2\n"},
                       {"        intersection point y 0 x 100\n", ""},
                       {"\n  " + al_h + "3\n", "\n  " + al_h + "2\n"}})},
        {"the third intersection point",
         edited(full, {{"      " + al_h + "3\n", "      " + al_h + "2\n"},
                       {"        intersection point y 100 x 200\n", ""},
                       {"\n  " + al_h + "3\n", "\n  " + al_h + "2\n"}})},
        {"the vertical part",
         edited(full, {{al_vertical, ""},
                       {"alignment parts 3\n", "alignment parts 2\n"},
                       {"  " + al_v + "2\n", ""}})},
        {"the first long section",
         edited(full, {{"      " + al_v + "2\n        parabola chainage 0 height 1 length 0\n",
                        "      " + al_v + "1\n"},
                       {"\n  " + al_v + "2\n", "\n  " + al_v + "1\n"}})},
        {"the second long section",
         edited(full, {{"      " + al_v + "2\n", "      " + al_v + "1\n"},
                       {"        parabola chainage 0 height 100 length 2\n", ""},
                       {"\n  " + al_v + "2\n", "\n  " + al_v + "1\n"}})},
        {"the geometry's part or segment: the super string's alignment is dropped",
         edited(full, {{"  alignments 2\n", "  alignments 1\n"},
                       {g_whole, ""},
                       {"alignment parts 3\n", "alignment parts 2\n"},
                       {"  horizontal \"g\" start chainage 0 segments 1\n", ""}})},
        {"the surface's properties",
         edited(full, {{"triangles 1 line colour rgb(4,5,6)", "triangles 1"}})},
    };
    // The host objects the import makes, each of which must give -9997 with
    // the layers made up to it and the parts of the alignments before it
    // registered (counts of layers and parts): the line, the 3d string that
    // carries the 2d string's design point, the area, the arc (its model's
    // layer is made before it), the circle's arc, the two alignments and the
    // surface.
    const std::multiset<std::pair<std::size_t, std::size_t>> registered_at_failure = {
        {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 0}, {4, 0}, {4, 2}, {4, 3}};
    // A multiset, because the order of the failures does not matter but their number does: four
    // layers and no part is reached three times, by the arc, the circle and the first alignment.
    std::multiset<std::pair<std::size_t, std::size_t>> registered_seen;

    const std::string nothing = dexcore::dataset_text(DexData());
    std::map<std::string, int> losses_seen;
    std::size_t read_failures = 0;
    // Goes one past the last allocation, so that the final run has nothing to fail. It must give
    // 26 and the full listing, which shows that the count was right and that the earlier runs left
    // nothing behind.
    for (std::size_t n = 1; n <= allocations + 1; ++n) {
        DexData data;
        brv_testing::fail_nth_allocation(n);
        const int result = run(data, k_all);
        // Disarmed straight after the import, before the listing is made, so that a failure still
        // pending cannot strike the test's own work.
        brv_testing::reset_allocation_failures();
        const std::string got = dexcore::dataset_text(data);
        if (n > allocations) {
            EXPECT_EQ(result, 26) << "untouched";
            EXPECT_EQ(got, full) << "untouched";
            break;
        }
        if (result == 26) {
            std::string cause;
            // Finds the loss by its listing. Two causes with the same listing could not be told
            // apart: the later one would take every match, and the check after the sweep would
            // report the other as never seen. One entry equals the full listing on purpose, for
            // properties whose loss does not show.
            for (const auto& [why, listing] : allowed)
                if (got == listing)
                    cause = why;
            EXPECT_NE(cause, "") << n << ": a loss the design does not allow:\n" << got;
            ++losses_seen[cause];
        } else if (result == -9990) {
            EXPECT_EQ(got, nothing) << n;
            ++read_failures;
        } else {
            // Any other result ends the sweep. What follows holds for a host object that could not
            // be made: the dataset is empty, and the registrations are a first part of the full
            // ones.
            ASSERT_EQ(result, -9997) << n;
            EXPECT_EQ(dataset_lines(got), dataset_lines(nothing)) << n;
            EXPECT_TRUE(registered_first(got, full)) << n << ":\n" << got;
            std::size_t layers = 0, parts = 0;
            // Sorts the entries by their first eight characters, two spaces, the word layer and a
            // space. Whatever does not begin that way is an alignment part, horizontal or
            // vertical.
            for (const std::string& line : registration_lines(got))
                ++(line.compare(0, 8, "  layer ") == 0 ? layers : parts);
            registered_seen.insert({layers, parts});
        }
    }
    // Each allocation of the reader must have failed the read exactly once. A smaller number means
    // that the reader passed over a failure, a larger one that something outside the reader was
    // reported as a failed read.
    EXPECT_EQ(read_failures, reader_allocations);
    EXPECT_EQ(registered_seen, registered_at_failure);
    // The other direction of the check: each listed loss must have occurred at least once. An
    // entry that no failure reaches any more is out of date and would otherwise stay unnoticed.
    // Asking the map for a missing cause gives 0.
    for (const auto& [why, listing] : allowed)
        EXPECT_GT(losses_seen[why], 0) << "never seen: " << why;
}

// Each summary line by the list it comes from (object, surface, alignment).
std::map<std::string, std::vector<std::string>> lists_of(const std::string& summary) {
    std::map<std::string, std::vector<std::string>> lists;
    std::istringstream in(summary);
    // The first word of a summary line is its key, so "surface 't' 3/1" goes under surface. Within
    // a key the lines keep their order.
    for (std::string line; std::getline(in, line);)
        lists[line.substr(0, line.find(' '))].push_back(line);
    return lists;
}

// Whether each list of `part` is the start of the same list of `whole`.
bool starts_each_list(const std::string& part, const std::string& whole) {
    auto all = lists_of(whole);
    for (const auto& [name, lines] : lists_of(part)) {
        // A list that the whole does not have is created empty here, so any line in the part then
        // fails the size check. The lists are compared one by one because a hand-over that breaks
        // off may have filled one of them fully and another only in part, which is no prefix of
        // the summary as a whole.
        const auto& full = all[name];
        if (lines.size() > full.size() || !std::equal(lines.begin(), lines.end(), full.begin()))
            return false;
    }
    return true;
}

// Every operator new of an import of the written file made to fail in turn,
// up to one past the last that an untouched import makes: no exception
// leaves the importer, and nothing created is leaked (the sanitizer build
// checks leaks). Out of memory in the reader is a failed read (-9990), which
// adds and registers nothing; in a conversion, the registrations or the
// hand-over it is -9997, which leaves registered only the first of the
// layers and parts that an untouched import registers, in order, and adds
// nothing, with one exception: the host's own list growing while the objects
// are handed over, after every registration; what it took before that
// stays, in order. No failure is passed over: every 26 is the untouched
// import's listing.
void ImportFixture::sweep_operator_new(standard_sweep_t& sweep) {
    {
        DexData data; // also fills the one-time tables before the count
        ASSERT_EQ(run_failing_new(data, 0), 26);
    }
    std::string full, full_summary;
    // The count runs over the whole block, with the making of the data, the listing and the
    // summary in it, so it is higher than what the import itself allocates. The last values of n
    // therefore strike nothing and give 26, which the loop accepts as long as the listing is
    // complete.
    const std::size_t before = new_calls();
    {
        DexData data;
        ASSERT_EQ(run_failing_new(data, 0), 26);
        full = dexcore::dataset_text(data);
        full_summary = summary(data);
    }
    const std::size_t allocations = new_calls() - before;
    const std::string nothing = dexcore::dataset_text(DexData());
    for (std::size_t n = 1; n <= allocations + 1; ++n) {
        DexData data;
        const int result = run_failing_new(data, n);
        const std::string got = dexcore::dataset_text(data);
        if (result == 26) {
            // Stricter than the sweep over host objects above, where some losses may end in 26.
            // Here a 26 is accepted only with the full listing, whether the failure was never
            // reached or was made good.
            ASSERT_EQ(got, full) << n; // nothing is dropped without a word
            continue;
        }
        // With n one past the count no allocation can have failed, so any result but 26 there does
        // not come from the sweep.
        ASSERT_LE(n, allocations) << "an untouched import failed";
        if (result == -9990) {
            EXPECT_EQ(got, nothing) << n;
            ++sweep.read_failures;
            continue;
        }
        ASSERT_EQ(result, -9997) << n;
        ++sweep.memory_failures;
        EXPECT_TRUE(registered_first(got, full)) << n << ":\n" << got;
        // Objects in the dataset after -9997 mean that the hand-over had begun. By then every
        // layer and part must have been registered, not just the first ones, and each list must be
        // the start of the full one.
        if (dataset_lines(got) != dataset_lines(nothing)) {
            EXPECT_EQ(registration_lines(got), registration_lines(full)) << n;
            EXPECT_TRUE(starts_each_list(summary(data), full_summary)) << n << ":\n" << got;
            ++sweep.partial;
        }
    }
}

TEST_F(ImportFixture, StandardAllocationSweepOverTheFixture) {
    write(k_sweep_fixture);
    standard_sweep_t sweep;
    // The ASSERTs inside return from the sweep only, not from this test. The checks below then
    // still run, on the counts reached so far. Both must be above 0, since a sweep that never met
    // a failure in the reader or in the conversion has shown nothing.
    sweep_operator_new(sweep);
    EXPECT_GT(sweep.read_failures, 0u);
    EXPECT_GT(sweep.memory_failures, 0u);
    RecordProperty("partial_hand_overs", static_cast<int>(sweep.partial));
}

TEST_F(ImportFixture, StandardAllocationSweepOverTheSample) {
    write_sample_with_points();
    standard_sweep_t sweep;
    sweep_operator_new(sweep);
    EXPECT_GT(sweep.read_failures, 0u);
    EXPECT_GT(sweep.memory_failures, 0u);
    // Written to the test report only. The number depends on how often the host's list has to grow
    // during the hand-over, so no value is required.
    RecordProperty("partial_hand_overs", static_cast<int>(sweep.partial));
}

TEST_F(ImportFixture, TheParsedFileAndItsHostObjectsAreNeverHeldWholeAtOnce) {
    // Super strings of many vertices in compact text, so that the parsed
    // points and the host's stations outweigh the text. An import that keeps
    // the parsed objects until its last conversion holds both in full at its
    // end; one that lets each go once converted holds about the larger.
    std::string text;
    // 200 strings of 300 vertices make 60,000 vertices. Each coordinate is a single digit, so a
    // vertex takes six bytes of text including the newline, and the text stays small beside the
    // numbers made from it.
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
    // Holding all parsed objects and all host objects at the end would reach the sum of the two,
    // so the limit is set a quarter of the host's share below it. The multiplication comes before
    // the division, so that nothing is lost to rounding.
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
    // The points form a grid of 100 columns and 200 rows: i % 100 is x and i / 100 is y.
    for (int i = 0; i < 20000; ++i)
        text += std::to_string(i % 100) + " " + std::to_string(i / 100) + " 1\n";
    text += "} triangles {\n";
    // Corner numbers start at 1, so i + 1 and i + 2 are two neighbours in a row and i + 101 lies
    // above the first of them. Since i is even, its column is 98 at most and the neighbour never
    // falls into the next row. The last i is 19898, which makes 9950 triangles, none with a corner
    // beyond 20000.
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
    // Text, parsed objects and surface held together would reach the full sum. The limit is lower
    // by half of the smaller of text and surface: with 10, 20 and 6 it would be 33, where all
    // three make 36 and no two make more than 30. The room between them is for what else the
    // import allocates on the way.
    EXPECT_LT(peak, text.size() + parsed.bytes + host - std::min(text.size(), host) / 2)
        << "text " << text.size() << " B, parsed " << parsed.bytes << " B, host objects " << host
        << " B, peak " << peak << " B";
}

TEST_F(ImportFixture, ALongStringWaitsForTheTextToGo) {
    // One string of many records is as large as a tin: it and what follows it
    // wait until the read is over, in file order, so that the text, its
    // parsed records and its host stations are never held all three at once.
    std::string text = "string 2d { name before data { 1 2 } }\nstring 3d { name long data {\n";
    // Enough records for this one string to be put off until the text is released. The short
    // string before it is not, and the one after it has to wait as well, or the objects would no
    // longer be in file order.
    const int records = 70000;
    for (int i = 0; i < records; ++i)
        text += std::to_string(i % 100) + " " + std::to_string(i / 100) + " 1\n";
    text += "} }\nstring 2d { name after data { 3 4 } }\n";
    write(text);
    const parsed_t parsed = parse_written();
    ASSERT_TRUE(parsed.read);
    DexData data;
    const imported_t imported = import_measured(data);
    ASSERT_EQ(imported.result, 26);
    // The order is the point here: all three are elements of the same list, so a string that
    // overtook the long one would show.
    EXPECT_EQ(summary(data), "object 4 'before' stations 1\nobject 4 'long' stations 70000\n"
                             "object 4 'after' stations 1\n");
    const std::size_t host = imported.host_bytes, peak = imported.peak_bytes;
    EXPECT_LT(peak, text.size() + parsed.bytes + host - std::min(text.size(), host) / 2)
        << "text " << text.size() << " B, parsed " << parsed.bytes << " B, host objects " << host
        << " B, peak " << peak << " B";
}

namespace {
// Every log record as "source line message".
std::vector<std::string> log_lines() {
    std::vector<std::string> log;
    for (const auto& e : brv_logging::log_records())
        log.push_back(e.source + " " + std::to_string(e.line) + " " + e.message);
    return log;
}
} // namespace

// A plan value that is not finite keeps its object out, with one record that
// names the object and the value; the other objects of the file still come.
TEST_F(ImportFixture, NonFinitePlanValuesKeepTheirObjectOut) {
    // First: the modes and models that a case sets hold to the end of the file.
    const std::string good = "string 2d { name ok data { 1 2 3 4 } } ";
    // What has to be left of every case: the two stations of the string ok, and nothing of the
    // object beside it.
    const std::string kept = "object 4 'ok' stations 2\n";
    struct Case {
        const char* name;
        std::string text;
        std::string message; // of the one record, after "ImportLines 1101 "
    } cases[] = {
        {"circle radius", "string circle { name \"C\" radius nan centre { 0 0 } }",
         "circle string \"C\": not imported: the radius is nan"},
        {"circle centre", "model m string circle { radius 1 xcentre 0 ycentre -inf }",
         "circle string of model \"m\": not imported: the centre's y is -inf"},
        {"feature radius", "string feature { name f radius inf }",
         "feature string \"f\": not imported: the radius is inf"},
        {"arc start point", "string arc { name a radius 1 xstart nan }",
         "arc string \"a\": not imported: the start point's x is nan"},
        {"arc end point", "string arc { name a radius 1 yend inf }",
         "arc string \"a\": not imported: the end point's y is inf"},
        {"super data_3d, the issue's fixture",
         "string super { name \"S\" model \"M\" data_3d { nan 0 0 10 inf 0 } }",
         "super string \"S\" of model \"M\": not imported: a vertex's x is nan"},
        {"super data_2d", "string super { name s data_2d { 0 0 1 inf } }",
         "super string \"s\": not imported: a vertex's y is inf"},
        {"super data_3d in point mode: a plan value after a bad height",
         "breakline point string super { name s data_3d { 0 0 inf 1 nan 0 } }",
         "super string \"s\": not imported: a vertex's y is nan"},
        {"super data_2d in point mode", "breakline point string super { name s data_2d { nan 0 } }",
         "super string \"s\": not imported: a vertex's x is nan"},
        {"super radius list", "string super { name s data_2d { 0 0 1 1 } radius_data { nan 0 } "
                              "major_data { 0 0 } }",
         "super string \"s\": not imported: a radius is nan"},
        {"super data vertex radius", "string super { name s data { 0 0 0 inf 0 1 1 0 0 0 } }",
         "super string \"s\": not imported: a vertex's radius is inf"},
        {"super geometry arc",
         "string super { name g data_2d { 0 0 10 0 } geometry_data { arc { radius nan } } }",
         "super string \"g\": not imported: an arc element's radius is nan"},
        {"super geometry spiral",
         "string super { name g data_2d { 0 0 30 10 } geometry_data { spiral { l1 0 l2 inf r2 100 "
         "a2 30 } } }",
         "super string \"g\": not imported: a spiral element's l2 is inf"},
        {"super geometry point", "string super { name g data_3d { 0 0 0 nan 0 0 } geometry_data { "
                                 "straight { } } }",
         "super string \"g\": not imported: a vertex's x is nan"},
        {"2d string", "string 2d { name t data { 0 0 nan 1 } }",
         "2d string \"t\": not imported: a vertex's x is nan"},
        {"2d string in point mode", "breakline point string 2d { name t data { 0 inf } }",
         "2d string \"t\": not imported: a vertex's y is inf"},
        {"3d string", "string 3d { name t data { 0 0 0 1 nan 0 } }",
         "3d string \"t\": not imported: a vertex's y is nan"},
        {"4d string", "string 4d { name t data { inf 0 0 \"x\" } }",
         "4d string \"t\": not imported: a vertex's x is inf"},
        {"polyline radius in line mode", "string polyline { name p data { 0 0 0 nan 0 1 1 0 0 0 } }",
         "polyline string \"p\": not imported: a vertex's radius is nan"},
        {"polyline position", "breakline point string polyline { name p data { 0 nan 0 0 0 } }",
         "polyline string \"p\": not imported: a vertex's y is nan"},
        {"face", "string face { name f data { 0 0 0 1 0 0 1 nan 0 } }",
         "face string \"f\": not imported: a vertex's y is nan"},
        {"pipe", "string pipe { name p data { nan 0 0 1 1 1 } }",
         "pipe string \"p\": not imported: a vertex's x is nan"},
        {"alignment intersection point", "string alignment { name al hipdata { 0 0 0 100 0 nan } }",
         "alignment string \"al\": not imported: an intersection point's radius is nan"},
        {"alignment spiral length",
         "string alignment { name al hipdata { 0 0 0 100 0 50 spil1 inf 200 100 0 } }",
         "alignment string \"al\": not imported: an intersection point's first spiral length is "
         "inf"},
        {"alignment vertical point",
         "string alignment { name al hipdata { 0 0 0 100 0 0 } vipdata { 0 inf 0 } }",
         "alignment string \"al\": not imported: a vertical intersection point's height is inf"},
        {"pipeline chainage", "string pipeline { name pl chainage nan hipdata { 0 0 0 300 0 0 } }",
         "pipeline string \"pl\": not imported: the chainage is nan"},
        {"tin point", "tin { name T points { 0 0 0 nan 0 0 0 1 0 } triangles { 1 2 3 } }",
         "tin \"T\": not imported: a point's x is nan"},
        {"tin height: a surface has no undefined height",
         "tin { name T points { 0 0 0 1 0 inf 0 1 0 } triangles { 1 2 3 } }",
         "tin \"T\": not imported: a point's z is inf"},
    };
    for (const auto& c : cases) {
        brv_logging::clear_log();
        DexData data;
        // The result is 26 each time because the string ok was imported. The comparison with the
        // whole log allows one record for each object, however many of its values are not finite:
        // the vertices nan 0 0 and 10 inf 0 are reported by the first x alone. In point mode a bad
        // plan value also silences the message about a bad height before it, since the object is
        // not imported anyway.
        EXPECT_EQ(run_text(data, good + c.text, k_all), 26) << c.name;
        EXPECT_EQ(summary(data), kept) << c.name;
        EXPECT_EQ(log_lines(), std::vector<std::string>{"ImportLines 1101 " + c.message})
            << c.name;
    }
}

// A height that is not finite is no height, as -999 in the text is, with one
// record for the object; values the import does not use are not looked at.
TEST_F(ImportFixture, NonFiniteHeightsBecomeNoHeight) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<bool> defined; // each station's or design point's height
        std::string message;       // after "ImportLines 1102 "; empty: no record
    } cases[] = {
        {"2d string's height", "string 2d { name t z nan data { 0 0 1 1 } }", {false, false},
         "2d string \"t\": the height is nan: imported as no height"},
        {"data_3d", "string super { name s data_3d { 0 0 1 1 1 inf 2 2 -999 } }",
         {true, false, false},
         "super string \"s\": 1 of 2 heights are not finite (the first is inf): imported as no "
         "height"},
        {"data_3d in point mode", "breakline point string super { name s data_3d { 0 0 1 1 1 inf 2 2 "
                                  "-999 } }",
         {true, false, false},
         "super string \"s\": 1 of 2 heights are not finite (the first is inf): imported as no "
         "height"},
        {"data_2d's height", "string super { name s data_2d { 0 0 1 1 } z -inf }", {false, false},
         "super string \"s\": the height is -inf: imported as no height"},
        {"design points", "breakline point string 3d { name p data { 0 0 nan 1 1 nan 2 2 3 } }",
         {false, false, true},
         "3d string \"p\": 2 of 3 heights are not finite (the first is nan): imported as no "
         "height"},
        {"circle centre", "string circle { name c radius 1 zcentre inf }", {false},
         "circle string \"c\": the centre's height is inf: imported as no height"},
        {"polyline", "string polyline { name p data { 0 0 nan 0 0 1 1 2 0 0 } }", {false, true},
         "polyline string \"p\": 1 of 2 heights are not finite (the first is nan): imported as no "
         "height"},
        {"a design point has no use for a radius",
         "breakline point string polyline { name p data { 0 0 1 nan 0 } }", {true}, ""},
        {"an arc's end heights are not used", "string arc { name a radius 1 zend nan }", {false},
         ""},
        {"an alignment's heights are not used",
         "string super { name g data_3d { 0 0 nan 10 0 0 } geometry_data { straight { } } }", {},
         ""},
    };
    for (const auto& c : cases) {
        brv_logging::clear_log();
        DexData data;
        ASSERT_EQ(run_text(data, c.text, k_all), 26) << c.name;
        // Gathers the heights of all elements in order, one for each station, design point or arc.
        // Alignments are not elements, so the case with a geometry expects an empty list. In the
        // data_3d case the heights are 0, inf and -999: the last is no height from the start,
        // which is why the record says 1 of 2 and not 1 of 3.
        std::vector<bool> defined;
        const DexDataset* set = data.getCurDataset();
        for (int i = 0; i < set->getNumberOfElements(); ++i) {
            const DexObject* o = set->getObjectAt(i);
            if (auto* line = dynamic_cast<const DexPolyLine*>(o)) {
                for (int k = 0; k < line->getNumberOfStations(); ++k) {
                    defined.push_back(line->getStation(k)->isHeightDefined());
                    // An undefined height must also be stored as 0 and not as the value from the
                    // text, so that a nan or inf does not reach a reader of the raw coordinates
                    // that does not ask whether the height is defined.
                    if (!defined.back()) {
                        EXPECT_EQ(line->getStation(k)->getCoordinates()[2], 0.0) << c.name;
                    }
                }
            } else if (auto* point = dynamic_cast<const DexDesignPoint*>(o)) {
                defined.push_back(point->getStation().isHeightDefined());
            } else if (auto* arc = dynamic_cast<const DexArc*>(o)) {
                defined.push_back(arc->getStation().isHeightDefined());
            }
        }
        EXPECT_EQ(defined, c.defined) << c.name;
        // An empty message asks for an empty log, not for a record without text. That is how the
        // cases with values the import does not use check that nothing is said about them.
        const std::vector<std::string> expected =
            c.message.empty() ? std::vector<std::string>{}
                              : std::vector<std::string>{"ImportLines 1102 " + c.message};
        EXPECT_EQ(log_lines(), expected) << c.name;
    }
}

// What the import leaves out of a tin is told; the result stays as it was.
TEST_F(ImportFixture, ATinsLeftOutTrianglesAreTold) {
    // Triangles are read in threes: 1 2 3, 0 2 4 and 2 4 0 give one good triangle and two with a
    // corner 0, so the surface has four points and one triangle. A tin whose triangles are all
    // passed over this way still gives a surface and 26. One that has points but ends up without
    // any triangle in its list gives no surface, a 1104 record and 0.
    struct Case {
        const char* name;
        std::string text;
        int result;
        std::string surfaces;
        std::vector<std::string> log;
    } cases[] = {
        {"corner numbers 0",
         "tin { name T points { 0 0 0 1 0 0 0 1 0 1 1 0 } triangles { 1 2 3 0 2 4 2 4 0 } }", 26,
         "surface 'T' 4/1\n",
         {"ImportLines 1103 tin \"T\": 2 of 3 triangles passed over for a corner number 0"}},
        {"every triangle passed over keeps the surface, as before",
         "tin { name T points { 0 0 0 1 0 0 0 1 0 } triangles { 0 1 2 } }", 26, "surface 'T' 3/0\n",
         {"ImportLines 1103 tin \"T\": 1 of 1 triangles passed over for a corner number 0"}},
        {"points but no triangles: the issue's fixture",
         "tin { name \"T\" points { 0 0 0 1 0 0 1 1 0 } triangles { 1 2 4 } }", 0, "",
         {"ImportLines 1104 tin \"T\": not imported: 3 points but no triangles"}},
        {"neither points nor triangles", "tin { name T }", 0, "", {}},
        {"a whole tin", "tin { name T points { 0 0 0 1 0 0 0 1 0 } triangles { 1 2 3 } }", 26,
         "surface 'T' 3/1\n", {}},
    };
    for (const auto& c : cases) {
        brv_logging::clear_log();
        DexData data;
        EXPECT_EQ(run_text(data, c.text, k_all), c.result) << c.name;
        EXPECT_EQ(summary(data), c.surfaces) << c.name;
        std::vector<std::string> log;
        // Only records whose text begins with ImportLines are compared; rfind with position 0
        // looks at the start of the line and nowhere else.
        for (const std::string& line : log_lines())
            if (line.rfind("ImportLines ", 0) == 0)
                log.push_back(line); // the reader's notices are another matter
        EXPECT_EQ(log, c.log) << c.name;
    }
}
