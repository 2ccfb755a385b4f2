// Notes of where reading stopped, and their report as lines and columns.
#include "parser/read_report.h"

#include "parser/attributes.h"
#include "parser/notice_text.h"
#include "parser/text_scan.h"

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

constexpr std::size_t path_room = sizeof(read_notes_t::stop_t::path) / sizeof(std::int32_t);
constexpr std::size_t path_half = path_room / 2;

// One more keyword of the path, outwards. Past the room the innermost half
// stays and the outer half slides, so it holds the outermost ones seen.
void add_to_path(read_notes_t::stop_t& stop, std::int32_t token) {
    if (stop.depth < path_room) {
        stop.path[stop.depth] = token;
    } else {
        for (std::size_t i = path_half; i + 1 < path_room; ++i)
            stop.path[i] = stop.path[i + 1];
        stop.path[path_room - 1] = token;
    }
    ++stop.depth;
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
                       entry_failure cause, text_iterator from) {
    read_notes_t* notes = t_notes;
    if (notes == nullptr)
        return;
    read_notes_t::stop_t& stop = notes->stop;
    if (inside(stop.at, from != nullptr && from < entry ? from : entry, end)) {
        // A reader inside this entry said where it stopped: this entry is
        // one more step of the path to it.
        if (token > 0)
            add_to_path(stop, token);
        return;
    }
    text_iterator at = entry;
    if (at < end)
        skip_white(at, end);
    stop = read_notes_t::stop_t();
    const text_iterator quote =
        cause == entry_failure::skip ? open_quote_in_entry(at, end) : open_quote_at(at, end);
    stop.at = quote != nullptr ? quote : at;
    stop.cause = quote != nullptr ? entry_failure::open_quote : cause;
    if (token > 0 && cause != entry_failure::no_keyword)
        stop.path[stop.depth++] = token;
}

void note_rejected(text_iterator at, text_iterator end, entry_failure cause,
                   const std::string& name) {
    read_notes_t* notes = t_notes;
    if (notes == nullptr)
        return;
    if (at < end)
        skip_white(at, end);
    read_notes_t::stop_t& stop = notes->stop;
    stop = read_notes_t::stop_t();
    stop.at = at;
    stop.cause = cause;
    try {
        stop.name = name;
    } catch (...) {
        // The place and the cause are told without the name.
    }
}

void note_block_read(text_iterator begin, text_iterator end) {
    note_block_read(t_notes, begin, end);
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

read_notes_t* current_read_notes() {
    return t_notes;
}

void forget_stop(read_notes_t& notes) {
    notes.stop = read_notes_t::stop_t();
}

void note_field_read(read_notes_t& notes, std::int32_t token) {
    for (auto i = notes.cuts.rbegin(); i != notes.cuts.rend() && i->token == tk_other; ++i)
        i->token = token;
}

void note_field_read(std::int32_t token) {
    note_field_read(t_notes, token);
}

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
    return std::string();
}

std::string describe_stop(const read_notes_t::stop_t& stop) {
    if (stop.at == nullptr)
        return std::string();
    std::string path;
    const std::size_t kept = std::min(stop.depth, path_room);
    for (std::size_t i = kept; i-- > 0;) {
        if (!path.empty())
            path += " > ";
        path += keyword_or(stop.path[i], "?");
        if (i == path_half && stop.depth > path_room)
            path += " > \x85"; // the code page's ellipsis: keywords left out
    }
    if (path.empty() && stop.cause == entry_failure::skip)
        return "an entry of a word that is no keyword cannot be passed over";
    const std::string what = describe_failure(stop.cause, stop.name);
    return path.empty() ? what : path + ": " + what;
}

text_iterator open_quote_at(text_iterator at, text_iterator end) {
    if (at == nullptr || at >= end)
        return nullptr;
    skip_white(at, end);
    return at < end && *at == '"' && pass_quoted(at, end) == at + 1 ? at : nullptr;
}

text_iterator open_quote_in_block(text_iterator brace, text_iterator end) {
    if (brace == nullptr || brace >= end || *brace != '{')
        return nullptr;
    // The walk of the block scanner: a quote that stays open leaves the
    // braces behind it on its line to be counted, which is how it can keep
    // a block from closing.
    std::size_t depth = 0;
    for (text_iterator it = brace; it < end;) {
        const char c = *it;
        if (c == '{') {
            ++depth;
            ++it;
        } else if (c == '}') {
            if (--depth == 0)
                return nullptr;
            ++it;
        } else if (c == '"') {
            const text_iterator past = pass_quoted(it, end);
            if (past == it + 1)
                return it;
            it = past;
        } else if (c == '\\') {
            it = pass_escape(it, end);
        } else if (c == '/' && text_scan::at_comment(it, end)) {
            it = text_scan::pass_comment(it, end);
        } else {
            ++it;
        }
    }
    return nullptr;
}

text_iterator open_quote_before_brace(text_iterator from, text_iterator to, text_iterator end) {
    if (from == nullptr || to == nullptr || from >= to || to > end)
        return nullptr;
    for (text_iterator it = from; it < to;) {
        const char c = *it;
        if (c == '"') {
            const text_iterator past = pass_quoted(it, end);
            if (past != it + 1) {
                it = past;
                continue;
            }
            for (text_iterator p = it + 1; p < to && *p != '\n' && *p != '\r'; ++p)
                if (*p == '{' || *p == '}')
                    return it;
            ++it;
        } else if (c == '\\') {
            it = pass_escape(it, to);
        } else if (c == '/' && text_scan::at_comment(it, to)) {
            it = text_scan::pass_comment(it, to);
        } else {
            ++it;
        }
    }
    return nullptr;
}

text_iterator open_quote_in_entry(text_iterator at, text_iterator end) {
    if (at == nullptr || at >= end)
        return nullptr;
    skip_white(at, end);
    if (at < end && *at == '{')
        return open_quote_in_block(at, end);
    if (const text_iterator quote = open_quote_at(at, end))
        return quote;
    // skip_entry's way: one value, then perhaps a block.
    text_iterator it = scan_value_token(at, end, nullptr);
    if (it == nullptr)
        return nullptr;
    skip_white(it, end);
    return open_quote_in_block(it, end);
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
