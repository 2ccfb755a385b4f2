// Importing a large tin into a host dataset, against reading the same file
// alone, in the same run. Own flags (the rest go to Google Benchmark):
//   --tin_points=N   points of the generated tin (default 1000000; twice as
//                    many triangles)
// The summary gives import time / read time.
#include "inputs.h"

#include "parser/file_reading.h"
#include "parser/objects12d.h"
#include "plugin/C12DAImporter.h"

#include <benchmark/benchmark.h>
#include <dexcore/dexcore.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace brv::ie;
namespace fs = std::filesystem;

std::string g_path;
std::size_t g_bytes = 0;

std::wstring wide(const std::string& path) {
    return std::wstring(path.begin(), path.end());
}

void read_only(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<boost::shared_ptr<root_12d_t>> objects;
        const std::uint32_t mask = 1;
        if (!read_12d_file(wide(g_path).c_str(), &mask, objects)) {
            state.SkipWithError("read_12d_file fails on the file");
            return;
        }
        benchmark::DoNotOptimize(objects.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_bytes));
}

void import_into_dataset(benchmark::State& state) {
    const DexFormat format(CBrvStringW(L"{99A8F17D-F47E-4447-98FB-138DB80B2526}"),
                           {eDexDataSurfaces});
    for (auto _ : state) {
        state.PauseTiming();
        auto* data = new DexData();
        state.ResumeTiming();
        C12DAImporter importer(data, CBrvStringW(wide(g_path).c_str()), &format);
        if (importer.doImport() != import_done) {
            state.SkipWithError("the import did not add the surface");
            delete data;
            return;
        }
        state.PauseTiming();
        delete data; // freeing the host's copy is not part of the import
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_bytes));
}

class summary_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs)
            if (!r.error_occurred)
                m_ms[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void summary() const {
        auto read = m_ms.find("read_12d_file/tin");
        auto import = m_ms.find("import/tin");
        if (read == m_ms.end() || import == m_ms.end())
            return;
        std::printf("\nimport / read_12d_file: %.2f (target at most 1.5)\n",
                    import->second / read->second);
    }

private:
    std::map<std::string, double> m_ms;
};

} // namespace

int main(int argc, char** argv) {
    std::size_t points = 1000000;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--tin_points=", 0) == 0)
            points = std::strtoull(arg.c_str() + 13, nullptr, 10);
        else
            rest.push_back(argv[i]);
    }
    const fs::path dir =
        fs::temp_directory_path() / ("twelved_import_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    g_path = (dir / "tin.12da").string();
    g_bytes = twelved_bench::write_tin_file(g_path, points);
    if (g_bytes == 0) {
        std::fprintf(stderr, "cannot write %s\n", g_path.c_str());
        return 1;
    }
    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("read_12d_file/tin", read_only)->Unit(ms);
    benchmark::RegisterBenchmark("import/tin", import_into_dataset)->Unit(ms);
    int rest_count = static_cast<int>(rest.size());
    benchmark::Initialize(&rest_count, rest.data());
    summary_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.summary();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
