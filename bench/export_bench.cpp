// Export of a large surface through the exporter, against a baseline that
// formats the same numbers with std::to_chars into one string and writes it.
// Run with no arguments for the full size; the files go to a fresh temporary
// folder, removed afterwards.
//
// Own flags (the rest go to Google Benchmark):
//   --surface_points=N   positions of the surface (default 1000000; twice as
//                        many triangles)
//
// After the runs a summary gives the ratio that the target is stated in.
#include "plugin/C12DAExporter.h"
#include "plugin/format_id.h"

#include <dexcore/dexcore.h>

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace brv::ie;
namespace fs = std::filesystem;

// Stays between 4 and 100000000 once main has parsed the flag, which keeps the int casts in
// build_surface in range: twice the maximum is 200000000 triangles.
std::size_t g_points = 1000000;
// One dataset shared by the three benchmarks. main fills it before the runs and releases it after
// them, so its construction is not in the timings.
std::unique_ptr<DexData> g_data;
std::string g_dir;

const CBrvStringW kFormatId(k_format_id);

// A surface of `points` positions on a near-square grid, with survey-like
// coordinates, and exactly twice as many triangles (the grid's cells, then
// repeats of them to make up the count).
void build_surface(std::size_t points) {
    // Needs at least 4 points: with fewer, no grid cell has all its corners and the triangle loop
    // below would not end.
    g_data = std::make_unique<DexData>();
    auto* surface = new DexSurface();
    surface->setName(CBrvStringW(L"Benchmark ground"));
    // Rounding up leaves the last row partly filled when the count is not a square: 10 points give
    // a side of 4, with rows of 4, 4 and 2.
    const std::size_t side = static_cast<std::size_t>(std::ceil(std::sqrt(double(points))));
    surface->reservePositions(static_cast<int>(points));
    for (std::size_t i = 0; i < points; ++i) {
        const double row = static_cast<double>(i / side);
        const double col = static_cast<double>(i % side);
        // Steps with many decimals keep the five printed fraction digits from being trivial. The
        // first coordinate is the one near 6000000, and heights stay within 95 to 105.
        surface->addPosition(
            DexPosition3D(6000000.0 + row * 0.98765 + 0.000004 * col, 300000.0 + col * 1.234567,
                          100.0 + 5.0 * std::sin(row * 0.01) * std::cos(col * 0.013)));
    }
    const std::size_t triangles = 2 * points;
    surface->reserveTriangles(static_cast<int>(triangles));
    std::size_t made = 0;
    // One pass over the grid makes fewer than 2 * points triangles, so the cells are walked again
    // until the count is reached. With 4 points there is one cell, and four passes give the 8
    // triangles.
    while (made < triangles) {
        for (std::size_t r = 0; r + 1 < side && made < triangles; ++r)
            for (std::size_t c = 0; c + 1 < side && made < triangles; ++c) {
                const std::size_t a = r * side + c, b = a + 1, d = a + side, e = d + 1;
                // e is the largest of the four indices, so testing it covers the others. With 10
                // points and side 4, the cell at row 1, column 1 has e = 10 and is skipped.
                if (e >= points)
                    continue;
                surface->addTriangle(DexTriangle(int(a), int(b), int(d)));
                if (++made < triangles) {
                    surface->addTriangle(DexTriangle(int(b), int(e), int(d)));
                    ++made;
                }
            }
    }
    g_data->getCurDataset()->add(surface);
}

// A file that cannot be examined counts as 0 bytes, so the throughput drops to zero instead of the
// run failing.
std::int64_t file_size(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
}

// Shared body of the two export benchmarks. The exporter is built anew in each iteration, so its
// construction and destruction are part of the measured time.
void export_surface(benchmark::State& state, bool to_file) {
    const std::string path = g_dir + "/export.12da";
    const std::wstring wide(path.begin(), path.end());
    const DexFormat format(kFormatId, {eDexDataSurfaces});
    for (auto _ : state) {
        C12DAExporter exporter(g_data.get(), to_file ? CBrvStringW(wide.c_str()) : CBrvStringW(),
                               &format);
        if (exporter.doExport() != eDexOk) {
            state.SkipWithError("the export did not finish");
            return;
        }
    }
    // Each iteration writes to the same path, so the final size stands for one iteration and is
    // multiplied by their number. The text-only run sets no byte count, which the reporter stores
    // as 0.
    if (to_file)
        state.SetBytesProcessed(state.iterations() * file_size(path));
}

void BM_export_to_file(benchmark::State& state) {
    export_surface(state, true);
}

// The same export without a path: collection, conversion and the text in
// memory, no file.
void BM_export_text_only(benchmark::State& state) {
    export_surface(state, false);
}

// Called with int corners, which take at most 11 characters, so the buffer has ample room.
template <class T> void put(std::string& out, T value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// The largest double has 309 digits before the point in fixed notation; with a sign, the point and
// five decimals that is 316 characters, within the 400.
void put_fixed5(std::string& out, double value) {
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 5);
    out.append(buffer, result.ptr);
}

// The baseline: the same numbers (x y z of every position with five
// decimals, the 1-based corners of every triangle), one line each, into one
// string, written with one fwrite.
void BM_baseline_to_chars(benchmark::State& state) {
    const std::string path = g_dir + "/baseline.txt";
    const DexSurface* surface = g_data->getCurDataset()->getSurfaceAt(0);
    for (auto _ : state) {
        // Starts empty and unreserved in each iteration, so the growth of the string is timed
        // along with the formatting.
        std::string text;
        const int positions = surface->getNumberOfPositions();
        for (int i = 0; i < positions; ++i) {
            const double* p = surface->getPositionAt(i).getCoordinates();
            // The second coordinate goes out first: positions hold the value near 6000000 at index
            // 0 and the one near 300000 at index 1.
            put_fixed5(text, p[1]);
            text += ' ';
            put_fixed5(text, p[0]);
            text += ' ';
            put_fixed5(text, p[2]);
            text += '\n';
        }
        const int triangles = surface->getNumberOfTriangles();
        for (int i = 0; i < triangles; ++i) {
            const DexTriangle& t = surface->getTriangleAt(i);
            put(text, t.getPosition(0) + 1);
            text += ' ';
            put(text, t.getPosition(1) + 1);
            text += ' ';
            put(text, t.getPosition(2) + 1);
            text += '\n';
        }
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
            if (f)
                std::fclose(f);
            state.SkipWithError("cannot write the baseline file");
            return;
        }
        // Closing inside the loop puts the flush of stdio's remaining buffer into the measured
        // time.
        std::fclose(f);
    }
    state.SetBytesProcessed(state.iterations() * file_size(path));
}

// UseRealTime measures wall-clock time, which includes waiting on the file, and appends a suffix
// to the full run name. The reporter therefore looks results up by the bare function name.
BENCHMARK(BM_baseline_to_chars)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_export_to_file)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_export_text_only)->Unit(benchmark::kMillisecond)->UseRealTime();

// Passes the runs on to the console output and keeps one time and throughput per benchmark
// function, from which summary() prints the ratio after all runs.
class summary_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // Means, deviations and other aggregates are dropped; single runs and medians remain.
            if (run.run_type != Run::RT_Iteration && !median)
                continue;
            figures_t& f = results_[run.run_name.function_name];
            // Once a median is stored, a single run cannot replace it. Without repetitions there
            // is no median and the latest run counts.
            if (f.from_median && !median)
                continue;
            f.from_median = median;
            // The adjusted time is per iteration in the run's own unit, so 250 ms divided by the
            // multiplier 1000 becomes 0.25 s.
            f.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            auto bytes = run.counters.find("bytes_per_second");
            f.bytes_per_second = bytes == run.counters.end() ? 0 : bytes->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void summary() const {
        const figures_t base = get("BM_baseline_to_chars");
        const figures_t file = get("BM_export_to_file");
        const figures_t text = get("BM_export_text_only");
        std::printf("\nSummary (%zu positions, %zu triangles)\n", g_points, 2 * g_points);
        std::printf("  baseline: %.3f s, %.1f MB/s; export to file: %.3f s, %.1f MB/s; export "
                    "text only: %.3f s\n",
                    base.seconds, base.bytes_per_second / 1e6, file.seconds,
                    file.bytes_per_second / 1e6, text.seconds);
        // Speed is the inverse of time, hence baseline over export: 0.4 s against 0.5 s gives 0.8.
        // A time of 0 means that the benchmark was filtered out or failed.
        if (base.seconds > 0 && file.seconds > 0)
            std::printf("  export speed / baseline speed (same numbers, time ratio) %8.3f   "
                        "(target >= 0.5)\n",
                        base.seconds / file.seconds);
        else
            std::printf("  export speed / baseline speed: n/a   (target >= 0.5)\n");
    }

private:
    struct figures_t {
        double seconds = 0;
        double bytes_per_second = 0;
        bool from_median = false;
    };
    figures_t get(const std::string& name) const {
        auto it = results_.find(name);
        return it == results_.end() ? figures_t{} : it->second;
    }
    std::map<std::string, figures_t> results_;
};

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::string flag = "--surface_points=";
        if (arg.compare(0, flag.size(), flag) == 0) {
            char* end = nullptr;
            const unsigned long long n = std::strtoull(arg.c_str() + flag.size(), &end, 10);
            // Trailing characters are refused through *end. An empty value parses as 0 and an
            // overflowing one as the largest unsigned long long, so both fall outside the range.
            if (!end || *end || n < 4 || n > 100000000) {
                std::fprintf(stderr, "export_bench: bad %s\n", arg.c_str());
                return 2;
            }
            g_points = static_cast<std::size_t>(n);
        } else {
            rest.push_back(argv[i]);
        }
    }
    int rest_count = static_cast<int>(rest.size());
    // Initialize takes its own flags out of the list and lowers the count; whatever is left is an
    // error. This happens before the folder is made, so a mistyped flag leaves nothing on disk.
    benchmark::Initialize(&rest_count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(rest_count, rest.data()))
        return 2;

    std::string pattern = (fs::temp_directory_path() / "export_bench_XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the string holds the real folder name
    // afterwards.
    if (!mkdtemp(pattern.data())) {
        std::perror("export_bench: mkdtemp");
        return 1;
    }
    g_dir = pattern;
    build_surface(g_points);

    summary_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.summary();
    benchmark::Shutdown();

    g_data.reset();
    // With an error_code, remove_all reports failure without throwing, so a failed cleanup does
    // not change the exit status.
    std::error_code ignored;
    fs::remove_all(g_dir, ignored);
    return 0;
}
