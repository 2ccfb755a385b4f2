// brvutils: the error log.
#pragma once
#include <string>
#include <vector>

namespace brv_logging {

// Records one entry. Never fails and never throws.
void brv_err_log(const char* source, int line, const char* message);

struct log_entry {
    std::string source;
    int line;
    std::string message;
};

// The entries recorded so far, oldest first (a copy, safe across threads).
std::vector<log_entry> log_records();
void clear_log();

} // namespace brv_logging
