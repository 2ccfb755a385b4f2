/*
 * Tallies skipped entries by label in a small list searched from the front, then joins the counts
 * into one phrase.
 */
#include "parser/passed_over.h"
#include "parser/notice_text.h"

namespace brv::ie {

void passed_over_t::count(const std::string& what) {
    std::string label = what;
    // Cut before the search, so long texts that differ only past the limit share one count.
    if (label.size() > max_quoted_chars) {
        label.resize(max_quoted_chars);
        label += '\x85'; // Windows-1252's ellipsis, as the quoted names end
    }
    for (kind_t& kind : m_kinds)
        if (kind.what == label) {
            ++kind.count;
            return;
        }
    // Past 16 labels nothing is stored: one unlisted label met three times adds 3 to m_others.
    if (m_kinds.size() < max_kinds)
        m_kinds.push_back({std::move(label), 1});
    else
        ++m_others;
}

std::string passed_over_t::describe() const {
    std::string text;
    for (const kind_t& kind : m_kinds) {
        if (!text.empty())
            text += ", ";
        text += std::to_string(kind.count) + " " + kind.what;
    }
    if (m_others > 0)
        text += (text.empty() ? "" : ", and ") + std::to_string(m_others) +
                (m_others == 1 ? " entry of another kind" : " entries of other kinds");
    return text;
}

} // namespace brv::ie
