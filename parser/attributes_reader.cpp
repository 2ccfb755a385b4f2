// The reader of attribute sets and groups.
#include "parser/attributes.h"
#include "parser/block_reader.h"
#include "parser/context.h"
#include "parser/field_readers.h"
#include "parser/read_notes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace brv::ie {

namespace {

bool read_group_at(parse_context_t& context, text_iterator& pos, text_iterator end, group_t* group,
                   int depth, text_iterator* name_at = nullptr);
bool read_attributes_into(parse_context_t& context, text_iterator& pos, text_iterator end,
                          attributes_t* set, int depth);

// Files carry this one name with values that are not numbers; they are
// passed over and stored as 0.
[[gnu::noinline]] bool pass_unread_value(text_iterator& it, text_iterator end,
                                         std::string_view name, attribute_values::filler& values) {
    if (!is_null_combined_length(name))
        return false;
    const bool skipped = skip_entry(it, end);
    values.add(name, 0.0);
    return skipped;
}

// A text value with escapes.
[[gnu::noinline]] bool read_spelled_value(text_iterator& it, text_iterator end,
                                          std::string_view name, attribute_values::filler& values) {
    std::string text;
    if (!read_text(it, end, text))
        return pass_unread_value(it, end, name, values);
    values.add(name, std::move(text));
    return true;
}

// The value of the entry named `name`, of the kind its keyword gives. A
// value without a backslash is read as a span of the file; when the name is
// one too (`held_name`), the filler holds both and makes the entry once, in
// its place, when the block ends.
template <bool held_name>
[[gnu::always_inline]] inline bool read_entry_value(text_iterator& it, text_iterator end,
                                                    std::int32_t token, std::string_view name,
                                                    attribute_values::filler& values) {
    const auto store = [&](auto value) {
        if constexpr (held_name)
            values.hold(name, value);
        else
            values.add(name, value);
        return true;
    };
    switch (token) {
    case kw_integer: {
        std::int32_t n = 0;
        if (!read_plain_integer(it, end, n))
            return pass_unread_value(it, end, name, values);
        return store(n);
    }
    case kw_real: {
        double d = 0.0;
        if (!read_plain_real(it, end, d))
            return pass_unread_value(it, end, name, values);
        return store(d);
    }
    default: {
        text_iterator first = nullptr, last = nullptr;
        if (!read_plain_text(it, end, first, last))
            return read_spelled_value(it, end, name, values);
        if constexpr (held_name)
            values.hold_text(name, std::string_view(first, static_cast<std::size_t>(last - first)));
        else
            values.add(name, std::string(first, last));
        return true;
    }
    }
}

// An entry whose name has escapes.
[[gnu::noinline]] bool read_spelled_entry(text_iterator& it, text_iterator end, std::int32_t token,
                                          attribute_values::filler& values) {
    std::string name;
    return read_text(it, end, name) && read_entry_value<false>(it, end, token, name, values);
}

// One `text`, `real` or `integer` entry: a name and a value of the kind.
inline bool read_attribute_entry(text_iterator& it, text_iterator end, std::int32_t token,
                                 attribute_values::filler& values) {
    text_iterator first = nullptr, last = nullptr;
    if (!read_plain_text(it, end, first, last))
        return read_spelled_entry(it, end, token, values);
    return read_entry_value<true>(
        it, end, token, std::string_view(first, static_cast<std::size_t>(last - first)), values);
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
    const bool read = read_keyword_block(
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
    values.store_held();
    return read;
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
