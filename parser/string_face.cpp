// Face, interface and pipe strings: the point-list readers plus a few values
// of their own.
#include "parser/string_face.h"
#include "parser/field_readers.h"
#include "parser/grammar.h"
#include "parser/read_notes.h"
#include "parser/string_base.h"
#include "parser/data_blocks.h"

#include <boost/spirit/include/qi.hpp>
#include <boost/variant/get.hpp>

#include <string>

namespace brv::ie {

namespace qi = boost::spirit::qi;

// Reads face, interface and pipe strings. Each kind reader gives read_string_block a callback for
// its own keywords and answers not_mine for the rest, which leaves them to the shared loop's skip
// rule. Face and pipe points go through read_data_3d; interface points, which carry an integer
// flag, are parsed here with a Spirit rule, record by record. A malformed interface record cuts
// the list short but does not fail the string.
bool read_interface_data(parse_context_t&, text_iterator& pos, text_iterator end,
                         std::vector<interface_point_t>* list) {
    if (list == nullptr)
        return false;
    block_range range;
    if (!block_at(pos, end, range))
        return false;
    const auto& real = grammar::real_rule();
    // Only spaces join the fields of a record, so a tab or line break inside one ends the list.
    // qi::copy is needed because a plain auto variable would keep references to temporaries of the
    // expression.
    const auto blanks = qi::copy(+qi::lit(' '));
    // The flag needs at least one digit and must fit 32 bits: "1 2 3 3000000000" does not match,
    // and the list stops before that record.
    const auto record_rule = qi::copy(real >> blanks >> real >> blanks >> real >> blanks >>
                                      qi::int_parser<std::int32_t, 10, 1, -1>());
    text_iterator it = range.begin;
    // The list may already hold points, so the note on a cut list counts from here: with 3 held
    // and 2 read it reports 5 - 3 = 2.
    const std::size_t had = list->size();
    for (;;) {
        skip_white(it, range.end);
        if (it == range.end)
            break;
        interface_point_t p;
        const text_iterator record = it;
        if (!qi::parse(it, range.end, record_rule, p.x, p.y, p.z, p.flag)) {
            note_cut_list(record, range.end, tk_other, list->size() - had);
            break;
        }
        list->push_back(p);
    }
    // Moves past the closing brace even after a cut list, so the caller goes on behind the block
    // and does not meet the unread records.
    pos = range.end + 1;
    return true;
}

bool read_string_face(parse_context_t& context, text_iterator& pos, text_iterator end,
                      string_face_t* string) {
    return read_string_block(
        context, pos, end, string, [&](std::int32_t token, text_iterator& it, text_iterator e) {
            switch (token) {
            case kw_hatch_angle:
                return done_if(read_plain_real(it, e, string->hatch_angle));
            case kw_hatch_distance:
                return done_if(read_plain_real(it, e, string->hatch_distance));
            case kw_weight: {
                double weight = 0.0;
                // Read into a local first, so a failed read leaves the string's weight as it was.
                if (!read_plain_real(it, e, weight))
                    return field_read::failed;
                string->weight = weight;
                return field_read::done;
            }
            case kw_hatch_colour:
                return done_if(read_colour(context, it, e, string->hatch_colour));
            case kw_edge_colour:
                return done_if(read_colour(context, it, e, string->edge_colour));
            case kw_fill_mode:
                return done_if(read_flag(it, e, string->fill_mode));
            case kw_edge_mode:
                return done_if(read_flag(it, e, string->edge_mode));
            case kw_hatch_mode:
                return done_if(read_flag(it, e, string->hatch_mode));
            case kw_data:
                return done_if(read_data_3d(context, it, e, &string->data, true));
            default:
                return field_read::not_mine;
            }
        });
}

bool read_string_interface(parse_context_t& context, text_iterator& pos, text_iterator end,
                           string_interface_t* string) {
    return read_string_block(context, pos, end, string,
                             [&](std::int32_t token, text_iterator& it, text_iterator e) {
                                 if (token != kw_data)
                                     return field_read::not_mine;
                                 // Records are appended, so two data blocks of 2 and 3 good
                                 // records leave 5 points; the second block does not replace the
                                 // first.
                                 return done_if(read_interface_data(context, it, e, &string->data));
                             });
}

bool read_string_pipe(parse_context_t& context, text_iterator& pos, text_iterator end,
                      string_pipe_t* string) {
    // A 3d string with a diameter.
    return read_string_block(context, pos, end, string,
                             [&](std::int32_t token, text_iterator& it, text_iterator e) {
                                 if (token == kw_diameter)
                                     return done_if(read_plain_real(it, e, string->diameter));
                                 if (token != kw_data)
                                     return field_read::not_mine;
                                 return done_if(read_data_3d(context, it, e, &string->data, false));
                             });
}

} // namespace brv::ie
