// What every writer of the 12d text shares: the indentation carried by the
// parse context, the value forms from which lines are made, keyword lines,
// braced blocks and lists of records or values. Writers only append to the
// caller's text; every line ends in a single LF.
#pragma once

#include "parser/context.h"
#include "parser/records.h"

#include <boost/optional.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace brv::ie {

// ---------------------------------------------------------------------------
// Indentation: the indent text holds exactly two blanks per level.

void indent(parse_context_t& context);
// At level 0 nothing; otherwise one level less, the text cut to match.
void unindent(parse_context_t& context);
std::string indent_string(const parse_context_t& context);

// Indents `count` times for the life of the scope, so the level is the same
// before and after it, also when a writer leaves early.
struct indent_guard_t {
    std::uint32_t count;
    parse_context_t* context;
    explicit indent_guard_t(parse_context_t& context, std::uint32_t count = 1);
    ~indent_guard_t();
    indent_guard_t(const indent_guard_t&) = delete;
    indent_guard_t& operator=(const indent_guard_t&) = delete;
};

// ---------------------------------------------------------------------------
// Value forms. Each appends one value and gives true, or appends nothing and
// gives false.

// Fixed notation with at most five fraction digits, never an exponent:
// 3.14159265 gives 3.14159, 2.0 gives 2.0, -0.000004 gives 0.0, 1e20 gives
// 100000000000000000000.0; NaN and infinities as nan, -nan, inf, -inf.
bool fixed5_real(double value, std::string& out);
// False, appending nothing, for an optional without a value.
bool fixed5_real(const boost::optional<double>& value, std::string& out);
// At most three fraction digits; fixed notation for 0 and for magnitudes in
// [0.001, 100000), scientific otherwise (0.000125 gives 1.25e-04, 123456
// gives 1.235e05, 999999.9 gives 10.0e05).
bool auto3_real(double value, std::string& out);
// fixed5_real of the value, or the context's null text ("-999" by default).
bool real_or_null(const parse_context_t& context, const boost::optional<double>& value,
                  std::string& out);

// The two characters of a flag: for 0, and for any other value.
struct flag_pair_t {
    char if_zero;
    char otherwise;
};
constexpr flag_pair_t flags_f_t{'f', 't'}; // major columns and major_data lists
constexpr flag_pair_t flags_0_1{'0', '1'}; // closed, an arc's major, a spiral's leading
// Takes 16-bit and 32-bit values alike.
bool flag_char(std::int32_t value, flag_pair_t pair, std::string& out);

// A double quote, the text with its double quotes and backslashes escaped
// (the reader takes them only so) and its control characters (below 0x20,
// and 0x7F) written as blanks, a double quote.
bool quoted_text(const std::string& text, std::string& out);

// ---------------------------------------------------------------------------
// Keyword lines.

// The text of `token` from the keyword table. When the table lacks it, logs
// (`log_source`, `log_line`) and gives false with `text` unchanged.
bool keyword_text(std::int32_t token, const char* log_source, int log_line, std::string& text);

// Appends one line: the indent text, the keyword, one blank, what
// `value(out)` appends, then the line end unless `add_line_end` is false (for
// values that end their own line: colours, time stamps, blocks). When `value`
// gives false the output is cut back to where it was, so the line is dropped
// whole; so is a line whose keyword is empty.
template <class Value>
bool keyword_line(const parse_context_t& context, const std::string& keyword, std::string& out,
                  Value&& value, bool add_line_end = true) {
    if (keyword.empty())
        return false;
    const std::size_t mark = out.size();
    out += context.indent_text;
    out += keyword;
    out += ' ';
    if (!value(out)) {
        out.resize(mark);
        return false;
    }
    if (add_line_end)
        out += line_end_text();
    return true;
}

// ---------------------------------------------------------------------------
// Blocks. The caller writes the indent text, the keyword and one blank; the
// block writer appends "{" and the line end, the inside one level deeper, and
// its closing at the indent text it was entered with, so the brace lines up
// with the keyword.

enum class closing_t {
    a, // the line end (an empty line after the inside), then indent, "}", line end
    b, // indent, "}", line end
    c, // as a when the inside wrote nothing, else as b
};

// Appends the closing at the context's current indent text. `inside_empty`
// matters only to closing C.
void close_block(const parse_context_t& context, closing_t closing, bool inside_empty,
                 std::string& out);

// With `with_braces` false only the inside is written (still one level
// deeper) and neither brace. The closing is written only when `inside()`
// gives true; the result is `inside()`'s. On failure what was appended stays.
template <class Inside>
bool write_block(parse_context_t& context, std::string& out, bool with_braces, closing_t closing,
                 Inside&& inside) {
    if (with_braces) {
        out += opening_bracket();
        out += line_end_text();
    }
    const std::size_t mark = out.size();
    bool ok;
    {
        indent_guard_t guard(context, 1);
        ok = inside();
    }
    if (ok && with_braces)
        close_block(context, closing, out.size() == mark, out);
    return ok;
}

// ---------------------------------------------------------------------------
// Records and lists.

// Indent text, x, blank, y, blank, line end (fixed5_real).
bool data_2d_record(const parse_context_t& context, const point_2d_t& point, std::string& out);
// Indent text, x, blank, y, blank, z or the null text, blank, line end.
bool data_3d_record(const parse_context_t& context, const point_3d_t& point, std::string& out);

// One record per element, in order, through `record(element, out)`; an element
// whose record fails is left out (the output is cut back) and the list goes
// on. The list as a whole always succeeds.
template <class List, class Record>
bool write_record_list(const List& list, std::string& out, Record&& record) {
    for (const auto& element : list) {
        const std::size_t mark = out.size();
        if (!record(element, out))
            out.resize(mark);
    }
    return true;
}

// The indent text once, then for each element `value(element, out)` and one
// blank, all on one line; no line end (the block's closing A ends the line).
// An element whose value fails is left out.
template <class List, class Value>
bool write_value_list(const parse_context_t& context, const List& list, std::string& out,
                      Value&& value) {
    out += context.indent_text;
    for (const auto& element : list) {
        const std::size_t mark = out.size();
        if (value(element, out))
            out += ' ';
        else
            out.resize(mark);
    }
    return true;
}

namespace writer_detail {
// The two real rules as Spirit Karma generates them. auto3_real is this one;
// fixed5_real prints from integers on its fast path and is held to this
// generator by a differential test.
bool fixed5_real_generated(double value, std::string& out);
bool auto3_real_generated(double value, std::string& out);
} // namespace writer_detail

} // namespace brv::ie
