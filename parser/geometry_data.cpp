// Geometry elements: creation, the reader of a geometry_data block and the
// writer of its text.
#include "parser/geometry_data.h"
#include "parser/allocation.h"
#include "parser/block_reader.h"
#include "parser/common.h"
#include "parser/context.h"
#include "parser/log_codes.h"
#include "parser/read_notes.h"
#include "parser/writer.h"

#include <brvutils/brv_logging.h>
#include <brvutils/brv_new.h>

#include <boost/variant/get.hpp>

#include <cstdlib>
#include <utility>

namespace brv::ie {

// A pure virtual destructor still needs a body, because the destructor of each derived element
// calls it.
geometry_data_t::element_base_t::~element_base_t() = default;

// Being noexcept, this may return null, and a new expression then yields null without running the
// constructor. Without noexcept the constructor would run on a null address.
void* geometry_data_t::element_base_t::operator new(std::size_t size) noexcept {
    return brv_operator_new(size);
}
// Must stay the counterpart of operator new above: the memory goes back through free, not through
// the global operator delete.
void geometry_data_t::element_base_t::operator delete(void* memory) noexcept {
    std::free(memory);
}

geometry_data_t::straight_t::~straight_t() = default;
geometry_data_t::arc_t::~arc_t() = default;
geometry_data_t::parabola_t::~parabola_t() = default;
geometry_data_t::spiral_t::~spiral_t() = default;

boost::shared_ptr<geometry_data_t::straight_t> create_straight() {
    return make_brv_shared<geometry_data_t::straight_t>();
}
boost::shared_ptr<geometry_data_t::arc_t> create_arc() {
    return make_brv_shared<geometry_data_t::arc_t>();
}
boost::shared_ptr<geometry_data_t::parabola_t> create_parabola() {
    return make_brv_shared<geometry_data_t::parabola_t>();
}
boost::shared_ptr<geometry_data_t::spiral_t> create_spiral() {
    return make_brv_shared<geometry_data_t::spiral_t>();
}

// The new element carries its class defaults, such as type 1 for a spiral, and the readers below
// overwrite only what the block names. An unknown token gives the same empty pointer as a failed
// allocation, so a caller cannot tell the two apart.
geometry_data_t::element_ptr create_element(std::int32_t token) {
    switch (token) {
    case kw_arc:
        return create_arc();
    case kw_straight:
        return create_straight();
    case kw_parabola:
        return create_parabola();
    case kw_spiral:
        return create_spiral();
    default:
        return geometry_data_t::element_ptr();
    }
}

} // namespace brv::ie

// ---------------------------------------------------------------------------
// Reading.

namespace brv::ie {

namespace {

using element_ptr = geometry_data_t::element_ptr;

namespace codes = log_code::geometry_data;

// Ties a keyword to the double it fills. The targets point into a reader's local copy, so a table
// of these must not outlive that copy.
struct real_field {
    std::int32_t token;
    double* target;
};

// The reals of an element by their keywords.
template <std::size_t N>
field_read read_real_fields(std::int32_t token, text_iterator& pos, text_iterator end,
                            const real_field (&fields)[N]) {
    for (const real_field& f : fields) {
        // A matching keyword settles the result: a value that does not read as a real is a
        // failure, not a reason to try the remaining fields.
        if (f.token == token)
            return read_plain_real(pos, end, *f.target) ? field_read::done : field_read::failed;
    }
    // Not an error: the word is left to the rule read_keyword_block has for words the callback
    // does not take.
    return field_read::not_mine;
}

bool is_element_keyword(std::int32_t token, const geometry_data_t& geometry) {
    switch (token) {
    case kw_arc:
    case kw_straight:
    case kw_spiral:
        return true;
    case kw_parabola:
        // With a nonzero flag a parabola is treated like any unknown word, so read_geometry_data
        // puts a straight in its place when the entry has a block.
        return geometry.flag == 0;
    default:
        return false;
    }
}

// Whether the entry at `pos` (behind its word) holds a braced block: one at
// once, or one behind a single value.
bool entry_has_block(text_iterator pos, text_iterator end) {
    // Both iterators are copies, so this only looks ahead; the caller's position stays behind the
    // word and the entry can still be skipped from there.
    skip_white(pos, end);
    if (pos != end && *pos == '{')
        return true;
    value_t value;
    return read_text_value(pos, end, value) && pos != end && *pos == '{';
}

} // namespace

bool read_straight_element(parse_context_t&, text_iterator& pos, text_iterator end,
                           geometry_data_t::straight_t&) {
    // Nothing inside is read: the block is passed over whole.
    block_frame frame;
    if (!frame.open(pos, end))
        return false;
    // One past close() lets the caller go on behind the block. The element itself is left as it
    // was created, since a straight has no fields.
    pos = frame.close() + 1;
    return true;
}

bool read_arc_element(parse_context_t&, text_iterator& pos, text_iterator end,
                      geometry_data_t::arc_t& element) {
    // Reading goes into a copy that is assigned back only on success, so a failed block leaves the
    // element untouched. Fields the block does not name keep their earlier values: a new arc whose
    // block gives only a radius of 50 ends with radius 50 and major 0.
    geometry_data_t::arc_t read = element;
    const real_field reals[] = {{kw_radius, &read.radius}};
    const bool ok =
        read_keyword_block(pos, end, [&](std::int32_t token, text_iterator& it, text_iterator e) {
            // The flag is a 16-bit integer and cannot go through the table of doubles, so it is
            // handled before the table is asked.
            if (token == kw_major)
                return read_flag(it, e, read.major) ? field_read::done : field_read::failed;
            return read_real_fields(token, it, e, reals);
        });
    if (ok)
        element = read;
    return ok;
}

bool read_parabola_element(parse_context_t&, text_iterator& pos, text_iterator end,
                           geometry_data_t::parabola_t& element) {
    geometry_data_t::parabola_t read = element;
    // The pointers refer to the local copy, not to element; pointing them at element would let a
    // block that fails after its chainage leave a half-read parabola.
    const real_field reals[] = {{kw_chainage, &read.chainage}, {kw_height, &read.height}};
    const bool ok =
        read_keyword_block(pos, end, [&](std::int32_t token, text_iterator& it, text_iterator e) {
            return read_real_fields(token, it, e, reals);
        });
    if (ok)
        element = read;
    return ok;
}

bool read_spiral_element(parse_context_t&, text_iterator& pos, text_iterator end,
                         geometry_data_t::spiral_t& element) {
    geometry_data_t::spiral_t read = element;
    // The six reals share one table and are matched by keyword, so this order has no bearing on
    // the order in the text. The type and the leading flag are not doubles and are taken in the
    // callback.
    const real_field reals[] = {{kw_l1, &read.l1}, {kw_r1, &read.r1}, {kw_a1, &read.a1},
                                {kw_l2, &read.l2}, {kw_r2, &read.r2}, {kw_a2, &read.a2}};
    const bool ok =
        read_keyword_block(pos, end, [&](std::int32_t token, text_iterator& it, text_iterator e) {
            if (token == kw_leading)
                return read_flag(it, e, read.leading) ? field_read::done : field_read::failed;
            if (token == kw_type) {
                value_t value;
                // Asking for vk_text is what makes the boost::get below fit: that form throws when
                // the variant holds another type.
                if (!read_value(it, e, value, vk_text, no_null_text()))
                    return field_read::failed;
                // A name outside the table is kept as 0, not refused.
                read.type = spiral_type_id(boost::get<std::string>(value));
                return field_read::done;
            }
            return read_real_fields(token, it, e, reals);
        });
    if (ok)
        element = read;
    return ok;
}

bool read_element(text_iterator& pos, text_iterator end, parse_context_t& context,
                  const element_ptr& element) {
    if (!element)
        return false;
    // The static_casts rely on kind_id() naming the real class, as no check is made at run time. A
    // new element class needs a case here, in create_element and in element_writer; without one
    // here its read fails.
    switch (element->kind_id()) {
    case 0:
        return read_straight_element(context, pos, end,
                                     static_cast<geometry_data_t::straight_t&>(*element));
    case 1:
        return read_arc_element(context, pos, end, static_cast<geometry_data_t::arc_t&>(*element));
    case 2:
        return read_parabola_element(context, pos, end,
                                     static_cast<geometry_data_t::parabola_t&>(*element));
    case 3:
        return read_spiral_element(context, pos, end,
                                   static_cast<geometry_data_t::spiral_t&>(*element));
    default:
        return false;
    }
}

// Reads the whole block into a local list and appends it to the elements already there. Both
// geometry and pos change only at the end, so after a false return the caller finds them as they
// were.
bool read_geometry_data(parse_context_t& context, text_iterator& pos, text_iterator end,
                        geometry_data_t* geometry) {
    if (geometry == nullptr)
        return false;
    // Collected apart, so a block that fails half way adds nothing.
    std::vector<element_ptr> read;
    // An entry with a block stands for a span all the same: it keeps its
    // place as a straight, so the elements after it stay on their own spans.
    // A word with a value only is no element. The straight is made once the
    // skip rule has passed over the entry; when it cannot be made the read
    // stops there and fails.
    bool straight_due = false, out_of_memory = false;
    // Adds the straight still owed for the previous entry, if there is one. True also when nothing
    // was owed; false only when the straight could not be created. The mark is cleared first, so
    // one entry never yields two straights.
    const auto add_straight = [&] {
        if (!straight_due)
            return true;
        straight_due = false;
        element_ptr straight = create_straight();
        if (!straight)
            return false;
        read.push_back(std::move(straight));
        return true;
    };
    text_iterator it = pos;
    // The callback has to see words that are not elements too, because it is there that an entry
    // with a block is noted as a straight.
    const bool ok = read_keyword_block<other_words::asked, unclosed_block::nothing_read>(
        it, end, [&](std::int32_t token, text_iterator& in, text_iterator e) {
            // The owed straight goes in before the current word is looked at, which keeps file
            // order. For an arc, an unknown entry with a block and a second arc, the list becomes
            // arc, straight, arc: the straight is added when the second arc's keyword arrives.
            if (!add_straight()) {
                // field_read::last stops the reading without reporting a failure, so this mark is
                // what makes the function return false afterwards.
                out_of_memory = true;
                return field_read::last;
            }
            if (!is_element_keyword(token, *geometry)) {
                // Set on every word that is not an element, so an entry with only a value resets
                // it to false. The entry is not consumed here; returning not_mine leaves that to
                // read_keyword_block.
                straight_due = entry_has_block(in, e);
                return field_read::not_mine;
            }
            element_ptr element = create_element(token);
            // One element that cannot be created or read fails the whole block, and the elements
            // collected so far are released with the local list.
            if (!element || !read_element(in, e, context, element))
                return field_read::failed;
            read.push_back(std::move(element));
            return field_read::done;
        });
    // The last call covers a block whose final entry is owed a straight, since no later word comes
    // to add it. It runs only when the reading itself went well.
    if (!ok || out_of_memory || !add_straight())
        return false;
    geometry->elements.insert(geometry->elements.end(), read.begin(), read.end());
    pos = it;
    return true;
}

// ---------------------------------------------------------------------------

namespace {

// One value line of an element block: indent, keyword, blank, value, LF.
template <class Value>
bool element_line(const parse_context_t& context, std::int32_t token, int log_line,
                  std::string& text, Value&& value) {
    // The value is a callable that appends its own text and returns false when it cannot; that
    // result ends the element's block. log_line says which element the keyword lookup is made for.
    std::string keyword;
    if (!keyword_text(token, codes::source, log_line, keyword))
        return false;
    return keyword_line(context, keyword, text, std::forward<Value>(value));
}

// The writing counterpart of real_field: it holds the value itself instead of a pointer to it.
struct real_value {
    std::int32_t token;
    double value;
};

template <std::size_t N>
bool real_lines(const parse_context_t& context, int log_line, std::string& text,
                const real_value (&values)[N]) {
    // Lines come out in the order of the table, and the first one that fails stops the rest. Lines
    // already appended are not taken back here; write_geometry_elements drops them with its entry
    // buffer.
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
    // The lambdas capture nothing, so they convert to plain function pointers with one common
    // signature. Each casts the base reference to the class its kind_id stands for, which is sound
    // only while the ids match those in read_element. On false, token and writer are left unset.
    switch (kind) {
    case 0:
        token = kw_straight;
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
    default:
        return false;
    }
}

} // namespace

bool write_straight_element(parse_context_t& context, const geometry_data_t::straight_t&,
                            std::string& text) {
    // The body writes no lines, as a straight has no fields; the block must still be there,
    // because read_straight_element fails without one.
    return write_block(context, text, true, closing_t::a, [] { return true; });
}

bool write_arc_element(parse_context_t& context, const geometry_data_t::arc_t& element,
                       std::string& text) {
    return write_block(context, text, true, closing_t::a, [&] {
        // The && chain fixes the order, radius and then major, and skips the flag when the radius
        // could not be written.
        return real_lines(context, codes::arc_keyword, text, {{kw_radius, element.radius}}) &&
               element_line(context, kw_major, codes::arc_keyword, text, [&](std::string& out) {
                   return flag_char(element.major, flags_0_1, out);
               });
    });
}

bool write_parabola_element(parse_context_t& context, const geometry_data_t::parabola_t& element,
                            std::string& text) {
    return write_block(context, text, true, closing_t::a, [&] {
        // The braced table is a temporary that lives until real_lines returns, and its length
        // gives N, so a further real needs only another pair here and one in the reader.
        return real_lines(context, codes::parabola_keyword, text,
                          {{kw_chainage, element.chainage}, {kw_height, element.height}});
    });
}

bool write_spiral_element(parse_context_t& context, const geometry_data_t::spiral_t& element,
                          std::string& text) {
    return write_block(context, text, true, closing_t::a, [&] {
        // Type, leading flag and the six reals are written in this order; the reader goes by
        // keyword and does not rely on it.
        return element_line(context, kw_type, codes::spiral_keyword, text,
                            [&](std::string& out) {
                                std::string name;
                                // The type goes out as its quoted name, not as the number. An id
                                // for which spiral_type_name returns false fails this element, and
                                // with it the whole list.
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
            // An empty pointer is logged and passed over, so it does not stop the elements behind
            // it from being written.
            if (!element) {
                brv_logging::brv_err_log(codes::source, codes::empty_element, "");
                continue;
            }
            std::int32_t token = 0;
            bool (*writer)(parse_context_t&, const geometry_data_t::element_base_t&, std::string&) =
                nullptr;
            // A kind without a writer is left out without a log entry, and the loop goes on; a
            // keyword or element that fails below ends the writing instead.
            if (!element_writer(element->kind_id(), token, writer))
                continue;
            std::string keyword;
            if (!keyword_text(token, codes::source, codes::element_keyword, keyword))
                return false;
            // The entry goes out only once its element has been written whole.
            std::string entry = context.indent_text;
            entry += keyword;
            entry += ' ';
            // The writer appends to entry and not to text, so an element that fails part way
            // leaves neither its keyword nor any of its lines in the output.
            if (!writer(context, *element, entry))
                return false;
            text += entry;
        }
        return true;
    });
}

bool write_geometry_data(parse_context_t& context, const geometry_data_t& geometry,
                         std::string& text) {
    // Without elements nothing is written, not even the keyword, and that counts as success.
    if (geometry.empty())
        return true;
    const std::string keyword = keyword_name(kw_geometry_data);
    // Checked before text is touched, so a missing keyword adds nothing to it.
    if (keyword.empty())
        return false;
    // The keyword goes straight into text, ahead of the block. When the elements then fail it
    // stays there, so a caller must not take text as unchanged after false.
    text += context.indent_text;
    text += keyword;
    text += ' ';
    return write_geometry_elements(context, geometry, text);
}

} // namespace brv::ie
