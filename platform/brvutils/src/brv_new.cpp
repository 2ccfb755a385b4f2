#include "brvutils/brv_new.h"

#include <atomic>
#include <cstdlib>

namespace {
// Allocations left before the injected failure; 0 means no failure armed.
std::atomic<std::size_t> g_countdown{0};
std::atomic<bool> g_fail_after{false};
std::atomic<bool> g_failing{false};
std::atomic<std::size_t> g_count{0};
} // namespace

void* brv_operator_new(std::size_t size) {
    // A plain increment, not a locked one: every object of a read comes
    // here, and a locked add waits for every store before it. Calls from
    // threads racing here may then go uncounted; the count is exact for the
    // one thread that tests count on.
    g_count.store(g_count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    if (g_failing.load(std::memory_order_acquire))
        return nullptr;
    std::size_t left = g_countdown.load(std::memory_order_acquire);
    while (left != 0) {
        if (g_countdown.compare_exchange_weak(left, left - 1, std::memory_order_acq_rel)) {
            if (left == 1) {
                if (g_fail_after.load())
                    g_failing.store(true, std::memory_order_release);
                return nullptr;
            }
            break;
        }
    }
    return std::malloc(size == 0 ? 1 : size);
}

namespace brv_testing {
void fail_nth_allocation(std::size_t n, bool and_after) {
    g_failing.store(false);
    g_fail_after.store(and_after);
    g_countdown.store(n);
}
void reset_allocation_failures() {
    g_countdown.store(0);
    g_fail_after.store(false);
    g_failing.store(false);
}
std::size_t allocation_count() { return g_count.load(); }
} // namespace brv_testing
