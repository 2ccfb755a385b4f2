// Helpers shared by the colour tests: the table text as committed, the handle
// of the test binary (which embeds the table) and the loader's log lines.
#pragma once

#include <brvutils/brv_logging.h>
#include <win32/resources.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace colour_support {

inline int function_in_this_binary() {
    return 0;
}

// The handle the module entry would record for this binary.
inline HMODULE this_binary() {
    return win32::module_handle_of(reinterpret_cast<const void*>(&function_in_this_binary));
}

inline std::string committed_table_text() {
    std::ifstream in(TWELVED_SOURCE_DIR "/resources/colours.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// How often the colour table's loader logged its one line.
inline long load_log_count() {
    const auto records = brv_logging::log_records();
    return std::count_if(records.begin(), records.end(), [](const brv_logging::log_entry& e) {
        return e.source == "parser/colour" && e.line == 251 && e.message.empty();
    });
}

inline void register_table_text(HMODULE module, const std::string& text) {
    win32::register_resource(module, u"COLOURS", MAKEINTRESOURCEW(1001), text.data(),
                             static_cast<DWORD>(text.size()));
}

} // namespace colour_support
