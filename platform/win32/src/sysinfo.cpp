// The system clock: the current UTC time from the C library, or the time a
// test pinned.
#include "win32/sysinfo.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace {

struct clock_state_t {
    std::mutex mutex;
    bool pinned = false;
    SYSTEMTIME time{};
};

clock_state_t& clock_state() {
    static clock_state_t state;
    return state;
}

SYSTEMTIME current_utc_time() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(parts.tm_year + 1900);
    st.wMonth = static_cast<WORD>(parts.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    st.wDay = static_cast<WORD>(parts.tm_mday);
    st.wHour = static_cast<WORD>(parts.tm_hour);
    st.wMinute = static_cast<WORD>(parts.tm_min);
    // A leap second reads as the last ordinary second, as Windows gives it.
    st.wSecond = static_cast<WORD>(parts.tm_sec > 59 ? 59 : parts.tm_sec);
    st.wMilliseconds = static_cast<WORD>(millis < 0 ? 0 : millis);
    return st;
}

} // namespace

extern "C" {

void GetSystemTime(LPSYSTEMTIME system_time) {
    if (!system_time)
        return;
    {
        clock_state_t& state = clock_state();
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.pinned) {
            *system_time = state.time;
            return;
        }
    }
    *system_time = current_utc_time();
}

} // extern "C"

namespace win32_testing {

void pin_system_time(const SYSTEMTIME* time) {
    clock_state_t& state = clock_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.pinned = time != nullptr;
    if (time)
        state.time = *time;
}

void unpin_system_time() {
    pin_system_time(nullptr);
}

} // namespace win32_testing
