// The entry point that reads a 12d ASCII file into objects. Kept apart from
// the loading, so that what uses only the loading does not need the parser.
#include "parser/file_reading.h"
#include "parser/parse_loop.h"
#include "parser/read_report.h"

namespace brv::ie {

namespace {
bool read_file(const wchar_t* path, const std::uint32_t* import_mask, const object_sink& sink,
               std::vector<read_notice_t>* notices, passed_over_t* passed_over = nullptr) {
    std::string text;
    load_outcome_t loaded;
    if (!load_12d_text(path, text, loaded)) {
        if (notices != nullptr) {
            read_notice_t notice;
            notice.line = loaded.line;
            notice.column = loaded.column;
            notice.what = "refused: " + loaded.failure;
            notice.refusal = true;
            notices->push_back(std::move(notice));
        }
        return false;
    }
    // The file is closed; the parser works on the text in place.
    text_iterator pos = text.data();
    const text_iterator end = pos + text.size();
    if (notices == nullptr)
        return parse_12d_text(pos, end, import_mask, sink);
    read_report_t report;
    const bool read = parse_12d_text(pos, end, import_mask, sink, &report);
    if (passed_over != nullptr)
        *passed_over = std::move(report.passed_over);
    // Places become lines and columns only here, while the text is at hand.
    try {
        std::vector<read_notice_t> found = resolve_report(text.data(), end, report);
        notices->insert(notices->end(), found.begin(), found.end());
        // Last, as it stands at the end of the text; told also when the
        // parse was refused, since the Ctrl-Z may be why.
        if (loaded.cut_at_ctrl_z) {
            const text_place place = place_in_text(text.data(), end, end);
            read_notice_t notice;
            notice.line = place.line;
            notice.column = place.column;
            notice.what = "a Ctrl-Z ends the text here; what follows it in the file is not read";
            notices->push_back(std::move(notice));
        }
    } catch (...) {
        // Telling must never change the result of the read.
    }
    return read;
}
} // namespace

bool read_12d_file(const wchar_t* path, const std::uint32_t* import_mask,
                   std::vector<boost::shared_ptr<root_12d_t>>& objects) {
    return read_file(path, import_mask, appending_to(objects), nullptr);
}

bool read_12d_file(const wchar_t* path, const std::uint32_t* import_mask,
                   std::vector<boost::shared_ptr<root_12d_t>>& objects,
                   std::vector<read_notice_t>& notices) {
    return read_file(path, import_mask, appending_to(objects), &notices);
}

bool read_12d_file(const wchar_t* path, const std::uint32_t* import_mask, const object_sink& sink,
                   std::vector<read_notice_t>& notices) {
    return read_file(path, import_mask, sink, &notices);
}

bool read_12d_file(const wchar_t* path, const std::uint32_t* import_mask, const object_sink& sink,
                   std::vector<read_notice_t>& notices, passed_over_t& passed_over) {
    return read_file(path, import_mask, sink, &notices, &passed_over);
}

} // namespace brv::ie
