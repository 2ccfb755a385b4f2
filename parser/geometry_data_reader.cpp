// The reader of a geometry_data block and of its elements.
#include "parser/geometry_data_reader.h"
#include "parser/block_reader.h"
#include "parser/context.h"
#include "parser/log_codes.h"
#include "parser/read_notes.h"

#include <brvutils/brv_logging.h>

#include <boost/variant/get.hpp>

#include <utility>

namespace brv::ie {

namespace {

using element_ptr = geometry_data_t::element_ptr;

namespace codes = log_code::geometry_data;

struct real_field {
    std::int32_t token;
    double* target;
};

// The reals of an element by their keywords.
template <std::size_t N>
field_read read_real_fields(std::int32_t token, text_iterator& pos, text_iterator end,
                            const real_field (&fields)[N]) {
    for (const real_field& f : fields) {
        if (f.token == token)
            return read_plain_real(pos, end, *f.target) ? field_read::done : field_read::failed;
    }
    return field_read::not_mine;
}

bool is_element_keyword(std::int32_t token, const geometry_data_t& geometry) {
    switch (token) {
    case kw_arc:
    case kw_straight:
    case kw_spiral:
        return true;
    case kw_parabola:
        return geometry.flag == 0;
    default:
        return false;
    }
}

// Whether the entry at `pos` (behind its word) holds a braced block: one at
// once, or one behind a single value.
bool entry_has_block(text_iterator pos, text_iterator end) {
    skip_white(pos, end);
    if (pos != end && *pos == '{')
        return true;
    value_t value;
    return read_text_value(pos, end, value) && pos != end && *pos == '{';
}

} // namespace

bool read_straight_element(parse_context_t&, text_iterator& pos, text_iterator end,
                           geometry_data_t::straight_t&) {
    // Nothing inside is read: the block is passed over whole.
    block_frame frame;
    if (!frame.open(pos, end))
        return false;
    pos = frame.close() + 1;
    return true;
}

bool read_arc_element(parse_context_t&, text_iterator& pos, text_iterator end,
                      geometry_data_t::arc_t& element) {
    geometry_data_t::arc_t read = element;
    const real_field reals[] = {{kw_radius, &read.radius}};
    const bool ok =
        read_keyword_block(pos, end, [&](std::int32_t token, text_iterator& it, text_iterator e) {
            if (token == kw_major)
                return read_flag(it, e, read.major) ? field_read::done : field_read::failed;
            return read_real_fields(token, it, e, reals);
        });
    if (ok)
        element = read;
    return ok;
}

bool read_parabola_element(parse_context_t&, text_iterator& pos, text_iterator end,
                           geometry_data_t::parabola_t& element) {
    geometry_data_t::parabola_t read = element;
    const real_field reals[] = {{kw_chainage, &read.chainage}, {kw_height, &read.height}};
    const bool ok =
        read_keyword_block(pos, end, [&](std::int32_t token, text_iterator& it, text_iterator e) {
            return read_real_fields(token, it, e, reals);
        });
    if (ok)
        element = read;
    return ok;
}

bool read_spiral_element(parse_context_t&, text_iterator& pos, text_iterator end,
                         geometry_data_t::spiral_t& element) {
    geometry_data_t::spiral_t read = element;
    const real_field reals[] = {{kw_l1, &read.l1}, {kw_r1, &read.r1}, {kw_a1, &read.a1},
                                {kw_l2, &read.l2}, {kw_r2, &read.r2}, {kw_a2, &read.a2}};
    const bool ok =
        read_keyword_block(pos, end, [&](std::int32_t token, text_iterator& it, text_iterator e) {
            if (token == kw_leading)
                return read_flag(it, e, read.leading) ? field_read::done : field_read::failed;
            if (token == kw_type) {
                value_t value;
                if (!read_value(it, e, value, vk_text, no_null_text()))
                    return field_read::failed;
                // A name outside the table is kept as 0, not refused.
                read.type = spiral_type_id(boost::get<std::string>(value));
                return field_read::done;
            }
            return read_real_fields(token, it, e, reals);
        });
    if (ok)
        element = read;
    return ok;
}

bool read_element(text_iterator& pos, text_iterator end, parse_context_t& context,
                  const element_ptr& element) {
    if (!element)
        return false;
    switch (element->kind_id()) {
    case 0:
        return read_straight_element(context, pos, end,
                                     static_cast<geometry_data_t::straight_t&>(*element));
    case 1:
        return read_arc_element(context, pos, end, static_cast<geometry_data_t::arc_t&>(*element));
    case 2:
        return read_parabola_element(context, pos, end,
                                     static_cast<geometry_data_t::parabola_t&>(*element));
    case 3:
        return read_spiral_element(context, pos, end,
                                   static_cast<geometry_data_t::spiral_t&>(*element));
    default:
        return false;
    }
}

bool read_geometry_data(parse_context_t& context, text_iterator& pos, text_iterator end,
                        geometry_data_t* geometry) {
    if (geometry == nullptr)
        return false;
    // Collected apart, so a block that fails half way adds nothing.
    std::vector<element_ptr> read;
    // An entry with a block stands for a span all the same: it keeps its
    // place as a straight, so the elements after it stay on their own spans.
    // A word with a value only is no element. The straight is made once the
    // skip rule has passed over the entry; when it cannot be made the read
    // stops there and fails.
    bool straight_due = false, out_of_memory = false;
    const auto add_straight = [&] {
        if (!straight_due)
            return true;
        straight_due = false;
        element_ptr straight = create_straight();
        if (!straight)
            return false;
        read.push_back(std::move(straight));
        return true;
    };
    text_iterator it = pos;
    const bool ok = read_keyword_block<other_words::asked, unclosed_block::nothing_read>(
        it, end, [&](std::int32_t token, text_iterator& in, text_iterator e) {
            if (!add_straight()) {
                out_of_memory = true;
                return field_read::last;
            }
            if (!is_element_keyword(token, *geometry)) {
                straight_due = entry_has_block(in, e);
                return field_read::not_mine;
            }
            element_ptr element = create_element(token);
            if (!element || !read_element(in, e, context, element))
                return field_read::failed;
            read.push_back(std::move(element));
            return field_read::done;
        });
    if (!ok || out_of_memory || !add_straight())
        return false;
    geometry->elements.insert(geometry->elements.end(), read.begin(), read.end());
    pos = it;
    return true;
}

} // namespace brv::ie
