// Attribute sets of strings and tins: named values and named groups, where a
// group is a named list of further sets.
#pragma once

#include "parser/characters.h"
#include "parser/values.h"

#include <boost/container/small_vector.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brv::ie {

struct group_t;

// The values of a set, in the order of their keys. Names that differ only in
// the case of letters are one key; a key keeps the text under which it was
// first stored. They lie in one flat list with room for a few entries inside
// the set, so that a set of a few values needs no allocation of its own.
class attribute_values {
public:
    using value_type = std::pair<std::string, value_t>;
    // Most sets carry three or four values.
    static constexpr std::size_t inline_entries = 4;
    using list_type = boost::container::small_vector<value_type, inline_entries>;
    // Entries are only read through iterators: a key changed in place would
    // break the order.
    using const_iterator = list_type::const_iterator;
    using iterator = const_iterator;
    using size_type = std::size_t;

    const_iterator begin() const noexcept { return m_entries.begin(); }
    const_iterator end() const noexcept { return m_entries.end(); }
    bool empty() const noexcept { return m_entries.empty(); }
    size_type size() const noexcept { return m_entries.size(); }

    const_iterator find(std::string_view name) const;
    size_type count(std::string_view name) const { return find(name) == end() ? 0 : 1; }
    // std::out_of_range when there is no such key.
    const value_t& at(std::string_view name) const;
    value_t& at(std::string_view name);
    // The value under the name; a blank one is added under it when none is.
    value_t& operator[](std::string_view name);

    void clear() noexcept { m_entries.clear(); }
    void swap(attribute_values& other) { m_entries.swap(other.m_entries); }

    class filler;

private:
    list_type m_entries;
};

// Stores values in the order of a file into a list, as storing them one by
// one would: a new key is added, a key that is there already keeps its text
// and takes the new value. They are appended as they come and put in key
// order in batches, so that a block of many values in any order costs n log n
// rather than a shift of the list for each. The list is in order again when
// the filler ends; it must not be looked at before.
class attribute_values::filler {
public:
    explicit filler(attribute_values& target) noexcept
        : m_entries(target.m_entries), m_in_order(target.m_entries.size()) {}
    ~filler() { finish(); }
    filler(const filler&) = delete;
    filler& operator=(const filler&) = delete;

    // The name is copied from the span into the entry, and the value is
    // made in the entry from what is given.
    void add(std::string_view name, std::int32_t value);
    void add(std::string_view name, double value);
    void add(std::string_view name, std::string&& value);
    void finish() noexcept;

private:
    template <class Value> void store(std::string_view name, Value&& value);
    template <class Value> void insert_at(std::size_t place, std::string_view name, Value&& value);

    // Up to this many, each value is put in its place as it comes.
    static constexpr std::size_t few_entries = 16;
    list_type& m_entries;
    std::size_t m_in_order; // entries at the front already in key order, each key once
};

struct attributes_t {
    using value_map = attribute_values;
    // Keyed as the values are. Groups are few, and a name used twice must be
    // refused at once; an empty map allocates nothing.
    using group_map = std::map<std::string, boost::shared_ptr<group_t>, less_no_case>;

    value_map values;
    group_map groups;

    // Memory from brv_operator_new (null when it fails), given back with free.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* memory) noexcept;
};

struct group_t {
    std::string name;
    std::vector<boost::shared_ptr<attributes_t>> attributes; // in the order read

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* memory) noexcept;
};

// Sets nested deeper than this (counting the outermost as 1) fail the read:
// no real file comes near it, and it bounds the recursion and the rescans of
// nested blocks.
constexpr int max_attribute_depth = 256;

// The one attribute name whose unreadable value is tolerated (case matters).
bool is_null_combined_length(std::string_view name);

// A new, empty set or group, in one allocation with its reference count; an
// empty pointer when allocation fails.
boost::shared_ptr<attributes_t> create_attributes();
boost::shared_ptr<group_t> create_group();

} // namespace brv::ie
