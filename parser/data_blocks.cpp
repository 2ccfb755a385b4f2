// The data blocks of point-list strings, which the super string and face
// readers share. A record's fields stand on one line, separated by blanks
// only; records are separated by any white space and comments.
#include "parser/data_blocks.h"
#include "parser/context.h"
#include "parser/block_reader.h"
#include "parser/string_records.h"

#include <boost/optional.hpp>
#include <boost/spirit/include/qi.hpp>
#include <boost/variant/get.hpp>

#include <string>
#include <utility>

namespace brv::ie {

namespace qi = boost::spirit::qi;
namespace enc = boost::spirit::standard;


// Reads blocks of records by pairing the shared block reader with the scanner for one record
// layout, and reads the quoted justify word by itself. The block reader is given the position, the
// list and the scanner; where heights can be unset, the null text is fetched once before the block
// and used for its every record. That text is held by reference, so the context's null text must
// stay unchanged until the block is read.
bool read_data_2d(parse_context_t&, text_iterator& pos, text_iterator end,
                  std::vector<point_2d_t>* list) {
    return string_records::read_block(pos, end, list, true, &string_records::scan_data_2d);
}

bool read_data_3d(parse_context_t& context, text_iterator& pos, text_iterator end,
                  point_3d_list_t* list, bool null_allowed) {
    // Both branches are references to strings that outlive the call, so nothing is copied.
    const std::string& null_text = null_allowed ? null_text_of(context) : no_null_text();
    return string_records::read_data_3d_block(pos, end, list, null_text);
}

bool read_data_4d(parse_context_t& context, text_iterator& pos, text_iterator end,
                  std::vector<point_4d_t>* list) {
    const std::string& null_text = null_text_of(context);
    // The lambda adds the null text to the three arguments that the block reader passes to a
    // scanner.
    return string_records::read_block(
        pos, end, list, true, [&](text_iterator b, text_iterator e, std::vector<point_4d_t>& l) {
            return string_records::scan_data_4d(b, e, l, null_text);
        });
}

bool read_polyline_data(parse_context_t& context, text_iterator& pos, text_iterator end,
                        std::vector<polyline_vertex_t>* list) {
    const std::string& null_text = null_text_of(context);
    return string_records::read_block(
        pos, end, list, true,
        [&](text_iterator b, text_iterator e, std::vector<polyline_vertex_t>& l) {
            return string_records::scan_polyline_data(b, e, l, null_text);
        });
}

bool read_justify(text_iterator& pos, text_iterator end, std::int32_t& justify) {
    if (pos > end)
        return false;
    // Works on a copy, so that a failure leaves both `pos` and `justify` as they were.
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
    // No skipper is given, so a blank inside the quotes fails. A word once matched is not tried
    // again as another: were "middle" first, "middle-centre" would stop at the hyphen, where the
    // closing quote is due.
    if (!qi::parse(it, end, qi::lit('"') >> word >> qi::lit('"'), value))
        return false;
    skip_white(it, end);
    justify = value;
    pos = it;
    return true;
}

} // namespace brv::ie
