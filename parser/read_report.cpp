// The notes of a parse told as text, and the report as lines and columns.
#include "parser/read_report.h"
#include "parser/keywords.h"

#include "parser/attributes.h"
#include "parser/notice_text.h"

#include <brvutils/brv_logging.h>

#include <algorithm>
#include <climits>
#include <utility>

namespace brv::ie {

namespace {
// A token of zero or below is never looked up, and a positive one without a name also gives the
// fallback, so the result is empty only if the fallback is.
std::string keyword_or(std::int32_t token, const char* otherwise) {
    if (token > 0) {
        std::string name = keyword_name(token);
        if (!name.empty())
            return name;
    }
    return otherwise;
}

constexpr std::size_t path_room = read_notes_t::stop_t::path_room;
constexpr std::size_t path_half = read_notes_t::stop_t::path_half;

// Line and column of each position of `at`, which ascend.
template <class Visit>
void walk_places(text_iterator begin, text_iterator end, const std::vector<text_iterator>& at,
                 Visit&& visit) {
    // These three carry over from one target to the next, so all the places together cost one
    // pass. That is why the targets must ascend: p never moves back, and a smaller target would be
    // measured from a line start that may lie behind it.
    std::size_t line = 1;
    text_iterator line_start = begin;
    text_iterator p = begin;
    for (text_iterator target : at) {
        // A position outside the text is pulled to its nearer end, so the walk never reads beyond
        // the text.
        const text_iterator stop = std::min(std::max(target, begin), end);
        for (; p < stop; ++p) {
            if (*p == '\n' || (*p == '\r' && (p + 1 == end || p[1] != '\n'))) {
                ++line;
                line_start = p + 1;
            }
        }
        visit(text_place{line, static_cast<std::size_t>(stop - line_start) + 1});
    }
}
} // namespace

std::string describe_failure(entry_failure cause, const std::string& name) {
    switch (cause) {
    case entry_failure::no_keyword:
        return "a keyword must stand here";
    case entry_failure::value:
        return "the value cannot be read";
    case entry_failure::skip:
        return "the entry cannot be passed over";
    case entry_failure::open_quote:
        return "a quoted text does not close on its line";
    case entry_failure::name_twice:
        return "the name " + quoted_for_notice(name) + " is used twice in the set";
    case entry_failure::nested_too_deep:
        return "attribute sets nest deeper than " + std::to_string(max_attribute_depth) +
               " levels";
    }
    // Reached only by a value outside the enumeration, as each enumerator returns above.
    return std::string();
}

std::string describe_stop(const read_notes_t::stop_t& stop) {
    if (stop.at == nullptr)
        return std::string();
    std::string path;
    // The depth also counts keywords that were not kept, so it may exceed the array.
    const std::size_t kept = std::min(stop.depth, path_room);
    // The path is stored from the innermost keyword outwards; walking it backwards puts the
    // outermost first.
    for (std::size_t i = kept; i-- > 0;) {
        if (!path.empty())
            path += " > ";
        path += keyword_or(stop.path[i], "?");
        // With ten keywords, 0 the innermost, the slots hold 0 to 3 and then 6 to 9. The loop
        // writes 9, 8, 7, 6, the ellipsis for 4 and 5, then 3 down to 0.
        if (i == path_half && stop.depth > path_room)
            path += " > \x85"; // the code page's ellipsis: keywords left out
    }
    if (path.empty() && stop.cause == entry_failure::skip)
        return "an entry of a word that is no keyword cannot be passed over";
    const std::string what = describe_failure(stop.cause, stop.name);
    return path.empty() ? what : path + ": " + what;
}

text_place place_in_text(text_iterator begin, text_iterator end, text_iterator at) {
    text_place place{1, 1};
    // A single position is trivially in order, and the visitor runs exactly once.
    walk_places(begin, end, {at}, [&](const text_place& p) { place = p; });
    return place;
}

std::vector<read_notice_t> resolve_report(text_iterator begin, text_iterator end,
                                          const read_report_t& report) {
    std::vector<read_notice_t> notices;
    std::vector<const read_report_t::entry_t*> entries;
    if (report.stop.at != nullptr) {
        entries.push_back(&report.stop);
    } else {
        for (const auto& cut : report.cuts)
            entries.push_back(&cut);
        // walk_places needs ascending positions; the stable sort keeps warnings at the same
        // position in the order they were collected.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto* a, const auto* b) { return a->at < b->at; });
    }
    std::vector<text_iterator> at;
    for (const auto* e : entries)
        at.push_back(e->at);
    std::size_t i = 0;
    // The visitor runs once per position, in order, so i always names the entry whose place is
    // given.
    walk_places(begin, end, at, [&](const text_place& p) {
        read_notice_t notice;
        notice.line = p.line;
        notice.column = p.column;
        notice.what = entries[i]->what;
        // Told by address: only the refusal's entry is the report's own stop.
        notice.refusal = entries[i] == &report.stop;
        notices.push_back(std::move(notice));
        ++i;
    });
    // This notice keeps line and column 0, as it stands for several places.
    if (report.stop.at == nullptr && report.cuts_left_out > 0) {
        read_notice_t more;
        const std::size_t n = report.cuts_left_out;
        more.what = std::to_string(n) +
                    (n == 1 ? " more list ends early" : " more lists end early") +
                    " at a record that cannot be read";
        notices.push_back(std::move(more));
    }
    if (report.stop.at == nullptr && report.triangle_drops_left_out > 0) {
        read_notice_t more;
        const std::size_t n = report.triangle_drops_left_out;
        more.what = std::to_string(n) +
                    (n == 1 ? " more tin leaves out triangles whose corner number exceeds its "
                              "points"
                            : " more tins leave out triangles whose corner number exceeds their "
                              "points");
        notices.push_back(std::move(more));
    }
    return notices;
}

void log_read_notices(const std::vector<read_notice_t>& notices) {
    try {
        for (const read_notice_t& n : notices) {
            std::string text;
            if (n.line > 0)
                text = "line " + std::to_string(n.line) + ", column " + std::to_string(n.column) +
                       ": ";
            text += n.what;
            // The logger takes an int, so a larger line number is capped here, while the text
            // above carries it in full.
            const int line = static_cast<int>(std::min<std::size_t>(n.line, INT_MAX));
            brv_logging::brv_err_log(read_notice_source, line, text.c_str());
        }
    } catch (...) {
        // Telling must never change what the caller does.
    }
}

} // namespace brv::ie
