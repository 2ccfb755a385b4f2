#include "parser/attributes.h"
#include "parser/allocation.h"

#include <brvutils/brv_new.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>

namespace brv::ie {

void* attributes_t::operator new(std::size_t size) noexcept {
    return brv_operator_new(size);
}
void attributes_t::operator delete(void* memory) noexcept {
    std::free(memory);
}
void* group_t::operator new(std::size_t size) noexcept {
    return brv_operator_new(size);
}
void group_t::operator delete(void* memory) noexcept {
    std::free(memory);
}

boost::shared_ptr<attributes_t> create_attributes() {
    return allocate_brv_shared<attributes_t>();
}
boost::shared_ptr<group_t> create_group() {
    return allocate_brv_shared<group_t>();
}

// ---------------------------------------------------------------------------
// The values of a set.

namespace {

// fold_case as a table: A-Z to a-z, every other byte as it is. A look-up is
// fewer steps than the test of the range, and keys are compared byte by byte.
struct fold_table {
    unsigned char folded[256];
    constexpr fold_table() : folded() {
        for (int c = 0; c < 256; ++c)
            folded[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
};
constexpr fold_table folding;

// Below (negative), the same key as (0) or above (positive) by less_no_case,
// written out here: a set's few keys are compared on every value stored, and
// most differ in their first byte.
[[gnu::always_inline]] inline int key_order(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = folding.folded[static_cast<unsigned char>(a[i])];
        const auto y = folding.folded[static_cast<unsigned char>(b[i])];
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() == b.size() ? 0 : 1;
}

[[gnu::always_inline]] inline bool key_below(std::string_view a, std::string_view b) {
    return key_order(a, b) < 0;
}

bool key_less(const attribute_values::value_type& a, const attribute_values::value_type& b) {
    return key_below(a.first, b.first);
}

// A new entry at the end, its key copied from the span and its value made
// from what is given.
template <class Value>
void emplace_entry(attribute_values::list_type& entries, std::string_view name, Value&& value) {
    entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(name.data(), name.size()),
                         std::forward_as_tuple(std::forward<Value>(value)));
}

template <class Value>
[[gnu::noinline]] void emplace_entry_apart(attribute_values::list_type& entries,
                                           std::string_view name, Value&& value) {
    emplace_entry(entries, name, std::forward<Value>(value));
}

// The same, written out in the caller: the build of a held block makes one
// for each value, and a call apiece was a good share of what they cost. The
// caller has made room for them, so the growth of the list, which would be
// written out for each kind of value, is left to a call that never comes.
template <class Value>
[[gnu::always_inline]] inline void append_entry(attribute_values::list_type& entries,
                                                std::string_view name, Value&& value) {
    if (!entries.stable_emplace_back(std::piecewise_construct,
                                     std::forward_as_tuple(name.data(), name.size()),
                                     std::forward_as_tuple(std::forward<Value>(value))))
        emplace_entry_apart(entries, name, std::forward<Value>(value));
}

// The entry at `slot`, moved from or not, made anew from `from`.
using entry_type = attribute_values::value_type;
inline void remake(entry_type& slot, entry_type&& from) noexcept {
    slot.~entry_type();
    ::new (static_cast<void*>(&slot)) entry_type(std::move(from));
}

// Neither below the other by less_no_case: A-Z folded to a-z, nothing else.
bool same_key(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && fold_case(a[i]) != fold_case(b[i]))
            return false;
    return true;
}

// The first entry whose key is not below the name.
template <class Iterator>
Iterator first_not_below(Iterator first, Iterator last, std::string_view name) {
    return std::lower_bound(first, last, name,
                            [](const attribute_values::value_type& entry, std::string_view key) {
                                return key_below(entry.first, key);
                            });
}

} // namespace

attribute_values::const_iterator attribute_values::find(std::string_view name) const {
    const const_iterator found = first_not_below(m_entries.begin(), m_entries.end(), name);
    return found != m_entries.end() && same_key(found->first, name) ? found : m_entries.end();
}

const value_t& attribute_values::at(std::string_view name) const {
    const const_iterator found = find(name);
    if (found == end())
        throw std::out_of_range("attribute_values::at: no such key");
    return found->second;
}

value_t& attribute_values::at(std::string_view name) {
    return const_cast<value_t&>(static_cast<const attribute_values&>(*this).at(name));
}

value_t& attribute_values::operator[](std::string_view name) {
    const list_type::iterator found = first_not_below(m_entries.begin(), m_entries.end(), name);
    if (found != m_entries.end() && same_key(found->first, name))
        return found->second;
    return m_entries.emplace(found, std::string(name), value_t())->second;
}

// What is held came before: it is stored first.
void attribute_values::filler::add(std::string_view name, std::int32_t value) {
    store_held();
    store(name, value);
}
void attribute_values::filler::add(std::string_view name, double value) {
    store_held();
    store(name, value);
}
void attribute_values::filler::add(std::string_view name, std::string&& value) {
    store_held();
    store(name, std::move(value));
}

void attribute_values::filler::store_held_rest() {
    const std::size_t count = static_cast<std::size_t>(m_held_end - m_held);
    m_held_end = m_held;
    if (m_entries.empty()) {
        build_held(count);
        return;
    }
    for (std::size_t i = 0; i < count; ++i)
        store_one(m_held[i]);
}

void attribute_values::filler::store_one(const held_t& held) {
    switch (held.kind) {
    case held_t::an_integer:
        store(held.name_view(), held.integer);
        break;
    case held_t::a_real:
        store(held.name_view(), held.real);
        break;
    case held_t::a_text:
        store(held.name_view(), std::string(held.text, held.text_size));
        break;
    }
}

// key_order of two held names. Most names of a block differ in their first
// byte, which decides then.
template <class Held> [[gnu::always_inline]] inline int held_order(const Held& x, const Held& y) {
    if (x.name_size != 0 && y.name_size != 0) {
        const auto fx = folding.folded[static_cast<unsigned char>(x.name[0])];
        const auto fy = folding.folded[static_cast<unsigned char>(y.name[0])];
        if (fx != fy)
            return fx < fy ? -1 : 1;
    }
    return key_order(x.name_view(), y.name_view());
}

// The places of the held values in key order, into `order`: false when two
// repeat a key. A value never goes between two of one key, so the sort meets
// a repeated key at the place it stops. Up to three, which most blocks are,
// are placed by two or three comparisons written out; more by a stable
// insertion sort, as they are few.
template <class Held>
[[gnu::always_inline]] inline bool order_held(const Held* held, std::size_t count,
                                              unsigned char* order) {
    order[0] = 0;
    if (count <= 3) {
        if (count == 1)
            return true;
        const int second = held_order(held[1], held[0]);
        if (second == 0)
            return false;
        unsigned char low = second < 0 ? 1 : 0, high = second < 0 ? 0 : 1;
        order[0] = low;
        order[1] = high;
        if (count == 2)
            return true;
        const int above_high = held_order(held[2], held[high]);
        if (above_high > 0) {
            order[2] = 2;
            return true;
        }
        if (above_high == 0)
            return false;
        const int above_low = held_order(held[2], held[low]);
        if (above_low == 0)
            return false;
        order[2] = high;
        if (above_low > 0) {
            order[1] = 2;
        } else {
            order[0] = 2;
            order[1] = low;
        }
        return true;
    }
    for (std::size_t i = 1; i < count; ++i) {
        std::size_t j = i;
        for (; j > 0; --j) {
            const int found = held_order(held[i], held[order[j - 1]]);
            if (found == 0)
                return false;
            if (found > 0)
                break;
            order[j] = order[j - 1];
        }
        order[j] = static_cast<unsigned char>(i);
    }
    return true;
}

// Into the empty list: the held values put in key order, each entry made
// once at the end of the list. Values that repeat a key, which files seldom
// have, are stored one by one instead, as into any list.
void attribute_values::filler::build_held(std::size_t count) {
    const held_t* const held = m_held;
    unsigned char order[held_room];
    if (!order_held(held, count, order)) {
        for (std::size_t k = 0; k < count; ++k)
            store_one(held[k]);
        return;
    }
    if (count > m_entries.capacity())
        m_entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const held_t& h = held[order[i]];
        switch (h.kind) {
        case held_t::an_integer:
            append_entry(m_entries, h.name_view(), h.integer);
            break;
        case held_t::a_real:
            append_entry(m_entries, h.name_view(), h.real);
            break;
        case held_t::a_text:
            append_entry(m_entries, h.name_view(), std::string(h.text, h.text_size));
            break;
        }
    }
    m_in_order = count;
}

template <class Value> void attribute_values::filler::store(std::string_view name, Value&& value) {
    if (m_in_order == m_entries.size()) {
        // A few values go straight to their place, as the shift is short;
        // values in a longer block mostly come in key order, or repeat the
        // last key. Anything else waits for the next sort. One comparison
        // for each entry passed tells both whether to go on and whether the
        // key is there already.
        std::size_t place = m_entries.size();
        if (place < few_entries) {
            for (; place > 0; --place) {
                const int order = key_order(name, m_entries[place - 1].first);
                if (order > 0)
                    break;
                if (order == 0) {
                    m_entries[place - 1].second = std::forward<Value>(value);
                    return;
                }
            }
            insert_at(place, name, std::forward<Value>(value));
            ++m_in_order;
            return;
        }
        const int order = key_order(name, m_entries.back().first);
        if (order == 0) {
            m_entries.back().second = std::forward<Value>(value);
            return;
        }
        if (order > 0) {
            emplace_entry(m_entries, name, std::forward<Value>(value));
            ++m_in_order;
            return;
        }
    }
    emplace_entry(m_entries, name, std::forward<Value>(value));
    // Put in order when the unordered tail outgrows the ordered front, so
    // that the list stays within twice its keys plus a batch, and the sorts
    // add up to n log n.
    if (m_entries.size() - m_in_order > m_in_order + 64)
        finish();
}

// Shifts the entries from `place` on by one and makes the new one in the
// gap, with one move for each entry shifted.
template <class Value>
void attribute_values::filler::insert_at(std::size_t place, std::string_view name, Value&& value) {
    const std::size_t count = m_entries.size();
    if (place == count) {
        emplace_entry(m_entries, name, std::forward<Value>(value));
        return;
    }
    // The key is made before anything is shifted, as it may fail for want
    // of memory; nothing after it throws.
    std::string key(name);
    // Room first, so that the last entry is not moved from a list that
    // grows under it.
    if (count == m_entries.capacity())
        m_entries.reserve(2 * count);
    m_entries.emplace_back(std::move(m_entries[count - 1]));
    // Each slot is made anew from its neighbour, which takes fewer steps
    // than assigning a value of another kind over it. A value_t is moved by
    // moving the alternative it holds, none of which throws on a move (the
    // variant does not declare it so).
    static_assert(std::is_nothrow_move_constructible_v<std::string> &&
                  std::is_nothrow_move_constructible_v<boost::blank> &&
                  std::is_nothrow_move_constructible_v<std::int32_t> &&
                  std::is_nothrow_move_constructible_v<double>);
    for (std::size_t i = count - 1; i > place; --i)
        remake(m_entries[i], std::move(m_entries[i - 1]));
    value_type* const gap = &m_entries[place];
    gap->~value_type();
    ::new (static_cast<void*>(gap))
        value_type(std::piecewise_construct, std::forward_as_tuple(std::move(key)),
                   std::forward_as_tuple(std::forward<Value>(value)));
}

void attribute_values::filler::sort_tail() noexcept {
    // A stable sort keeps entries of one key in the order they were stored.
    std::stable_sort(m_entries.begin(), m_entries.end(), key_less);
    // One entry a key: the first text, the last value.
    auto kept = m_entries.begin();
    for (auto it = kept + 1; it != m_entries.end(); ++it) {
        if (same_key(kept->first, it->first)) {
            kept->second = std::move(it->second);
        } else if (++kept != it) {
            *kept = std::move(*it);
        }
    }
    m_entries.erase(kept + 1, m_entries.end());
    m_in_order = m_entries.size();
}

bool is_null_combined_length(std::string_view name) {
    return name == "null_combined_length";
}

} // namespace brv::ie
