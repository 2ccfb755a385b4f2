// brvutils: allocation for every object the plug-in and the 12d library create.
#pragma once
#include <cstddef>

// Returns memory for `size` bytes, or null when the allocation fails. The memory
// is released with the runtime's free().
void* brv_operator_new(std::size_t size);

namespace brv_testing {
// Test switches for driving every "allocation failed" path. Counting starts at
// the call: fail_nth_allocation(1) makes the very next brv_operator_new fail.
// `and_after` makes that allocation and every later one fail until reset.
void fail_nth_allocation(std::size_t n, bool and_after = false);
// Turns fault injection off.
void reset_allocation_failures();
// brv_operator_new calls since the process started (for sizing sweeps);
// exact while one thread allocates.
std::size_t allocation_count();
} // namespace brv_testing
