// What the export conversions share: the text a conversion gives back to
// the exporter's step, and the pieces of it that lines and surfaces both
// make (names in the code page, the keyword prefix, the record for an object
// passed over).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include <brvutils/brv_string.h>

namespace brv::ie {

struct parse_context_t;

// What one conversion gives back to the exporter's step: whether text was
// produced, the text (LF line ends) and the exporter's context, which the
// writers use for indentation and the null text.
struct ExportText {
    bool produced = false;
    std::string text;
    parse_context_t* context = nullptr;
};

namespace export_text {

// Host text in the 8-bit code page, as the 12d text holds names.
std::string narrow(const brv_text::CBrvStringW& text);

// One record for a host object that is passed over: a 12d file never holds
// nan or inf. `what` is "polyline", "area" or "surface"; an empty name is
// told as "without a name".
void log_not_finite(int code, const char* what, const std::string& name, const char* value_name,
                    double value);

// The text becomes the context's indentation and each keyword followed by a
// blank: the start of an object's block.
void set_keyword_prefix(ExportText& out, const parse_context_t& context,
                        std::initializer_list<std::int32_t> keywords);

} // namespace export_text

} // namespace brv::ie
