// What the fuzz targets share: the one-time set-up of the library and the
// entry point that both the libFuzzer drivers and the corpus tests call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace twelved_fuzz {

// Points the colour table at the resources of this binary; once per process.
void initialise();

// The growth of the heap while one input is read, where the sanitizer's
// allocator reports its allocations (address sanitizer builds); elsewhere
// nothing is measured. Reading an input must not hold more than 50 times
// its size (beyond a fixed allowance for one-time tables).
class heap_watch {
public:
    heap_watch();
    heap_watch(const heap_watch&) = delete;
    heap_watch& operator=(const heap_watch&) = delete;
    // Aborts when the peak since construction exceeds the allowance for an
    // input of `input_size` bytes.
    void check(std::size_t input_size, const char* what) const;

private:
    std::size_t start_;
};

// Writes the bytes to this process's scratch file (removed at exit) and
// gives its path, for the targets that read from a file.
const std::wstring& write_scratch_file(const std::uint8_t* bytes, std::size_t size);

// A property that the target checks does not hold: report it and abort, so
// that libFuzzer keeps the input and the corpus test fails.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "twelved fuzz check failed: %s\n", what);
    std::abort();
}

} // namespace twelved_fuzz
