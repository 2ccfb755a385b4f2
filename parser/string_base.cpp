#include "parser/string_base.h"
#include "parser/field_readers.h"

#include <utility>

namespace brv::ie {

bool apply_context_defaults(string_base_t& string, const parse_context_t& context) {
    // What the getters give, copied only where the new string holds
    // something else: mostly it holds the defaults already, and the copies
    // cost as much as reading a field. The default model is the empty text.
    if (context.model) {
        if (string.model != *context.model)
            string.model = *context.model;
    } else if (!string.model.empty()) {
        string.model.clear();
    }
    // A blank context colour gives the default colour, which is blank.
    if (context.colour.value.which() != 0)
        string.colour = context.colour;
    else if (string.colour.value.which() != 0)
        string.colour.value = boost::blank();
    if (!context.style && string.style.empty()) {
        // A new string's style is empty and the default has one character:
        // put in place without a call into the string's library.
        static_assert(sizeof(k_default_style) == 2, "a default style of one character");
        string.style.push_back(k_default_style[0]);
    } else {
        const std::string& style = context.style ? *context.style : default_style();
        if (string.style != style) {
            if (string.style.empty() && style.size() == 1)
                string.style.push_back(style[0]);
            else
                string.style = style;
        }
    }
    string.breakline = context.breakline ? *context.breakline : 1;
    return true;
}

bool read_model(text_iterator& pos, text_iterator end, std::string& name) {
    name.clear();
    text_iterator it = pos;
    if (!skip_white(it, end) || it == end)
        return false;
    if (*it != '{') {
        if (!read_text(it, end, name))
            return false;
        pos = it;
        return true;
    }
    std::string found;
    const bool ok =
        read_keyword_block(it, end, [&](std::int32_t token, text_iterator& in, text_iterator e) {
            if (token != kw_name)
                return field_read::not_mine;
            // The first name ends the entry; the rest of the block is not read.
            if (!read_text(in, e, found))
                return field_read::failed;
            return field_read::last;
        });
    if (!ok)
        return false;
    name.swap(found);
    pos = it;
    return true;
}

field_read read_model_field(text_iterator& pos, text_iterator end, std::string& model) {
    // The common model value, a text without escapes, goes straight into
    // the model; a block or any other text goes the general way. A value
    // that opens with a quote, where the keyword's white space mostly
    // leaves the reader, is no block.
    text_iterator it = pos, first = nullptr, last = nullptr;
    if (it != end && (*it == '"' || (skip_white(it, end) && it != end && *it != '{')) &&
        read_plain_text(it, end, first, last)) {
        if (first != last)
            assign_text(model, first, last);
        pos = it;
        return field_read::done;
    }
    std::string name;
    if (!read_model(pos, end, name))
        return field_read::failed;
    if (!name.empty())
        model.swap(name);
    return field_read::done;
}

field_read read_attributes_field(parse_context_t& context, text_iterator& pos, text_iterator end,
                                 boost::shared_ptr<attributes_t>& attributes) {
    boost::shared_ptr<attributes_t> set = create_attributes();
    if (!set || !read_attributes(context, pos, end, set.get()))
        return field_read::failed;
    attributes = std::move(set);
    return field_read::done;
}

namespace detail {
field_read read_rare_string_field(parse_context_t& context, std::int32_t token, text_iterator& in,
                                  text_iterator e, string_base_t& string) {
    switch (token) {
    case kw_style:
        return done_if(read_text(in, e, string.style));
    case kw_closed:
        return done_if(read_bool(in, e, string.closed));
    case kw_chainage:
        return done_if(read_plain_real(in, e, string.chainage));
    case kw_time_created:
        return done_if(read_timestamp(context, in, e, string.time_created));
    case kw_time_updated:
        return done_if(read_timestamp(context, in, e, string.time_updated));
    default:
        return field_read::not_mine;
    }
}
} // namespace detail

field_read read_string_base_field(parse_context_t& context, std::int32_t token, text_iterator& in,
                                  text_iterator e, string_base_t& string) {
    const auto no_own_fields = [](std::int32_t, text_iterator&, text_iterator) {
        return field_read::not_mine;
    };
    return detail::read_string_field(context, token, in, e, string, no_own_fields);
}

bool read_string_base(parse_context_t& context, text_iterator pos, text_iterator end,
                      string_base_t* string) {
    if (string == nullptr)
        return false;
    text_iterator it = pos;
    return read_keyword_loop(it, end, [&](std::int32_t token, text_iterator& in, text_iterator e) {
        return read_string_base_field(context, token, in, e, *string);
    });
}

} // namespace brv::ie
