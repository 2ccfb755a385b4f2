// The Qi terminals of the 12d library: a real held to scan_real and one byte
// of a class of the character table. Private to the library's grammar units
// (the lexical rules and the reference grammars); never included by a header.
#pragma once

#include "parser/characters.h"
#include "parser/reals.h"

#include <boost/spirit/include/qi.hpp>

#include <cstdint>

// A real as a Qi component: the text that scan_real accepts (Qi's double_
// syntax, with inputs that would overflow its exponent scaling refused first)
// and the value that convert_real gives. Record grammars compose it.
namespace brv::ie::grammar {
BOOST_SPIRIT_TERMINAL(checked_real)

struct checked_real_parser : boost::spirit::qi::primitive_parser<checked_real_parser> {
    template <typename Context, typename Iterator> struct attribute { typedef double type; };
    template <typename Iterator, typename Context, typename Skipper, typename Attribute>
    bool parse(Iterator& first, const Iterator& last, Context&, const Skipper& skipper,
               Attribute& attr) const {
        boost::spirit::qi::skip_over(first, last, skipper);
        const text_iterator end_of_real = scan_real(first, last);
        if (end_of_real == first)
            return false;
        boost::spirit::traits::assign_to(convert_real(first, end_of_real), attr);
        first = end_of_real;
        return true;
    }
    template <typename Context> boost::spirit::info what(Context&) const {
        return boost::spirit::info("real");
    }
};

// One byte of a class of the character table (characters.h), so the Qi
// character sets and the hand-written scanners cannot differ.
BOOST_SPIRIT_TERMINAL(letter_or_digit_byte)
BOOST_SPIRIT_TERMINAL(white_byte)
BOOST_SPIRIT_TERMINAL(word_byte)

template <std::uint8_t Classes>
struct class_byte_parser : boost::spirit::qi::primitive_parser<class_byte_parser<Classes>> {
    template <typename Context, typename Iterator> struct attribute { typedef char type; };
    template <typename Iterator, typename Context, typename Skipper, typename Attribute>
    bool parse(Iterator& first, const Iterator& last, Context&, const Skipper& skipper,
               Attribute& attr) const {
        boost::spirit::qi::skip_over(first, last, skipper);
        if (first == last || !text_scan::has_class(*first, Classes))
            return false;
        boost::spirit::traits::assign_to(*first, attr);
        ++first;
        return true;
    }
    template <typename Context> boost::spirit::info what(Context&) const {
        return boost::spirit::info("class byte");
    }
};
} // namespace brv::ie::grammar

namespace boost::spirit {
template <> struct use_terminal<qi::domain, brv::ie::grammar::tag::checked_real> : mpl::true_ {};
template <>
struct use_terminal<qi::domain, brv::ie::grammar::tag::letter_or_digit_byte> : mpl::true_ {};
template <> struct use_terminal<qi::domain, brv::ie::grammar::tag::white_byte> : mpl::true_ {};
template <> struct use_terminal<qi::domain, brv::ie::grammar::tag::word_byte> : mpl::true_ {};
namespace qi {
template <typename Modifiers>
struct make_primitive<brv::ie::grammar::tag::checked_real, Modifiers> {
    typedef brv::ie::grammar::checked_real_parser result_type;
    result_type operator()(unused_type, unused_type) const { return result_type(); }
};
template <typename Modifiers>
struct make_primitive<brv::ie::grammar::tag::letter_or_digit_byte, Modifiers> {
    typedef brv::ie::grammar::class_byte_parser<brv::ie::text_scan::cc_letter_or_digit>
        result_type;
    result_type operator()(unused_type, unused_type) const { return result_type(); }
};
template <typename Modifiers> struct make_primitive<brv::ie::grammar::tag::white_byte, Modifiers> {
    typedef brv::ie::grammar::class_byte_parser<brv::ie::text_scan::cc_white> result_type;
    result_type operator()(unused_type, unused_type) const { return result_type(); }
};
template <typename Modifiers> struct make_primitive<brv::ie::grammar::tag::word_byte, Modifiers> {
    typedef brv::ie::grammar::class_byte_parser<brv::ie::text_scan::cc_word> result_type;
    result_type operator()(unused_type, unused_type) const { return result_type(); }
};
} // namespace qi
} // namespace boost::spirit
