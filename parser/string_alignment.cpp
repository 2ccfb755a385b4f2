/*
 * Reads alignment strings and pipeline strings, along with their hipdata and vipdata lists. Each
 * string reader gives read_string_block a lambda that takes a keyword token, reads that field's
 * value into the string and reports done, failed or not mine. Both lambdas end in
 * read_alignment_field, so a field added there is read for both kinds of string.
 */
#include "parser/string_alignment.h"
#include "parser/kind_readers.h"
#include "parser/string_base.h"
#include "parser/string_records.h"

#include <boost/variant/get.hpp>

#include <string>

namespace brv::ie {

bool read_hipdata(parse_context_t&, text_iterator& pos, text_iterator end,
                  std::vector<hip_t>* list) {
    // The form of a record is set by the scan function passed in; the context is not used.
    return string_records::read_block(pos, end, list, true, &string_records::scan_hipdata);
}

bool read_vipdata(parse_context_t&, text_iterator& pos, text_iterator end,
                  std::vector<vip_t>* list) {
    return string_records::read_block(pos, end, list, true, &string_records::scan_vipdata);
}

namespace {
field_read read_alignment_field(parse_context_t& context, std::int32_t token, text_iterator& it,
                                text_iterator e, string_alignment_t& string) {
    switch (token) {
    case kw_spiral_type: {
        value_t value;
        // Reading goes through a copy, and the caller's iterator moves on only once the name is
        // known. For an unknown name it still stands before the value, and spiral_type keeps what
        // it had.
        text_iterator past = it;
        if (!read_value(past, e, value, vk_text, no_null_text()))
            return field_read::failed;
        // A name outside the table is refused where it stands.
        std::int32_t id = spiral_type_id(boost::get<std::string>(value));
        if (id == 0)
            return field_read::failed;
        string.spiral_type = id;
        it = past;
        return field_read::done;
    }
    case kw_interval:
        return done_if(read_plain_real(it, e, string.interval));
    case kw_hipdata:
        return done_if(read_hipdata(context, it, e, &string.hipdata));
    case kw_vipdata:
        return done_if(read_vipdata(context, it, e, &string.vipdata));
    default:
        // Neither the iterator nor the string has been touched here, so the caller can tell a
        // keyword that belongs elsewhere from a value that failed to read.
        return field_read::not_mine;
    }
}
} // namespace

bool read_string_alignment(parse_context_t& context, text_iterator& pos, text_iterator end,
                           string_alignment_t* string) {
    return read_string_block(context, pos, end, string,
                             [&](std::int32_t token, text_iterator& it, text_iterator e) {
                                 return read_alignment_field(context, token, it, e, *string);
                             });
}

bool read_string_pipeline(parse_context_t& context, text_iterator& pos, text_iterator end,
                          string_pipeline_t* string) {
    // An alignment with a diameter and a length.
    return read_string_block(context, pos, end, string,
                             [&](std::int32_t token, text_iterator& it, text_iterator e) {
                                 // The two pipeline fields are tried first; any other token, such
                                 // as kw_interval, goes on to the shared reader, which fills the
                                 // alignment part of the same object.
                                 if (token == kw_diameter)
                                     return done_if(read_plain_real(it, e, string->diameter));
                                 if (token == kw_length)
                                     return done_if(read_plain_real(it, e, string->length));
                                 return read_alignment_field(context, token, it, e, *string);
                             });
}

} // namespace brv::ie
