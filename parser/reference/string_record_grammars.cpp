#include "parser/reference/string_record_grammars.h"
#include "parser/grammar.h"
#include "parser/reference/lexical_grammars.h"

#include <boost/fusion/include/adapt_struct.hpp>
#include <boost/spirit/include/qi.hpp>

BOOST_FUSION_ADAPT_STRUCT(brv::ie::hip_t, x, y, radius, spil1, spil2)
BOOST_FUSION_ADAPT_STRUCT(brv::ie::vip_t, chainage, height, value, type)

namespace brv::ie::string_records {

namespace qi = boost::spirit::qi;
namespace enc = boost::spirit::standard;

namespace {

using grammar_real_t = qi::rule<text_iterator, double()>;

// Records are taken while they match whole, each after the white space and
// comments before it; `parse_record(it, end, record)` reads one record.
template <class List, class ParseRecord>
text_iterator grammar_list(text_iterator pos, text_iterator end, List& list,
                           ParseRecord&& parse_record) {
    text_iterator it = pos;
    const auto skip = *grammar::skipper();
    for (;;) {
        qi::parse(it, end, skip);
        if (it == end)
            break;
        typename List::value_type record{}; // every record starts with its heights unset
        if (!parse_record(it, end, record))
            break;
        list.push_back(std::move(record));
    }
    return it;
}

// Record grammars built for one call as one copied expression (qi::copy: no
// part of it refers to a temporary). They refer to the shared rules and to
// the null text of the call.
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

// The alignment records, whose parts are separated by blanks only.
struct alignment_grammars_t {
    qi::rule<text_iterator> blanks;
    qi::rule<text_iterator, hip_t()> hip;
    qi::rule<text_iterator, vip_t()> vip;
    qi::rule<text_iterator, double()> spil1, spil2;
    qi::rule<text_iterator, std::int32_t()> curve;

    alignment_grammars_t() {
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

const alignment_grammars_t& alignment_grammars() {
    static const alignment_grammars_t g;
    return g;
}

} // namespace

text_iterator grammar_data_2d(text_iterator pos, text_iterator end,
                              std::vector<point_2d_t>& list) {
    const auto& real = grammar::real_rule();
    const auto record = qi::copy(real >> blanks() >> real);
    return grammar_list(pos, end, list, [&](text_iterator& it, text_iterator last, point_2d_t& p) {
        return qi::parse(it, last, record, p.x, p.y);
    });
}

text_iterator grammar_data_3d(text_iterator pos, text_iterator end, point_3d_list_t& list,
                              const std::string& null_text) {
    const auto& real = grammar::real_rule();
    if (null_text.empty()) {
        const auto record = qi::copy(real >> blanks() >> real >> blanks() >> real);
        return grammar_list(pos, end, list,
                            [&](text_iterator& it, text_iterator last, point_3d_t& p) {
                                double z = 0.0;
                                if (!qi::parse(it, last, record, p.x, p.y, z))
                                    return false;
                                p.z = z;
                                return true;
                            });
    }
    // The end rule: the null text is a missing height only when one
    // white-space character, a comment (consumed with it) or the end follows;
    // "-999e2" is then a number.
    const char* null = null_text.c_str();
    const auto& skipper = grammar::skipper();
    const auto record = qi::copy(real >> blanks() >> real >> blanks() >>
                                 ((qi::lit(null) >> (skipper | qi::eoi)) | real));
    return grammar_list(pos, end, list, [&](text_iterator& it, text_iterator last, point_3d_t& p) {
        return qi::parse(it, last, record, p.x, p.y, p.z);
    });
}

text_iterator grammar_data_4d(text_iterator pos, text_iterator end, std::vector<point_4d_t>& list,
                              const std::string& null_text) {
    const auto& real = grammar::real_rule();
    if (null_text.empty()) {
        const auto record = qi::copy(real >> blanks() >> real >> blanks() >> real >>
                                     *qi::lit(' ') >> quoted_text());
        return grammar_list(pos, end, list,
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
    return grammar_list(pos, end, list, [&](text_iterator& it, text_iterator last, point_4d_t& p) {
        return qi::parse(it, last, record, p.x, p.y, p.z, p.text);
    });
}

text_iterator grammar_polyline_data(text_iterator pos, text_iterator end,
                                    std::vector<polyline_vertex_t>& list,
                                    const std::string& null_text) {
    const auto& real = grammar::real_rule();
    const auto& boolean = grammar::bool_grammar();
    if (null_text.empty()) {
        const auto record = qi::copy(real >> blanks() >> real >> blanks() >> real >> blanks() >>
                                     real >> blanks() >> boolean);
        return grammar_list(pos, end, list,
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
    return grammar_list(pos, end, list,
                        [&](text_iterator& it, text_iterator last, polyline_vertex_t& v) {
                            return qi::parse(it, last, record, v.x, v.y, v.z, v.radius, v.major);
                        });
}

text_iterator grammar_radius_data(text_iterator pos, text_iterator end,
                                  std::vector<double>& list) {
    return grammar_list(pos, end, list, [](text_iterator& it, text_iterator last, double& radius) {
        return qi::parse(it, last, grammar::real_rule(), radius);
    });
}

text_iterator grammar_major_data(text_iterator pos, text_iterator end,
                                 std::vector<std::int16_t>& list) {
    return grammar_list(pos, end, list,
                        [](text_iterator& it, text_iterator last, std::int16_t& flag) {
                            return qi::parse(it, last, grammar::bool_grammar(), flag);
                        });
}

text_iterator grammar_hipdata(text_iterator pos, text_iterator end, std::vector<hip_t>& list) {
    return grammar_list(pos, end, list, [](text_iterator& it, text_iterator last, hip_t& h) {
        return qi::parse(it, last, alignment_grammars().hip, h);
    });
}

text_iterator grammar_vipdata(text_iterator pos, text_iterator end, std::vector<vip_t>& list) {
    return grammar_list(pos, end, list, [](text_iterator& it, text_iterator last, vip_t& v) {
        return qi::parse(it, last, alignment_grammars().vip, v);
    });
}

} // namespace brv::ie::string_records
