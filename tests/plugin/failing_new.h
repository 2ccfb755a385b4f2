// The standard allocator of a test program, with a switch that fails its
// n-th allocation from the moment it is armed: every operator new of the
// test, the plug-in, the 12d library and the host library comes here.
// It also keeps the bytes its allocations hold and their high-water mark.
// Include it in one source file of the program only: it defines the
// replaceable global operators.
#pragma once

#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
std::size_t g_new_countdown = 0; // 0: nothing armed
std::size_t g_new_live = 0;      // bytes held by operator new's blocks
std::size_t g_new_peak = 0;
std::size_t g_new_calls = 0; // every operator new since the program started

void* counted_new(std::size_t size) noexcept {
    ++g_new_calls;
    if (g_new_countdown != 0 && --g_new_countdown == 0)
        return nullptr;
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory != nullptr) {
        g_new_live += malloc_usable_size(memory);
        if (g_new_live > g_new_peak)
            g_new_peak = g_new_live;
    }
    return memory;
}

void counted_delete(void* memory) noexcept {
    if (memory != nullptr)
        g_new_live -= malloc_usable_size(memory);
    std::free(memory);
}

// The bytes held now, and the most held since the last restart_new_peak
// (not every test that counts allocations asks).
[[maybe_unused]] std::size_t new_live_bytes() {
    return g_new_live;
}
[[maybe_unused]] std::size_t new_peak_bytes() {
    return g_new_peak;
}
[[maybe_unused]] void restart_new_peak() {
    g_new_peak = g_new_live;
}

// Calls of operator new since the program started (for sizing sweeps).
[[maybe_unused]] std::size_t new_calls() {
    return g_new_calls;
}

void* throwing_new(std::size_t size) {
    if (void* memory = counted_new(size))
        return memory;
    throw std::bad_alloc();
}

// Arms the n-th operator new from now on (n >= 1); 0 disarms.
void fail_nth_new(std::size_t n) {
    g_new_countdown = n;
}
} // namespace

void* operator new(std::size_t size) {
    return throwing_new(size);
}
void* operator new[](std::size_t size) {
    return throwing_new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return counted_new(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return counted_new(size);
}
void operator delete(void* memory) noexcept {
    counted_delete(memory);
}
void operator delete[](void* memory) noexcept {
    counted_delete(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    counted_delete(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    counted_delete(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    counted_delete(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    counted_delete(memory);
}
