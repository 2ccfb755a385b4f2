/*
 * Small helpers that the line and surface conversions call to convert names, start a block's text
 * and record an object that is passed over.
 */
#include "plugin/ExportText.h"
#include "plugin/log_codes.h"

#include "parser/keywords.h"
#include "parser/notice_text.h"
#include "parser/writer.h"

#include <brvutils/brv_logging.h>

#include <cmath>

namespace brv::ie {

namespace {

namespace codes = log_code::export_lines;

// Meant for non-finite values only: a finite positive number would come out as "inf". NaN is
// tested first because it compares false with 0.0.
std::string value_text(double value) {
    if (std::isnan(value))
        return "nan";
    return value < 0.0 ? "-inf" : "inf";
}

} // namespace

namespace export_text {

std::string narrow(const brv_text::CBrvStringW& text) {
    const brv_text::CBrvStringA bytes(text.GetString(), brv_text::CP_DEFAULT);
    return std::string(bytes.GetString(), bytes.GetLength());
}

void log_not_finite(int code, const char* what, const std::string& name, const char* value_name,
                    double value) {
    try {
        // An unnamed area gives, for example, "area without a name: not exported: a station's y is
        // -inf".
        std::string message = what;
        message += name.empty() ? std::string(" without a name") : " " + quoted_for_notice(name);
        message += ": not exported: ";
        message += value_name;
        message += " is " + value_text(value);
        brv_logging::brv_err_log(codes::source, code, message.c_str());
    } catch (...) {
        // Telling must never change what is written.
    }
}

void set_keyword_prefix(ExportText& out, const parse_context_t& context,
                        std::initializer_list<std::int32_t> keywords) {
    // Assignment, not appending: whatever the text held before is discarded.
    out.text = indent_string(context);
    for (std::int32_t keyword : keywords) {
        out.text += keyword_name(keyword);
        out.text += ' ';
    }
}

} // namespace export_text

} // namespace brv::ie
