// What a read tells the user beside its result: where a refused text stopped
// and what was being read there, and each list that ended early at a record
// that could not be read. While reading, places are kept only as positions in
// the text; they become lines and columns when the read is reported.
#pragma once

#include "parser/characters.h"
#include "parser/log_codes.h"
#include "parser/object_sink.h"
#include "parser/passed_over.h"
#include "parser/read_notes.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brv::ie {

struct root_12d_t;

// One thing to tell, at a line and column of the text as the user sees it,
// both counted from 1; both are 0 when no place in the text is known.
struct read_notice_t {
    std::size_t line = 0;
    std::size_t column = 0;
    std::string what;
    bool refusal = false; // the read failed here; otherwise a list cut short
};

// What a parse found, as positions into the text it read.
struct read_report_t {
    struct entry_t {
        text_iterator at;
        std::string what;
    };
    // The refusal; `at` is null while the read holds.
    entry_t stop{nullptr, std::string()};
    // The warnings (lists cut short, triangles left out), at most
    // max_cut_notices of them; those past it are counted by what they tell.
    std::vector<entry_t> cuts;
    std::size_t cuts_left_out = 0;
    std::size_t triangle_drops_left_out = 0;
    // The entries passed over without an object.
    passed_over_t passed_over;
};

constexpr std::size_t max_cut_notices = 100;

// The source name of the log records that read_12d_file's callers write.
constexpr const char* read_notice_source = log_code::read_notice::source;

// Lines end at LF, at CR LF and at a lone CR; a column counts the bytes of its
// line before the position, plus 1.
struct text_place {
    std::size_t line;
    std::size_t column;
};
// `at` lies in [begin, end], the text that was read.
text_place place_in_text(text_iterator begin, text_iterator end, text_iterator at);

// The report as notices: the refusal alone when there is one, otherwise the
// warnings in text order, and one notice for each kind of those left out.
// One pass over the text.
std::vector<read_notice_t> resolve_report(text_iterator begin, text_iterator end,
                                          const read_report_t& report);

// One log record per notice: the read_notice_source, the line, and the text
// "line N, column M: what" (just "what" without a place).
void log_read_notices(const std::vector<read_notice_t>& notices);

// read_12d_file, with what the read found appended to `notices`: a load that
// fails gives one refusal without a place.
bool read_12d_file(const wchar_t* path, const std::uint32_t* import_mask,
                   std::vector<boost::shared_ptr<root_12d_t>>& objects,
                   std::vector<read_notice_t>& notices);

// The same, each object handed to `sink` as soon as it is read
// (parse_12d_text), so that the caller can be done with it before the next.
bool read_12d_file(const wchar_t* path, const std::uint32_t* import_mask, const object_sink& sink,
                   std::vector<read_notice_t>& notices);
// The same, with what the read passed over without an object given to
// `passed_over` (when the read holds).
bool read_12d_file(const wchar_t* path, const std::uint32_t* import_mask, const object_sink& sink,
                   std::vector<read_notice_t>& notices, passed_over_t& passed_over);

// "geometry_data > arc > radius: the value cannot be read" and the like; the
// empty text when nothing was noted. A path too long to keep whole shows its
// outermost and innermost keywords with an ellipsis between.
std::string describe_stop(const read_notes_t::stop_t& stop);

// The text of a cause, as describe_stop gives it after the path.
std::string describe_failure(entry_failure cause, const std::string& name = std::string());

} // namespace brv::ie
