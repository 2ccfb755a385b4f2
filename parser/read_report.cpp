// Notes of where reading stopped, and their report as lines and columns.
#include "parser/read_report.h"

#include <brvutils/brv_logging.h>

#include <algorithm>
#include <climits>
#include <utility>

namespace brv::ie {

namespace {
// The notes of the parse that runs on this thread, if it keeps any.
thread_local read_notes_t* t_notes = nullptr;

bool inside(text_iterator at, text_iterator begin, text_iterator end) {
    return at != nullptr && at >= begin && at <= end;
}

std::string keyword_or(std::int32_t token, const char* otherwise) {
    if (token > 0) {
        std::string name = keyword_name(token);
        if (!name.empty())
            return name;
    }
    return otherwise;
}

// Line and column of each position of `at`, which ascend.
template <class Visit>
void walk_places(text_iterator begin, text_iterator end, const std::vector<text_iterator>& at,
                 Visit&& visit) {
    std::size_t line = 1;
    text_iterator line_start = begin;
    text_iterator p = begin;
    for (text_iterator target : at) {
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

read_notes_scope::read_notes_scope(read_notes_t* notes) : m_previous(t_notes) {
    t_notes = notes;
}

read_notes_scope::~read_notes_scope() {
    t_notes = m_previous;
}

void note_failed_entry(text_iterator entry, text_iterator end, std::int32_t token,
                       entry_failure cause) {
    read_notes_t* notes = t_notes;
    if (notes == nullptr)
        return;
    read_notes_t::stop_t& stop = notes->stop;
    if (inside(stop.at, entry, end)) {
        // A reader inside this entry said where it stopped: this entry is
        // one more step of the path to it.
        if (token > 0 && stop.depth < std::size(stop.path))
            stop.path[stop.depth++] = token;
        return;
    }
    text_iterator at = entry;
    if (at < end)
        skip_white(at, end);
    stop = read_notes_t::stop_t();
    stop.at = at;
    stop.cause = cause;
    if (token > 0 && cause != entry_failure::no_keyword)
        stop.path[stop.depth++] = token;
}

void note_block_read(text_iterator begin, text_iterator end) {
    read_notes_t* notes = t_notes;
    if (notes != nullptr && inside(notes->stop.at, begin, end))
        notes->stop = read_notes_t::stop_t();
}

void note_cut_list(text_iterator at, text_iterator list_end, std::int32_t token, std::size_t kept) {
    read_notes_t* notes = t_notes;
    if (notes == nullptr)
        return;
    try {
        notes->cuts.push_back({at, list_end, token, kept, 0, 0, 0});
    } catch (...) {
        // A notice is not worth failing a read that holds.
    }
}

void note_triangles_beyond(text_iterator at, std::size_t left_out, std::size_t total,
                           std::size_t points) {
    read_notes_t* notes = t_notes;
    if (notes == nullptr || left_out == 0)
        return;
    try {
        notes->cuts.push_back({at, at, kw_triangles, 0, left_out, total, points});
    } catch (...) {
        // A notice is not worth failing a read that holds.
    }
}

void note_field_read(std::int32_t token) {
    read_notes_t* notes = t_notes;
    if (notes == nullptr || notes->cuts.empty())
        return;
    for (auto i = notes->cuts.rbegin(); i != notes->cuts.rend() && i->token == tk_other; ++i)
        i->token = token;
}

std::string describe_stop(const read_notes_t::stop_t& stop) {
    if (stop.at == nullptr)
        return std::string();
    std::string path;
    for (std::size_t i = stop.depth; i-- > 0;) {
        if (!path.empty())
            path += " > ";
        path += keyword_or(stop.path[i], "?");
    }
    const char* what = "";
    switch (stop.cause) {
    case entry_failure::no_keyword:
        what = "a keyword must stand here";
        break;
    case entry_failure::value:
        what = "the value cannot be read";
        break;
    case entry_failure::skip:
        what = path.empty() ? "an entry of a word that is no keyword cannot be passed over"
                            : "the entry cannot be passed over";
        break;
    }
    return path.empty() ? std::string(what) : path + ": " + what;
}

text_place place_in_text(text_iterator begin, text_iterator end, text_iterator at) {
    text_place place{1, 1};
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
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto* a, const auto* b) { return a->at < b->at; });
    }
    std::vector<text_iterator> at;
    for (const auto* e : entries)
        at.push_back(e->at);
    std::size_t i = 0;
    walk_places(begin, end, at, [&](const text_place& p) {
        read_notice_t notice;
        notice.line = p.line;
        notice.column = p.column;
        notice.what = entries[i]->what;
        notice.refusal = entries[i] == &report.stop;
        notices.push_back(std::move(notice));
        ++i;
    });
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
            const int line = static_cast<int>(std::min<std::size_t>(n.line, INT_MAX));
            brv_logging::brv_err_log(read_notice_source, line, text.c_str());
        }
    } catch (...) {
        // Telling must never change what the caller does.
    }
}

} // namespace brv::ie
