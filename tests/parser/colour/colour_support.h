// Helpers shared by the colour tests: the table text as committed, the handle
// of the test binary (which embeds the table), the loader's log lines, a
// module made the library's with a table of its own, and a colour read and
// described.
#pragma once

#include "parser/colour.h"
#include "parser/context.h"
#include "parser/field_readers.h"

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

// `module` holds `text` as its colour table and becomes the library's module;
// the log starts empty.
inline void use_table(HMODULE module, const std::string& text) {
    register_table_text(module, text);
    brv::ie::set_module_instance(module);
    brv_logging::clear_log();
}

inline std::string describe(const brv::ie::colour_t& colour) {
    using brv::ie::rgb_t;
    if (const rgb_t* rgb = boost::get<rgb_t>(&colour.value))
        return std::to_string(rgb->r) + "," + std::to_string(rgb->g) + "," + std::to_string(rgb->b);
    if (const std::string* name = boost::get<std::string>(&colour.value))
        return "name " + *name;
    return "blank";
}

// The colour value at the start of `text`, described; "failed" when it
// cannot be read.
inline std::string read(const std::string& text) {
    static const brv::ie::parse_context_t context;
    brv::ie::text_iterator first = text.data();
    brv::ie::colour_t colour;
    if (!brv::ie::read_colour(context, first, text.data() + text.size(), colour))
        return "failed";
    return describe(colour);
}

} // namespace colour_support
