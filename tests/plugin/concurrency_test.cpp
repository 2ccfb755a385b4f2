// Imports of different files on eight threads at once. Each case runs in a
// process of its own, so the kind map and the colour table are still empty
// when the threads start and fill at their first lookups, under contention.
// Nothing in a case may read a colour name or an object statement before
// the threads are released.
#include "plugin/C12DAImporter.h"
#include "plugin/format_id.h"

#include "parser/colour.h"

#include <dexcore/dex_print.h>
#include <dexcore/dex_testing.h>
#include <dexcore/dexcore.h>
#include <win32/resources.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace brv::ie;

namespace {
const int k_threads = 8;

// Names from every part of the table, bare and quoted, with case and blank
// variants, and one that is not in it.
const char* const k_colour_names[] = {
    "red",       "\"dark green\"", "\"mstn 010\"",      "\"acad 011\"", "\"steel blue\"",
    "red_128",   "\"off yellow\"", "\"rd bitumen\"",    "grey_115",     "orange_50",
    "purple_43", "Dark_Green",     "MAGENTA",           "\"ACAD 250\"", "cyan_200",
    "\" sky \"", "yellow_127",     "\"roof tile red\"", "mauve",        "rgb(7,8,9)"};
const int k_colour_count = sizeof(k_colour_names) / sizeof(k_colour_names[0]);

const char* colour(int n) {
    return k_colour_names[n % k_colour_count];
}

std::string tin_text(int file, int size) {
    std::ostringstream out;
    out << "tin {\n  name \"ground " << file << "\"\n  colour " << colour(file + 3)
        << "\n  points {\n";
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c)
            out << "    " << 1000 * file + c * 2.5 << " " << r * 2.5 << " " << (r * c) % 17 + 0.25
                << "\n";
    out << "  }\n  triangles {\n";
    for (int r = 0; r + 1 < size; ++r)
        for (int c = 0; c + 1 < size; ++c) {
            const int p = r * size + c + 1;
            out << "    " << p << " " << p + 1 << " " << p + size << "\n";
            out << "    " << p + 1 << " " << p + size + 1 << " " << p + size << "\n";
        }
    out << "  }\n}\n";
    return out.str();
}

// One string of a kind picked by n, coloured by name.
std::string string_text(int file, int n) {
    std::ostringstream out;
    const double x = 100.0 * file + n, y = 50.0 * n;
    switch (n % 9) {
    case 0:
        out << "string 2d { name s" << n << " colour " << colour(n) << " z " << n << " data { " << x
            << " " << y << " " << x + 3 << " " << y + 1 << " " << x + 5 << " " << y - 2 << " } }\n";
        break;
    case 1:
        out << "breakline point\nstring 3d { name p" << n << " colour " << colour(n) << " data { "
            << x << " " << y << " 1.5 " << x + 1 << " " << y << " -999 } }\n"
            << "breakline line\n";
        break;
    case 2:
        out << "string 4d { name l" << n << " text_colour " << colour(n + 1) << " colour "
            << colour(n) << " data { " << x << " " << y << " 2 \"t" << n << "\" } }\n";
        break;
    case 3:
        out << "string polyline { name q" << n << " colour " << colour(n) << " data { " << x << " "
            << y << " 1 0 0 " << x + 10 << " " << y << " 2 5 1 " << x + 10 << " " << y + 10
            << " 3 0 0 } }\n";
        break;
    case 4:
        out << "string arc { name a" << n << " colour " << colour(n) << " radius 10 xcentre " << x
            << " ycentre " << y << " xstart " << x + 10 << " ystart " << y << " xend " << x
            << " yend " << y + 10 << " }\n";
        break;
    case 5:
        out << "string circle { name c" << n << " colour " << colour(n) << " radius 2 xcentre " << x
            << " ycentre " << y << " zcentre 4 }\n";
        break;
    case 6:
        out << "string face { name f" << n << " colour " << colour(n) << " edge_colour "
            << colour(n + 2) << " hatch_colour " << colour(n + 4) << " data { " << x << " " << y
            << " 0 " << x + 4 << " " << y << " 0 " << x + 4 << " " << y + 4 << " 1 } }\n";
        break;
    case 7:
        out << "string super { name u" << n << " colour " << colour(n) << " solid_fill { colour "
            << colour(n + 5) << " blend 0.5 } data_2d { " << x << " " << y << " " << x + 6 << " "
            << y << " " << x + 6 << " " << y + 6 << " } }\n";
        break;
    default:
        out << "string alignment { name al" << n << " colour " << colour(n) << " hipdata { " << x
            << " " << y << " 0 " << x + 100 << " " << y << " 30 " << x + 200 << " " << y + 100
            << " 0 } vipdata { 0 10 0 120 12 200 250 11 0 } }\n";
        break;
    }
    return out.str();
}

// File f: its first statement looks a colour name up (even f) or reads an
// object (odd f), so both one-time tables meet their first lookups at once.
std::string file_text(int f) {
    std::ostringstream out;
    if (f % 2 == 0)
        out << "colour " << colour(f) << "\nmodel \"m" << f << "\"\n";
    else
        out << tin_text(f, 6 + f);
    for (int n = 0; n < 60 + 11 * f; ++n) {
        if (n % 17 == 5)
            out << "colour " << colour(n + f) << "\nmodel { name \"layer " << n % 3 << "\" }\n";
        out << string_text(f, n + f);
        if (n == 30)
            out << tin_text(f + 10, 4 + f);
    }
    return out.str();
}

// The data types each thread's format asks for: different masks on the
// threads at once.
std::vector<EDexDataType> types_of(int f) {
    switch (f % 4) {
    case 0:
        return {eDexDataAll};
    case 1:
        return {eDexDataLines, eDexDataSurfaces, eDexDataAlignments};
    case 2:
        return {eDexDataDesignPoints, eDexDataAreas, eDexDataAlignments};
    default:
        return {eDexDataAll, eDexDataDesignPoints};
    }
}

struct outcome {
    int result = 0;
    std::string dataset;
};

outcome import_file(const std::string& path, const std::vector<EDexDataType>& types) {
    DexData data;
    DexFormat format(CBrvStringW(k_format_id), types);
    const std::wstring wide(path.begin(), path.end());
    C12DAImporter importer(&data, CBrvStringW(wide.c_str()), &format);
    outcome o;
    o.result = importer.doImport();
    o.dataset = dexcore::dataset_text(data);
    return o;
}

class ConcurrentImport : public ::testing::Test {
protected:
    void SetUp() override {
        // The table is embedded in this program, not in the host's library.
        set_module_instance(win32::module_handle_of(reinterpret_cast<const void*>(&import_file)));
        dexcore::testing::reset_stop();
    }
    void TearDown() override {
        for (const std::string& p : m_paths)
            std::remove(p.c_str());
    }

    std::string write_file(const std::string& text) {
        char name[] = "/tmp/concurrency_testXXXXXX";
        const int fd = mkstemp(name);
        EXPECT_GE(fd, 0);
        close(fd);
        std::ofstream(name, std::ios::binary) << text;
        m_paths.push_back(name);
        return name;
    }

    std::vector<std::string> m_paths;
};

TEST_F(ConcurrentImport, EightFilesAtOnceGiveTheDatasetsOfEachAlone) {
    std::vector<std::string> texts;
    for (int f = 0; f < k_threads; ++f)
        texts.push_back(file_text(f));
    // One file fails at its end: its failure must stay its own.
    const int failing = 5;
    texts[failing] += "string 2d { name }\n";
    for (const std::string& text : texts)
        write_file(text);

    // Every thread imports its own file, then its neighbour's while the
    // others still run, into data and formats of its own.
    std::atomic<int> waiting{k_threads};
    std::vector<outcome> first(k_threads), second(k_threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < k_threads; ++t)
        threads.emplace_back([&, t] {
            --waiting;
            while (waiting.load() != 0)
                std::this_thread::yield();
            first[t] = import_file(m_paths[t], types_of(t));
            const int next = (t + 1) % k_threads;
            second[t] = import_file(m_paths[next], types_of(next));
        });
    for (std::thread& th : threads)
        th.join();

    for (int f = 0; f < k_threads; ++f) {
        const outcome alone = import_file(m_paths[f], types_of(f));
        EXPECT_EQ(alone.result, f == failing ? import_read_failed : import_done) << "file " << f;
        EXPECT_EQ(first[f].result, alone.result) << "file " << f;
        EXPECT_EQ(first[f].dataset, alone.dataset) << "file " << f;
        const int before = (f + k_threads - 1) % k_threads;
        EXPECT_EQ(second[before].result, alone.result) << "file " << f << ", second import";
        EXPECT_EQ(second[before].dataset, alone.dataset) << "file " << f << ", second import";
    }

    // The names were found in the table: dark green, mstn 010, acad 011 and
    // rd bitumen reached the host as rgb.
    const std::string all = import_file(m_paths[0], types_of(0)).dataset;
    for (const char* rgb : {"rgb(30,155,0)", "rgb(254,0,96)", "rgb(255,127,127)", "rgb(65,72,78)"})
        EXPECT_NE(all.find(rgb), std::string::npos) << rgb;
}

} // namespace
