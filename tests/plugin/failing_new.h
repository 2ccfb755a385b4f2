// The standard allocator of a test program, with a switch that fails its
// n-th allocation from the moment it is armed: every operator new of the
// test, the plug-in, the 12d library and the host library comes here.
// Include it in one source file of the program only: it defines the
// replaceable global operators.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
std::size_t g_new_countdown = 0; // 0: nothing armed

void* counted_new(std::size_t size) noexcept {
    if (g_new_countdown != 0 && --g_new_countdown == 0)
        return nullptr;
    return std::malloc(size == 0 ? 1 : size);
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
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
