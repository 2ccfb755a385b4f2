#include "parser/colour.h"
#include "parser/field_readers.h"
#include "parser/log_codes.h"
#include "parser/tokens.h"
#include "parser/kernels.h"

#include <brvutils/brv_logging.h>
#include <win32/resources.h>

#include <boost/spirit/include/karma.hpp>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <string_view>
#include <vector>

namespace brv::ie {

namespace karma = boost::spirit::karma;

namespace {
const WORD k_table_id = 1001;

std::atomic<HINSTANCE> g_module_instance{nullptr};

} // namespace

bool match_rgb(const std::string& text, rgb_t& rgb) {
    return match_rgb(text.data(), text.data() + text.size(), rgb);
}

namespace {
// The form nearly every file writes, rgb(12,34,56) with no separator and at
// most three digits a component, read in one pass. Anything else is left to
// the general reading (-1), which gives the same answer for this form.
int tight_rgb(text_iterator it, text_iterator end, rgb_t& rgb) {
    if (end - it < 10 || fold_case(it[0]) != 'r' || fold_case(it[1]) != 'g' ||
        fold_case(it[2]) != 'b' || it[3] != '(')
        return -1;
    it += 4;
    // A digit is a byte whose distance from '0' is below ten.
    const auto digit = [end](text_iterator p, std::uint32_t& d) {
        if (p == end)
            return false;
        d = static_cast<std::uint32_t>(static_cast<unsigned char>(*p)) - '0';
        return d <= 9;
    };
    std::uint32_t value[3];
    for (int i = 0; i < 3; ++i) {
        std::uint32_t v = 0, d = 0;
        if (!digit(it, v))
            return -1;
        if (digit(++it, d)) {
            v = v * 10 + d;
            if (digit(++it, d)) {
                v = v * 10 + d;
                if (digit(++it, d))
                    return -1;
            }
        }
        if (it == end || *it != (i < 2 ? ',' : ')'))
            return -1;
        ++it;
        value[i] = v;
    }
    if (value[0] > 255 || value[1] > 255 || value[2] > 255)
        return 0;
    rgb = rgb_t(static_cast<std::uint16_t>(value[0]), static_cast<std::uint16_t>(value[1]),
                static_cast<std::uint16_t>(value[2]));
    return 1;
}
} // namespace

bool match_rgb(text_iterator it, text_iterator end, rgb_t& rgb) {
    using text_scan::skip_separators;
    if (const int tight = tight_rgb(it, end, rgb); tight >= 0)
        return tight == 1;
    it = skip_separators(it, end);
    if (end - it < 3 || fold_case(it[0]) != 'r' || fold_case(it[1]) != 'g' ||
        fold_case(it[2]) != 'b')
        return false;
    it += 3;
    const auto mark = [&](char c) {
        it = skip_separators(it, end);
        if (it == end || *it != c)
            return false;
        ++it;
        return true;
    };
    // Leading zeros are allowed; a value past 65535 fails the whole match.
    const auto component = [&](std::uint32_t& value) {
        it = skip_separators(it, end);
        if (it == end || !text_scan::is_digit(*it))
            return false;
        value = 0;
        do {
            value = value * 10 + static_cast<std::uint32_t>(*it++ - '0');
            if (value > 65535)
                return false;
        } while (it != end && text_scan::is_digit(*it));
        return true;
    };
    std::uint32_t r = 0, g = 0, b = 0;
    if (!mark('(') || !component(r) || !mark(',') || !component(g) || !mark(',') ||
        !component(b) || !mark(')') || r > 255 || g > 255 || b > 255)
        return false;
    rgb = rgb_t(static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(g),
                static_cast<std::uint16_t>(b));
    return true;
}

namespace {

// dark green -> dark_green: each single blank becomes an underscore; scanning
// stops at a second blank in a row and drops the rest.
std::string underscored(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size() && name[i] != ' '; ++i) {
        out += name[i];
        if (i + 1 < name.size() && name[i + 1] == ' ') {
            ++i;
            out += '_';
        }
    }
    return out;
}

// The table text as the resource holds it; empty when the resource is there
// but cannot be loaded or locked.
bool table_text(HMODULE module, text_iterator& begin, text_iterator& end) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(k_table_id), u"COLOURS");
    if (!found)
        return false;
    begin = end = nullptr;
    if (HGLOBAL loaded = LoadResource(module, found)) {
        DWORD size = SizeofResource(module, found);
        if (const void* locked = LockResource(loaded)) {
            begin = static_cast<const char*>(locked);
            end = begin + size;
        }
    }
    return true;
}

// Digits at `it` up to `limit`: leading zeros allowed, a value past the limit
// fails the row.
bool table_number(text_iterator& it, text_iterator end, std::uint32_t limit,
                  std::uint32_t& value) {
    if (it == end || !text_scan::is_digit(*it))
        return false;
    std::uint64_t v = 0;
    do {
        v = v * 10 + static_cast<std::uint64_t>(*it++ - '0');
        if (v > limit)
            return false;
    } while (it != end && text_scan::is_digit(*it));
    value = static_cast<std::uint32_t>(v);
    return true;
}

struct table_row_t {
    std::string_view name;
    rgb_t rgb;
};

// One row at `it`: red green blue index "name" and the rest of the line,
// which is read over; one or more blanks between the columns and nothing
// else. The components are unsigned and of at most 16 bits, the index a
// signed 32-bit number; the name runs to the next double quote.
bool table_row(text_iterator& it, text_iterator end, table_row_t& row) {
    using text_scan::blanks;
    std::uint32_t r = 0, g = 0, b = 0, index = 0;
    if (!table_number(it, end, 65535, r) || !blanks(it, end) ||
        !table_number(it, end, 65535, g) || !blanks(it, end) ||
        !table_number(it, end, 65535, b) || !blanks(it, end))
        return false;
    bool negative = false;
    if (it != end && (*it == '+' || *it == '-')) {
        negative = *it == '-';
        ++it;
    }
    if (!table_number(it, end, negative ? 0x80000000u : 0x7FFFFFFFu, index) ||
        !blanks(it, end) || it == end || *it != '"')
        return false;
    const text_iterator first = ++it;
    const void* quote = std::memchr(first, '"', static_cast<std::size_t>(end - first));
    if (quote == nullptr)
        return false;
    it = static_cast<text_iterator>(quote);
    row.name = std::string_view(first, static_cast<std::size_t>(it - first));
    row.rgb = rgb_t(static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(g),
                    static_cast<std::uint16_t>(b));
    ++it;
    // The rest of the line, sixteen bytes at a time while they fit.
    for (; end - it >= 16; it += 16)
        if (const unsigned ends = text_scan::line_ends16(it)) {
            it += __builtin_ctz(ends);
            return true;
        }
    while (it != end && *it != '\r' && *it != '\n')
        ++it;
    return true;
}

// The rows of the module's table in their order, the names pointing into the
// resource. False, with the failure logged, for an empty table or at a
// malformed row (the rows before it stay); true, with nothing logged, when
// there is no table.
bool read_table_rows(std::vector<table_row_t>& rows) {
    text_iterator it = nullptr, end = nullptr;
    if (!table_text(module_instance(), it, end))
        return true;
    if (it == end) {
        brv_logging::brv_err_log(log_code::colour::source, log_code::colour::load_failed, "");
        return false;
    }
    rows.reserve(static_cast<std::size_t>(end - it) / 48);
    while (it < end) {
        table_row_t row;
        if (!table_row(it, end, row)) {
            brv_logging::brv_err_log(log_code::colour::source, log_code::colour::load_failed, "");
            return false;
        }
        it = text_scan::skip_separators(it, end);
        rows.push_back(row);
    }
    return true;
}

// A name that stands twice, without regard to case, keeps its first row and
// fails the load as a whole.
void log_duplicates(bool whole, std::size_t read, std::size_t kept) {
    if (whole && read != kept)
        brv_logging::brv_err_log(log_code::colour::source, log_code::colour::load_failed, "");
}

// The table's names folded to small letters in an open-addressed hash index,
// built straight from the table's rows: a lookup hashes the name's head once
// instead of comparing it with a dozen rows. The names are kept unique under
// folding, the first row of a name winning, so an equal folded name is the
// row a search of the table would find.
class colour_index {
public:
    explicit colour_index(const std::vector<table_row_t>& rows) {
        std::size_t slots = 16;
        while (slots < rows.size() * 2)
            slots <<= 1;
        m_slots.assign(slots, -1);
        m_rows.reserve(rows.size());
        std::size_t name_bytes = 0;
        for (const table_row_t& row : rows)
            name_bytes += row.name.size();
        m_names.reserve(name_bytes);
        for (const table_row_t& row : rows)
            add(row);
    }

    std::size_t size() const { return m_rows.size(); }

    bool find(std::string_view name, rgb_t& rgb) const {
        const std::size_t mask = m_slots.size() - 1;
        const std::uint64_t head = head_of(name);
        for (std::size_t i = slot_of(head, name.size()) & mask; m_slots[i] >= 0;
             i = (i + 1) & mask) {
            const row_t& row = m_rows[static_cast<std::size_t>(m_slots[i])];
            if (same_row(row, head, name)) {
                rgb = row.rgb;
                return true;
            }
        }
        return false;
    }

private:
    struct row_t {
        std::uint64_t head;
        std::size_t offset;
        std::size_t length;
        rgb_t rgb;
    };

    void add(const table_row_t& row) {
        const std::size_t mask = m_slots.size() - 1;
        const std::uint64_t head = head_of(row.name);
        std::size_t i = slot_of(head, row.name.size()) & mask;
        for (; m_slots[i] >= 0; i = (i + 1) & mask)
            if (same_row(m_rows[static_cast<std::size_t>(m_slots[i])], head, row.name))
                return;
        m_slots[i] = static_cast<std::int32_t>(m_rows.size());
        const std::size_t offset = m_names.size();
        m_rows.push_back({head, offset, row.name.size(), row.rgb});
        m_names.append(row.name);
        for (std::size_t k = offset; k < m_names.size(); ++k)
            m_names[k] = fold_case(m_names[k]);
    }

    // A name's first eight bytes folded, zero-padded, the first in the
    // lowest byte: with the length it settles a name of up to eight bytes,
    // the common lookup, with no loop over the row's bytes.
    static std::uint64_t head_of(std::string_view name) {
        const std::size_t n = name.size() < 8 ? name.size() : 8;
        std::uint64_t head = 0;
        for (std::size_t i = 0; i < n; ++i)
            head |= std::uint64_t(static_cast<unsigned char>(fold_case(name[i]))) << (8 * i);
        return head;
    }
    static std::size_t slot_of(std::uint64_t head, std::size_t length) {
        const std::uint64_t h = (head + length) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h >> 40);
    }
    bool same_row(const row_t& row, std::uint64_t head, std::string_view name) const {
        if (row.head != head || row.length != name.size())
            return false;
        const char* folded = m_names.data() + row.offset;
        for (std::size_t i = 8; i < name.size(); ++i)
            if (folded[i] != fold_case(name[i]))
                return false;
        return true;
    }
    std::vector<std::int32_t> m_slots;
    std::vector<row_t> m_rows;
    // The folded names one after another.
    std::string m_names;
};

// Filled once by whichever thread looks a name up first; the others wait for
// it, and nobody reads it half-filled. A failed load is not retried.
const colour_index& process_colour_index() {
    static const colour_index index = [] {
        std::vector<table_row_t> rows;
        const bool whole = read_table_rows(rows);
        colour_index built(rows);
        log_duplicates(whole, rows.size(), built.size());
        return built;
    }();
    return index;
}

// Puts an rgb in place of what the colour holds: made anew in place, as an
// assignment between different kinds would destroy and copy, without the
// assignment's dispatch on both sides. Neither step can throw.
void put_rgb(colour_value_t& value, const rgb_t& rgb) {
    if (rgb_t* held = boost::get<rgb_t>(&value)) {
        *held = rgb;
        return;
    }
    value.~colour_value_t();
    ::new (static_cast<void*>(&value)) colour_value_t(rgb);
}

struct colour_text_visitor : boost::static_visitor<void> {
    std::string& out;
    explicit colour_text_visitor(std::string& o) : out(o) {}
    void operator()(const boost::blank&) const { out += "red"; }
    void operator()(const std::string& name) const {
        // The reader's two escapes, so that the text reads back as this name.
        out += '"';
        for (char c : name) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        out += '"';
    }
    void operator()(const rgb_t& rgb) const {
        karma::generate(std::back_inserter(out),
                        karma::lit("\"rgb(") << karma::ushort_ << ',' << karma::ushort_ << ','
                                             << karma::ushort_ << ")\"",
                        rgb.r, rgb.g, rgb.b);
    }
};

} // namespace

bool read_colour(const parse_context_t&, text_iterator& first, text_iterator last,
                 colour_t& colour) {
    text_iterator it = first;
    // A value without escapes is matched where it stands; only a name that
    // is neither rgb nor in the table is copied.
    text_iterator begin = nullptr, end = nullptr;
    if (read_plain_text(it, last, begin, end)) {
        if (begin == end)
            return false;
        rgb_t rgb;
        if (match_rgb(begin, end, rgb) || find_colour(std::string_view(begin, end - begin), rgb))
            put_rgb(colour.value, rgb);
        else
            colour.value = std::string(begin, end);
        first = it;
        return true;
    }
    std::string text;
    if (!read_text(it, last, text) || text.empty())
        return false;
    rgb_t rgb;
    if (match_rgb(text, rgb) || find_colour(text, rgb))
        put_rgb(colour.value, rgb);
    else
        colour.value = std::move(text);
    first = it;
    return true;
}

bool find_colour(std::string_view name, rgb_t& rgb) {
    const colour_index& index = process_colour_index();
    const char* first = name.data();
    const char* last = first + name.size();
    while (first != last && *first == ' ')
        ++first;
    while (last != first && last[-1] == ' ')
        --last;
    const std::string_view key(first, static_cast<std::size_t>(last - first));
    if (index.find(key, rgb))
        return true;
    if (key.find(' ') == std::string_view::npos)
        return false;
    const std::string rebuilt = underscored(key);
    return !rebuilt.empty() && index.find(rebuilt, rgb);
}

void load_colour_table(colour_table& table) {
    table.rows.clear();
    std::vector<table_row_t> rows;
    const bool whole = read_table_rows(rows);
    for (const table_row_t& row : rows)
        table.rows.emplace(std::string(row.name), row.rgb);
    log_duplicates(whole, rows.size(), table.rows.size());
}

bool write_colour(const parse_context_t&, const colour_t& colour, std::string& out, bool line_end) {
    boost::apply_visitor(colour_text_visitor(out), colour.value);
    if (line_end)
        out += '\n';
    return true;
}

void set_module_instance(HINSTANCE instance) {
    g_module_instance.store(instance);
}

HINSTANCE module_instance() {
    return g_module_instance.load();
}

} // namespace brv::ie
