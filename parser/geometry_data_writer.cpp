// The writer of a geometry_data entry and of its elements.
#include "parser/geometry_data_writer.h"
#include "parser/context.h"
#include "parser/keywords.h"
#include "parser/log_codes.h"
#include "parser/writer.h"

#include <brvutils/brv_logging.h>

#include <boost/variant/get.hpp>

#include <utility>

namespace brv::ie {

namespace {

using element_ptr = geometry_data_t::element_ptr;

namespace codes = log_code::geometry_data;

// One value line of an element block: indent, keyword, blank, value, LF.
template <class Value>
bool element_line(const parse_context_t& context, std::int32_t token, int log_line,
                  std::string& text, Value&& value) {
    // The lookup comes before anything is appended, so when it fails this returns false with
    // `text` unchanged.
    std::string keyword;
    if (!keyword_text(token, codes::source, log_line, keyword))
        return false;
    // `value` is a callback that appends the value to the string it is given and returns false
    // when it cannot.
    return keyword_line(context, keyword, text, std::forward<Value>(value));
}

// Pairs a keyword token with its number, so that a block's real lines can be listed as a table at
// the call.
struct real_value {
    std::int32_t token;
    double value;
};

// N is deduced from the braced list at the call, and the order of that list is the order of the
// lines in the output. The first line that fails ends the loop; lines already appended stay in
// `text`.
template <std::size_t N>
bool real_lines(const parse_context_t& context, int log_line, std::string& text,
                const real_value (&values)[N]) {
    for (const real_value& v : values) {
        if (!element_line(context, v.token, log_line, text,
                          [&](std::string& out) { return auto3_real(v.value, out); }))
            return false;
    }
    return true;
}

// The keyword of an element and its writer; false for a kind without one.
bool element_writer(std::int32_t kind, std::int32_t& token,
                    bool (*&writer)(parse_context_t&, const geometry_data_t::element_base_t&,
                                    std::string&)) {
    // Token and writer are set together, from the element's kind_id. The lambdas capture nothing,
    // so they convert to plain function pointers of one common signature.
    switch (kind) {
    case 0:
        token = kw_straight;
        // The downcast is unchecked: it holds only while the kind_id of each element class matches
        // its case here. A new kind needs its own class, case and writer.
        writer = [](parse_context_t& c, const geometry_data_t::element_base_t& e, std::string& t) {
            return write_straight_element(c, static_cast<const geometry_data_t::straight_t&>(e), t);
        };
        return true;
    case 1:
        token = kw_arc;
        writer = [](parse_context_t& c, const geometry_data_t::element_base_t& e, std::string& t) {
            return write_arc_element(c, static_cast<const geometry_data_t::arc_t&>(e), t);
        };
        return true;
    case 2:
        token = kw_parabola;
        writer = [](parse_context_t& c, const geometry_data_t::element_base_t& e, std::string& t) {
            return write_parabola_element(c, static_cast<const geometry_data_t::parabola_t&>(e), t);
        };
        return true;
    case 3:
        token = kw_spiral;
        writer = [](parse_context_t& c, const geometry_data_t::element_base_t& e, std::string& t) {
            return write_spiral_element(c, static_cast<const geometry_data_t::spiral_t&>(e), t);
        };
        return true;
    // Both outputs are left as they were, and the caller skips the element.
    default:
        return false;
    }
}

} // namespace

bool write_straight_element(parse_context_t& context, const geometry_data_t::straight_t&,
                            std::string& text) {
    // A straight has no values, so the body appends nothing and only reports success.
    return write_block(context, text, true, closing_t::a, [] { return true; });
}

bool write_arc_element(parse_context_t& context, const geometry_data_t::arc_t& element,
                       std::string& text) {
    return write_block(context, text, true, closing_t::a, [&] {
        // The && chain fixes the line order, radius before major, and a failed radius line keeps
        // the major line from being tried.
        return real_lines(context, codes::arc_keyword, text, {{kw_radius, element.radius}}) &&
               element_line(context, kw_major, codes::arc_keyword, text, [&](std::string& out) {
                   return flag_char(element.major, flags_0_1, out);
               });
    });
}

bool write_parabola_element(parse_context_t& context, const geometry_data_t::parabola_t& element,
                            std::string& text) {
    return write_block(context, text, true, closing_t::a, [&] {
        return real_lines(context, codes::parabola_keyword, text,
                          {{kw_chainage, element.chainage}, {kw_height, element.height}});
    });
}

bool write_spiral_element(parse_context_t& context, const geometry_data_t::spiral_t& element,
                          std::string& text) {
    return write_block(context, text, true, closing_t::a, [&] {
        // The type and leading lines come first, then the six reals in table order: l1, r1, a1,
        // l2, r2, a2.
        return element_line(context, kw_type, codes::spiral_keyword, text,
                            [&](std::string& out) {
                                std::string name;
                                // The stored number is turned into its name first; when there is
                                // none, && stops before quoted_text and the whole element fails.
                                return spiral_type_name(element.type, name) &&
                                       quoted_text(name, out);
                            }) &&
               element_line(
                   context, kw_leading, codes::spiral_keyword, text,
                   [&](std::string& out) { return flag_char(element.leading, flags_0_1, out); }) &&
               real_lines(context, codes::spiral_keyword, text,
                          {{kw_l1, element.l1},
                           {kw_r1, element.r1},
                           {kw_a1, element.a1},
                           {kw_l2, element.l2},
                           {kw_r2, element.r2},
                           {kw_a2, element.a2}});
    });
}

bool write_geometry_elements(parse_context_t& context, const geometry_data_t& geometry,
                             std::string& text) {
    return write_block(context, text, true, closing_t::a, [&] {
        for (const element_ptr& element : geometry.elements) {
            // An empty pointer costs only its own entry: the loop goes on and the block can still
            // succeed.
            if (!element) {
                brv_logging::brv_err_log(codes::source, codes::empty_element, "");
                continue;
            }
            std::int32_t token = 0;
            bool (*writer)(parse_context_t&, const geometry_data_t::element_base_t&, std::string&) =
                nullptr;
            // Skipped before any keyword is appended, so an unknown kind leaves no keyword without
            // a block behind.
            if (!element_writer(element->kind_id(), token, writer))
                continue;
            std::string keyword;
            if (!keyword_text(token, codes::source, codes::element_keyword, keyword))
                return false;
            // The entry goes out only once its element has been written whole.
            std::string entry = context.indent_text;
            // `entry` starts with the indentation read inside the block body, then takes the
            // keyword and a blank; the element's writer appends its block to the same string.
            entry += keyword;
            entry += ' ';
            // A failure discards `entry` but ends the whole block. If the second of three elements
            // fails, `text` keeps the first one's entry and the third is never tried.
            if (!writer(context, *element, entry))
                return false;
            text += entry;
        }
        return true;
    });
}

bool write_geometry_data(parse_context_t& context, const geometry_data_t& geometry,
                         std::string& text) {
    // An empty geometry counts as success, so callers need not test for it first.
    if (geometry.empty())
        return true;
    // This lookup reports failure by an empty string, and is tested before the first append so
    // that `text` is still unchanged then.
    const std::string keyword = keyword_name(kw_geometry_data);
    if (keyword.empty())
        return false;
    // Unlike an element's entry, this goes straight into `text`: if the block fails later, the
    // keyword and what was written of the block remain.
    text += context.indent_text;
    text += keyword;
    text += ' ';
    return write_geometry_elements(context, geometry, text);
}

} // namespace brv::ie
