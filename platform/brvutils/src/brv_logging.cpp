/*
 * Keeps an in-memory list of error entries for the whole process, guarded by one mutex that
 * recording, copying and clearing each hold.
 */
#include "brvutils/brv_logging.h"

#include <mutex>

namespace brv_logging {
namespace {
std::mutex& log_mutex() {
    // Built on first use, so logging also works while other static objects are being initialised.
    static std::mutex m;
    return m;
}
std::vector<log_entry>& log_store() {
    static std::vector<log_entry> entries;
    return entries;
}
} // namespace

void brv_err_log(const char* source, int line, const char* message) {
    try {
        std::lock_guard<std::mutex> lock(log_mutex());
        log_store().push_back({source ? source : "", line, message ? message : ""});
    } catch (...) {
        // Logging must never change what the caller does.
    }
}

std::vector<log_entry> log_records() {
    std::lock_guard<std::mutex> lock(log_mutex());
    return log_store();
}

void clear_log() {
    std::lock_guard<std::mutex> lock(log_mutex());
    log_store().clear();
}

} // namespace brv_logging
