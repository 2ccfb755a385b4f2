/*
 * Gives fuzz targets a scratch file, one-time resource set-up and a limit on heap growth. The file
 * is rewritten on each call, so its contents last only until the next one. Under address
 * sanitizer, malloc and free hooks keep a running total and a peak that all heap watches share; a
 * watch is constructed before the input is read and checked afterwards. Without the hooks, the
 * check does nothing.
 */
#include "fuzz_support.h"

#include "parser/colour.h"

#include <win32/resources.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TWELVED_FUZZ_HEAP_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TWELVED_FUZZ_HEAP_HOOKS 1
#endif

// g++ ships no allocator interface header: without it there are no hooks.
#if TWELVED_FUZZ_HEAP_HOOKS
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
#undef TWELVED_FUZZ_HEAP_HOOKS
#endif
#endif

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace twelved_fuzz {

namespace {

// One file per process, removed at exit.
struct scratch_file {
    std::string path;
    std::wstring wide;
    scratch_file() {
        std::error_code error;
        std::filesystem::path dir = std::filesystem::temp_directory_path(error);
        if (error)
            dir = "/tmp";
        path = (dir / ("twelved_fuzz_" + std::to_string(::getpid()) + ".12da")).string();
        wide.assign(path.begin(), path.end());
    }
    ~scratch_file() { std::remove(path.c_str()); }
};

} // namespace

const std::wstring& write_scratch_file(const std::uint8_t* bytes, std::size_t size) {
    // Built on the first call, so the returned reference stays valid and names the same path every
    // time.
    static const scratch_file file;
    FILE* out = std::fopen(file.path.c_str(), "wb");
    if (out == nullptr)
        fail("cannot create the scratch file");
    // An empty input skips the write and leaves an empty file, since opening with "wb" has already
    // truncated the previous input.
    if (size != 0 && std::fwrite(bytes, 1, size, out) != size)
        fail("cannot write the scratch file");
    std::fclose(out);
    return file.wide;
}

void initialise() {
    static const bool done = [] {
        brv::ie::set_module_instance(
            win32::module_handle_of(reinterpret_cast<const void*>(&LLVMFuzzerTestOneInput)));
        return true;
    }();
    (void)done;
}

namespace {

constexpr std::size_t k_heap_factor = 50;
// The colour table and the grammars' first allocations.
constexpr std::size_t k_heap_allowance = std::size_t(1) << 20;

#if TWELVED_FUZZ_HEAP_HOOKS
// Only the fuzz drivers' thread allocates while an input is read.
std::size_t g_current = 0;
std::size_t g_peak = 0;

void on_malloc(const volatile void*, std::size_t size) {
    g_current += size;
    if (g_current > g_peak)
        g_peak = g_current;
}

void on_free(const volatile void* ptr) {
    const std::size_t size = __sanitizer_get_allocated_size(const_cast<const void*>(ptr));
    // Blocks allocated before the hooks were installed were never counted, so freeing one could
    // take the unsigned total below zero; it stops at 0 instead.
    g_current = size > g_current ? 0 : g_current - size;
}

bool install_hooks() {
    return __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free) != 0;
}
#endif

} // namespace

heap_watch::heap_watch() : start_(0) {
#if TWELVED_FUZZ_HEAP_HOOKS
    static const bool installed = install_hooks();
    (void)installed;
    // Drops the peak left by earlier inputs. Watches must not overlap, because a second one would
    // reset the first one's peak.
    g_peak = g_current;
    start_ = g_current;
#endif
}

void heap_watch::check(std::size_t input_size, const char* what) const {
#if TWELVED_FUZZ_HEAP_HOOKS
    const std::size_t growth = g_peak - start_;
    // For 1000 bytes of input the limit is 1048576 + 50000 = 1098576 bytes; growth of exactly that
    // passes.
    if (growth > k_heap_allowance + k_heap_factor * input_size) {
        std::fprintf(stderr, "%s: %zu bytes of heap for an input of %zu bytes\n", what, growth,
                     input_size);
        fail("the heap grew by more than 50 times the input");
    }
#else
    (void)input_size;
    (void)what;
    (void)k_heap_factor;
    (void)k_heap_allowance;
#endif
}

} // namespace twelved_fuzz
