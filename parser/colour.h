// Colours as the 12d text writes them: the reading and writing of a colour
// value, and the process-wide colour table that turns names into rgb. The
// colour values themselves are in values.h.
#pragma once

#include "parser/characters.h"
#include "parser/values.h"

#include <win32/windows.h>

#include <boost/blank.hpp>
#include <boost/variant/get.hpp>
#include <boost/variant/static_visitor.hpp>
#include <boost/variant/variant.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace brv::ie {

struct parse_context_t;

// rgb(r,g,b) from the start of `text`, with white space and comments allowed
// before each part, components of at most 65535 that must be below 256;
// what follows the closing parenthesis is ignored. On false `rgb` is
// unchanged. match_rgb reads by hand; match_rgb_grammar, the Qi grammar
// that it is held to by the tests, is in parser/reference/colour_grammar.h.
bool match_rgb(const std::string& text, rgb_t& rgb);
bool match_rgb(text_iterator begin, text_iterator end, rgb_t& rgb);

// Looks a name up in the process's colour table, filling the table at the
// first lookup. A name with single blanks is also tried with underscores in
// their place. On false `rgb` is unchanged.
bool find_colour(std::string_view name, rgb_t& rgb);

// Names to rgb, one key per name without regard to case.
struct colour_table {
    std::map<std::string, rgb_t, less_no_case> rows;
    bool filled = false;
};

// Fills `table` from the resource "COLOURS" 1001 of the module instance. Rows
// read before a malformed one stay; reports nothing to the caller.
void load_colour_table(colour_table& table);

// Appends the colour's text (a blank colour as the word red) and, when
// `line_end` is set, "\n". The context is not consulted.
bool write_colour(const parse_context_t& context, const colour_t& colour, std::string& out,
                  bool line_end);

// The instance handle of the module whose resources hold the colour table;
// null until the module entry stores it.
void set_module_instance(HINSTANCE instance);
HINSTANCE module_instance();

} // namespace brv::ie
