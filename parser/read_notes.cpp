// The notes that readers leave, kept for the parse that runs on this thread.
#include "parser/read_notes.h"

#include "parser/kernels.h"
#include "parser/keyword_list.h"
#include "parser/value_token.h"

namespace brv::ie {

namespace {
// What the loops look at while no notes are kept. Nothing writes it: every
// note goes to the thread's notes, which are null whenever this is used, so
// threads may share it.
read_notes_t g_idle_notes;

// The notes of the parse that runs on this thread, if it keeps any, and the
// brace map of its innermost block.
thread_local reading_thread_t t_reading = {nullptr, &g_idle_notes, nullptr};

bool inside(text_iterator at, text_iterator begin, text_iterator end) {
    return at != nullptr && at >= begin && at <= end;
}

constexpr std::size_t path_room = read_notes_t::stop_t::path_room;
constexpr std::size_t path_half = read_notes_t::stop_t::path_half;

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
} // namespace

read_notes_scope::read_notes_scope(read_notes_t* notes) : m_previous(t_reading.notes) {
    t_reading.notes = notes;
    t_reading.loop_notes = notes != nullptr ? notes : &g_idle_notes;
}

read_notes_scope::~read_notes_scope() {
    t_reading.notes = m_previous;
    t_reading.loop_notes = m_previous != nullptr ? m_previous : &g_idle_notes;
}

void note_failed_entry(text_iterator entry, text_iterator end, std::int32_t token,
                       entry_failure cause, text_iterator from) {
    read_notes_t* notes = t_reading.notes;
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
        at = text_scan::skip_separators(at, end);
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
    read_notes_t* notes = t_reading.notes;
    if (notes == nullptr)
        return;
    if (at < end)
        at = text_scan::skip_separators(at, end);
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
    note_block_read(t_reading.notes, begin, end);
}

void note_cut_list(text_iterator at, text_iterator list_end, std::int32_t token, std::size_t kept) {
    read_notes_t* notes = t_reading.notes;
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
    read_notes_t* notes = t_reading.notes;
    if (notes == nullptr || left_out == 0)
        return;
    try {
        notes->cuts.push_back({at, at, kw_triangles, 0, left_out, total, points});
    } catch (...) {
        // A notice is not worth failing a read that holds.
    }
}

read_notes_t* current_read_notes() {
    return t_reading.notes;
}

read_notes_t& current_or_idle_notes() {
    return *t_reading.loop_notes;
}

[[gnu::noinline]] reading_thread_t& this_reading_thread() {
    return t_reading;
}

void forget_stop(read_notes_t& notes) {
    notes.stop = read_notes_t::stop_t();
}

void note_field_read(read_notes_t& notes, std::int32_t token) {
    for (auto i = notes.cuts.rbegin(); i != notes.cuts.rend() && i->token == tk_other; ++i)
        i->token = token;
}

void note_field_read(std::int32_t token) {
    note_field_read(t_reading.notes, token);
}

text_iterator open_quote_at(text_iterator at, text_iterator end) {
    if (at == nullptr || at >= end)
        return nullptr;
    at = text_scan::skip_separators(at, end);
    return at < end && *at == '"' && text_scan::quoted_end(at, end) == at + 1 ? at : nullptr;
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
            const text_iterator past = text_scan::quoted_end(it, end);
            if (past == it + 1)
                return it;
            it = past;
        } else if (c == '\\') {
            it = text_scan::escape_end(it, end);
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
            const text_iterator past = text_scan::quoted_end(it, end);
            if (past != it + 1) {
                it = past;
                continue;
            }
            for (text_iterator p = it + 1; p < to && *p != '\n' && *p != '\r'; ++p)
                if (*p == '{' || *p == '}')
                    return it;
            ++it;
        } else if (c == '\\') {
            it = text_scan::escape_end(it, to);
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
    at = text_scan::skip_separators(at, end);
    if (at < end && *at == '{')
        return open_quote_in_block(at, end);
    if (const text_iterator quote = open_quote_at(at, end))
        return quote;
    // skip_entry's way: one value, then perhaps a block.
    text_iterator it = scan_value_token(at, end, nullptr);
    if (it == nullptr)
        return nullptr;
    it = text_scan::skip_separators(it, end);
    return open_quote_in_block(it, end);
}

} // namespace brv::ie
