// Reading (and writing) large 12d texts, against baselines of bare number
// conversion. Run with no arguments for the full sizes; the inputs are
// generated into a fresh temporary folder and removed afterwards.
//
// Own flags (the rest go to Google Benchmark):
//   --tin_points=N      points of the generated tin (default 1000000; twice
//                       as many triangles)
//   --super_strings=N   super strings of the generated file (default 100000)
//   --many_strings=N    super strings of 40 vertices, model, name, colour,
//                       breakline and three attributes (default 40000)
//   --one_vertex=N      one-vertex super strings (default 400000)
//   --bench_dir=DIR     generate into DIR instead of a temporary folder
//   --keep_inputs       leave the generated files in place
//   --reuse_inputs      with --bench_dir: use the files found there, made by
//                       an earlier run with --keep_inputs
//
// After the runs a summary gives the ratios that the targets are stated in.
#include "inputs.h"

#include "parser/keywords.h"
#include "parser/context.h"
#include "parser/file_reading.h"
#include "parser/objects12d.h"
#include "parser/read_report.h"
#include "parser/tin.h"
#include "parser/utf8_scan.h"
#include "parser/writer.h"
#include "parser/tin_writer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace {

using namespace brv::ie;
namespace fs = std::filesystem;

// Paths and sizes in bytes of the tin, its UTF-16 copy and the mixed super string file. A size of
// 0 means the file was not written.
struct inputs_t {
    std::string tin, tin_utf16, super;
    std::size_t tin_bytes = 0, tin_utf16_bytes = 0, super_bytes = 0;
};
// main fills this before it registers anything. The registered benchmarks keep pointers to its
// members, so it has to stay in place, with its paths unchanged, until the runs are over.
inputs_t g_inputs;

// A super-string workload: one file in 8-bit and its UTF-16 copy.
struct workload_t {
    // Keeps the bare pointer, so the name has to be a string literal or something else that
    // outlives the runs.
    explicit workload_t(const char* n) : name(n) {}
    const char* name;
    std::string path, utf16;
    // Sizes on disk. The UTF-16 figures count two bytes for each character, in the baseline and in
    // the read alike, so the ratio between the two is not affected.
    std::size_t bytes = 0, utf16_bytes = 0;
};
// The names go into the file names and the benchmark names. main also spells out
// "paired/super_many" and "paired/super_one_vertex", while the summary builds them from these
// names, so a name changed here must be changed there too.
workload_t g_many("super_many"), g_one("super_one_vertex");

// Turns each byte into one wide character without decoding anything, so the path has to be plain
// ASCII.
std::wstring wide(const std::string& path) {
    return std::wstring(path.begin(), path.end());
}

// The whole file into memory, as a baseline reader would take it.
bool load_plain(const std::string& path, std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    // The size comes from seeking to the end and back. The text is then sized once and filled by a
    // single fread, so the baseline pays for one allocation and one copy.
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    text.resize(static_cast<std::size_t>(size));
    // A short read counts as a failure. Otherwise a truncated text would pass for a fast baseline.
    const bool ok = std::fread(text.data(), 1, text.size(), f) == text.size();
    std::fclose(f);
    return ok;
}

// std::from_chars does not skip leading blanks, so the tin baseline calls this before each number.
// It stops at `e` and may return it.
inline const char* skip_space(const char* p, const char* e) {
    while (p != e && (*p == ' ' || *p == '\r' || *p == '\n' || *p == '\t'))
        ++p;
    return p;
}

// The tin's number records with nothing but std::from_chars: three doubles a
// point, three unsigned integers a triangle.
double from_chars_tin(const std::string& text, std::size_t& records) {
    const char* b = text.data();
    const char* e = b + text.size();
    double sum = 0;
    records = 0;
    // "points {" has 8 characters, so p starts right behind the brace. The text must hold this
    // header, and later the "triangles {" one, as a generated tin does.
    const char* p = b + text.find("points {") + 8;
    for (;;) {
        double v[3];
        bool ok = true;
        for (double& d : v) {
            p = skip_space(p, e);
            auto r = std::from_chars(p, e, d);
            // This is also how the block ends: at the closing brace, or at the end of the text,
            // from_chars finds no number and reports an error. A record broken off in the middle
            // is neither summed nor counted.
            ok = r.ec == std::errc();
            if (!ok)
                break;
            p = r.ptr;
        }
        if (!ok)
            break;
        // The sum is handed back so that the compiler has to carry out the conversions.
        sum += v[0] + v[1] + v[2];
        ++records;
    }
    // The search goes on from where the points ended, so the points block is not scanned a second
    // time. The 11 is the length of "triangles {".
    p = b + text.find("triangles {", static_cast<std::size_t>(p - b)) + 11;
    for (;;) {
        std::uint32_t v[3];
        bool ok = true;
        for (std::uint32_t& n : v) {
            p = skip_space(p, e);
            auto r = std::from_chars(p, e, n);
            ok = r.ec == std::errc();
            if (!ok)
                break;
            p = r.ptr;
        }
        if (!ok)
            break;
        sum += v[0] + v[1] + v[2];
        ++records;
    }
    return sum;
}

// Every number of a text, wherever it stands, with std::from_chars.
double from_chars_all(const std::string& text, std::size_t& numbers) {
    double sum = 0;
    numbers = twelved_bench::convert_numbers(text.data(), text.data() + text.size(), sum);
    return sum;
}

// The 8-bit text of a UTF-16LE file with its mark, as a baseline reader
// would narrow it before converting numbers (every unit here is below 0x80).
bool load_narrowed(const std::string& path, std::string& text) {
    std::string units;
    // A file of fewer than two bytes cannot hold the mark. One of exactly two bytes gives an empty
    // text and counts as loaded.
    if (!load_plain(path, units) || units.size() < 2)
        return false;
    // Two bytes of mark come off and each unit becomes one character: a file of 10 bytes gives (10
    // - 2) / 2 = 4 characters.
    text.resize((units.size() - 2) / 2);
    const char* u = units.data() + 2;
    // In UTF-16LE the low byte comes first, so index 2 * i picks it and the high byte is dropped.
    // That loses nothing as long as the units are below 0x80.
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = u[2 * i];
    return true;
}

// ---------------------------------------------------------------------------
// Reading.

void baseline_tin(benchmark::State& state) {
    // Counts points and triangles together: the default tin of 1,000,000 points gives 3,000,000
    // records.
    std::size_t records = 0;
    for (auto _ : state) {
        // The text is made and freed inside the loop, so its allocation and the file access are
        // part of the time.
        std::string text;
        if (!load_plain(g_inputs.tin, text)) {
            // SkipWithError only marks the run as failed and does not leave the loop, so the
            // return after it is needed.
            state.SkipWithError("cannot load the tin file");
            return;
        }
        benchmark::DoNotOptimize(from_chars_tin(text, records));
    }
    // Bytes over all iterations. The library divides them by the elapsed time to make the
    // "bytes_per_second" counter, which the summary looks up under that name.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_inputs.tin_bytes));
    state.counters["records"] = static_cast<double>(records);
}

// The baseline's loading alone.
void baseline_load(benchmark::State& state) {
    // Set against baseline_tin, this shows how much of that time goes into the file and how much
    // into converting.
    for (auto _ : state) {
        std::string text;
        if (!load_plain(g_inputs.tin, text)) {
            state.SkipWithError("cannot load the tin file");
            return;
        }
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_inputs.tin_bytes));
}

// Here the numbers stand between names and keywords, so the baseline goes through convert_numbers
// instead of looking for fixed blocks as the tin's does.
void baseline_super(benchmark::State& state) {
    std::size_t numbers = 0;
    for (auto _ : state) {
        std::string text;
        if (!load_plain(g_inputs.super, text)) {
            state.SkipWithError("cannot load the super string file");
            return;
        }
        benchmark::DoNotOptimize(from_chars_all(text, numbers));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_inputs.super_bytes));
    state.counters["numbers"] = static_cast<double>(numbers);
}

// Loading a super-string workload and converting every number in it with
// from_chars: the baseline of read_12d_file over the same bytes.
bool baseline_super_once(const workload_t& w, bool utf16, std::size_t& numbers) {
    std::string text;
    // The UTF-16 baseline has to narrow the text before it can convert, and that work is timed
    // with it.
    if (!(utf16 ? load_narrowed(w.utf16, text) : load_plain(w.path, text)))
        return false;
    benchmark::DoNotOptimize(from_chars_all(text, numbers));
    return true;
}

// Takes the workload by pointer because the library stores the extra arguments until the run. The
// pointer leads to one of the globals, whose sizes main has set by then.
void baseline_workload(benchmark::State& state, const workload_t* w, bool utf16) {
    std::size_t numbers = 0;
    for (auto _ : state)
        if (!baseline_super_once(*w, utf16, numbers)) {
            state.SkipWithError("cannot load the file");
            return;
        }
    // The size has to be that of the file actually loaded. Otherwise this rate could not be
    // divided into that of read_12d_file on the same file.
    const std::size_t bytes = utf16 ? w->utf16_bytes : w->bytes;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["numbers"] = static_cast<double>(numbers);
}

// The tin reader alone, on the text already in memory: the `tin` keyword,
// then read_tin.
void read_tin_in_memory(benchmark::State& state) {
    std::string text;
    // Loaded once, ahead of the loop, so neither the file access nor the decoding is in the
    // measured time.
    if (!load_12d_text(wide(g_inputs.tin).c_str(), text)) {
        state.SkipWithError("cannot load the tin file");
        return;
    }
    std::size_t points = 0, triangles = 0;
    for (auto _ : state) {
        // A new context and a new tin for each iteration, so no read starts from what the one
        // before it left. Making and freeing them is part of the time.
        parse_context_t context;
        auto tin = create_tin();
        text_iterator pos = text.data();
        const text_iterator end = pos + text.size();
        std::int32_t token = 0;
        // The order matters: read_keyword moves pos past the `tin` keyword, and read_tin goes on
        // from there. Any other keyword fails the run before read_tin is called.
        if (!read_keyword(pos, end, token) || token != kw_tin ||
            !read_tin(context, pos, end, tin.get())) {
            state.SkipWithError("the tin does not read");
            return;
        }
        points = tin->points.size();
        triangles = tin->triangles.size();
    }
    // Counts the text in memory and not the file, since the file is not touched inside the loop.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["points"] = static_cast<double>(points);
    state.counters["triangles"] = static_cast<double>(triangles);
}

// Measures the load without any parsing. Next to read_file on the same path it shows what share of
// a read is loading.
void load_text(benchmark::State& state, const std::string* path, const std::size_t* bytes) {
    for (auto _ : state) {
        std::string text;
        if (!load_12d_text(wide(*path).c_str(), text)) {
            state.SkipWithError("cannot load the file");
            return;
        }
        benchmark::DoNotOptimize(text.data());
    }
    // Uses the file's size and not text.size(), so the figure compares directly with read_file,
    // which counts the same bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * *bytes));
}

void read_file(benchmark::State& state, const std::string* path, const std::size_t* bytes) {
    std::size_t objects = 0;
    for (auto _ : state) {
        // The list dies at the end of each iteration, so freeing the objects is timed along with
        // reading them. read_released_once measures the other way, with no list held.
        std::vector<boost::shared_ptr<root_12d_t>> list;
        const std::uint32_t mask = 7;
        if (!read_12d_file(wide(*path).c_str(), &mask, list)) {
            state.SkipWithError("read_12d_file fails on the file");
            return;
        }
        objects = list.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * *bytes));
    state.counters["objects"] = static_cast<double>(objects);
}

// ---------------------------------------------------------------------------
// Ratios from runs side by side: each round times the two reads one right
// after the other, so a machine whose load changes affects both alike; the
// median of the rounds' ratios is reported.

double seconds_of(const std::function<bool()>& run) {
    // Uses the steady clock, which a change of the system time does not move. What `run` creates
    // in its own scope is destroyed before it returns, so that cost is in the time as well.
    const auto start = std::chrono::steady_clock::now();
    if (!run())
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The work of one baseline_tin iteration in a form that seconds_of can time.
bool baseline_once() {
    std::string text;
    if (!load_plain(g_inputs.tin, text))
        return false;
    std::size_t records = 0;
    benchmark::DoNotOptimize(from_chars_tin(text, records));
    return true;
}

// The default of 1 object fits the tin files. The count is checked so that a read which gives too
// few objects fails the round and does not pass for a fast one.
bool read_once(const std::string& path, std::size_t objects = 1) {
    std::vector<boost::shared_ptr<root_12d_t>> list;
    const std::uint32_t mask = 7;
    return read_12d_file(wide(path).c_str(), &mask, list) && list.size() == objects;
}

// The read as the import runs it: each object handed over as it is read and
// released at once, with the read's notices kept.
bool read_released_once(const std::string& path, std::size_t objects) {
    std::size_t seen = 0;
    std::vector<read_notice_t> notices;
    const std::uint32_t mask = 7;
    // The object is moved into a local that dies when the sink returns, so no list builds up here
    // and the memory can be used again for the next one. Only the count survives, and it is
    // compared with the expected number afterwards.
    const object_sink release = [&seen](boost::shared_ptr<root_12d_t>&& object) {
        const boost::shared_ptr<root_12d_t> taken = std::move(object);
        ++seen;
        return true;
    };
    return read_12d_file(wide(path).c_str(), &mask, release, notices) && seen == objects;
}

void paired_ratios(benchmark::State& state) {
    std::vector<double> throughput, utf16_time;
    for (auto _ : state) {
        // The three runs of a round follow each other directly. Putting each kind into a loop of
        // its own would let a change in the machine's load fall on one side of the ratio only.
        const double base = seconds_of(baseline_once);
        const double read = seconds_of([] { return read_once(g_inputs.tin); });
        const double utf16 = seconds_of([] { return read_once(g_inputs.tin_utf16); });
        if (base < 0 || read < 0 || utf16 < 0) {
            state.SkipWithError("a read failed");
            return;
        }
        // Both sides go over the same file, so the ratio of throughputs is the inverse ratio of
        // times: a baseline of 0.6 s and a read of 0.8 s give 0.75. Higher is better.
        throughput.push_back(base / read);
        // A ratio of times, so here lower is better: 2 means that the UTF-16 copy takes twice as
        // long as the 8-bit tin.
        utf16_time.push_back(utf16 / read);
    }
    // Takes a copy, because it sorts. With 9 rounds index 4 is the middle one, with an even number
    // it is the upper of the two middle ones. It needs at least one round.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    // Takes a reference, because it returns iterators into the vector. With a copy they would
    // dangle before the caller reads them.
    auto range = [](const std::vector<double>& v) {
        return std::minmax_element(v.begin(), v.end());
    };
    // The summary fetches these counters by name with at(), which throws when one is missing, so
    // the names must stay the same in both places.
    state.counters["tin_over_baseline"] = median(throughput);
    state.counters["tin_over_baseline_min"] = *range(throughput).first;
    state.counters["tin_over_baseline_max"] = *range(throughput).second;
    state.counters["utf16_over_8bit_time"] = median(utf16_time);
    state.counters["utf16_over_8bit_max"] = *range(utf16_time).second;
}

// The UTF-8 check that every unmarked file's text goes through, on the tin's
// text (all ASCII, the common case), against the whole read of the tin timed
// in the same round. The load checks each piece of 256 KiB as it is read,
// while the piece is in cache: `in_cache` times the check over one piece
// again and again, as many times as the text has pieces, which is what the
// load pays; `from_memory` over the whole text at once (larger than the
// cache), which a pass of its own after the load would pay.
void utf8_check_over_read(benchmark::State& state) {
    std::string text;
    if (!load_12d_text(wide(g_inputs.tin).c_str(), text)) {
        state.SkipWithError("cannot load the tin file");
        return;
    }
    constexpr std::size_t piece = 1 << 18;
    // The first piece stands for all of them. A text shorter than one piece is taken whole.
    const std::string hot = text.substr(0, std::min(piece, text.size()));
    // Rounded up: a text of 600,000 bytes has (600,000 + 262,143) / 262,144 = 3 pieces. The last
    // one is timed as a full piece though it holds less, which hardly matters for a large text.
    const std::size_t pieces = (text.size() + piece - 1) / piece;
    std::vector<double> in_cache, from_memory;
    for (auto _ : state) {
        const double hot_check = seconds_of([&hot, pieces] {
            for (std::size_t i = 0; i < pieces; ++i) {
                // A new classifier for each piece, finished and its result kept, so each round
                // does the whole work and the compiler cannot drop it.
                utf8_classifier check;
                check.add(hot.data(), hot.size());
                benchmark::DoNotOptimize(check.finish());
            }
            return true;
        });
        const double whole_check = seconds_of([&text] {
            benchmark::DoNotOptimize(classify_utf8(text.data(), text.data() + text.size()));
            return true;
        });
        const double read = seconds_of([] { return read_once(g_inputs.tin); });
        // Only the read can fail. The two checks return true whatever they find, since only their
        // time is wanted.
        if (read < 0) {
            state.SkipWithError("the tin does not read");
            return;
        }
        // Shares of the read's time: 0.02 means that the check takes as long as 2 percent of a
        // whole read.
        in_cache.push_back(hot_check / read);
        from_memory.push_back(whole_check / read);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["in_cache_over_read"] = median(in_cache);
    state.counters["from_memory_over_read"] = median(from_memory);
}

// What no reader of this object model can go below: the text loaded as the
// read loads it, then a copy of every object the read gives made and freed,
// with nothing parsed. `objects` is the read's own result.
bool floor_once(const std::string& path,
                const std::vector<boost::shared_ptr<root_12d_t>>& objects) {
    std::string text;
    if (!load_12d_text(wide(path).c_str(), text))
        return false;
    // The copies are held until the function returns, so they are all alive together, as the
    // objects of a read are in its list. Freeing them falls into the timed run.
    std::vector<boost::shared_ptr<root_12d_t>> copies;
    for (const auto& object : objects) {
        // visit_kind hands the lambda the object as its own class. Copying through root_12d_t
        // would need only the base part and make the floor too low.
        boost::shared_ptr<root_12d_t> copy =
            visit_kind(*object, boost::shared_ptr<root_12d_t>(), [](const auto& typed) {
                using kind_t = std::decay_t<decltype(typed)>;
                // decay_t takes the const and the reference off the parameter's type, which leaves
                // the class whose copy constructor runs here.
                return boost::shared_ptr<root_12d_t>(new kind_t(typed));
            });
        // An object that gives no copy fails the round, as a floor measured over fewer objects
        // would be too low.
        if (!copy)
            return false;
        copies.push_back(std::move(copy));
    }
    benchmark::DoNotOptimize(copies.data());
    return true;
}

// The same for a super-string workload: each round times the 8-bit
// baseline, the 8-bit read, the UTF-16 baseline, the UTF-16 read and the
// floors of both reads, and the 8-bit read with each object released as it
// comes.
void paired_workload(benchmark::State& state, const workload_t* w, std::size_t objects) {
    std::vector<boost::shared_ptr<root_12d_t>> parsed;
    const std::uint32_t mask = 7;
    // One read outside the timing. It checks that the file gives the expected number of objects
    // and supplies the originals that floor_once copies, which stay in memory through all the
    // rounds.
    if (!read_12d_file(wide(w->path).c_str(), &mask, parsed) || parsed.size() != objects) {
        state.SkipWithError("the file does not read");
        return;
    }
    std::vector<double> read8, read16, utf16_time, floor8, floor16, released8;
    for (auto _ : state) {
        std::size_t numbers = 0;
        const double base8 =
            seconds_of([w, &numbers] { return baseline_super_once(*w, false, numbers); });
        const double t8 = seconds_of([w, objects] { return read_once(w->path, objects); });
        // The UTF-16 read gets a baseline of its own, with the narrowing in it, and is not set
        // against the 8-bit one.
        const double base16 =
            seconds_of([w, &numbers] { return baseline_super_once(*w, true, numbers); });
        const double t16 = seconds_of([w, objects] { return read_once(w->utf16, objects); });
        const double least8 = seconds_of([w, &parsed] { return floor_once(w->path, parsed); });
        // Copies the same parsed objects as the 8-bit floor, so the two floors differ only in the
        // loading.
        const double least16 = seconds_of([w, &parsed] { return floor_once(w->utf16, parsed); });
        const double r8 = seconds_of([w, objects] { return read_released_once(w->path, objects); });
        if (base8 < 0 || t8 < 0 || base16 < 0 || t16 < 0 || least8 < 0 || least16 < 0 || r8 < 0) {
            state.SkipWithError("a read failed");
            return;
        }
        // Baseline time over read time, so higher is better. All the ratios here are built this
        // way except utf16_time, where lower is better.
        read8.push_back(base8 / t8);
        read16.push_back(base16 / t16);
        utf16_time.push_back(t16 / t8);
        // How far a read could get if parsing cost nothing: with a baseline of 1.0 s and a floor
        // of 0.8 s it is 1.25. Where this is below a target, faster parsing alone cannot reach
        // that target.
        floor8.push_back(base8 / least8);
        floor16.push_back(base16 / least16);
        released8.push_back(base8 / r8);
    }
    // Sorts its own copy, so the smallest, middle and largest rounds are at the front, the middle
    // and the back. Each name gives three counters, and the summary looks them up by these
    // spellings.
    auto put = [&state](const std::string& name, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        state.counters[name] = v[v.size() / 2];
        state.counters[name + "_min"] = v.front();
        state.counters[name + "_max"] = v.back();
    };
    put("read_over_baseline", read8);
    put("utf16_read_over_baseline", read16);
    put("utf16_over_8bit_time", utf16_time);
    put("floor_over_baseline", floor8);
    put("utf16_floor_over_baseline", floor16);
    put("released_over_baseline", released8);
}

// ---------------------------------------------------------------------------
// Peak memory, from a process of its own that only reads.

std::string g_self;

// Runs in the child that peak_memory starts. The return value becomes the exit status: 0 for
// success, 1 for a failed read, 2 for a mode it does not know.
int run_child(const std::string& mode, const std::string& path) {
    int result = 0;
    if (mode == "read_12d_file") {
        // The list is already freed when the peak is printed. That does no harm, because a
        // high-water mark does not go down.
        std::vector<boost::shared_ptr<root_12d_t>> list;
        const std::uint32_t mask = 7;
        result = read_12d_file(wide(path).c_str(), &mask, list) ? 0 : 1;
    } else if (mode != "idle") {
        result = 2;
    }
    // The parent takes the number from this output, so nothing else may be printed on the way
    // here.
    std::printf("%ld\n", twelved_bench::own_peak_kb());
    return result;
}

// The time of this benchmark means little, as it covers starting two processes. Its results are
// the counters.
void peak_memory(benchmark::State& state, const std::string* path, const std::size_t* bytes) {
    long idle = 0, peak = 0;
    for (auto _ : state) {
        // The idle child does everything but the read, so its peak is what the program takes by
        // itself. Subtracting it leaves the share of the read.
        idle = twelved_bench::child_number(g_self, "idle", *path);
        peak = twelved_bench::child_number(g_self, "read_12d_file", *path);
    }
    if (idle < 0 || peak < 0) {
        state.SkipWithError("the reading process failed");
        return;
    }
    const double file_mb = static_cast<double>(*bytes) / 1e6;
    state.counters["file_MB"] = file_mb;
    // The peak comes in units of 1024 bytes while MB here means 1e6 bytes: 150,000 kB become 153.6
    // MB.
    state.counters["peak_MB"] = static_cast<double>(peak) * 1024 / 1e6;
    state.counters["peak_over_idle_MB"] = static_cast<double>(peak - idle) * 1024 / 1e6;
    // Uses the full peak, with the idle part in it. A peak of 153.6 MB for a file of 96 MB gives
    // 1.6.
    state.counters["peak_per_file_byte"] = static_cast<double>(peak) * 1024 / *bytes;
}

// ---------------------------------------------------------------------------
// Writing the tin back, against the same numbers put out by std::to_chars.

boost::shared_ptr<tin_t> g_tin;

// Parses the tin on the first call and keeps it in g_tin, so the two write benchmarks share one
// object and whichever runs first pays for it, before its timed loop.
bool parsed_tin() {
    if (g_tin)
        return true;
    std::string text;
    if (!load_12d_text(wide(g_inputs.tin).c_str(), text))
        return false;
    parse_context_t context;
    auto tin = create_tin();
    text_iterator pos = text.data();
    std::int32_t token = 0;
    if (!read_keyword(pos, pos + text.size(), token) ||
        !read_tin(context, pos, text.data() + text.size(), tin.get()))
        return false;
    // Set only once the whole tin has been read, so a failed attempt leaves g_tin empty and the
    // next caller tries again.
    g_tin = tin;
    return true;
}

void write_tin_text(benchmark::State& state) {
    if (!parsed_tin()) {
        state.SkipWithError("the tin does not read");
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        parse_context_t context;
        // The output starts empty each time, so growing the string is timed. baseline_write does
        // the same, which keeps the two comparable.
        std::string out;
        if (!write_tin(context, *g_tin, out, true)) {
            state.SkipWithError("write_tin fails");
            return;
        }
        // The length is known only after writing. It is taken from the last iteration, which
        // writes the same tin as the others.
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void baseline_write(benchmark::State& state) {
    if (!parsed_tin()) {
        state.SkipWithError("the tin does not read");
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out;
        // Holds one line at a time. Three coordinates like 6000000.54321 take 13 characters and a
        // blank each, 42 together, and the line end makes 43. Much larger magnitudes would need
        // more room, because the fixed format writes out all the digits.
        char buffer[128];
        for (const auto& p : g_tin->points) {
            char* q = buffer;
            for (double v : {p.x, p.y, p.z}) {
                // Five decimals, as many as the generated coordinates have.
                q = std::to_chars(q, buffer + sizeof buffer, v, std::chars_format::fixed, 5).ptr;
                *q++ = ' ';
            }
            *q++ = '\n';
            out.append("    ");
            out.append(buffer, q);
        }
        for (const auto& t : g_tin->triangles) {
            char* q = buffer;
            // An index has at most 10 digits, so three of them with their blanks and the line end
            // stay within 34 characters.
            for (std::uint32_t v : {t.p1, t.p2, t.p3}) {
                q = std::to_chars(q, buffer + sizeof buffer, v).ptr;
                *q++ = ' ';
            }
            *q++ = '\n';
            out.append("    ");
            out.append(buffer, q);
        }
        // The bytes of its own output, which need not be as many as write_tin puts out. The
        // summary therefore compares bytes written per second and not the times.
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// ---------------------------------------------------------------------------
// The summary against the targets.

class summary_reporter : public benchmark::ConsoleReporter {
public:
    // Keeps each benchmark's figures: its median when it ran repeatedly,
    // else its one run.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // A failed benchmark gets no entry, and the summary then prints n/a for the figures
            // that need it.
            if (run.error_occurred)
                continue;
            // With repetitions the library also reports aggregates such as the mean and the
            // deviation. Only the median is taken from them.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median)
                continue;
            // run_name leaves out the aggregate's suffix, so single runs and their median meet in
            // one entry. It does contain "/iterations:N" where the count was fixed.
            result_t& r = results_[run.run_name.str()];
            // Once a median is stored, single runs no longer replace it. Among single runs the
            // last one stays.
            if (r.from_median && !median)
                continue;
            r.from_median = median;
            // The adjusted time is for one iteration, in the benchmark's own unit. For
            // milliseconds the multiplier is 1000, so 250 ms become 0.25 s.
            r.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            auto bytes = run.counters.find("bytes_per_second");
            // Benchmarks that set no byte count, such as the paired ones, have no such counter and
            // get 0.
            r.bytes_per_second = bytes == run.counters.end() ? 0 : bytes->second.value;
            for (const auto& c : run.counters)
                r.counters[c.first] = c.second.value;
        }
        // The base class prints the usual table. Without this call the runs would be recorded but
        // not shown.
        ConsoleReporter::ReportRuns(runs);
    }

    void summary() const {
        std::printf("\nSummary against the targets\n");
        // A benchmark that a filter left out, or that failed, gives 0 here. The callers test for 0
        // before dividing by it, and `line` prints it as n/a.
        auto mbs = [this](const char* name) {
            auto it = results_.find(name);
            return it == results_.end() ? 0.0 : it->second.bytes_per_second / 1e6;
        };
        auto secs = [this](const char* name) {
            auto it = results_.find(name);
            return it == results_.end() ? 0.0 : it->second.seconds;
        };
        // The value must be above 0 to be printed, so 0 serves as the sign for a missing figure
        // throughout the summary.
        auto line = [](const char* what, double value, const char* target) {
            if (value > 0)
                std::printf("  %-58s %8.3f   (target %s)\n", what, value, target);
            else
                std::printf("  %-58s      n/a   (target %s)\n", what, target);
        };
        const double base = mbs("baseline/tin_load_from_chars");
        std::printf("  MB/s: baseline %.1f (its loading %.1f), read_12d_file %.1f (its loading "
                    "%.1f), read_tin in memory %.1f\n",
                    base, mbs("baseline/tin_load_only"), mbs("read_12d_file/tin"),
                    mbs("load_12d_text/tin"), mbs("read_tin/in_memory"));
        std::printf("  MB/s: UTF-16 tin %.1f (its loading %.1f), super strings %.1f (baseline "
                    "%.1f)\n",
                    mbs("read_12d_file/tin_utf16"), mbs("load_12d_text/tin_utf16"),
                    mbs("read_12d_file/super_strings"), mbs("baseline/super_load_from_chars"));
        // The library appends "/iterations:9" because main fixes the count with Iterations(9). If
        // the count changes there, this key has to follow, or these lines turn into n/a.
        auto paired = results_.find("paired/tin_read_and_baseline/iterations:9");
        auto counter = [&paired, this](const char* name) {
            // A missing benchmark gives 0, but a counter missing from one that did run makes at()
            // throw.
            return paired == results_.end() ? 0.0 : paired->second.counters.at(name);
        };
        // Divides two rates measured at different times, so a change in the machine's load shows
        // in it. The side by side figure below it is the steadier one.
        line("tin read through read_12d_file / baseline throughput",
             base > 0 ? mbs("read_12d_file/tin") / base : 0, ">= 0.75");
        line("  the same, timed side by side (median of 9 rounds)", counter("tin_over_baseline"),
             ">= 0.75");
        std::printf("    (rounds from %.3f to %.3f)\n", counter("tin_over_baseline_min"),
                    counter("tin_over_baseline_max"));
        line("read_tin on the text in memory / baseline throughput",
             base > 0 ? mbs("read_tin/in_memory") / base : 0, "(no target)");
        const double t8 = secs("read_12d_file/tin");
        line("UTF-16 tin time / 8-bit tin time", t8 > 0 ? secs("read_12d_file/tin_utf16") / t8 : 0,
             "<= 2");
        line("  the same, timed side by side (median of 9 rounds)", counter("utf16_over_8bit_time"),
             "<= 2");
        std::printf("    (largest %.3f)\n", counter("utf16_over_8bit_max"));
        auto peak = results_.find("peak_memory/tin/iterations:1");
        if (peak != results_.end()) {
            line("peak RSS of reading the tin / file size",
                 peak->second.counters.at("peak_per_file_byte"), "<= 1.8");
            std::printf("    (peak %.1f MB, of which %.1f MB above an idle process; file %.1f "
                        "MB)\n",
                        peak->second.counters.at("peak_MB"),
                        peak->second.counters.at("peak_over_idle_MB"),
                        peak->second.counters.at("file_MB"));
        }
        for (const workload_t* w : {&g_many, &g_one}) {
            // The keys below are put together just as main puts together the names it registers.
            // The two places have to change together.
            const std::string n = w->name;
            std::printf("  %s:\n", w->name);
            const double b8 = mbs(("baseline/" + n).c_str());
            const double b16 = mbs(("baseline/" + n + "_utf16").c_str());
            line("    read_12d_file / from_chars baseline throughput, 8-bit",
                 b8 > 0 ? mbs(("read_12d_file/" + n).c_str()) / b8 : 0, ">= 0.6, aim 0.95");
            line("    read_12d_file / from_chars baseline throughput, UTF-16",
                 b16 > 0 ? mbs(("read_12d_file/" + n + "_utf16").c_str()) / b16 : 0,
                 ">= 0.6, aim 0.95");
            const double s8 = secs(("read_12d_file/" + n).c_str());
            line("    UTF-16 time / 8-bit time",
                 s8 > 0 ? secs(("read_12d_file/" + n + "_utf16").c_str()) / s8 : 0, "<= 2");
            // The 5 is the Iterations(5) of the paired workloads in main.
            auto p = results_.find("paired/" + n + "/iterations:5");
            auto pc = [&p, this](const char* name) {
                return p == results_.end() ? 0.0 : p->second.counters.at(name);
            };
            line("    side by side, median of 5 rounds: 8-bit / baseline", pc("read_over_baseline"),
                 ">= 0.6");
            std::printf("      (rounds from %.3f to %.3f)\n", pc("read_over_baseline_min"),
                        pc("read_over_baseline_max"));
            line("    side by side: UTF-16 / its baseline", pc("utf16_read_over_baseline"),
                 ">= 0.6");
            line("    side by side: UTF-16 time / 8-bit time", pc("utf16_over_8bit_time"), "<= 2");
            line("    side by side: baseline / (load, objects made and freed)",
                 pc("floor_over_baseline"), "(the most any read of them reaches)");
            std::printf("      (rounds from %.3f to %.3f)\n", pc("floor_over_baseline_min"),
                        pc("floor_over_baseline_max"));
            line("    the same, UTF-16", pc("utf16_floor_over_baseline"),
                 "(the most any read of them reaches)");
            line("    side by side: 8-bit, each object released as it comes / baseline",
                 pc("released_over_baseline"), ">= 0.6");
            std::printf("      (rounds from %.3f to %.3f)\n", pc("released_over_baseline_min"),
                        pc("released_over_baseline_max"));
        }
        auto speak = results_.find("peak_memory/super_many/iterations:1");
        if (speak != results_.end())
            line("peak RSS of reading the many-vertex super strings / file size",
                 speak->second.counters.at("peak_per_file_byte"), "(no target; import's <= 2.5)");
        const double wbase = mbs("baseline/write_to_chars");
        line("write_tin / to_chars baseline throughput",
             wbase > 0 ? mbs("write_tin/tin") / wbase : 0, ">= 0.5");
    }

private:
    // The figures of one benchmark as ReportRuns leaves them. from_median tells whether a later
    // single run may still overwrite them.
    struct result_t {
        double seconds = 0;
        double bytes_per_second = 0;
        bool from_median = false;
        std::map<std::string, double> counters;
    };
    std::map<std::string, result_t> results_;
};

// Matches only the form with the equals sign: "--tin_points=5000" gives "5000", while
// "--tin_points" alone does not match and is passed on to Google Benchmark. `value` is left alone
// when there is no match.
bool take_flag(const std::string& arg, const char* name, std::string& value) {
    const std::string prefix = std::string("--") + name + "=";
    if (arg.compare(0, prefix.size(), prefix) != 0)
        return false;
    value = arg.substr(prefix.size());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before everything else. A child that went on would generate inputs and run
    // benchmarks, and its peak would not be that of a single read.
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return run_child(argv[2], argv[3]);

    std::size_t tin_points = 1000000, super_strings = 100000, many_strings = 40000,
                one_vertex = 400000;
    std::string dir;
    bool keep = false, reuse = false;
    // Google Benchmark expects the program's name first, as in argv, so it goes in before the
    // flags that are passed on.
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        std::string value;
        if (take_flag(argv[i], "tin_points", value))
            tin_points = std::stoul(value);
        else if (take_flag(argv[i], "super_strings", value))
            super_strings = std::stoul(value);
        else if (take_flag(argv[i], "many_strings", value))
            many_strings = std::stoul(value);
        else if (take_flag(argv[i], "one_vertex", value))
            one_vertex = std::stoul(value);
        else if (take_flag(argv[i], "bench_dir", value))
            dir = value;
        else if (std::strcmp(argv[i], "--keep_inputs") == 0)
            keep = true;
        else if (std::strcmp(argv[i], "--reuse_inputs") == 0)
            reuse = true;
        else
            rest.push_back(argv[i]);
    }

    char self[4096];
    // readlink does not end the text with a zero byte, so the string is built from the length it
    // returns. The link names the running program whatever the current folder is; argv[0] is the
    // substitute when it cannot be read.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    g_self = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string(argv[0]);

    // Remembers whether the folder was made here. Only then is it removed at the end, and a folder
    // given with --bench_dir stays.
    bool made_dir = false;
    if (dir.empty()) {
        // mkdtemp writes the chosen letters over the six X in place, so it needs a buffer that it
        // may change. Afterwards `pattern` is the folder's real path.
        std::string pattern = (fs::temp_directory_path() / "twelved_bench_XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            return 1;
        }
        dir = pattern;
        made_dir = true;
    }
    g_inputs.tin = dir + "/tin.12da";
    g_inputs.tin_utf16 = dir + "/tin_utf16.12da";
    g_inputs.super = dir + "/super.12da";
    for (workload_t* w : {&g_many, &g_one}) {
        w->path = dir + "/" + w->name + ".12da";
        w->utf16 = dir + "/" + w->name + "_utf16.12da";
    }
    std::error_code ec;
    // Reuse needs a folder named by the caller, since one just made is empty. If one of the files
    // tested is missing, all of them are generated again.
    if (reuse && !made_dir && fs::exists(g_inputs.tin, ec) && fs::exists(g_inputs.tin_utf16, ec) &&
        fs::exists(g_inputs.super, ec) && fs::exists(g_many.utf16, ec) &&
        fs::exists(g_one.utf16, ec)) {
        std::printf("Reusing the inputs in %s\n", dir.c_str());
        // The sizes come from the files, but the numbers of strings still come from the flags.
        // They have to be the same as in the run that made the files, because paired_workload
        // fails when the number of objects differs.
        g_inputs.tin_bytes = static_cast<std::size_t>(fs::file_size(g_inputs.tin, ec));
        g_inputs.tin_utf16_bytes = static_cast<std::size_t>(fs::file_size(g_inputs.tin_utf16, ec));
        g_inputs.super_bytes = static_cast<std::size_t>(fs::file_size(g_inputs.super, ec));
        for (workload_t* w : {&g_many, &g_one}) {
            w->bytes = static_cast<std::size_t>(fs::file_size(w->path, ec));
            w->utf16_bytes = static_cast<std::size_t>(fs::file_size(w->utf16, ec));
        }
    } else {
        std::printf("Generating inputs in %s ...\n", dir.c_str());
        g_inputs.tin_bytes = twelved_bench::write_tin_file(g_inputs.tin, tin_points);
        // The copy is made from the 8-bit file, so that one has to be written first. The workloads
        // below keep to the same order.
        g_inputs.tin_utf16_bytes =
            twelved_bench::write_utf16_copy(g_inputs.tin, g_inputs.tin_utf16);
        g_inputs.super_bytes = twelved_bench::write_super_file(g_inputs.super, super_strings);
        // The common shape of design files: 40 vertices, 8 models, attributes, breakline mode
        // line. With the default 40,000 strings it makes 1,600,000 vertices.
        g_many.bytes = twelved_bench::write_super_strings(
            g_many.path, twelved_bench::super_shape_t{many_strings, 40, 8, true, false});
        // The opposite shape: one vertex, no attributes, breakline mode point. Most of the work is
        // then in the strings themselves and not in their vertices.
        g_one.bytes = twelved_bench::write_super_strings(
            g_one.path, twelved_bench::super_shape_t{one_vertex, 1, 8, false, true});
        for (workload_t* w : {&g_many, &g_one})
            w->utf16_bytes = twelved_bench::write_utf16_copy(w->path, w->utf16);
    }
    // The writers give 0 on failure, and an empty file found for reuse also has size 0. Either one
    // stops the program before a benchmark could divide by it.
    if (!g_inputs.tin_bytes || !g_inputs.tin_utf16_bytes || !g_inputs.super_bytes ||
        !g_many.bytes || !g_many.utf16_bytes || !g_one.bytes || !g_one.utf16_bytes) {
        std::fprintf(stderr, "cannot write the inputs\n");
        return 1;
    }
    std::printf("tin %.1f MB, UTF-16 tin %.1f MB, super strings %.1f MB\n",
                g_inputs.tin_bytes / 1e6, g_inputs.tin_utf16_bytes / 1e6,
                g_inputs.super_bytes / 1e6);
    std::printf("%zu many-vertex super strings %.1f MB (UTF-16 %.1f MB), %zu one-vertex super "
                "strings %.1f MB (UTF-16 %.1f MB)\n",
                many_strings, g_many.bytes / 1e6, g_many.utf16_bytes / 1e6, one_vertex,
                g_one.bytes / 1e6, g_one.utf16_bytes / 1e6);

    using benchmark::RegisterBenchmark;
    const auto ms = benchmark::kMillisecond;
    RegisterBenchmark("baseline/tin_load_from_chars", baseline_tin)->Unit(ms);
    RegisterBenchmark("baseline/tin_load_only", baseline_load)->Unit(ms);
    // The path and the size are passed as addresses of members of g_inputs, which live until the
    // program ends, and are followed when the benchmark runs.
    RegisterBenchmark("read_12d_file/tin", read_file, &g_inputs.tin, &g_inputs.tin_bytes)->Unit(ms);
    RegisterBenchmark("read_tin/in_memory", read_tin_in_memory)->Unit(ms);
    RegisterBenchmark("load_12d_text/tin", load_text, &g_inputs.tin, &g_inputs.tin_bytes)->Unit(ms);
    RegisterBenchmark("read_12d_file/tin_utf16", read_file, &g_inputs.tin_utf16,
                      &g_inputs.tin_utf16_bytes)
        ->Unit(ms);
    RegisterBenchmark("load_12d_text/tin_utf16", load_text, &g_inputs.tin_utf16,
                      &g_inputs.tin_utf16_bytes)
        ->Unit(ms);
    RegisterBenchmark("baseline/super_load_from_chars", baseline_super)->Unit(ms);
    RegisterBenchmark("read_12d_file/super_strings", read_file, &g_inputs.super,
                      &g_inputs.super_bytes)
        ->Unit(ms);
    for (workload_t* w : {&g_many, &g_one}) {
        const std::string n = w->name;
        RegisterBenchmark(("baseline/" + n).c_str(), baseline_workload, w, false)->Unit(ms);
        RegisterBenchmark(("read_12d_file/" + n).c_str(), read_file, &w->path, &w->bytes)->Unit(ms);
        RegisterBenchmark(("baseline/" + n + "_utf16").c_str(), baseline_workload, w, true)
            ->Unit(ms);
        RegisterBenchmark(("read_12d_file/" + n + "_utf16").c_str(), read_file, &w->utf16,
                          &w->utf16_bytes)
            ->Unit(ms);
    }
    // The fixed count gives the median exactly 9 rounds, and it also becomes part of the name
    // under which the summary looks for the result.
    RegisterBenchmark("paired/tin_read_and_baseline", paired_ratios)->Unit(ms)->Iterations(9);
    RegisterBenchmark("paired/utf8_check_and_tin_read", utf8_check_over_read)
        ->Unit(ms)
        ->Iterations(9);
    // The number of strings goes along as the number of objects that each read must give.
    RegisterBenchmark("paired/super_many", paired_workload, &g_many, many_strings)
        ->Unit(ms)
        ->Iterations(5);
    RegisterBenchmark("paired/super_one_vertex", paired_workload, &g_one, one_vertex)
        ->Unit(ms)
        ->Iterations(5);
    // One iteration is enough for the figure: it starts one idle child and one that reads the
    // file.
    RegisterBenchmark("peak_memory/tin", peak_memory, &g_inputs.tin, &g_inputs.tin_bytes)
        ->Unit(ms)
        ->Iterations(1);
    RegisterBenchmark("peak_memory/super_many", peak_memory, &g_many.path, &g_many.bytes)
        ->Unit(ms)
        ->Iterations(1);
    RegisterBenchmark("baseline/write_to_chars", baseline_write)->Unit(ms);
    RegisterBenchmark("write_tin/tin", write_tin_text)->Unit(ms);

    // Initialize takes out the flags it knows and lowers the count. Whatever is left behind the
    // program's name is unknown to both sides and ends the program.
    int rest_count = static_cast<int>(rest.size());
    benchmark::Initialize(&rest_count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(rest_count, rest.data()))
        return 1;
    summary_reporter reporter;
    // The reporter sees the results as the runs finish, so the summary can only be printed after
    // this call has returned.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.summary();
    benchmark::Shutdown();

    // Frees the parsed tin while main is still running and does not leave it to the destruction of
    // the globals.
    g_tin.reset();
    // Either flag leaves the files in place. With --reuse_inputs that is so even when they had to
    // be generated in this run.
    if (!keep && !reuse) {
        fs::remove(g_inputs.tin, ec);
        fs::remove(g_inputs.tin_utf16, ec);
        fs::remove(g_inputs.super, ec);
        for (const workload_t* w : {&g_many, &g_one}) {
            fs::remove(w->path, ec);
            fs::remove(w->utf16, ec);
        }
        // fs::remove takes away a folder only when it is empty, so the files have to go first. A
        // failure ends up in ec and does not change the exit status.
        if (made_dir)
            fs::remove(dir, ec);
    }
    return 0;
}
