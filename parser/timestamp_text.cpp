// The text of a time stamp: the reader of the quoted date-and-time value and
// its writer.
#include "parser/timestamp_text.h"
#include "parser/context.h"
#include "parser/field_readers.h"
#include "parser/grammar.h"

#include <boost/spirit/include/karma.hpp>
#include <boost/spirit/include/qi.hpp>

#include <iterator>

namespace brv::ie {

namespace {

namespace qi = boost::spirit::qi;
namespace karma = boost::spirit::karma;

const char* const month_names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The rules of the value, built once on first use. No skipping happens inside
// a date or around the colons of a time; the white space and comments that
// may stand inside the quotes are matched explicitly with the skipper.
struct timestamp_grammar_t {
    // One or more digits whose value fits 16 bits; a larger number fails.
    qi::uint_parser<std::uint16_t, 10, 1, -1> number16;
    qi::symbols<char, std::uint16_t> month_name;
    qi::rule<text_iterator, std::uint16_t()> month;
    qi::rule<text_iterator> separator;
    qi::rule<text_iterator> gap; // any run of white space and comments

    timestamp_grammar_t() {
        using qi::attr;
        using qi::lit;
        for (std::uint16_t m = 0; m < 12; ++m) {
            // Stored in lower case and matched under no_case.
            std::string name(month_names[m]);
            name[0] = static_cast<char>(name[0] - 'A' + 'a');
            month_name.add(name, static_cast<std::uint16_t>(m + 1));
        }
        // Two-digit months first, so that 10 is not read as 1 followed by 0.
        // A month number 0 (or 00) matches here and fails the date check.
        month = qi::no_case[month_name] | (lit("10") >> attr(std::uint16_t(10))) |
                (lit("11") >> attr(std::uint16_t(11))) | (lit("12") >> attr(std::uint16_t(12))) |
                (-lit('0') >> qi::uint_parser<std::uint16_t, 10, 1, 1>());
        separator = lit('-') | lit('/') | lit('\\');
        gap = *grammar::skipper();
    }
};

const timestamp_grammar_t& timestamp_grammar() {
    static const timestamp_grammar_t g;
    return g;
}

// The fields of one value as matched, before any check.
struct matched_value_t {
    std::uint16_t day = 0, month = 0, year = 0;
    std::uint16_t hour = 0, minute = 0, second = 0;
};

// The date followed by one or more blanks and the time of day, or the date
// alone, in that order; `first` moves only on a match.
bool match_value(text_iterator& first, text_iterator last, matched_value_t& v, bool& has_time) {
    const timestamp_grammar_t& g = timestamp_grammar();
    using qi::lit;
    text_iterator it = first;
    matched_value_t m;
    if (qi::parse(it, last,
                  lit('"') >> g.gap >> g.number16 >> g.separator >> g.month >> g.separator >>
                      g.number16 >> +lit(' ') >> g.number16 >> ':' >> g.number16 >> ':' >>
                      g.number16 >> g.gap >> '"',
                  m.day, m.month, m.year, m.hour, m.minute, m.second)) {
        v = m;
        has_time = true;
        first = it;
        return true;
    }
    it = first;
    m = matched_value_t();
    if (qi::parse(it, last,
                  lit('"') >> g.gap >> g.number16 >> g.separator >> g.month >> g.separator >>
                      g.number16 >> g.gap >> '"',
                  m.day, m.month, m.year)) {
        v = m;
        has_time = false;
        first = it;
        return true;
    }
    return false;
}

using sink_t = std::back_insert_iterator<std::string>;

// The generators of the written text, built once on first use.
struct timestamp_generators_t {
    karma::rule<sink_t, std::uint16_t()> two_digits; // a 0 before values below 10
    karma::rule<sink_t, std::uint16_t()> plain;

    timestamp_generators_t() {
        two_digits = karma::right_align(2, '0')[karma::ushort_];
        plain = karma::ushort_;
    }
};

const timestamp_generators_t& timestamp_generators() {
    static const timestamp_generators_t g;
    return g;
}

} // namespace

// A value that holds a date alone stores the date and leaves the stamp's time
// of day as it was (unset in a new stamp): nothing of the value speaks of a
// time, so none is invented.
bool read_timestamp(const parse_context_t&, text_iterator& first, text_iterator last,
                    timestamp_t& stamp) {
    if (first == nullptr || last == nullptr || first > last)
        return false;
    text_iterator it = first;
    qi::parse(it, last, timestamp_grammar().gap);

    matched_value_t v;
    bool has_time = false;
    if (!match_value(it, last, v, has_time))
        return false;
    const date_t date(v.year, v.month, v.day);
    if (!date_is_valid(date))
        return false;
    const time_of_day_t time(v.hour, v.minute, v.second);
    if (has_time && !time_of_day_is_valid(time))
        return false;

    qi::parse(it, last, timestamp_grammar().gap);
    stamp.date = date;
    if (has_time)
        stamp.time = time;
    first = it;
    return true;
}

bool write_timestamp(const parse_context_t&, const timestamp_t& stamp, std::string& out,
                     bool line_end) {
    const bool with_date = stamp.date && date_is_valid(*stamp.date);
    const bool with_time = stamp.time && time_of_day_is_valid(*stamp.time);
    if (!with_date && !with_time)
        return false;

    const timestamp_generators_t& g = timestamp_generators();
    sink_t sink(out);
    out += '"';
    if (with_date) {
        const date_t& d = *stamp.date;
        karma::generate(
            sink, g.two_digits << '-' << karma::lit(month_names[d.month - 1]) << '-' << g.plain,
            d.day, d.year);
    }
    if (with_date && with_time)
        out += ' ';
    if (with_time) {
        const time_of_day_t& t = *stamp.time;
        karma::generate(sink, g.two_digits << ':' << g.two_digits << ':' << g.two_digits, t.hour,
                        t.minute, t.second);
    }
    out += '"';
    if (line_end)
        out += line_end_text();
    return true;
}

} // namespace brv::ie
