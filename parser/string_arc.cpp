// Arc, circle and feature strings: a handful of named reals, no point list.
#include "parser/kind_readers.h"
#include "parser/string_base.h"

#include <boost/variant/get.hpp>

#include <boost/optional.hpp>

#include <utility>

namespace brv::ie {

namespace {

// Fills arc, circle and feature strings by table: a reader pairs keyword tokens with pointers into
// the caller's string and hands read_string_block a callback that looks the token up in those
// pairs. The shared block loop tries the common string fields first, so only the remaining
// keywords reach the tables. Values go straight into the string as they are read, so those stored
// before a failure stay there.
struct plain_field {
    std::int32_t token;
    double* field;
};
struct optional_field {
    std::int32_t token;
    boost::optional<double>* field;
};

// Reads one keyword of the two field tables; a plain field takes "-999" as
// a number, an optional one takes the null text as "unset".
template <std::size_t P, std::size_t O>
field_read read_real_field(std::int32_t token, text_iterator& pos, text_iterator end,
                           const plain_field (&plain)[P], const optional_field (&optional)[O],
                           const std::string& null_text) {
    for (const auto& f : plain) {
        if (f.token == token) {
            value_t value;
            if (!read_value(pos, end, value, vk_real, no_null_text()))
                return field_read::failed;
            *f.field = boost::get<double>(value);
            return field_read::done;
        }
    }
    for (const auto& f : optional) {
        if (f.token == token) {
            value_t value;
            if (!read_value(pos, end, value, vk_real, null_text))
                return field_read::failed;
            // The blank test must come first, because boost::get<double> throws on a variant that
            // holds no double. Storing none also undoes an earlier value: with the null text
            // "-999", "zstart 5" followed by "zstart -999" leaves zstart unset.
            if (value_is_blank(value))
                *f.field = boost::none;
            else
                *f.field = boost::get<double>(value);
            return field_read::done;
        }
    }
    // Nothing has been consumed on this path, so the block loop can still apply its skip rule to
    // the keyword's value.
    return field_read::not_mine;
}
} // namespace

bool read_string_arc(parse_context_t& context, text_iterator& pos, text_iterator end,
                     string_arc_t* string) {
    const std::string& null_text = null_text_of(context);
    // The tables below take addresses of members, so null must be turned away here; the same test
    // in read_string_block would come too late.
    if (string == nullptr)
        return false;
    const plain_field plain[] = {{kw_radius, &string->radius},   {kw_interval, &string->interval},
                                 {kw_xcentre, &string->xcentre}, {kw_ycentre, &string->ycentre},
                                 {kw_xstart, &string->xstart},   {kw_ystart, &string->ystart},
                                 {kw_xend, &string->xend},       {kw_yend, &string->yend}};
    const optional_field optional[] = {
        {kw_zcentre, &string->zcentre}, {kw_zstart, &string->zstart}, {kw_zend, &string->zend}};
    return read_string_block(context, pos, end, string,
                             [&](std::int32_t token, text_iterator& it, text_iterator e) {
                                 return read_real_field(token, it, e, plain, optional, null_text);
                             });
}

bool read_string_circle(parse_context_t& context, text_iterator& pos, text_iterator end,
                        string_circle_t* string) {
    const std::string& null_text = null_text_of(context);
    if (string == nullptr)
        return false;
    const plain_field plain[] = {{kw_interval, &string->interval},
                                 {kw_radius, &string->radius},
                                 {kw_xcentre, &string->xcentre},
                                 {kw_ycentre, &string->ycentre}};
    // chord_arc can be unset just like the centre's height, while the four plain fields above
    // always hold some number.
    const optional_field optional[] = {{kw_chord_arc, &string->chord_arc},
                                       {kw_zcentre, &string->zcentre}};
    return read_string_block(context, pos, end, string,
                             [&](std::int32_t token, text_iterator& it, text_iterator e) {
                                 return read_real_field(token, it, e, plain, optional, null_text);
                             });
}

// A feature has no keywords of its own: its pointer converts to a circle's, and the circle's
// tables do the work, null test included.
bool read_string_feature(parse_context_t& context, text_iterator& pos, text_iterator end,
                         string_feature_t* string) {
    return read_string_circle(context, pos, end, string);
}

} // namespace brv::ie
