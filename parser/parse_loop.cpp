#include "parser/parse_loop.h"
#include "parser/field_readers.h"
#include "parser/context.h"
#include "parser/import_mask.h"
#include "parser/kind_readers.h"
#include "parser/notice_text.h"
#include "parser/object_label.h"
#include "parser/objects12d.h"
#include "parser/read_report.h"
#include "parser/block_reader.h"

#include <boost/variant/get.hpp>

#include <utility>

namespace brv::ie {

namespace {

struct kind_entry {
    std::int32_t kind;
    std::int32_t mask_bits; // admitted when the mask holds any of these; 0 never
};

// Kind keyword -> kind, from the kind table, as a switch the compiler
// turns into a table: no search and no guard of a first use.
// Null for a word that names no kind.
const kind_entry* kind_of_keyword(std::int32_t keyword) {
    switch (keyword) {
#define TWELVED_KIND_KEYWORD(cls, id, number, view, create, reader, keyword, bits)                 \
    case keyword: {                                                                                \
        static constexpr kind_entry entry{id, static_cast<std::int32_t>(bits)};                   \
        return &entry;                                                                             \
    }
        TWELVED_KINDS(TWELVED_KIND_KEYWORD)
#undef TWELVED_KIND_KEYWORD
    default:
        return nullptr;
    }
}

template <class T>
bool read_as(parse_context_t& context, text_iterator& pos, text_iterator end, root_12d_t& object,
             void (root_12d_t::*view)(T*&),
             bool (*reader)(parse_context_t&, text_iterator&, text_iterator, T*)) {
    T* typed = nullptr;
    (object.*view)(typed);
    return typed != nullptr && reader(context, pos, end, typed);
}

// "2d string", "tin" and the like, with the name when one was read.
std::string describe_object(std::int32_t kind_word, root_12d_t* object) {
    std::string text =
        kind_word == kw_tin ? std::string("tin") : keyword_name(kind_word) + " string";
    const std::string* name = nullptr;
    string_base_t* base = nullptr;
    tin_t* tin = nullptr;
    if (object != nullptr) {
        object->as_string_base(base);
        object->as_tin(tin);
    }
    if (base != nullptr)
        name = &base->name;
    else if (tin != nullptr)
        name = &tin->name;
    if (name != nullptr && !name->empty())
        text += " " + quoted_for_notice(*name);
    return text;
}

// The word that a read_keyword from `from` read, ending before `word_end`;
// the empty text when there was none (the end of the text).
std::string word_before(text_iterator from, text_iterator word_end, text_iterator end) {
    if (from < end)
        skip_white(from, end);
    text_iterator last = from;
    while (last < word_end && (text_scan::is_letter_or_digit(*last) || *last == '_'))
        ++last;
    if (last == from)
        return std::string();
    return std::string(from, last);
}

// "data_3d ends early at a record that cannot be read, "1 2 x": 3 records
// kept, the rest of the list left out"; the excerpt stays inside the list.
std::string list_cut_short(const read_notes_t::cut_t& cut) {
    std::string text = cut.token > 0 ? keyword_name(cut.token) : std::string("a list");
    text += " ends early at a record that cannot be read, ";
    // Up to the record's last byte before the list's end: not the blanks
    // before the closing brace.
    text_iterator last = cut.list_end;
    while (last > cut.at && text_scan::is_white(last[-1]))
        --last;
    text += excerpt_for_notice(cut.at, last);
    text += ": " + std::to_string(cut.kept) + (cut.kept == 1 ? " record" : " records") +
            " kept, the rest of the list left out";
    return text;
}

// "2 of 5 triangles left out: a corner number exceeds the 4 points".
std::string triangles_left_out(const read_notes_t::cut_t& cut) {
    std::string text = std::to_string(cut.left_out) + " of " + std::to_string(cut.total) +
                       (cut.total == 1 ? " triangle" : " triangles") + " left out: ";
    if (cut.points == 0)
        return text + "the tin has no points";
    return text + "a corner number exceeds the " + std::to_string(cut.points) +
           (cut.points == 1 ? " point" : " points");
}

// What one read tells its caller beside the result, when the caller asked:
// the place and reason of a refusal, and the lists that were cut short. It
// costs nothing when not asked.
class reporter {
public:
    explicit reporter(read_report_t* report)
        : m_report(report), m_scope(report != nullptr ? &m_notes : nullptr) {}

    void begin_statement() {
        if (m_report == nullptr)
            return;
        // Every note of a stop starts from a new one and gives it a place:
        // without a place or a path there is nothing to clear.
        if (m_notes.stop.at != nullptr || m_notes.stop.depth != 0)
            m_notes.stop = read_notes_t::stop_t();
        m_notes.cuts.clear();
    }

    // The first refusal holds; `at` is moved past white space and comments.
    void refuse(text_iterator at, text_iterator end, const std::string& what) {
        if (m_report == nullptr || m_report->stop.at != nullptr)
            return;
        if (at < end)
            skip_white(at, end);
        m_report->stop.at = at;
        m_report->stop.what = "refused: " + what;
    }

    // An object whose body could not be read: where a reader inside it
    // stopped, or else its block, or a quoted text in it left open.
    void refuse_body(text_iterator body, text_iterator end, std::int32_t kind_word,
                     root_12d_t* object) {
        if (m_report == nullptr)
            return;
        const std::string what = describe_object(kind_word, object);
        if (m_notes.stop.at != nullptr) {
            refuse(m_notes.stop.at, end, what + ": " + describe_stop(m_notes.stop));
            return;
        }
        text_iterator at = body;
        if (at < end)
            skip_white(at, end);
        if (const text_iterator quote = open_quote_in_block(at, end)) {
            refuse(quote, end, what + ": " + describe_failure(entry_failure::open_quote));
            return;
        }
        refuse(at, end,
               what + (at < end && *at == '{' ? ": its block does not close"
                                              : ": a braced block must follow"));
    }

    // An entry at `at` that cannot be passed over, of `what` ("tin", "a word
    // that is no keyword").
    void refuse_skip(text_iterator at, text_iterator end, const std::string& what) {
        if (m_report == nullptr)
            return;
        if (const text_iterator quote = open_quote_in_entry(at, end))
            refuse(quote, end, what + ": " + describe_failure(entry_failure::open_quote));
        else
            refuse(at, end, what + ": the entry cannot be passed over");
    }

    // No word where a statement must begin, at `at`. A quoted text left open
    // in the statement before, with a brace behind it on its line, let that
    // brace count: the statement's block closed early, or later, than its
    // writer meant, which is what is told then.
    void refuse_statement(text_iterator previous, text_iterator at, text_iterator end) {
        if (m_report == nullptr)
            return;
        if (const text_iterator quote = open_quote_before_brace(previous, at, end))
            refuse(quote, end, describe_failure(entry_failure::open_quote));
        else
            refuse(at, end, "a statement must begin with a word");
    }

    // A setting statement whose value could not be read.
    void refuse_setting(text_iterator value, text_iterator end, std::int32_t token) {
        if (m_report == nullptr)
            return;
        const std::string what = keyword_name(token);
        if (m_notes.stop.at != nullptr)
            refuse(m_notes.stop.at, end, what + " > " + describe_stop(m_notes.stop));
        else if (const text_iterator quote = open_quote_at(value, end))
            refuse(quote, end, what + ": " + describe_failure(entry_failure::open_quote));
        else
            refuse(value, end, what + ": the value cannot be read");
    }

    // An entry passed over without an object (not one the mask left out):
    // the word read from `from` up to `word_end`, after `prefix`. Counted
    // only for a caller that asked, and never worth failing a read.
    void passed_over_word(const char* prefix, text_iterator from, text_iterator word_end,
                          text_iterator end) {
        if (m_report == nullptr)
            return;
        try {
            const std::string word = word_before(from, word_end, end);
            if (word.empty() && *prefix == 0)
                return; // only white space and comments were left: no entry
            std::string what = prefix;
            if (!what.empty() && !word.empty())
                what += ' ';
            m_report->passed_over.count(what + word);
        } catch (...) {
        }
    }

    // The same for an entry named by its keyword or its kind.
    void passed_over_keyword(std::int32_t token) {
        count_passed_over([token] { return keyword_name(token); });
    }
    void passed_over_kind(std::int32_t kind_word) {
        count_passed_over([kind_word] { return describe_object(kind_word, nullptr); });
    }

    // The warnings of an object read whole: its lists cut short and the
    // triangles it left out.
    void object_read(root_12d_t& object) {
        if (m_report != nullptr && !m_notes.cuts.empty())
            tell_cuts(object);
    }

private:
    // Counts the entry that `name` names, for a caller that asked.
    template <class Name> void count_passed_over(Name&& name) {
        if (m_report == nullptr)
            return;
        try {
            m_report->passed_over.count(name());
        } catch (...) {
            // Counting is never worth failing a read.
        }
    }

    // Out of line: the objects that read whole pass by a test and a branch.
    [[gnu::noinline]] void tell_cuts(root_12d_t& object) {
        const std::string label = object_label(object);
        for (const read_notes_t::cut_t& cut : m_notes.cuts) {
            if (m_report->cuts.size() >= max_cut_notices) {
                ++(cut.left_out > 0 ? m_report->triangle_drops_left_out : m_report->cuts_left_out);
                continue;
            }
            m_report->cuts.push_back(
                {cut.at, label + ": " +
                             (cut.left_out > 0 ? triangles_left_out(cut) : list_cut_short(cut))});
        }
        m_notes.cuts.clear();
    }

    read_report_t* m_report;
    read_notes_t m_notes;
    read_notes_scope m_scope;
};

// One object statement: `string` with its kind word, or `tin`.
bool read_object_statement(parse_context_t& context, text_iterator& pos, text_iterator end,
                           std::int32_t keyword, std::int32_t mask, const object_sink& sink,
                           reporter& report) {
    std::int32_t kind_word = keyword;
    const text_iterator before_kind_word = pos;
    if (keyword == kw_string && !read_keyword(pos, end, kind_word)) {
        report.refuse(pos, end, "string: no kind word follows");
        return false;
    }
    auto skip = [&] {
        if (skip_entry(pos, end))
            return true;
        report.refuse_skip(pos, end, keyword_name(keyword));
        return false;
    };
    const kind_entry* const found = kind_of_keyword(kind_word);
    if (found == nullptr) {
        report.passed_over_word("string", before_kind_word, pos, end);
        return skip();
    }
    if ((found->mask_bits & mask) == 0) {
        if (found->mask_bits == 0) // never imported, whatever the mask
            report.passed_over_kind(kind_word);
        return skip();
    }
    boost::shared_ptr<root_12d_t> object;
    const std::int32_t created = create_object(found->kind, object);
    if (created < 0) {
        report.passed_over_kind(kind_word);
        return skip();
    }
    if (created == 0 || !object) {
        report.refuse(pos, end, describe_object(kind_word, nullptr) + ": cannot be created");
        return false;
    }
    string_base_t* base = nullptr;
    object->as_string_base(base);
    if (base != nullptr)
        apply_context_defaults(*base, context);
    const text_iterator body = pos;
    if (!read_object_body(context, pos, end, object.get())) {
        report.refuse_body(body, end, kind_word, object.get());
        return false;
    }
    report.object_read(*object);
    return sink(std::move(object));
}
} // namespace

object_sink appending_to(std::vector<boost::shared_ptr<root_12d_t>>& objects) {
    return [&objects](boost::shared_ptr<root_12d_t>&& object) {
        objects.push_back(std::move(object));
        return true;
    };
}

bool read_object_body(parse_context_t& context, text_iterator& pos, text_iterator end,
                      root_12d_t* object) {
    if (object == nullptr)
        return false;
    root_12d_t& o = *object;
    switch (o.kind_id()) {
#define TWELVED_READ_KIND(cls, id, number, view, create, reader, ...)                              \
    case id:                                                                                       \
        return read_as(context, pos, end, o, &root_12d_t::view, &reader);
        TWELVED_KINDS(TWELVED_READ_KIND)
#undef TWELVED_READ_KIND
    default:
        return false;
    }
}

// The `null` and `style` statements set the null text and the default style
// for everything after them; an empty value brings back the default. Files
// this system writes state `null -999`, the default, so they read as before.
bool parse_12d_text(text_iterator& pos, text_iterator end, const std::uint32_t* import_mask,
                    std::vector<boost::shared_ptr<root_12d_t>>& objects, read_report_t* report) {
    return parse_12d_text(pos, end, import_mask, appending_to(objects), report);
}

bool parse_12d_text(text_iterator& pos, text_iterator end, const std::uint32_t* import_mask,
                    const object_sink& sink, read_report_t* report) {
    parse_context_t context;
    set_import_mask(context,
                    import_mask ? static_cast<std::int32_t>(*import_mask & mask_read_kinds) : 0);
    const std::int32_t mask = get_import_mask(context);
    reporter tell(report);
    bool result = true;
    text_iterator previous = pos; // where the statement before this one began
    while (pos < end && result) {
        tell.begin_statement();
        std::int32_t token = tk_end;
        const text_iterator statement = pos;
        if (!read_keyword(pos, end, token)) {
            tell.refuse_statement(previous, pos, end);
            result = false;
            break;
        }
        previous = statement;
        switch (token) {
        case tk_end:
            pos = end;
            break;
        case kw_null:
        case kw_style: {
            value_t value;
            result = read_value(pos, end, value, vk_text, no_null_text());
            if (result) {
                const std::string& text = boost::get<std::string>(value);
                if (token == kw_null)
                    set_null_text(context, text);
                else
                    set_style(context, text);
            }
            break;
        }
        case kw_colour: {
            colour_t colour;
            result = read_colour(context, pos, end, colour);
            if (result)
                set_colour(context, colour);
            break;
        }
        case kw_breakline: {
            std::int32_t mode = 1;
            result = read_breakline(pos, end, mode);
            if (result)
                set_breakline(context, mode);
            break;
        }
        case kw_model: {
            std::string name;
            result = read_model(pos, end, name);
            if (result)
                set_model(context, name);
            break;
        }
        case kw_string:
        case kw_tin:
            result = read_object_statement(context, pos, end, token, mask, sink, tell);
            break;
        default: {
            const text_iterator word_end = pos;
            result = skip_entry(pos, end);
            if (result && token > 0)
                tell.passed_over_keyword(token);
            else if (result)
                tell.passed_over_word("", statement, word_end, end);
            if (!result)
                tell.refuse_skip(pos, end,
                                 token > 0 ? keyword_name(token)
                                           : std::string("a word that is no keyword"));
            break;
        }
        }
        if (!result && token != kw_string && token != kw_tin)
            tell.refuse_setting(pos, end, token);
    }
    return result;
}

} // namespace brv::ie
