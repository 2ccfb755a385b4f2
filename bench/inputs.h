// Generators of the large inputs that the benchmarks read (each writes one
// file, streaming, so generating needs little memory), and the peak memory
// of a process of its own.
#pragma once

#include <cstddef>
#include <string>

namespace twelved_bench {

// A tin block of `points` points (coordinates like 300000.12345
// 6000000.54321 12.345) and twice as many triangles, with CR LF line ends as
// a file written on the target has them. 1,000,000 points make about 94 MB.
// Gives the file's size in bytes, 0 when it could not be written.
std::size_t write_tin_file(const std::string& path, std::size_t points);

// The text of `source` (8-bit, CR LF kept) as UTF-16LE after the mark FF FE.
std::size_t write_utf16_copy(const std::string& source, const std::string& path);

// `supers` super strings, each with a name, a colour, a time stamp,
// attributes and a data_3d block of about 20 points, with a 2d, a 3d or a
// polyline string after every second one.
std::size_t write_super_file(const std::string& path, std::size_t supers);

// `strings` super strings of one shape: model, name, colour, breakline mode
// and a data_3d block of `vertices` vertices; with `attributes` also a block
// of three attributes (text, integer, real). String k lies on model
// "model <k mod models>", so `models` is the number of layers an import
// makes. Many-vertex strings (40 vertices, attributes) are the common shape
// of design files; one-vertex strings without attributes are a survey
// pickup, in breakline mode point. Gives the size in bytes, 0 on failure.
struct super_shape_t {
    std::size_t strings = 0;
    std::size_t vertices = 40;
    std::size_t models = 8;
    bool attributes = true;
    bool points = false; // breakline point instead of line
};
std::size_t write_super_strings(const std::string& path, const super_shape_t& shape);

// One `string 3d` of `vertices` vertices (coordinates like 300000.123
// 6000000.456 12.345), with a model and a name: the longest single string a
// file holds. 5,000,000 vertices make about 158 MB.
std::size_t write_long_3d_string(const std::string& path, std::size_t vertices);

// Every number of the text, wherever it stands, converted with
// std::from_chars: how many there are, their sum in `sum`.
std::size_t convert_numbers(const char* begin, const char* end, double& sum);

// The baseline of reading a file: loads it whole into memory and converts
// every number in it with std::from_chars. Gives how many numbers it found
// (and their sum in `sum`, so the work cannot be left out), or -1 when the
// file cannot be loaded.
long load_and_convert_numbers(const std::string& path, double& sum);

// The high-water mark of this process's resident memory, in kB, or -1.
long own_peak_kb();

// Runs the program `self` as `--child <mode> <path>` and gives the number it
// prints (a peak in kB, a time in microseconds), or -1.
long child_number(const std::string& self, const std::string& mode, const std::string& path);

} // namespace twelved_bench
