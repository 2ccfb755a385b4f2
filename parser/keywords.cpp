#include "parser/keywords.h"
#include "parser/kernels.h"
#include "parser/log_codes.h"
#include "parser/tables.h"

#include <brvutils/brv_logging.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace brv::ie {

namespace {

const std::vector<table_entry>& keyword_rows() {
#define TWELVED_KEYWORD_ROW(word) {#word, kw_##word},
    static const std::vector<table_entry> rows = {TWELVED_KEYWORDS(TWELVED_KEYWORD_ROW)};
#undef TWELVED_KEYWORD_ROW
    return rows;
}

const std::vector<table_entry>& spiral_rows() {
    static const std::vector<table_entry> rows = {
        {"clothoid", 1},         {"cubic parabola", 2}, {"westrail cubic", 3}, {"cubic spiral", 4},
        {"natural clothoid", 5}, {"bloss", 6},          {"sinusoidal", 7},     {"cosinusoidal", 8}};
    return rows;
}

std::int32_t lookup_text(const name_table_t& table, const std::string& text) {
    const auto& index = table.get<by_text>();
    auto it = index.find(trim_blanks(text));
    return it == index.end() ? 0 : it->id;
}

[[gnu::always_inline]] inline void skip(text_iterator& it, text_iterator end) {
    it = text_scan::skip_separators(it, end);
}

void build_keyword_index();

// The tables and the index, filled once during static initialisation.
struct startup_t {
    startup_t() {
        keyword_table();
        spiral_type_table();
        fill_keyword_table();
        fill_spiral_type_table();
        build_keyword_index();
    }
};
} // namespace

name_table_t& keyword_table() {
    static name_table_t table;
    return table;
}

name_table_t& spiral_type_table() {
    static name_table_t table;
    return table;
}

void fill_table(name_table_t& table, const std::vector<table_entry>& rows, int log_line) {
    if (!table.empty())
        return;
    for (const auto& row : rows) {
        if (!table.insert(row).second)
            brv_logging::brv_err_log(log_code::common::source, log_line, "");
    }
}

void fill_keyword_table() {
    fill_table(keyword_table(), keyword_rows(), log_code::common::keyword_row);
}
void fill_spiral_type_table() {
    fill_table(spiral_type_table(), spiral_rows(), log_code::common::spiral_type_row);
}

std::int32_t keyword_id(const std::string& text) {
    return lookup_text(keyword_table(), text);
}

keyword_detail::slots_t keyword_detail::g_slots;

namespace {
// The keywords by their words folded to small letters, in a hash table
// derived once from the keyword table: the readers look a word up with no
// allocation. A word of up to 16 bytes is held as two 64-bit words,
// zero-padded, in memory order. The slot comes from the first eight bytes
// with the 0x20 bit set in each, which gives a keyword's letters in either
// case the same slot without classing them; the keywords differ there, and
// the multiplier of the hash is chosen at start-up so that no two of them
// share a slot: a lookup is one slot, holding its row, with no probing.
class keyword_index_t {
public:
    static constexpr std::size_t max_length = 16;

    // Empty until built: a lookup before then finds no keyword.
    void build() {
        m_row_count = 1;
        for (const table_entry& row : keyword_table()) {
            std::uint64_t lo = 0, hi = 0;
            if (m_row_count < row_room && pack(row.text.data(), row.text.size(), lo, hi))
                m_rows[m_row_count++] = {lo,      hi, letter_bits(lo), letter_bits(hi), row.id,
                                         static_cast<std::uint32_t>(row.text.size())};
        }
        // Multipliers from a fixed sequence, the first that spreads the
        // keywords over distinct slots; with 93 words in 2048 slots about one
        // in eight does.
        std::uint64_t state = 0;
        for (int attempt = 0; m_row_count <= 256 && attempt < 1 << 16; ++attempt) {
            const std::uint64_t multiplier = next_odd(state);
            if (place_all(multiplier)) {
                m_perfect = true;
                for (std::size_t r = 1; r < m_row_count; ++r)
                    keyword_detail::g_slots.rows[slot_of(m_rows[r].lo, multiplier)] = m_rows[r];
                keyword_detail::g_slots.multiplier = multiplier;
                return;
            }
        }
        // None found (a keyword list no multiplier spreads): every lookup
        // goes through the rows.
        m_perfect = false;
    }

    std::int32_t find(const char* word, std::size_t length) const {
        std::uint64_t lo = 0, hi = 0;
        if (!pack(word, length, lo, hi))
            return tk_other;
        return find_packed(lo, hi);
    }

    // A word already folded and padded: its first eight bytes in `lo`, the
    // rest in `hi`, in memory order.
    std::int32_t find_packed(std::uint64_t lo, std::uint64_t hi) const {
        // An empty slot holds zeros, which no packed word equals; without a
        // perfect spread every slot is empty, and only a miss asks whether
        // the spread was perfect, going through the rows without one.
        const keyword_detail::slots_t& slots = keyword_detail::g_slots;
        const row_t& row = slots.rows[slot_of(lo, slots.multiplier)];
        if (row.lo == lo && row.hi == hi)
            return row.id;
        return __builtin_expect(m_perfect, 1) ? tk_other : find_in_rows(lo, hi);
    }

private:
    static constexpr std::size_t slot_count = std::size_t(1) << keyword_detail::slot_bits;
    using row_t = keyword_detail::slot_row_t;
    static std::size_t slot_of(std::uint64_t lo, std::uint64_t multiplier) {
        return keyword_detail::slot_of(lo, multiplier);
    }

    // 0x20 in each byte of `word` that is a small letter.
    static std::uint64_t letter_bits(std::uint64_t word) {
        std::uint64_t bits = 0;
        for (unsigned i = 0; i < 8; ++i) {
            const char c = static_cast<char>(word >> (8 * i));
            if (c >= 'a' && c <= 'z')
                bits |= std::uint64_t(0x20) << (8 * i);
        }
        return bits;
    }

    static std::uint64_t next_odd(std::uint64_t& state) {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return (z ^ (z >> 31)) | 1;
    }

    bool place_all(std::uint64_t multiplier) {
        std::fill(std::begin(m_slots), std::end(m_slots), std::uint8_t(0));
        for (std::size_t r = 1; r < m_row_count; ++r) {
            std::uint8_t& slot = m_slots[slot_of(m_rows[r].lo, multiplier)];
            if (slot != 0)
                return false;
            slot = static_cast<std::uint8_t>(r);
        }
        return true;
    }

    std::int32_t find_in_rows(std::uint64_t lo, std::uint64_t hi) const {
        for (std::size_t r = 1; r < m_row_count; ++r)
            if (m_rows[r].lo == lo && m_rows[r].hi == hi)
                return m_rows[r].id;
        return tk_other;
    }

    // False for a word no keyword can equal: empty, too long, or holding a
    // zero byte (which the padding could not tell apart).
    static bool pack(const char* word, std::size_t length, std::uint64_t& lo, std::uint64_t& hi) {
        if (length == 0 || length > max_length)
            return false;
        char folded[max_length] = {};
        for (std::size_t i = 0; i < length; ++i) {
            if (word[i] == 0)
                return false;
            folded[i] = fold_case(word[i]);
        }
        std::memcpy(&lo, folded, 8);
        std::memcpy(&hi, folded + 8, 8);
        return true;
    }

    // Before the build the lookup goes through the rows, and there are none.
    bool m_perfect = false;
    // Row 0 is the empty row; a slot holds a row's number in a byte, so the
    // slots serve up to 255 keywords.
    static constexpr std::size_t row_room = keyword_count + 1;
    std::size_t m_row_count = 1;
    row_t m_rows[row_room] = {};
    std::uint8_t m_slots[slot_count] = {};
};

// Built at the library's start-up, without a guard to test on each lookup:
// a guarded local costs the keyword reader its registers.
keyword_index_t g_keyword_index;

[[gnu::always_inline]] inline const keyword_index_t& keyword_index() {
    return g_keyword_index;
}

void build_keyword_index() {
    g_keyword_index.build();
}
} // namespace

std::int32_t find_keyword(const char* word, std::size_t length) {
    return keyword_index().find(word, length);
}

std::string keyword_name(std::int32_t id) {
    const auto& index = keyword_table().get<by_id>();
    auto it = index.find(id);
    return it == index.end() ? std::string() : it->text;
}

std::int32_t spiral_type_id(const std::string& text) {
    return lookup_text(spiral_type_table(), text);
}

bool spiral_type_name(std::int32_t id, std::string& out) {
    const auto& index = spiral_type_table().get<by_id>();
    auto it = index.find(id);
    if (it == index.end())
        return false;
    out = it->text;
    return true;
}

namespace {
using text_scan::is_letter_or_digit;
} // namespace

namespace {
// What the common case (keywords.h) leaves: white space before the word, a word
// that fills sixteen bytes, fewer than sixteen bytes to read, or a comment
// after the word.
[[gnu::noinline]] bool read_keyword_rest(text_iterator& pos, text_iterator end,
                                         std::int32_t& token) {
    token = tk_end;
    if (pos == end)
        return true;
    if (pos > end)
        return false;
    text_iterator it = pos;
    skip(it, end);
    if (it == end) {
        token = tk_other;
        pos = it;
        return true;
    }
    const text_iterator word = it;
    // With sixteen bytes to read, the word is classed, folded and packed for
    // the lookup at once; a longer word, which is no keyword, and the last
    // bytes of the text go the byte-wise way below.
    if (end - it >= 16) {
        const text_scan::word16_t w = text_scan::word16(it);
        if (w.length < 16) {
            // Underscores alone, or no word at all: the grammar wants a letter
            // or digit after the leading underscores.
            if (!w.alnum)
                return false;
            token = keyword_index().find_packed(w.lo, w.hi);
            // The white space after the word is mostly in the same sixteen
            // bytes: the skip goes on from the first other byte.
            it += w.white_end;
            if (!w.clean_end)
                skip(it, end);
            pos = it;
            return true;
        }
    }
    while (it != end && *it == '_')
        ++it;
    if (it == end || !is_letter_or_digit(*it))
        return false;
    ++it;
    while (it != end && (is_letter_or_digit(*it) || *it == '_'))
        ++it;
    token = find_keyword(word, static_cast<std::size_t>(it - word));
    skip(it, end);
    pos = it;
    return true;
}

} // namespace

// The fast way once more after white space at the reader's place that ends
// within sixteen bytes, not in a comment.
bool keyword_detail::read_keyword_after_white(text_iterator& pos, text_iterator end,
                                              std::int32_t& token) {
    text_iterator it = pos;
    if (it < end && end - it < 16) {
        // Mostly the end of a block's inside: a line end or two and the
        // indent before the closing brace, which leave no word.
        while (it != end && text_scan::is_white(*it))
            ++it;
        if (it == end) {
            token = tk_other;
            pos = it;
            return true;
        }
        return read_keyword_rest(pos, end, token);
    }
    if (end - it >= 16) {
        // The white space, and the word after it as read_keyword reads it.
        const text_scan::span16_t white = text_scan::white_span16(it);
        if (white.length == 0 && white.clean_end && end - (it + white.white_end) >= 16) {
            if (keyword_detail::read_as_written(it + white.white_end, pos, token))
                return true;
        }
    }
    return read_keyword_rest(pos, end, token);
}

bool keyword_detail::read_keyword_after_span(text_iterator& pos, text_iterator end,
                                             std::int32_t& token, unsigned white_end) {
    // As read_keyword_after_white goes on from the same white space.
    const text_iterator word = pos + white_end;
    if (end - word >= 16 && keyword_detail::read_as_written(word, pos, token))
        return true;
    return read_keyword_rest(pos, end, token);
}

namespace {
const startup_t g_startup;
} // namespace

} // namespace brv::ie
