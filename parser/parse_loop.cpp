#include "parser/parse_loop.h"
#include "parser/colour.h"
#include "parser/context.h"
#include "parser/kind_readers.h"
#include "parser/objects12d.h"
#include "parser/string_base.h"

#include <boost/variant/get.hpp>

#include <map>
#include <mutex>

namespace brv::ie {

namespace {
const std::string k_no_null_text;

struct kind_entry {
    std::int32_t kind;
    std::int32_t mask_bits; // admitted when the mask holds any of these; 0 never
};

// Kind keyword -> kind; filled once, at the first object statement of any
// read in the process, and only read afterwards.
const std::map<std::int32_t, kind_entry>& kind_keyword_map() {
    static std::map<std::int32_t, kind_entry> map;
    static std::once_flag once;
    std::call_once(once, [] {
        map = {{kw_2d, {kind_string_2d, 2}},
               {kw_3d, {kind_string_3d, 2}},
               {kw_4d, {kind_string_4d, 2}},
               {kw_arc, {kind_string_arc, 2}},
               {kw_circle, {kind_string_circle, 2}},
               {kw_feature, {kind_string_feature, 2}},
               {kw_polyline, {kind_string_polyline, 2}},
               {kw_alignment, {kind_string_alignment, 4}},
               {kw_face, {kind_string_face, 2}},
               {kw_interface, {kind_string_interface, 0}},
               {kw_pipe, {kind_string_pipe, 2}},
               {kw_pipeline, {kind_string_pipeline, 4}},
               {kw_super, {kind_string_super, 2 | 4}},
               {kw_tin, {kind_tin, 1}}};
    });
    return map;
}

template <class T>
bool read_as(parse_context_t& context, text_iterator& pos, text_iterator end, root_12d_t& object,
             void (root_12d_t::*view)(T*&),
             bool (*reader)(parse_context_t&, text_iterator&, text_iterator, T*)) {
    T* typed = nullptr;
    (object.*view)(typed);
    return typed != nullptr && reader(context, pos, end, typed);
}

// One object statement: `string` with its kind word, or `tin`.
bool read_object_statement(parse_context_t& context, text_iterator& pos, text_iterator end,
                           std::int32_t keyword, std::int32_t mask,
                           std::vector<boost::shared_ptr<root_12d_t>>& objects) {
    const auto& kinds = kind_keyword_map();
    std::int32_t kind_word = keyword;
    if (keyword == kw_string && !read_keyword(pos, end, kind_word))
        return false;
    auto found = kinds.find(kind_word);
    if (found == kinds.end() || (found->second.mask_bits & mask) == 0)
        return skip_entry(pos, end);
    boost::shared_ptr<root_12d_t> object;
    const std::int32_t created = create_object(found->second.kind, object);
    if (created < 0)
        return skip_entry(pos, end);
    if (created == 0 || !object)
        return false;
    string_base_t* base = nullptr;
    object->as_string_base(base);
    if (base != nullptr)
        apply_context_defaults(*base, context);
    if (!read_object_body(context, pos, end, object.get()))
        return false;
    objects.push_back(object);
    return true;
}
} // namespace

bool read_object_body(parse_context_t& context, text_iterator& pos, text_iterator end,
                      root_12d_t* object) {
    if (object == nullptr)
        return false;
    root_12d_t& o = *object;
    switch (o.kind_id()) {
    case kind_string_2d:
        return read_as(context, pos, end, o, &root_12d_t::as_string_2d, &read_string_2d);
    case kind_string_3d:
        return read_as(context, pos, end, o, &root_12d_t::as_string_3d, &read_string_3d);
    case kind_string_4d:
        return read_as(context, pos, end, o, &root_12d_t::as_string_4d, &read_string_4d);
    case kind_string_arc:
        return read_as(context, pos, end, o, &root_12d_t::as_string_arc, &read_string_arc);
    case kind_string_circle:
        return read_as(context, pos, end, o, &root_12d_t::as_string_circle, &read_string_circle);
    case kind_string_feature:
        return read_as(context, pos, end, o, &root_12d_t::as_string_feature, &read_string_feature);
    case kind_string_polyline:
        return read_as(context, pos, end, o, &root_12d_t::as_string_polyline,
                       &read_string_polyline);
    case kind_string_alignment:
        return read_as(context, pos, end, o, &root_12d_t::as_string_alignment,
                       &read_string_alignment);
    case kind_string_face:
        return read_as(context, pos, end, o, &root_12d_t::as_string_face, &read_string_face);
    case kind_string_interface:
        return read_as(context, pos, end, o, &root_12d_t::as_string_interface,
                       &read_string_interface);
    case kind_string_pipe:
        return read_as(context, pos, end, o, &root_12d_t::as_string_pipe, &read_string_pipe);
    case kind_string_pipeline:
        return read_as(context, pos, end, o, &root_12d_t::as_string_pipeline,
                       &read_string_pipeline);
    case kind_string_super:
        return read_as(context, pos, end, o, &root_12d_t::as_string_super, &read_string_super);
    case kind_tin:
        return read_as(context, pos, end, o, &root_12d_t::as_tin, &read_tin);
    default:
        return false;
    }
}

// The `null` and `style` statements set the null text and the default style
// for everything after them; an empty value brings back the default. Files
// this system writes state `null -999`, the default, so they read as before.
bool parse_12d_text(text_iterator& pos, text_iterator end, const std::uint32_t* import_mask,
                    std::vector<boost::shared_ptr<root_12d_t>>& objects) {
    parse_context_t context;
    set_import_mask(context, import_mask ? static_cast<std::int32_t>(*import_mask & 7u) : 0);
    const std::int32_t mask = get_import_mask(context);
    bool result = true;
    while (pos < end && result) {
        std::int32_t token = tk_end;
        if (!read_keyword(pos, end, token)) {
            result = false;
            break;
        }
        switch (token) {
        case tk_end:
            pos = end;
            break;
        case kw_null:
        case kw_style: {
            value_t value;
            result = read_value(pos, end, value, vk_text, k_no_null_text);
            if (result) {
                const std::string& text = boost::get<std::string>(value);
                if (token == kw_null)
                    set_null_text(context, text);
                else
                    set_style(context, text);
            }
            break;
        }
        case kw_colour: {
            colour_t colour;
            result = read_colour(context, pos, end, colour);
            if (result)
                set_colour(context, colour);
            break;
        }
        case kw_breakline: {
            std::int32_t mode = 1;
            result = read_breakline(pos, end, mode);
            if (result)
                set_breakline(context, mode);
            break;
        }
        case kw_model: {
            std::string name;
            result = read_model(pos, end, name);
            if (result)
                set_model(context, name);
            break;
        }
        case kw_string:
        case kw_tin:
            result = read_object_statement(context, pos, end, token, mask, objects);
            break;
        default:
            result = skip_entry(pos, end);
            break;
        }
    }
    return result;
}

} // namespace brv::ie
