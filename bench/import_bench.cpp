// Importing into a host dataset, against reading the same file alone, in the
// same run: a large tin, super strings of many vertices, one-vertex super
// strings at two sizes (the import must grow linearly with the objects) and
// one-vertex strings each on a model of its own (linear in the layers).
//
// Own flags (the rest go to Google Benchmark):
//   --tin_points=N     points of the generated tin (default 1000000; twice as
//                      many triangles)
//   --many_strings=N   super strings of 40 vertices with three attributes
//                      (default 40000, about 60 MB)
//   --one_vertex=N     one-vertex super strings of the smaller file (default
//                      100000); the larger has four times as many
//   --models=N         one-vertex strings, each on a model of its own
//                      (default 40000)
//   --survey=N         one-vertex strings with a code and an attribute set of
//                      a text, an integer and a real, a survey pickup (default
//                      400000, about 90 MB)
//   --long_vertices=N  vertices of the one long string 3d (default 5000000,
//                      about 158 MB)
//
// The survey pickup is also timed against loading it and converting every
// number in it with std::from_chars (a bare number pass), side by side.
//
// The summary gives import / read (also timed side by side, round by round,
// for the tin and the many-vertex strings), the time of the larger
// one-vertex import over the smaller (in this process, and with each import
// in a process of its own), and the peak memory of an import of
// the many-vertex strings and of the larger one-vertex file over the file's size (from a process of
// its own that only imports: `twelved_import_bench --child import FILE` prints its peak in kB).
#include "inputs.h"

#include "parser/file_reading.h"
#include "parser/objects12d.h"
#include "plugin/C12DAImporter.h"
#include "plugin/format_id.h"

#include <benchmark/benchmark.h>
#include <dexcore/dexcore.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace brv::ie;
namespace fs = std::filesystem;

struct input_t {
    std::string path;
    std::size_t bytes = 0;
    std::uint32_t read_mask = 7; // what the import's mask leaves to the reader
    EDexDataType type = eDexDataAll;
};
input_t g_tin, g_many, g_one_small, g_one_large, g_models, g_survey, g_long;

std::wstring wide(const std::string& path) {
    return std::wstring(path.begin(), path.end());
}

bool read_once(const input_t& input) {
    std::vector<boost::shared_ptr<root_12d_t>> objects;
    const bool ok = read_12d_file(wide(input.path).c_str(), &input.read_mask, objects);
    benchmark::DoNotOptimize(objects.data());
    return ok && !objects.empty();
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double read_seconds(const input_t& input) {
    const auto start = std::chrono::steady_clock::now();
    return read_once(input) ? seconds_since(start) : -1;
}

// The import alone, or -1 when it fails: making and freeing the host's data
// is not part of it.
double import_seconds(const input_t& input) {
    const DexFormat format(CBrvStringW(k_format_id), {input.type});
    auto* data = new DexData();
    const auto start = std::chrono::steady_clock::now();
    C12DAImporter importer(data, CBrvStringW(wide(input.path).c_str()), &format);
    const bool ok = importer.doImport() == import_done;
    const double seconds = seconds_since(start);
    delete data;
    return ok ? seconds : -1;
}

// Loading the file and converting its numbers with from_chars, or -1.
double number_pass_seconds(const input_t& input) {
    const auto start = std::chrono::steady_clock::now();
    double sum = 0;
    const long numbers = twelved_bench::load_and_convert_numbers(input.path, sum);
    benchmark::DoNotOptimize(sum);
    return numbers > 0 ? seconds_since(start) : -1;
}

void read_only(benchmark::State& state, const input_t* input) {
    for (auto _ : state)
        if (!read_once(*input)) {
            state.SkipWithError("read_12d_file fails on the file");
            return;
        }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input->bytes));
}

// Timed by hand (UseManualTime): only the import's own seconds count.
void import_into_dataset(benchmark::State& state, const input_t* input) {
    for (auto _ : state) {
        const double seconds = import_seconds(*input);
        if (seconds < 0) {
            state.SkipWithError("the import did not add its objects");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input->bytes));
}

// Ratios from runs side by side, as the read bench takes them: each round
// times the two one right after the other; the median of the rounds' ratios.
void paired(benchmark::State& state, const std::function<double()>& a,
            const std::function<double()>& b, const char* name) {
    std::vector<double> ratios;
    for (auto _ : state) {
        const double ta = a();
        const double tb = b();
        if (ta < 0 || tb <= 0) {
            state.SkipWithError("a run failed");
            return;
        }
        ratios.push_back(ta / tb);
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters[name] = ratios[ratios.size() / 2];
    state.counters[std::string(name) + "_min"] = ratios.front();
    state.counters[std::string(name) + "_max"] = ratios.back();
}

// Registers `paired` over two timings of the inputs, `rounds` rounds.
using seconds_of_input = double (*)(const input_t&);
void register_paired(const char* benchmark_name, seconds_of_input time_a, const input_t& a,
                     seconds_of_input time_b, const input_t& b, const char* ratio_name,
                     int rounds) {
    benchmark::RegisterBenchmark(benchmark_name,
                                 [=, &a, &b](benchmark::State& state) {
                                     paired(
                                         state, [&] { return time_a(a); },
                                         [&] { return time_b(b); }, ratio_name);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(rounds);
}

// ---------------------------------------------------------------------------
// Peak memory, from a process of its own.

std::string g_self;

// `--child import FILE`: imports FILE with every data type, keeps the
// dataset until the peak is taken, prints the peak in kB. `--child idle
// FILE` only prints it. `--child timed FILE` prints the microseconds of the
// import alone, as import_seconds takes them.
int run_child(const std::string& mode, const std::string& path) {
    if (mode == "timed") {
        input_t input;
        input.path = path;
        const double seconds = import_seconds(input);
        std::printf("%ld\n", seconds < 0 ? -1L : static_cast<long>(seconds * 1e6));
        return seconds < 0 ? 1 : 0;
    }
    int result = 0;
    DexData data;
    if (mode == "import") {
        const DexFormat format(CBrvStringW(k_format_id), {eDexDataAll});
        C12DAImporter importer(&data, CBrvStringW(wide(path).c_str()), &format);
        result = importer.doImport() == import_done ? 0 : 1;
    } else if (mode != "idle") {
        result = 2;
    }
    std::printf("%ld\n", twelved_bench::own_peak_kb());
    return result;
}

// One import in a process of its own, in seconds, or -1. A user's import
// starts so: in one process an import after a larger one finds its heap
// already mapped and its pages already faulted in.
double fresh_import_seconds(const input_t& input) {
    const long us = twelved_bench::child_number(g_self, "timed", input.path);
    return us < 0 ? -1 : static_cast<double>(us) / 1e6;
}

void peak_memory(benchmark::State& state, const input_t* input) {
    long idle = 0, peak = 0;
    for (auto _ : state) {
        idle = twelved_bench::child_number(g_self, "idle", input->path);
        peak = twelved_bench::child_number(g_self, "import", input->path);
    }
    if (idle < 0 || peak < 0) {
        state.SkipWithError("the importing process failed");
        return;
    }
    state.counters["file_MB"] = static_cast<double>(input->bytes) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) * 1024 / 1e6;
    state.counters["peak_over_idle_MB"] = static_cast<double>(peak - idle) * 1024 / 1e6;
    state.counters["peak_per_file_byte"] = static_cast<double>(peak) * 1024 / input->bytes;
}

// ---------------------------------------------------------------------------

class summary_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.error_occurred)
                continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type != Run::RT_Iteration && !median)
                continue;
            result_t& kept = m_results[r.run_name.str()];
            if (kept.from_median && !median)
                continue;
            kept.from_median = median;
            kept.seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            for (const auto& c : r.counters)
                kept.counters[c.first] = c.second.value;
        }
    }

    void summary() const {
        std::printf("\nSummary against the targets\n");
        auto secs = [this](const std::string& name) {
            auto it = m_results.find(name);
            return it == m_results.end() ? 0.0 : it->second.seconds;
        };
        auto counter = [this](const std::string& name, const std::string& key) {
            auto it = m_results.find(name);
            if (it == m_results.end())
                return 0.0;
            auto c = it->second.counters.find(key);
            return c == it->second.counters.end() ? 0.0 : c->second;
        };
        auto line = [](const std::string& what, double value, const char* target) {
            if (value > 0)
                std::printf("  %-60s %8.3f   (target %s)\n", what.c_str(), value, target);
            else
                std::printf("  %-60s      n/a   (target %s)\n", what.c_str(), target);
        };
        auto ratio = [&secs](const std::string& a, const std::string& b) {
            const double tb = secs(b);
            return tb > 0 ? secs(a) / tb : 0.0;
        };
        line("import / read_12d_file, tin", ratio("import/tin/manual_time", "read_12d_file/tin"),
             "<= 1.5");
        const std::string pt = "paired/import_over_read_tin/iterations:5";
        line("  the same, timed side by side (median of 5 rounds)", counter(pt, "import_over_read"),
             "<= 1.5");
        std::printf("    (rounds from %.3f to %.3f)\n", counter(pt, "import_over_read_min"),
                    counter(pt, "import_over_read_max"));
        line("import / read_12d_file, many-vertex super strings",
             ratio("import/super_many/manual_time", "read_12d_file/super_many"), "<= 1.5");
        const std::string pi = "paired/import_over_read_super_many/iterations:5";
        line("  the same, timed side by side (median of 5 rounds)", counter(pi, "import_over_read"),
             "<= 1.5");
        std::printf("    (rounds from %.3f to %.3f)\n", counter(pi, "import_over_read_min"),
                    counter(pi, "import_over_read_max"));
        line("import of " + m_large + " / " + m_small + " one-vertex strings, time",
             ratio("import/one_vertex_large/manual_time", "import/one_vertex_small/manual_time"),
             "<= 4.5");
        const std::string pl = "paired/one_vertex_large_over_small/iterations:5";
        line("  the same, timed side by side (median of 5 rounds)", counter(pl, "large_over_small"),
             "<= 4.5");
        std::printf("    (rounds from %.3f to %.3f)\n", counter(pl, "large_over_small_min"),
                    counter(pl, "large_over_small_max"));
        const std::string pf = "paired/one_vertex_fresh_large_over_small/iterations:7";
        line("  the same, each import in a process of its own (median of 7)",
             counter(pf, "large_over_small"), "<= 4.5");
        std::printf("    (rounds from %.3f to %.3f)\n", counter(pf, "large_over_small_min"),
                    counter(pf, "large_over_small_max"));
        line("import / read_12d_file, one-vertex strings on " + m_models + " models",
             ratio("import/models/manual_time", "read_12d_file/models"), "(linear in layers)");
        line("import / read_12d_file, " + m_small + " one-vertex strings",
             ratio("import/one_vertex_small/manual_time", "read_12d_file/one_vertex_small"),
             "(no target)");
        const auto peak_line = [&](const std::string& name, const std::string& what) {
            line("peak RSS of importing " + what + " / file size",
                 counter(name, "peak_per_file_byte"), "<= 2.5");
            if (counter(name, "peak_MB") > 0)
                std::printf(
                    "    (peak %.1f MB, of which %.1f MB above an idle process; file %.1f MB)\n",
                    counter(name, "peak_MB"), counter(name, "peak_over_idle_MB"),
                    counter(name, "file_MB"));
        };
        const std::string ps = "paired/import_over_number_pass_survey/iterations:5";
        line("import / number pass, " + m_survey + " one-vertex strings with attributes",
             counter(ps, "import_over_number_pass"), "<= 2");
        std::printf("    (rounds from %.3f to %.3f)\n", counter(ps, "import_over_number_pass_min"),
                    counter(ps, "import_over_number_pass_max"));
        peak_line("peak_memory/import_super_many/iterations:1", "many-vertex super strings");
        peak_line("peak_memory/import_one_vertex_large/iterations:1",
                  m_large + " one-vertex strings");
        peak_line("peak_memory/import_survey/iterations:1",
                  m_survey + " one-vertex strings with attributes");
        peak_line("peak_memory/import_long_string/iterations:1",
                  "a string 3d of " + m_long + " vertices");
    }

    std::string m_small, m_large, m_models, m_survey, m_long;

private:
    struct result_t {
        double seconds = 0;
        bool from_median = false;
        std::map<std::string, double> counters;
    };
    std::map<std::string, result_t> m_results;
};

bool take_count(const std::string& arg, const char* name, std::size_t& value) {
    const std::string prefix = std::string("--") + name + "=";
    if (arg.compare(0, prefix.size(), prefix) != 0)
        return false;
    value = std::strtoull(arg.c_str() + prefix.size(), nullptr, 10);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return run_child(argv[2], argv[3]);

    std::size_t points = 1000000, many = 40000, one = 100000, models = 40000, survey = 400000,
                long_vertices = 5000000;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!take_count(arg, "tin_points", points) && !take_count(arg, "many_strings", many) &&
            !take_count(arg, "one_vertex", one) && !take_count(arg, "models", models) &&
            !take_count(arg, "survey", survey) && !take_count(arg, "long_vertices", long_vertices))
            rest.push_back(argv[i]);
    }
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    g_self = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string(argv[0]);

    const fs::path dir =
        fs::temp_directory_path() / ("twelved_import_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    using twelved_bench::super_shape_t;
    g_tin.path = (dir / "tin.12da").string();
    g_tin.bytes = twelved_bench::write_tin_file(g_tin.path, points);
    g_tin.read_mask = 1;
    g_tin.type = eDexDataSurfaces;
    g_many.path = (dir / "super_many.12da").string();
    g_many.bytes =
        twelved_bench::write_super_strings(g_many.path, super_shape_t{many, 40, 8, true, false});
    super_shape_t pickup{one, 1, 8, false, true};
    g_one_small.path = (dir / "one_vertex_small.12da").string();
    g_one_small.bytes = twelved_bench::write_super_strings(g_one_small.path, pickup);
    pickup.strings = 4 * one;
    g_one_large.path = (dir / "one_vertex_large.12da").string();
    g_one_large.bytes = twelved_bench::write_super_strings(g_one_large.path, pickup);
    g_models.path = (dir / "models.12da").string();
    g_models.bytes = twelved_bench::write_super_strings(
        g_models.path, super_shape_t{models, 1, models, false, false});
    g_survey.path = (dir / "survey.12da").string();
    g_survey.bytes = twelved_bench::write_super_strings(g_survey.path,
                                                        super_shape_t{survey, 1, 8, true, true});
    g_long.path = (dir / "long_string.12da").string();
    g_long.bytes = twelved_bench::write_long_3d_string(g_long.path, long_vertices);
    if (!g_tin.bytes || !g_many.bytes || !g_one_small.bytes || !g_one_large.bytes ||
        !g_models.bytes || !g_survey.bytes || !g_long.bytes) {
        std::fprintf(stderr, "cannot write the inputs in %s\n", dir.string().c_str());
        return 1;
    }
    std::printf("tin %.1f MB; %zu many-vertex super strings %.1f MB; %zu and %zu one-vertex "
                "strings %.1f and %.1f MB; %zu strings on as many models %.1f MB\n",
                g_tin.bytes / 1e6, many, g_many.bytes / 1e6, one, 4 * one, g_one_small.bytes / 1e6,
                g_one_large.bytes / 1e6, models, g_models.bytes / 1e6);
    std::printf("%zu one-vertex strings with attributes %.1f MB; a string 3d of %zu vertices "
                "%.1f MB\n",
                survey, g_survey.bytes / 1e6, long_vertices, g_long.bytes / 1e6);

    using benchmark::RegisterBenchmark;
    const auto ms = benchmark::kMillisecond;
    RegisterBenchmark("read_12d_file/tin", read_only, &g_tin)->Unit(ms);
    RegisterBenchmark("import/tin", import_into_dataset, &g_tin)->Unit(ms)->UseManualTime();
    register_paired("paired/import_over_read_tin", import_seconds, g_tin, read_seconds, g_tin,
                    "import_over_read", 5);
    RegisterBenchmark("read_12d_file/super_many", read_only, &g_many)->Unit(ms);
    RegisterBenchmark("import/super_many", import_into_dataset, &g_many)->Unit(ms)->UseManualTime();
    register_paired("paired/import_over_read_super_many", import_seconds, g_many, read_seconds,
                    g_many, "import_over_read", 5);
    RegisterBenchmark("read_12d_file/one_vertex_small", read_only, &g_one_small)->Unit(ms);
    RegisterBenchmark("import/one_vertex_small", import_into_dataset, &g_one_small)
        ->Unit(ms)
        ->UseManualTime();
    RegisterBenchmark("import/one_vertex_large", import_into_dataset, &g_one_large)
        ->Unit(ms)
        ->UseManualTime();
    register_paired("paired/one_vertex_large_over_small", import_seconds, g_one_large,
                    import_seconds, g_one_small, "large_over_small", 5);
    register_paired("paired/one_vertex_fresh_large_over_small", fresh_import_seconds,
                    g_one_large, fresh_import_seconds, g_one_small, "large_over_small", 7);
    RegisterBenchmark("read_12d_file/models", read_only, &g_models)->Unit(ms);
    RegisterBenchmark("import/models", import_into_dataset, &g_models)->Unit(ms)->UseManualTime();
    RegisterBenchmark("import/survey", import_into_dataset, &g_survey)->Unit(ms)->UseManualTime();
    register_paired("paired/import_over_number_pass_survey", import_seconds, g_survey,
                    number_pass_seconds, g_survey, "import_over_number_pass", 5);
    RegisterBenchmark("peak_memory/import_survey", peak_memory, &g_survey)
        ->Unit(ms)
        ->Iterations(1);
    RegisterBenchmark("peak_memory/import_long_string", peak_memory, &g_long)
        ->Unit(ms)
        ->Iterations(1);
    RegisterBenchmark("peak_memory/import_one_vertex_large", peak_memory, &g_one_large)
        ->Unit(ms)
        ->Iterations(1);
    RegisterBenchmark("peak_memory/import_super_many", peak_memory, &g_many)
        ->Unit(ms)
        ->Iterations(1);

    int rest_count = static_cast<int>(rest.size());
    benchmark::Initialize(&rest_count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(rest_count, rest.data()))
        return 1;
    summary_reporter reporter;
    reporter.m_small = std::to_string(one);
    reporter.m_large = std::to_string(4 * one);
    reporter.m_models = std::to_string(models);
    reporter.m_survey = std::to_string(survey);
    reporter.m_long = std::to_string(long_vertices);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.summary();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
