// The lexical layer of the 12d ASCII text: keyword and spiral-type tables,
// the keyword and value readers and the block scanner. Spirit-free: the
// grammars themselves are in grammar.h, private to the library.
#pragma once

#include <boost/blank.hpp>
#include <boost/variant/variant.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace brv::ie {

// A position in the text held in memory; every reader takes a position by
// reference and the end of the range it may read.
using text_iterator = const char*;

// Keyword numbers. The texts are in the keyword table; writers take them from
// keyword_name() and never spell a keyword themselves.
enum token_id : std::int32_t {
    tk_end = -1,  // the reader stood at the end
    tk_other = 0, // a word the table lacks
    kw_null = 1, kw_name, kw_height, kw_type, kw_id, kw_leading, kw_l1, kw_r1, kw_a1, kw_l2,
    kw_r2, kw_a2, kw_geometry_data, kw_attributes, kw_group, kw_time_created, kw_time_updated,
    kw_data, kw_data_2d, kw_data_3d, kw_text, kw_real, kw_integer, kw_colour, kw_string, kw_z,
    kw_breakline, kw_closed, kw_chainage, kw_style, kw_model, kw_2d, kw_3d, kw_4d, kw_arc,
    kw_straight, kw_parabola, kw_circle, kw_polyline, kw_feature, kw_face, kw_interface, kw_pipe,
    kw_pipeline, kw_super, kw_super_alignment, kw_drainage, kw_angle, kw_offset, kw_raise,
    kw_worldsize, kw_papersize, kw_screensize, kw_textstyle, kw_slant, kw_x_factor, kw_justify,
    kw_text_colour, kw_interval, kw_radius, kw_major, kw_xcentre, kw_ycentre, kw_zcentre,
    kw_xstart, kw_ystart, kw_zstart, kw_xend, kw_yend, kw_zend, kw_chord_arc, kw_alignment,
    kw_spiral, kw_spiral_type, kw_hipdata, kw_vipdata, kw_hatch_angle, kw_hatch_distance,
    kw_hatch_colour, kw_edge_colour, kw_fill_mode, kw_edge_mode, kw_hatch_mode, kw_weight,
    kw_diameter, kw_length, kw_major_data, kw_radius_data, kw_solid_fill, kw_blend, kw_tin,
    kw_points, kw_triangles
};
constexpr int keyword_count = 93;

// Text without its leading and trailing blanks (0x20 only; a tab stays).
std::string trim_blanks(const std::string& text);

// A to Z as a to z, every other byte as it is: the one folding of every text
// compared without regard to case.
inline char fold_case(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Byte order with A-Z folded to a-z and nothing else folded. Transparent, so
// a map keyed by texts can be searched with a span of the file's bytes.
struct less_no_case {
    using is_transparent = void;
    bool operator()(const std::string& a, const std::string& b) const;
    bool operator()(std::string_view a, std::string_view b) const;
};

std::int32_t keyword_id(const std::string& text);
// The same for a word without blanks, with no allocation: the id of the
// keyword that equals it without regard to case, or 0.
std::int32_t find_keyword(const char* word, std::size_t length);
std::string keyword_name(std::int32_t id);
std::int32_t spiral_type_id(const std::string& text);
bool spiral_type_name(std::int32_t id, std::string& out);
void fill_keyword_table();
void fill_spiral_type_table();

// A value of an attribute or a typed field, in this order of alternatives.
using value_t = boost::variant<boost::blank, std::string, std::int32_t, double>;

// Kind numbers, shared with colours (4 also a colour name, 5 an rgb colour).
enum value_kind : std::int32_t {
    vk_blank = 1,
    vk_integer = 2,
    vk_real = 3,
    vk_text = 4,
    vk_rgb = 5
};
value_kind value_kind_of(const value_t& value);
bool value_is_blank(const value_t& value);

// Readers: skip white space and comments before and after what they read, and
// move `pos` only when the whole read succeeded.
bool read_keyword(text_iterator& pos, text_iterator end, std::int32_t& token);
bool read_value(text_iterator& pos, text_iterator end, value_t& value, std::int32_t kind,
                const std::string& null_text);
bool read_integer(text_iterator& pos, text_iterator end, value_t& value);
bool read_real(text_iterator& pos, text_iterator end, value_t& value,
               const std::string& null_text);
bool read_text_value(text_iterator& pos, text_iterator end, value_t& value);
bool read_text(text_iterator& pos, text_iterator end, std::string& text);
// The same for the common value that holds no backslash: its text is the
// span [first, last) of the file's bytes, with nothing copied. False, with
// nothing moved, when the value is not such a value (read_text then decides).
bool read_plain_text(text_iterator& pos, text_iterator end, text_iterator& first,
                     text_iterator& last);
bool read_bool(text_iterator& pos, text_iterator end, std::int32_t& flag);
bool read_breakline(text_iterator& pos, text_iterator end, std::int32_t& mode);

// The value token at `it` as the value grammar reads it (empty quoted,
// quoted or bare value, with the one white-space character that ends a bare
// value): the position after it, or null when none stands there. When `out`
// is given, the token's text (escapes resolved, a quoted value's leading
// blanks dropped) is appended to it; a failed scan leaves it as it was.
text_iterator scan_value_token(text_iterator it, text_iterator end, std::string* out);

// The syntax of a real as Qi's double_ accepts it with its default policies.
// Gives the end of the longest real at `pos`, or `pos` itself when none
// stands there.
text_iterator scan_real(text_iterator pos, text_iterator end);
// Converts a text that scan_real accepted whole into the correctly rounded
// double.
double convert_real(text_iterator begin, text_iterator end);

// The inside of a braced block: from just after its opening brace (and the
// white space and comments after it) to its matching closing brace.
struct block_range {
    text_iterator begin = nullptr;
    text_iterator end = nullptr;
};

// Quoted values are opaque to the block scanner, as the lexer reads them:
// from a double quote to the next one on the same line, `\"` and `\\`
// passed as one character. pass_quoted gives the position after the closing
// quote of the value opening at `quote`, or just after `quote` when none
// closes it before the line end or `end` (the quote is then an ordinary
// character). pass_escape gives the position after the backslash at
// `backslash`, with the quote or backslash it escapes.
text_iterator pass_quoted(text_iterator quote, text_iterator end);
text_iterator pass_escape(text_iterator backslash, text_iterator end);

// Braces are counted and "//" comments passed over outside quoted values.
bool scan_block(text_iterator pos, text_iterator end, block_range& range);

// The pieces of a block read in one pass, without scanning ahead. open_block
// passes the comments before the opening brace at `pos` and gives the brace
// and the start of the block's inside (past white space and comments).
bool open_block(text_iterator pos, text_iterator end, text_iterator& brace,
                text_iterator& inside);
// The next brace that scan_block would count from `pos` (outside quoted
// values and comments), or `end`. `glued` tells whether the lexer may see the
// bytes before it otherwise than the scanner: a "//" that continues a word
// (the lexer reads it as part of the word), a '{' that continues a word, or
// a '{' that begins a word longer than the brace itself.
text_iterator next_brace(text_iterator pos, text_iterator end, bool& glued);
bool skip_block(text_iterator& pos, text_iterator end);
bool skip_entry(text_iterator& pos, text_iterator end);
bool skip_white(text_iterator& pos, text_iterator end);

} // namespace brv::ie
