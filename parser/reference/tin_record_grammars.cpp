/*
 * Reads lists of points and triangles through one set of Qi rules, built on first use and shared
 * by both entry points. Each entry point parses into a list of its own and appends that to the
 * caller's, so earlier entries stay in front. The returned position tells the caller how far
 * reading got.
 */
#include "parser/reference/tin_record_grammars.h"
#include "parser/grammar.h"

#include <boost/fusion/include/adapt_struct.hpp>
#include <boost/spirit/include/qi.hpp>

#include <cstdint>

BOOST_FUSION_ADAPT_STRUCT(brv::ie::tin_point_t, x, y, z)
BOOST_FUSION_ADAPT_STRUCT(brv::ie::tin_triangle_t, p1, p2, p3)

namespace brv::ie::tin_records {

namespace qi = boost::spirit::qi;

namespace {

// Records after white space and comments until one does not match, then the
// white space and comments before that one.
struct record_grammars_t {
    qi::rule<text_iterator, tin_point_t()> point;
    qi::rule<text_iterator, tin_triangle_t()> triangle;
    qi::rule<text_iterator, std::vector<tin_point_t>()> points;
    qi::rule<text_iterator, std::vector<tin_triangle_t>()> triangles;

    record_grammars_t() {
        using qi::lit;
        using qi::omit;
        const auto& real = grammar::real_rule();
        const auto& skipper = grammar::skipper();
        // Takes no sign, and fails on a number above 4294967295 rather than wrapping.
        const qi::uint_parser<std::uint32_t, 10, 1, -1> number;
        point = real >> omit[+lit(' ')] >> real >> omit[+lit(' ')] >> real;
        triangle = number >> omit[+lit(' ')] >> number >> omit[+lit(' ')] >> number;
        // A record that fails gives back the white space passed before it, so the last skip has to
        // pass it again: triangles read from 1 2 3 4 5 yield one record and stop at the 4.
        points = *(omit[*skipper] >> point) >> omit[*skipper];
        triangles = *(omit[*skipper] >> triangle) >> omit[*skipper];
    }
};

// The list rules hold the record rules by reference, so all four must live together, here in one
// static object.
const record_grammars_t& record_grammars() {
    static const record_grammars_t g;
    return g;
}

} // namespace

text_iterator grammar_points(text_iterator pos, text_iterator end,
                             std::vector<tin_point_t>& points) {
    text_iterator it = pos;
    std::vector<tin_point_t> read;
    qi::parse(it, end, record_grammars().points, read);
    points.insert(points.end(), read.begin(), read.end());
    return it;
}

text_iterator grammar_triangles(text_iterator pos, text_iterator end,
                                std::vector<tin_triangle_t>& triangles) {
    text_iterator it = pos;
    std::vector<tin_triangle_t> read;
    qi::parse(it, end, record_grammars().triangles, read);
    triangles.insert(triangles.end(), read.begin(), read.end());
    return it;
}

} // namespace brv::ie::tin_records
