// Writes the inputs of a profile-guided build's training run into a folder:
// every shape the benchmarks time, at sizes that take seconds. The compiler
// treats as hot only the code that most of the profile's counts fall in, and
// optimises the rest more for size, so each shape gets a like share of the
// work.
//
//   twelved_training_inputs DIR
#include "inputs.h"

#include <cstdio>
#include <string>

namespace {
bool written(std::size_t bytes, const std::string& path) {
    if (bytes == 0)
        std::fprintf(stderr, "twelved_training_inputs: cannot write %s\n", path.c_str());
    return bytes != 0;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: twelved_training_inputs DIR\n");
        return 2;
    }
    using twelved_bench::super_shape_t;
    const std::string dir = std::string(argv[1]) + "/";
    const auto shape = [&](const char* name, const super_shape_t& s) {
        return written(twelved_bench::write_super_strings(dir + name, s), dir + name);
    };
    const auto utf16 = [&](const char* from, const char* to) {
        return written(twelved_bench::write_utf16_copy(dir + from, dir + to), dir + to);
    };
    const bool ok =
        shape("survey.12da", super_shape_t{40000, 1, 8, true, true}) &&
        shape("pickup.12da", super_shape_t{40000, 1, 8, false, true}) &&
        shape("many.12da", super_shape_t{8000, 40, 8, true, false}) &&
        shape("models.12da", super_shape_t{4000, 1, 400, false, false}) &&
        written(twelved_bench::write_tin_file(dir + "tin.12da", 200000), dir + "tin.12da") &&
        written(twelved_bench::write_super_file(dir + "supers.12da", 2000), dir + "supers.12da") &&
        written(twelved_bench::write_long_3d_string(dir + "long3d.12da", 300000),
                dir + "long3d.12da") &&
        utf16("tin.12da", "tin_utf16.12da") && utf16("pickup.12da", "pickup_utf16.12da") &&
        utf16("many.12da", "many_utf16.12da");
    return ok ? 0 : 1;
}
