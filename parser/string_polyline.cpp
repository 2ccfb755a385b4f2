// Point-list strings: 2d, 3d, 4d and polyline strings.
#include "parser/data_blocks.h"
#include "parser/kind_readers.h"
#include "parser/field_readers.h"
#include "parser/string_base.h"

#include <boost/optional.hpp>
#include <boost/variant/get.hpp>

#include <string>
#include <utility>

namespace brv::ie {

namespace {

// Reads 2d, 3d, 4d and polyline strings, which differ in their point records and in a few values
// beside them. Each reader hands read_string_block a callback that reads the kind's own keywords,
// passes the data block to the matching list reader and answers not_mine otherwise. The callbacks
// use the string without a null test because read_string_block returns false for null before it
// runs them. Fields are set as they are met, so a failure leaves the earlier ones filled.
bool read_optional_real(text_iterator& pos, text_iterator end, boost::optional<double>& out) {
    double d = 0.0;
    if (!read_plain_real(pos, end, d))
        return false;
    // Set only after a good read, so a failure keeps what `out` held. Zero stays distinct from
    // unset: "angle 0" gives an optional holding 0.0, while a string without that keyword keeps
    // its angle untouched.
    out = d;
    return true;
}

} // namespace

bool read_string_2d(parse_context_t& context, text_iterator& pos, text_iterator end,
                    string_2d_t* string) {
    const std::string& null_text = null_text_of(context);
    return read_string_block(context, pos, end, string,
                             [&](std::int32_t token, text_iterator& it, text_iterator e) {
                                 switch (token) {
                                 // One height for the whole string, since the 2d point records
                                 // hold only x and y.
                                 case kw_z: {
                                     value_t value;
                                     if (!read_value(it, e, value, vk_real, null_text))
                                         return field_read::failed;
                                     // Blank means that the null text was read, and it must be
                                     // tested before boost::get, which would throw on it. With the
                                     // null text "-999", "z -999" clears the height and "z 12.5"
                                     // sets it to 12.5.
                                     if (value_is_blank(value))
                                         string->z = boost::none;
                                     else
                                         string->z = boost::get<double>(value);
                                     return field_read::done;
                                 }
                                 case kw_data:
                                     return done_if(read_data_2d(context, it, e, &string->data));
                                 default:
                                     return field_read::not_mine;
                                 }
                             });
}

bool read_string_3d(parse_context_t& context, text_iterator& pos, text_iterator end,
                    string_3d_t* string) {
    return read_string_block(context, pos, end, string,
                             [&](std::int32_t token, text_iterator& it, text_iterator e) {
                                 if (token != kw_data)
                                     return field_read::not_mine;
                                 return done_if(read_data_3d(context, it, e, &string->data, false));
                             });
}

bool read_string_4d(parse_context_t& context, text_iterator& pos, text_iterator end,
                    string_4d_t* string) {
    return read_string_block(
        context, pos, end, string, [&](std::int32_t token, text_iterator& it, text_iterator e) {
            switch (token) {
            case kw_angle:
                return done_if(read_optional_real(it, e, string->angle));
            case kw_offset:
                return done_if(read_optional_real(it, e, string->offset));
            case kw_raise:
                return done_if(read_optional_real(it, e, string->raise));
            case kw_slant:
                return done_if(read_optional_real(it, e, string->slant));
            case kw_x_factor:
                return done_if(read_optional_real(it, e, string->x_factor));
            case kw_textstyle: {
                value_t value;
                // The context's null text is not passed here, so a textstyle spelled like it is
                // kept as ordinary text.
                if (!read_value(it, e, value, vk_text, no_null_text()))
                    return field_read::failed;
                string->textstyle = boost::get<std::string>(value);
                return field_read::done;
            }
            // Three keywords share one size, so the last to appear decides both number and unit:
            // "worldsize 5" followed by "papersize 3" leaves size 3 with unit 1.
            case kw_worldsize:
            case kw_papersize:
            case kw_screensize: {
                text_size_t size;
                if (!read_plain_real(it, e, size.size))
                    return field_read::failed;
                // The case labels admit just these three tokens, so what is left after two tests
                // is kw_screensize; a further size keyword would need its own test here or it
                // would get unit 2.
                size.unit = token == kw_worldsize ? 0 : token == kw_papersize ? 1 : 2;
                string->size = size;
                return field_read::done;
            }
            case kw_text_colour:
                return done_if(read_colour(context, it, e, string->text_colour));
            case kw_justify:
                return done_if(read_justify(it, e, string->justify));
            case kw_data:
                return done_if(read_data_4d(context, it, e, &string->data));
            default:
                return field_read::not_mine;
            }
        });
}

bool read_string_polyline(parse_context_t& context, text_iterator& pos, text_iterator end,
                          string_polyline_t* string) {
    return read_string_block(context, pos, end, string,
                             [&](std::int32_t token, text_iterator& it, text_iterator e) {
                                 // Common keywords such as name, model and colour do not arrive
                                 // here, because read_string_field takes them before it asks the
                                 // callback.
                                 if (token != kw_data)
                                     return field_read::not_mine;
                                 return done_if(read_polyline_data(context, it, e, &string->data));
                             });
}

} // namespace brv::ie
