#include "parser/string_alignment.h"
#include "parser/grammar.h"
#include "parser/kind_readers.h"
#include "parser/string_base.h"

#include <boost/fusion/include/adapt_struct.hpp>
#include <boost/spirit/include/qi.hpp>

BOOST_FUSION_ADAPT_STRUCT(brv::ie::hip_t, x, y, radius, spil1, spil2)
BOOST_FUSION_ADAPT_STRUCT(brv::ie::vip_t, chainage, height, value, type)

namespace brv::ie {

namespace qi = boost::spirit::qi;
namespace enc = boost::spirit::standard;

namespace {
const std::string k_no_null_text;

// Records stand on one line: their parts are separated by blanks only.
struct record_grammars_t {
    qi::rule<text_iterator> blanks;
    qi::rule<text_iterator, hip_t()> hip;
    qi::rule<text_iterator, vip_t()> vip;
    qi::rule<text_iterator, double()> spil1, spil2;
    qi::rule<text_iterator, std::int32_t()> curve;

    record_grammars_t() {
        const auto& real = grammar::real_rule();
        blanks = +qi::lit(' ');
        // Each optional group is taken whole or not at all.
        spil1 = qi::hold[blanks >> enc::no_case[qi::lit("spil1")] >> blanks >> real];
        spil2 = qi::hold[blanks >> enc::no_case[qi::lit("spil2")] >> blanks >> real];
        hip = real >> blanks >> real >> blanks >> real >> -spil1 >> -spil2;
        curve = (enc::no_case[qi::lit("parabola")] >> qi::attr(0)) |
                (enc::no_case[qi::lit("circle")] >> qi::attr(1));
        vip = real >> blanks >> real >> blanks >> real >> *qi::lit(' ') >> (curve | qi::attr(0));
    }
};

const record_grammars_t& record_grammars() {
    static const record_grammars_t g;
    return g;
}

template <class Record, class Rule>
bool read_record_block(text_iterator& pos, text_iterator end, std::vector<Record>* list,
                       const Rule& rule) {
    if (list == nullptr)
        return false;
    block_range range;
    if (!scan_block(pos, end, range))
        return false;
    text_iterator it = range.begin;
    const auto skipper = *grammar::skipper();
    for (;;) {
        qi::parse(it, range.end, skipper);
        if (it == range.end)
            break;
        Record record; // every record starts from cleared fields
        if (!qi::parse(it, range.end, rule, record))
            break;
        list->push_back(record);
    }
    pos = range.end + 1;
    return true;
}

} // namespace

} // namespace brv::ie

namespace brv::ie {

bool read_hipdata(parse_context_t&, text_iterator& pos, text_iterator end,
                  std::vector<hip_t>* list) {
    return read_record_block(pos, end, list, record_grammars().hip);
}

bool read_vipdata(parse_context_t&, text_iterator& pos, text_iterator end,
                  std::vector<vip_t>* list) {
    return read_record_block(pos, end, list, record_grammars().vip);
}

namespace {
field_read read_alignment_field(parse_context_t& context, std::int32_t token, text_iterator& it,
                                text_iterator e, string_alignment_t& string) {
    switch (token) {
    case kw_spiral_type: {
        value_t value;
        if (!read_value(it, e, value, vk_text, k_no_null_text))
            return field_read::failed;
        std::int32_t id = spiral_type_id(boost::get<std::string>(value));
        if (id == 0)
            return field_read::failed;
        string.spiral_type = id;
        return field_read::done;
    }
    case kw_interval:
        return done_if(read_plain_real(it, e, string.interval));
    case kw_hipdata:
        return done_if(read_hipdata(context, it, e, &string.hipdata));
    case kw_vipdata:
        return done_if(read_vipdata(context, it, e, &string.vipdata));
    default:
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
                                 if (token == kw_diameter)
                                     return done_if(read_plain_real(it, e, string->diameter));
                                 if (token == kw_length)
                                     return done_if(read_plain_real(it, e, string->length));
                                 return read_alignment_field(context, token, it, e, *string);
                             });
}

} // namespace brv::ie
