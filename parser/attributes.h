// Attribute sets of strings and tins: named values and named groups, where a
// group is a named list of further sets.
#pragma once

#include "parser/common.h"
#include "parser/context.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace brv::ie {

struct group_t;

struct attributes_t {
    // Names that differ only in the case of letters are one key; a key keeps
    // the text under which it was first stored.
    using value_map = std::map<std::string, value_t, less_no_case>;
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

// Reads the braced block at `pos` into `set`, which the caller has just made
// empty. On true `pos` stands just behind the closing brace; on false it has
// not moved and `set` may hold part of the block.
bool read_attributes(parse_context_t& context, text_iterator& pos, text_iterator end,
                     attributes_t* set);
// Reads the braced block of a group into `group`, in the same manner.
bool read_group(parse_context_t& context, text_iterator& pos, text_iterator end, group_t* group);

// The one attribute name whose unreadable value is tolerated (case matters).
bool is_null_combined_length(const std::string& name);

// A new, empty set or group; an empty pointer when allocation fails.
boost::shared_ptr<attributes_t> create_attributes();
boost::shared_ptr<group_t> create_group();

} // namespace brv::ie
