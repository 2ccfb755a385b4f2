/*
 * Generates the benchmarks' input files and provides the measuring helpers that are not tied to
 * the importer. The 12da generators send their text through one buffered writer and return the
 * number of bytes written, or 0 on failure. Their random engines have fixed seeds, so equal
 * arguments give equal files and timings can be compared between runs. The number pass loads a
 * whole file and converts whatever looks like a number in it. The process helpers read this
 * process's peak memory, and start an executable with --child to collect the single number it
 * prints.
 */
#include "inputs.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace twelved_bench {

namespace {

// unique_ptr does not call its deleter for a null pointer, so a failed fopen never reaches fclose.
struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Buffered output that counts what it wrote.
class writer {
public:
    // A failed open is not reported here: ok() turns false, and the generators return 0 after
    // their final flush().
    explicit writer(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
        buffer_.reserve(1 << 20);
    }
    // Runs while file_ is still open, since members are destroyed after this body. The result is
    // lost here, which is why the generators call flush() themselves.
    ~writer() { flush(); }
    bool ok() const { return static_cast<bool>(file_) && !failed_; }
    // Counts pending text as well as text already handed to fwrite, including a write that failed,
    // so the value means something only together with ok().
    std::size_t size() const { return written_ + buffer_.size(); }

    writer& operator<<(const char* text) {
        buffer_ += text;
        return spill();
    }
    writer& operator<<(const std::string& text) {
        buffer_ += text;
        return spill();
    }
    writer& number(std::uint64_t n) {
        // The largest 64-bit value has 20 digits, so the conversion cannot run out of room.
        char digits[24];
        buffer_.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
        return spill();
    }
    // n / 10^places with exactly `places` fraction digits.
    writer& fixed(std::uint64_t n, unsigned places) {
        // places must be from 1 to 19: 10^19 still fits 64 bits, and 0 would make the padding
        // count below wrap around.
        std::uint64_t scale = 1;
        for (unsigned i = 0; i < places; ++i)
            scale *= 10;
        number(n / scale);
        buffer_ += '.';
        char digits[24];
        char* end = std::to_chars(digits, digits + sizeof digits, n % scale).ptr;
        // The remainder loses its leading zeros when converted, so they are put back. fixed(12045,
        // 3) splits into 12 and 45; one zero is added and the text is 12.045.
        buffer_.append(places - static_cast<unsigned>(end - digits), '0');
        buffer_.append(digits, end);
        return spill();
    }
    bool flush() {
        if (file_ && !buffer_.empty()) {
            // The failure flag is sticky: a later successful write does not clear an earlier short
            // one.
            failed_ |=
                std::fwrite(buffer_.data(), 1, buffer_.size(), file_.get()) != buffer_.size();
            written_ += buffer_.size();
            buffer_.clear();
        }
        return ok();
    }

private:
    writer& spill() {
        // Tested after each append, so the buffer may pass 1 MiB by the length of the last piece.
        if (buffer_.size() >= (1 << 20))
            flush();
        return *this;
    }
    std::unique_ptr<std::FILE, file_closer> file_;
    std::string buffer_;
    std::size_t written_ = 0;
    bool failed_ = false;
};

// Written out explicitly because the files are opened in binary mode, where no line end is
// translated.
const char* const crlf = "\r\n";

} // namespace

std::size_t write_tin_file(const std::string& path, std::size_t points) {
    writer out(path);
    // The standard fixes this engine's output for a given seed, and taking remainders instead of
    // using a distribution keeps the numbers the same across standard libraries.
    std::mt19937_64 rng(20261226);
    out << "tin {" << crlf << "  name \"bench surface\"" << crlf
        << "  time_created \"26-Dec-2026 09:00:00\"" << crlf << "  colour rgb(10,120,200)" << crlf
        << "  points {" << crlf;
    for (std::size_t i = 0; i < points; ++i) {
        out << "    ";
        // With five decimals this spans 300000.00000 to 399999.99999, and the next value
        // 6000000.00000 to 6099999.99999.
        out.fixed(30000000000ull + rng() % 10000000000ull, 5) << " ";
        out.fixed(600000000000ull + rng() % 10000000000ull, 5) << " ";
        out.fixed(rng() % 100000, 3) << " " << crlf;
    }
    out << "  }" << crlf << "  triangles {" << crlf;
    // Two triangles per cell of a grid 1000 points wide, wrapped into the
    // point count.
    const std::uint64_t n = points == 0 ? 1 : points;
    // Converts to 1-based point numbers and wraps past the end: with 1000000 points, index 1000000
    // becomes point 1.
    auto number = [n](std::uint64_t k) { return k % n + 1; };
    // Runs once per point, so the file has twice as many triangles as points. Cell 0 gives 1 2
    // 1002 and 1 1002 1001, which share the edge from 1 to 1002.
    for (std::size_t cell = 0; cell < points; ++cell) {
        out << "    ";
        out.number(number(cell)) << " ";
        out.number(number(cell + 1)) << " ";
        out.number(number(cell + 1001)) << " " << crlf << "    ";
        out.number(number(cell)) << " ";
        out.number(number(cell + 1001)) << " ";
        out.number(number(cell + 1000)) << " " << crlf;
    }
    out << "  }" << crlf << crlf << "}" << crlf;
    return out.flush() ? out.size() : 0;
}

// Widens each byte to one little-endian UTF-16 unit, which is a true conversion only for ASCII
// sources such as the generated files. A complete copy has 2 bytes for the mark plus twice the
// source size.
std::size_t write_utf16_copy(const std::string& source, const std::string& path) {
    std::unique_ptr<std::FILE, file_closer> in(std::fopen(source.c_str(), "rb"));
    std::unique_ptr<std::FILE, file_closer> out(std::fopen(path.c_str(), "wb"));
    if (!in || !out)
        return 0;
    std::size_t written = 0;
    const unsigned char mark[2] = {0xFF, 0xFE};
    written += std::fwrite(mark, 1, 2, out.get());
    std::vector<unsigned char> bytes(1 << 20);
    std::vector<unsigned char> units(2 * bytes.size());
    for (;;) {
        const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), in.get());
        for (std::size_t i = 0; i < got; ++i) {
            units[2 * i] = bytes[i];
            units[2 * i + 1] = 0;
        }
        written += std::fwrite(units.data(), 1, 2 * got, out.get());
        // A short read means either end of file or an error; the ferror test after the loop tells
        // them apart.
        if (got < bytes.size())
            break;
    }
    return std::ferror(in.get()) || std::ferror(out.get()) ? 0 : written;
}

std::size_t write_super_file(const std::string& path, std::size_t supers) {
    writer out(path);
    std::mt19937_64 rng(7);
    // base is in whole units and the result has three decimals: 300000 gives values from
    // 300000.000 to 399999.999.
    auto coordinate = [&](std::uint64_t base) { out.fixed(base * 1000 + rng() % 100000000, 3); };
    out << " // Super strings with attributes, among 2d, 3d and polyline strings" << crlf << crlf
        << "null -999 " << crlf << "model \"bench\"" << crlf << crlf;
    for (std::size_t s = 0; s < supers; ++s) {
        out << "string super {" << crlf << "  name \"road ";
        out.number(s) << "\"" << crlf << "  colour " << (s % 3 ? "red" : "rgb(12,34,56)") << crlf
                      << "  breakline line" << crlf << "  closed " << (s % 5 ? "false" : "true")
                      << crlf << "  time_created \"01-Feb-2025 10:11:12\"" << crlf
                      << "  attributes {" << crlf << "    text \"owner\" \"survey team\"" << crlf
                      << "    integer \"id\" ";
        out.number(s) << crlf << "    real \"offset\" ";
        out.fixed(rng() % 100000, 3) << crlf << "  }" << crlf << "  data_3d {" << crlf;
        // Gives 16 to 24 vertices per string.
        const std::size_t count = 16 + rng() % 9;
        for (std::size_t i = 0; i < count; ++i) {
            out << "    ";
            coordinate(300000);
            out << " ";
            coordinate(6000000);
            out << " ";
            // Vertices 3, 10 and 17 get the null value declared in the file's header instead of a
            // height, so even the shortest string has two of them.
            if (i % 7 == 3)
                out << "-999";
            else
                out.fixed(rng() % 100000, 3);
            out << " " << crlf;
        }
        out << "  }" << crlf << crlf << "}" << crlf << crlf;

        // Only odd s add a second string. The kinds rotate with a period of six: s = 1 gives a 2d
        // string, 3 a 3d string, 5 a polyline and 7 a 2d string again.
        if (s % 2 == 0)
            continue;
        switch (s / 2 % 3) {
        case 0:
            out << "string 2d {" << crlf << "  name \"contour\"" << crlf << "  z ";
            // A 2d string has a single height for all its vertices, so its data rows hold two
            // coordinates.
            out.fixed(rng() % 100000, 3) << crlf << "  data {" << crlf;
            for (int i = 0; i < 12; ++i) {
                out << "    ";
                coordinate(300000);
                out << " ";
                coordinate(6000000);
                out << " " << crlf;
            }
            break;
        case 1:
            out << "string 3d {" << crlf << "  name \"breakline\"" << crlf << "  data {" << crlf;
            for (int i = 0; i < 12; ++i) {
                out << "    ";
                coordinate(300000);
                out << " ";
                coordinate(6000000);
                out << " ";
                out.fixed(rng() % 100000, 3) << " " << crlf;
            }
            break;
        default:
            out << "string polyline {" << crlf << "  name \"kerb\"" << crlf << "  data {" << crlf;
            for (int i = 0; i < 12; ++i) {
                out << "    ";
                coordinate(300000);
                out << " ";
                coordinate(6000000);
                out << " ";
                out.fixed(rng() % 100000, 3)
                    << " " << (i % 4 ? "0" : "12.5") << " " << (i % 2 ? "f" : "t") << " " << crlf;
            }
            break;
        }
        // Closes the data block and the string for all three cases, which leave both open.
        out << "  }" << crlf << crlf << "}" << crlf << crlf;
    }
    return out.flush() ? out.size() : 0;
}

std::size_t write_super_strings(const std::string& path, const super_shape_t& shape) {
    writer out(path);
    std::mt19937_64 rng(11);
    // Zero models would make the remainder below undefined, so it counts as one.
    const std::size_t models = shape.models == 0 ? 1 : shape.models;
    auto coordinate = [&](std::uint64_t base) { out.fixed(base * 1000 + rng() % 100000000, 3); };
    out << " // Super strings: " << (shape.vertices == 1 ? "one vertex each" : "many vertices each")
        << crlf << crlf << "null -999 " << crlf << crlf;
    for (std::size_t s = 0; s < shape.strings; ++s) {
        out << "string super {" << crlf << "  model \"model ";
        // Strings are dealt to the models in turn; with as many models as strings, each string
        // gets a model of its own.
        out.number(s % models) << "\"" << crlf << "  name \"" << (shape.points ? "pt " : "road ");
        out.number(s) << "\"" << crlf << "  colour " << (s % 3 ? "red" : "rgb(12,34,56)") << crlf
                      << "  breakline " << (shape.points ? "point" : "line") << crlf;
        // The attribute block draws from the same engine as the vertices, so switching it on also
        // changes the coordinates that follow.
        if (shape.attributes) {
            out << "  attributes {" << crlf << "    text \"owner\" \"survey team\"" << crlf
                << "    integer \"id\" ";
            out.number(s) << crlf << "    real \"offset\" ";
            out.fixed(rng() % 100000, 3) << crlf << "  }" << crlf;
        }
        out << "  data_3d {" << crlf;
        for (std::size_t i = 0; i < shape.vertices; ++i) {
            out << "    ";
            coordinate(300000);
            out << " ";
            coordinate(6000000);
            out << " ";
            out.fixed(rng() % 100000, 3) << " " << crlf;
        }
        out << "  }" << crlf << crlf << "}" << crlf << crlf;
    }
    return out.flush() ? out.size() : 0;
}

std::size_t write_long_3d_string(const std::string& path, std::size_t vertices) {
    writer out(path);
    std::mt19937_64 rng(5);
    out << "string 3d {" << crlf << "  model \"long\"" << crlf << "  name \"long string\"" << crlf
        << "  data {" << crlf;
    for (std::size_t i = 0; i < vertices; ++i) {
        out << "    ";
        out.fixed(300000000 + rng() % 100000000, 3) << " ";
        out.fixed(6000000000 + rng() % 100000000, 3) << " ";
        out.fixed(rng() % 100000, 3) << crlf;
    }
    out << "  }" << crlf << "}" << crlf;
    return out.flush() ? out.size() : 0;
}

// Returns the count of numbers, or -1 when the file cannot be opened, measured or read in full. An
// empty file gives 0, so callers that need numbers must test for more than 0.
long load_and_convert_numbers(const std::string& path, double& sum) {
    std::unique_ptr<std::FILE, file_closer> file(std::fopen(path.c_str(), "rb"));
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return -1;
    const long size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return -1;
    std::string text(static_cast<std::size_t>(size), '\0');
    if (std::fread(text.data(), 1, text.size(), file.get()) != text.size())
        return -1;
    return static_cast<long>(convert_numbers(text.data(), text.data() + text.size(), sum));
}

// Works without any knowledge of the format, so digits inside names and dates count too:
// 01-Feb-2025 yields 1 and -2025. The sum gives callers a result that depends on each conversion.
std::size_t convert_numbers(const char* p, const char* const e, double& sum) {
    std::size_t numbers = 0;
    sum = 0;
    while (p != e) {
        const char c = *p;
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
            double d;
            const auto r = std::from_chars(p, e, d);
            if (r.ec == std::errc()) {
                sum += d;
                ++numbers;
                // Continues after the last character consumed. When the conversion fails, as on
                // the minus before Feb, the scan moves on by one character instead, so the loop
                // always advances.
                p = r.ptr;
                continue;
            }
        }
        ++p;
    }
    return numbers;
}

// The high-water mark of this process's resident memory, in kB. Read from
// the process's own memory map: the rusage of a spawned child also counts
// what its parent held when it was spawned.
long own_peak_kb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    // Stays -1 when no line matches, the same value as for a failed open.
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1)
            break;
    std::fclose(f);
    return kb;
}

// Runs self with the mode and path, waits for it to end and returns the number it printed. The
// result is -1 when the pipe, the spawn or the child fails, and a child that prints -1 looks the
// same.
long child_number(const std::string& self, const std::string& mode, const std::string& path) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the write end of the pipe, and the read end, which it
    // has no use for, is closed there.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string flag = "--child";
    char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(flag.c_str()),
                    const_cast<char*>(mode.c_str()), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end before reading, or the pipe would never report end of
    // file and the loop below would hang.
    close(fds[1]);
    char out[64] = {};
    std::size_t got = 0;
    ssize_t n = 0;
    // A read may return part of the output, so it repeats until end of file. Stopping at 63 bytes
    // keeps the last zero of the buffer as terminator.
    while (got < sizeof out - 1 && (n = read(fds[0], out + got, sizeof out - 1 - got)) > 0)
        got += static_cast<std::size_t>(n);
    close(fds[0]);
    // Tested after both pipe ends are closed, so a failed spawn leaks no descriptor. The read loop
    // ends at once in that case, as no writer is left.
    if (spawned != 0)
        return -1;
    int status = 0;
    // Collects the child so that it does not remain a zombie, and discards its number if it was
    // killed by a signal or exited with a nonzero status.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::strtol(out, nullptr, 10);
}


} // namespace twelved_bench
