// Point-list strings: 2d, 3d, 4d and polyline strings and their data blocks.
// A record's fields stand on one line, separated by blanks only; records are
// separated by any white space and comments.
#include "parser/string_polyline.h"
#include "parser/grammar.h"
#include "parser/string_base.h"

#include <boost/optional.hpp>
#include <boost/spirit/include/qi.hpp>
#include <boost/variant/get.hpp>

#include <string>
#include <utility>

namespace brv::ie {

namespace qi = boost::spirit::qi;
namespace enc = boost::spirit::standard;

namespace {
const std::string k_no_null_text;
using grammar_real_t = qi::rule<text_iterator, double()>;

bool read_optional_real(text_iterator& pos, text_iterator end, boost::optional<double>& out) {
    double d = 0.0;
    if (!read_plain_real(pos, end, d))
        return false;
    out = d;
    return true;
}

// The frame of every data block: records are taken while they match whole;
// the first one that does not ends the list, and the rest of the block is
// passed over unread (with a note of where the list ended). `parse_record(it,
// end, record)` reads one record.
template <class Record, class ParseRecord>
bool read_records(text_iterator& pos, text_iterator end, std::vector<Record>* list,
                  ParseRecord&& parse_record) {
    if (list == nullptr)
        return false;
    block_range range;
    if (!scan_block(pos, end, range))
        return false;
    text_iterator it = range.begin;
    const text_iterator last = range.end;
    for (;;) {
        skip_white(it, last);
        if (it == last)
            break;
        Record record; // every record starts with its heights unset
        if (!parse_record(it, last, record)) {
            note_cut_list(it);
            break;
        }
        list->push_back(std::move(record));
    }
    pos = last + 1;
    return true;
}

// Record grammars are built once per call as one copied expression (qi::copy:
// no part of it refers to a temporary; the pieces below are copies too, held
// until the enclosing copy is made). They refer to the shared rules and to
// the null text of the call, which may differ between calls.
auto blanks() {
    return qi::copy(+qi::lit(' '));
}

// The look-ahead rule of 4d and polyline heights: the null text is a missing
// height when neither a digit nor a full stop follows it (so "-999.5" and
// "-9990" are numbers); nothing behind it is consumed.
auto height_look_ahead(const grammar_real_t& real, const char* null) {
    return qi::copy((qi::lit(null) >> !(qi::char_('0', '9') | qi::lit('.'))) | real);
}

// A double quote, any bytes but the double quote, a double quote.
auto quoted_text() {
    return qi::copy(qi::lit('"') >> *(qi::char_ - qi::lit('"')) >> qi::lit('"'));
}
} // namespace

bool read_data_2d(parse_context_t&, text_iterator& pos, text_iterator end,
                  std::vector<point_2d_t>* list) {
    const auto& real = grammar::real_rule();
    const auto record = qi::copy(real >> blanks() >> real);
    return read_records(pos, end, list, [&](text_iterator& it, text_iterator last, point_2d_t& p) {
        return qi::parse(it, last, record, p.x, p.y);
    });
}

bool read_data_3d(parse_context_t& context, text_iterator& pos, text_iterator end,
                  std::vector<point_3d_t>* list, bool null_allowed) {
    const auto& real = grammar::real_rule();
    std::string null_text;
    get_null_text(context, null_text);
    if (!null_allowed || null_text.empty()) {
        const auto record = qi::copy(real >> blanks() >> real >> blanks() >> real);
        return read_records(pos, end, list,
                            [&](text_iterator& it, text_iterator last, point_3d_t& p) {
                                double z = 0.0;
                                if (!qi::parse(it, last, record, p.x, p.y, z))
                                    return false;
                                p.z = z;
                                return true;
                            });
    }
    // The end rule: the null text is a missing height only when one
    // white-space character, a comment (consumed with it) or the block's end
    // follows; "-999e2" is then a number.
    const char* null = null_text.c_str();
    const auto& skipper = grammar::skipper();
    const auto record = qi::copy(real >> blanks() >> real >> blanks() >>
                                 ((qi::lit(null) >> (skipper | qi::eoi)) | real));
    return read_records(pos, end, list, [&](text_iterator& it, text_iterator last, point_3d_t& p) {
        return qi::parse(it, last, record, p.x, p.y, p.z);
    });
}

bool read_data_4d(parse_context_t& context, text_iterator& pos, text_iterator end,
                  std::vector<point_4d_t>* list) {
    const auto& real = grammar::real_rule();
    std::string null_text;
    get_null_text(context, null_text);
    if (null_text.empty()) {
        const auto record = qi::copy(real >> blanks() >> real >> blanks() >> real >>
                                     *qi::lit(' ') >> quoted_text());
        return read_records(pos, end, list,
                            [&](text_iterator& it, text_iterator last, point_4d_t& p) {
                                double z = 0.0;
                                if (!qi::parse(it, last, record, p.x, p.y, z, p.text))
                                    return false;
                                p.z = z;
                                return true;
                            });
    }
    const char* null = null_text.c_str();
    const auto record = qi::copy(real >> blanks() >> real >> blanks() >>
                                 height_look_ahead(real, null) >> *qi::lit(' ') >> quoted_text());
    return read_records(pos, end, list, [&](text_iterator& it, text_iterator last, point_4d_t& p) {
        return qi::parse(it, last, record, p.x, p.y, p.z, p.text);
    });
}

bool read_polyline_data(parse_context_t& context, text_iterator& pos, text_iterator end,
                        std::vector<polyline_vertex_t>* list) {
    const auto& real = grammar::real_rule();
    const auto& boolean = grammar::bool_grammar();
    std::string null_text;
    get_null_text(context, null_text);
    if (null_text.empty()) {
        const auto record = qi::copy(real >> blanks() >> real >> blanks() >> real >> blanks() >>
                                     real >> blanks() >> boolean);
        return read_records(pos, end, list,
                            [&](text_iterator& it, text_iterator last, polyline_vertex_t& v) {
                                double z = 0.0;
                                if (!qi::parse(it, last, record, v.x, v.y, z, v.radius, v.major))
                                    return false;
                                v.z = z;
                                return true;
                            });
    }
    const char* null = null_text.c_str();
    const auto record =
        qi::copy(real >> blanks() >> real >> blanks() >> height_look_ahead(real, null) >>
                 blanks() >> real >> blanks() >> boolean);
    return read_records(pos, end, list,
                        [&](text_iterator& it, text_iterator last, polyline_vertex_t& v) {
                            return qi::parse(it, last, record, v.x, v.y, v.z, v.radius, v.major);
                        });
}

bool read_justify(text_iterator& pos, text_iterator end, std::int32_t& justify) {
    if (pos > end)
        return false;
    text_iterator it = pos;
    skip_white(it, end);
    // Tried in this order, so "middle-centre" is taken before "middle".
    const auto word = qi::copy(enc::no_case[qi::lit("top")] >> qi::attr(0) |
                               enc::no_case[qi::lit("middle-centre")] >> qi::attr(5) |
                               enc::no_case[qi::lit("middle")] >> qi::attr(1) |
                               enc::no_case[qi::lit("bottom-left")] >> qi::attr(2) |
                               enc::no_case[qi::lit("centre")] >> qi::attr(3) |
                               enc::no_case[qi::lit("right")] >> qi::attr(4));
    std::int32_t value = 0;
    if (!qi::parse(it, end, qi::lit('"') >> word >> qi::lit('"'), value))
        return false;
    skip_white(it, end);
    justify = value;
    pos = it;
    return true;
}

bool read_string_2d(parse_context_t& context, text_iterator& pos, text_iterator end,
                    string_2d_t* string) {
    std::string null_text;
    get_null_text(context, null_text);
    return read_string_block(context, pos, end, string,
                             [&](std::int32_t token, text_iterator& it, text_iterator e) {
                                 switch (token) {
                                 case kw_z: {
                                     value_t value;
                                     if (!read_value(it, e, value, vk_real, null_text))
                                         return field_read::failed;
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
                if (!read_value(it, e, value, vk_text, k_no_null_text))
                    return field_read::failed;
                string->textstyle = boost::get<std::string>(value);
                return field_read::done;
            }
            case kw_worldsize:
            case kw_papersize:
            case kw_screensize: {
                text_size_t size;
                if (!read_plain_real(it, e, size.size))
                    return field_read::failed;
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
                                 if (token != kw_data)
                                     return field_read::not_mine;
                                 return done_if(read_polyline_data(context, it, e, &string->data));
                             });
}

} // namespace brv::ie
