#include "parser/string_base.h"
#include "parser/attributes.h"
#include "parser/colour.h"
#include "parser/datetime.h"

namespace brv::ie {

namespace {
const std::string k_no_null_text;
} // namespace

bool apply_context_defaults(string_base_t& string, const parse_context_t& context) {
    get_model(context, string.model);
    get_colour(context, string.colour);
    get_style(context, string.style);
    get_breakline(context, string.breakline);
    return true;
}

bool read_model(text_iterator& pos, text_iterator end, std::string& name) {
    name.clear();
    text_iterator it = pos;
    if (!skip_white(it, end) || it == end)
        return false;
    if (*it != '{') {
        value_t value;
        if (!read_value(it, end, value, vk_text, k_no_null_text))
            return false;
        name = boost::get<std::string>(value);
        pos = it;
        return true;
    }
    block_range range;
    if (!scan_block(it, end, range))
        return false;
    text_iterator in = range.begin;
    while (in < range.end) {
        std::int32_t token = tk_end;
        if (!read_keyword(in, range.end, token))
            return false;
        if (token == tk_end)
            break;
        if (token == kw_name) {
            // The first name ends the entry; the rest of the block is not read.
            value_t value;
            if (!read_value(in, range.end, value, vk_text, k_no_null_text))
                return false;
            name = boost::get<std::string>(value);
            break;
        }
        if (!skip_entry(in, range.end))
            return false;
    }
    pos = range.end + 1;
    return true;
}

bool read_model(parse_context_t&, text_iterator& pos, text_iterator end, std::string& name) {
    return read_model(pos, end, name);
}

bool read_string_base(parse_context_t& context, text_iterator pos, text_iterator end,
                      string_base_t* string) {
    if (string == nullptr)
        return false;
    text_iterator it = pos;
    while (it < end) {
        std::int32_t token = tk_end;
        if (!read_keyword(it, end, token))
            return false;
        if (token == tk_end)
            break;
        bool ok = true;
        switch (token) {
        case kw_name:
        case kw_style: {
            value_t value;
            ok = read_value(it, end, value, vk_text, k_no_null_text);
            if (ok)
                (token == kw_name ? string->name : string->style) = boost::get<std::string>(value);
            break;
        }
        case kw_model: {
            std::string name;
            ok = read_model(it, end, name);
            if (ok && !name.empty())
                string->model = name;
            break;
        }
        case kw_breakline:
            ok = read_breakline(it, end, string->breakline);
            break;
        case kw_colour:
            ok = read_colour(context, it, end, string->colour);
            break;
        case kw_closed:
            ok = read_bool(it, end, string->closed);
            break;
        case kw_chainage: {
            value_t value;
            ok = read_value(it, end, value, vk_real, k_no_null_text);
            if (ok)
                string->chainage = boost::get<double>(value);
            break;
        }
        case kw_time_created:
            ok = read_timestamp(context, it, end, string->time_created);
            break;
        case kw_time_updated:
            ok = read_timestamp(context, it, end, string->time_updated);
            break;
        case kw_attributes: {
            boost::shared_ptr<attributes_t> set = create_attributes();
            if (!set)
                return false;
            ok = read_attributes(context, it, end, set.get());
            if (ok)
                string->attributes = set;
            break;
        }
        default:
            ok = skip_entry(it, end);
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

} // namespace brv::ie
