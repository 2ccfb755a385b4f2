#include "parser/attributes.h"
#include "parser/allocation.h"
#include "parser/block_reader.h"
#include "parser/read_notes.h"

#include <brvutils/brv_new.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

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

bool key_less(const attribute_values::value_type& a, const attribute_values::value_type& b) {
    return less_no_case()(std::string_view(a.first), std::string_view(b.first));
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
                                return less_no_case()(std::string_view(entry.first), key);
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

void attribute_values::filler::add(std::string&& name, value_t&& value) {
    if (m_in_order == m_entries.size()) {
        // A few values go straight to their place, as the shift is short;
        // values in a longer block mostly come in key order, or repeat the
        // last key. Anything else waits for the next sort.
        const less_no_case less;
        std::size_t place = m_entries.size();
        bool placed = true;
        if (place < few_entries) {
            while (place > 0 &&
                   less(std::string_view(name), std::string_view(m_entries[place - 1].first)))
                --place;
        } else {
            placed = !less(std::string_view(name), std::string_view(m_entries.back().first));
        }
        if (placed) {
            // The entry before the place is not above the name.
            if (place > 0 && same_key(m_entries[place - 1].first, name)) {
                m_entries[place - 1].second = std::move(value);
                return;
            }
            insert_at(place, std::move(name), std::move(value));
            ++m_in_order;
            return;
        }
    }
    m_entries.emplace_back(std::move(name), std::move(value));
    // Put in order when the unordered tail outgrows the ordered front, so
    // that the list stays within twice its keys plus a batch, and the sorts
    // add up to n log n.
    if (m_entries.size() - m_in_order > m_in_order + 64)
        finish();
}

// Shifts the entries from `place` on by one and stores the new one in the
// gap, with one move for each entry shifted and none for the new one.
void attribute_values::filler::insert_at(std::size_t place, std::string&& name, value_t&& value) {
    const std::size_t count = m_entries.size();
    if (place == count) {
        m_entries.emplace_back(std::move(name), std::move(value));
        return;
    }
    // Room first, so that the last entry is not moved from a list that
    // grows under it.
    if (count == m_entries.capacity())
        m_entries.reserve(2 * count);
    m_entries.emplace_back(std::move(m_entries[count - 1]));
    for (std::size_t i = count - 1; i > place; --i)
        m_entries[i] = std::move(m_entries[i - 1]);
    m_entries[place].first = std::move(name);
    m_entries[place].second = std::move(value);
}

void attribute_values::filler::finish() noexcept {
    if (m_in_order == m_entries.size())
        return;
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

bool is_null_combined_length(const std::string& name) {
    return name == "null_combined_length";
}

namespace {

bool read_group_at(parse_context_t& context, text_iterator& pos, text_iterator end, group_t* group,
                   int depth, text_iterator* name_at = nullptr);
bool read_attributes_into(parse_context_t& context, text_iterator& pos, text_iterator end,
                          attributes_t* set, int depth);

// One `text`, `real` or `integer` entry: a name and a value of the kind.
bool read_attribute_entry(text_iterator& it, text_iterator end, std::int32_t token,
                          attribute_values::filler& values) {
    const std::int32_t kind = token == kw_text ? vk_text : token == kw_real ? vk_real : vk_integer;
    std::string name;
    value_t value;
    bool read = read_text(it, end, name) && read_value(it, end, value, kind, no_null_text());
    bool skipped = true;
    if (!read) {
        // Files carry this one name with values that are not numbers; they
        // are passed over and stored as 0.
        if (!is_null_combined_length(name))
            return false;
        skipped = skip_entry(it, end);
        value = 0.0;
    }
    values.add(std::move(name), std::move(value));
    return skipped;
}

// The nesting depth of the set being read counts from 1 for the outermost.
bool read_attributes_at(parse_context_t& context, text_iterator& pos, text_iterator end,
                        attributes_t* set, int depth) {
    if (set == nullptr)
        return false;
    if (depth > max_attribute_depth) {
        note_rejected(pos, end, entry_failure::nested_too_deep);
        return false;
    }
    // The block is read in one pass, so that it may turn out unclosed after
    // entries were read: an empty set is left empty then. What a closed
    // block gave before a failure is kept, as is what a set held before.
    const bool was_empty = set->values.empty() && set->groups.empty();
    const bool ok = read_attributes_into(context, pos, end, set, depth);
    block_range range;
    if (!ok && was_empty && !scan_block(pos, end, range)) {
        set->values.clear();
        set->groups.clear();
    }
    return ok;
}

bool read_attributes_into(parse_context_t& context, text_iterator& pos, text_iterator end,
                          attributes_t* set, int depth) {
    // The values are in order again when the filler ends, whatever the
    // outcome.
    attribute_values::filler values(set->values);
    return read_keyword_block(
        pos, end, [&](std::int32_t token, text_iterator& it, text_iterator e) {
            switch (token) {
            case kw_text:
            case kw_real:
            case kw_integer:
                return done_if(read_attribute_entry(it, e, token, values));
            case kw_group: {
                // A group that has no name is dropped, and reading goes on
                // behind its block; so is a group that cannot be read when no
                // block follows its word, and reading goes on behind the word.
                // A block that cannot be read fails the set here, at the group.
                boost::shared_ptr<group_t> group = create_group();
                text_iterator name_at = nullptr;
                if (!group)
                    return field_read::done;
                if (!read_group_at(context, it, e, group.get(), depth, &name_at)) {
                    text_iterator brace = nullptr, inside = nullptr;
                    return open_block(it, e, brace, inside) ? field_read::failed
                                                            : field_read::done;
                }
                if (group->name.empty())
                    return field_read::done;
                if (!set->groups.emplace(group->name, group).second) {
                    note_rejected(name_at, e, entry_failure::name_twice, group->name);
                    return field_read::failed;
                }
                return field_read::done;
            }
            default:
                return field_read::not_mine;
            }
        });
}

// `depth` is that of the set holding the group; `name_at`, when given, gets
// where the name that the group keeps stands.
bool read_group_at(parse_context_t& context, text_iterator& pos, text_iterator end, group_t* group,
                   int depth, text_iterator* name_at) {
    if (group == nullptr)
        return false;
    return read_keyword_block(
        pos, end, [&](std::int32_t token, text_iterator& it, text_iterator e) {
            if (token == kw_name) {
                if (name_at != nullptr)
                    *name_at = it;
                return done_if(read_text(it, e, group->name));
            }
            if (token != kw_attributes)
                return field_read::not_mine;
            boost::shared_ptr<attributes_t> set = create_attributes();
            if (!set || !read_attributes_at(context, it, e, set.get(), depth + 1))
                return field_read::failed;
            group->attributes.push_back(set);
            return field_read::done;
        });
}

} // namespace

bool read_attributes(parse_context_t& context, text_iterator& pos, text_iterator end,
                     attributes_t* set) {
    return read_attributes_at(context, pos, end, set, 1);
}

bool read_group(parse_context_t& context, text_iterator& pos, text_iterator end, group_t* group) {
    return read_group_at(context, pos, end, group, 1);
}

} // namespace brv::ie
