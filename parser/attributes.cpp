#include "parser/attributes.h"
#include "parser/allocation.h"

#include <brvutils/brv_new.h>

#include <cstdlib>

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
    return make_brv_shared<attributes_t>();
}
boost::shared_ptr<group_t> create_group() {
    return make_brv_shared<group_t>();
}

bool is_null_combined_length(const std::string& name) {
    return name == "null_combined_length";
}

namespace {

bool read_group_at(parse_context_t& context, text_iterator& pos, text_iterator end, group_t* group,
                   int depth);

// One `text`, `real` or `integer` entry: a name and a value of the kind.
bool read_attribute_entry(text_iterator& it, text_iterator end, std::int32_t token,
                          attributes_t& set) {
    const std::int32_t kind = token == kw_text ? vk_text : token == kw_real ? vk_real : vk_integer;
    std::string name;
    value_t value;
    bool read = read_text(it, end, name) && read_value(it, end, value, kind, std::string());
    bool skipped = true;
    if (!read) {
        // Files carry this one name with values that are not numbers; they
        // are passed over and stored as 0.
        if (!is_null_combined_length(name))
            return false;
        skipped = skip_entry(it, end);
        value = 0.0;
    }
    auto found = set.values.find(name);
    if (found != set.values.end())
        found->second = value;
    else
        set.values.emplace(name, value);
    return skipped;
}

// The nesting depth of the set being read counts from 1 for the outermost.
bool read_attributes_at(parse_context_t& context, text_iterator& pos, text_iterator end,
                        attributes_t* set, int depth) {
    if (set == nullptr || depth > max_attribute_depth)
        return false;
    block_range range;
    if (!scan_block(pos, end, range))
        return false;
    text_iterator it = range.begin;
    while (it < range.end) {
        std::int32_t token = tk_end;
        if (!read_keyword(it, range.end, token))
            return false;
        if (token == tk_end)
            break;
        switch (token) {
        case kw_text:
        case kw_real:
        case kw_integer:
            if (!read_attribute_entry(it, range.end, token, *set))
                return false;
            break;
        case kw_group: {
            // A group that cannot be read, or has no name, is dropped; reading
            // goes on behind its block, or behind the word when it failed.
            boost::shared_ptr<group_t> group = create_group();
            if (!group || !read_group_at(context, it, range.end, group.get(), depth) ||
                group->name.empty())
                break;
            if (!set->groups.emplace(group->name, group).second)
                return false;
            break;
        }
        default:
            if (!skip_entry(it, range.end))
                return false;
            break;
        }
    }
    pos = range.end + 1;
    return true;
}

// `depth` is that of the set holding the group.
bool read_group_at(parse_context_t& context, text_iterator& pos, text_iterator end, group_t* group,
                   int depth) {
    if (group == nullptr)
        return false;
    block_range range;
    if (!scan_block(pos, end, range))
        return false;
    text_iterator it = range.begin;
    while (it < range.end) {
        std::int32_t token = tk_end;
        if (!read_keyword(it, range.end, token))
            return false;
        if (token == tk_end)
            break;
        if (token == kw_name) {
            if (!read_text(it, range.end, group->name))
                return false;
        } else if (token == kw_attributes) {
            boost::shared_ptr<attributes_t> set = create_attributes();
            if (!set || !read_attributes_at(context, it, range.end, set.get(), depth + 1))
                return false;
            group->attributes.push_back(set);
        } else if (!skip_entry(it, range.end)) {
            return false;
        }
    }
    pos = range.end + 1;
    return true;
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
