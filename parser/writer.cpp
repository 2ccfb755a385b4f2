// The writer frame: indentation, value forms, block closings and records.
#include "parser/writer.h"
#include "parser/keywords.h"

#include <brvutils/brv_logging.h>

#include <boost/spirit/include/karma.hpp>

#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace brv::ie {

namespace {

namespace karma = boost::spirit::karma;
using sink_t = std::back_insert_iterator<std::string>;

constexpr double fraction_scale = 100000.0;
// Karma prints an integer part below this through a 64-bit integer; above it,
// digit by digit in floating point, which gives wrong digits from about 1e22
// on and runs past its table of powers of ten near the largest doubles.
constexpr double integer_limit = 9223372036854775807.0;
// Room for the sign, the 309 digits of the largest double, "." and five
// fraction digits.
constexpr std::size_t max_fixed5_length = 1 + 309 + 1 + 5;

// The exact decimal digits of an integral double of at least 2^63 (all such
// doubles are integers, so their text is the digits of the value itself).
char* large_integer_digits(double n, char* first, char* last) {
    return std::to_chars(first, last, n, std::chars_format::fixed, 0).ptr;
}

// Fixed notation, five fraction digits at most, trailing zeros dropped, and
// every digit of the integer part exact.
template <typename T> struct fixed5_policies : karma::real_policies<T> {
    using base = karma::real_policies<T>;
    static int floatfield(T) { return base::fmtflags::fixed; }
    static unsigned precision(T) { return 5; }

    template <typename OutputIterator>
    static bool integer_part(OutputIterator& sink, T n, bool sign, bool force_sign) {
        if (n < integer_limit)
            return base::integer_part(sink, n, sign, force_sign);
        char buffer[max_fixed5_length];
        char* end = large_integer_digits(n, buffer, buffer + sizeof buffer);
        if (sign) {
            *sink = '-';
            ++sink;
        }
        for (const char* p = buffer; p != end; ++p) {
            *sink = *p;
            ++sink;
        }
        return true;
    }
};

// The other rule is Karma's own default for doubles: three fraction digits,
// fixed for 0 and for magnitudes in [0.001, 100000), scientific otherwise.
const karma::real_generator<double, fixed5_policies<double>> fixed5_generator{};

} // namespace

namespace writer_detail {

bool fixed5_real_generated(double value, std::string& out) {
    sink_t sink(out);
    return karma::generate(sink, fixed5_generator, value);
}

bool auto3_real_generated(double value, std::string& out) {
    sink_t sink(out);
    return karma::generate(sink, karma::double_, value);
}

} // namespace writer_detail

// ---------------------------------------------------------------------------
// Indentation.

void indent(parse_context_t& context) {
    ++context.indent_level;
    context.indent_text.append(2, ' ');
}

void unindent(parse_context_t& context) {
    if (context.indent_level == 0)
        return;
    --context.indent_level;
    context.indent_text.resize(2 * static_cast<std::size_t>(context.indent_level));
}

std::string indent_string(const parse_context_t& context) {
    return context.indent_text;
}

indent_guard_t::indent_guard_t(parse_context_t& ctx, std::uint32_t n) : count(n), context(&ctx) {
    for (std::uint32_t i = 0; i < count; ++i)
        indent(*context);
}

indent_guard_t::~indent_guard_t() {
    for (std::uint32_t i = 0; i < count; ++i)
        unindent(*context);
}

// ---------------------------------------------------------------------------
// Value forms.

// The hot path of every coordinate written: the same arithmetic as the Karma
// form, in the same floating-point steps, with the digits printed from
// integers into a buffer on the stack. NaN and infinities go to the Karma
// form itself.
bool fixed5_real(double value, std::string& out) {
    if (!std::isfinite(value))
        return writer_detail::fixed5_real_generated(value, out);
    const bool negative = std::signbit(value);
    double magnitude = negative ? -value : value;
    double integer_part = 0.0;
    double fraction = std::floor(std::modf(magnitude, &integer_part) * fraction_scale + 0.5);
    if (fraction >= fraction_scale) {
        fraction = std::floor(fraction - fraction_scale);
        integer_part += 1.0;
    }
    integer_part = std::floor(integer_part);
    auto digits = static_cast<std::uint32_t>(fraction);
    unsigned width = 5;
    if (digits == 0) {
        width = 1; // the single digit 0
    } else {
        while (digits % 10 == 0) {
            digits /= 10;
            --width;
        }
    }

    char buffer[max_fixed5_length];
    char* p = buffer;
    if (negative && (integer_part != 0.0 || digits != 0))
        *p++ = '-';
    if (integer_part < integer_limit)
        p = std::to_chars(p, buffer + sizeof buffer, static_cast<std::uint64_t>(integer_part)).ptr;
    else
        p = large_integer_digits(integer_part, p, buffer + sizeof buffer);
    *p++ = '.';
    char* fraction_end = p + width;
    for (char* q = fraction_end; q != p;) {
        *--q = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    out.append(buffer, fraction_end);
    return true;
}

bool fixed5_real(const boost::optional<double>& value, std::string& out) {
    if (!value)
        return false;
    return fixed5_real(*value, out);
}

bool auto3_real(double value, std::string& out) {
    return writer_detail::auto3_real_generated(value, out);
}

bool real_or_null(const parse_context_t& context, const boost::optional<double>& value,
                  std::string& out) {
    if (fixed5_real(value, out))
        return true;
    out += context.null_text ? *context.null_text : default_null_text();
    return true;
}

bool flag_char(std::int32_t value, flag_pair_t pair, std::string& out) {
    out += value == 0 ? pair.if_zero : pair.otherwise;
    return true;
}

bool quoted_text(const std::string& text, std::string& out) {
    // A double quote or a backslash stands inside a quoted value only
    // escaped; written bare, it would make the text unreadable. A tab, a
    // line end or another control character cannot stand in a quoted value
    // at all: it is written as a blank. 8-bit characters are written as
    // they are.
    out += '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            out += ' ';
            continue;
        }
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    return true;
}

// ---------------------------------------------------------------------------
// Keyword lines and blocks.

bool keyword_text(std::int32_t token, const char* log_source, int log_line, std::string& text) {
    std::string name = keyword_name(token);
    if (name.empty()) {
        brv_logging::brv_err_log(log_source, log_line, "");
        return false;
    }
    text = std::move(name);
    return true;
}

void close_block(const parse_context_t& context, closing_t closing, bool inside_empty,
                 std::string& out) {
    if (closing == closing_t::a || (closing == closing_t::c && inside_empty))
        out += line_end_text();
    out += context.indent_text;
    out += closing_bracket();
    out += line_end_text();
}

// ---------------------------------------------------------------------------
// Records.

bool data_2d_record(const parse_context_t& context, const point_2d_t& point, std::string& out) {
    out += context.indent_text;
    fixed5_real(point.x, out);
    out += ' ';
    fixed5_real(point.y, out);
    out += ' ';
    out += line_end_text();
    return true;
}

bool data_3d_record(const parse_context_t& context, const point_3d_t& point, std::string& out) {
    out += context.indent_text;
    fixed5_real(point.x, out);
    out += ' ';
    fixed5_real(point.y, out);
    out += ' ';
    real_or_null(context, point.z, out);
    out += ' ';
    out += line_end_text();
    return true;
}

} // namespace brv::ie
