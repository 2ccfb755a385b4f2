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
//
// The first values of a block mostly go into an empty list, their names and
// texts spans of the file's text: such values are held, as spans, and made
// at once in key order when the block ends (store_held), each entry made
// once where it stays, with no shift of the list.
class attribute_values::filler {
public:
    explicit filler(attribute_values& target) noexcept
        : m_entries(target.m_entries), m_in_order(target.m_entries.size()) {}
    // What is still held is stored here only when an exception left the
    // read, which drops the set anyway: store_held stores it otherwise.
    ~filler() {
        if (m_held_end != m_held) {
            try {
                store_held();
            } catch (...) {
            }
        }
        finish();
    }
    filler(const filler&) = delete;
    filler& operator=(const filler&) = delete;

    // The name is copied from the span into the entry, and the value is
    // made in the entry from what is given.
    void add(std::string_view name, std::int32_t value);
    void add(std::string_view name, double value);
    void add(std::string_view name, std::string&& value);
    // The same for a name (and text) that stays readable until store_held.
    void hold(std::string_view name, std::int32_t value) {
        held_t& h = next_held(name);
        h.kind = held_t::an_integer;
        h.integer = value;
    }
    void hold(std::string_view name, double value) {
        held_t& h = next_held(name);
        h.kind = held_t::a_real;
        h.real = value;
    }
    void hold_text(std::string_view name, std::string_view text) {
        held_t& h = next_held(name);
        h.kind = held_t::a_text;
        h.text = text.data();
        h.text_size = text.size();
    }
    // Stores what is held, in the order it came.
    void store_held() {
        if (m_held_end != m_held)
            store_held_rest();
    }
    void finish() noexcept {
        if (m_in_order != m_entries.size())
            sort_tail();
    }

private:
    // Trivial, so that the room for them costs nothing to make.
    struct held_t {
        enum kind_t : unsigned char { an_integer, a_real, a_text };
        const char* name;
        std::size_t name_size;
        const char* text;
        std::size_t text_size;
        union {
            std::int32_t integer;
            double real;
        };
        kind_t kind;
        std::string_view name_view() const noexcept { return {name, name_size}; }
    };
    static constexpr std::size_t held_room = 8;

    held_t& next_held(std::string_view name) {
        if (m_held_end == m_held + held_room)
            store_held();
        held_t& h = *m_held_end++;
        h.name = name.data();
        h.name_size = name.size();
        return h;
    }
    void store_held_rest();
    void store_one(const held_t& held);
    void sort_tail() noexcept;
    void build_held(std::size_t count);
    template <class Value> void store(std::string_view name, Value&& value);
    template <class Value> void insert_at(std::size_t place, std::string_view name, Value&& value);

    // Up to this many, each value is put in its place as it comes.
    static constexpr std::size_t few_entries = 16;
    list_type& m_entries;
    std::size_t m_in_order; // entries at the front already in key order, each key once
    held_t m_held[held_room];
    held_t* m_held_end = m_held; // behind the last value held
};

struct attributes_t {
    using value_map = attribute_values;
    // Keyed as the values are. Groups are few, and a name used twice must be
    // refused at once; an empty map allocates nothing.
    using group_map = std::map<std::string, boost::shared_ptr<group_t>, less_no_case>;

    value_map values;
    group_map groups;

    // Written out, so that a new set is not zero-filled (the room for its
    // inline values is large) before its members are made.
    attributes_t() noexcept {}

    // Memory from brv_operator_new (null when it fails), given back with free.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* memory) noexcept;
};

struct group_t {
    std::string name;
    std::vector<boost::shared_ptr<attributes_t>> attributes; // in the order read

    group_t() noexcept {}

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
