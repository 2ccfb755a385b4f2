/*
 * Checks what strings of different kinds have in common: the defaults taken from the context, the
 * model value, and the block frame that reads the common fields. The usual order is to apply the
 * context's defaults to a new string and then read its block, so that entries in the text override
 * the defaults. The frame offers keywords to a callback for the fields of a kind; here the
 * callback refuses them, which leaves the common fields and the skipping of unknown words to be
 * seen. A failed block leaves the position at its start.
 */
#include "parser/attributes.h"
#include "parser/colour.h"
#include "parser/context.h"
#include "parser/string_base.h"
#include "parser/field_readers.h"

#include <gtest/gtest.h>

#include <string>

using namespace brv::ie;

namespace {
// Reads a whole block with the frame and no kind fields, as a kind reader
// whose keywords are all skipped would.
bool read_block(const std::string& text, string_base_t& s, parse_context_t& context,
                std::size_t* consumed = nullptr) {
    text_iterator pos = text.data();
    // The callback answers not_mine for whatever it is offered, so a keyword that is not a common
    // field has to be skipped by the frame.
    const bool ok = read_string_block(
        context, pos, text.data() + text.size(), &s,
        [](std::int32_t, text_iterator&, text_iterator) { return field_read::not_mine; });
    if (consumed)
        *consumed = static_cast<std::size_t>(pos - text.data());
    return ok;
}

// Adds no fields to string_base_t, so the tests see the common part alone.
struct plain_string : string_base_t {};
} // namespace

// No style is set in the context, so the string gets the default "1". The name is not a context
// setting and must survive the call.
TEST(ApplyContextDefaults, TakesModelColourStyleAndBreakline) {
    parse_context_t context;
    set_model(context, "design");
    set_colour(context, colour_t(rgb_t(1, 2, 3)));
    set_breakline(context, 0);
    plain_string s;
    s.name = "kept";
    EXPECT_TRUE(apply_context_defaults(s, context));
    EXPECT_EQ(s.model, "design");
    EXPECT_EQ(colour_kind(s.colour), vk_rgb);
    EXPECT_EQ(s.style, "1");
    EXPECT_EQ(s.breakline, 0);
    EXPECT_EQ(s.name, "kept");
}

// Whatever the new string held, it ends up with the context's model and style
// or, while they are unset, with the defaults (no model, style "1").
TEST(ApplyContextDefaults, ModelAndStyleWhateverTheStringHeld) {
    struct Case {
        const char* context_model; // null: unset
        const char* context_style;
        const char* held_model;
        const char* held_style;
        const char* model;
        const char* style;
    } cases[] = {
        {nullptr, nullptr, "", "", "", "1"},
        {nullptr, nullptr, "old", "x", "", "1"},
        {nullptr, nullptr, "", "12", "", "1"},
        {"m", "dashed", "", "1", "m", "dashed"},
        {"m", "d", "", "", "m", "d"},
        {"m", "d", "other", "xy", "m", "d"},
        {"same", "same", "same", "same", "same", "same"},
    };
    for (const Case& c : cases) {
        parse_context_t context;
        if (c.context_model)
            set_model(context, c.context_model);
        if (c.context_style)
            set_style(context, c.context_style);
        plain_string s;
        s.model = c.held_model;
        s.style = c.held_style;
        EXPECT_TRUE(apply_context_defaults(s, context));
        EXPECT_EQ(s.model, c.model) << c.held_model;
        EXPECT_EQ(s.style, c.style) << c.held_style;
    }
}

// The two forms end differently. A plain value also takes the blank behind it: "roads" is 5
// characters and 6 are consumed. A block stops right behind its brace: "{ name m1 style s }" is 19
// characters and 19 are consumed.
TEST(ReadModel, ValueAndBlockForms) {
    struct Case {
        std::string text;
        bool ok;
        std::string name;
        std::size_t consumed;
    } cases[] = {
        {"roads rest", true, "roads", 6},
        {"\"my roads\" rest", true, "my roads", 11},
        {"{ name m1 style s } rest", true, "m1", 19},
        {"{ style s name m2 } x", true, "m2", 19},
        {"{ style s } x", true, "", 11},
        {"{ }", true, "", 3},
        {"{ name }", false, "", 0},
        {"{ name m", false, "", 0},
        {"   ", false, "", 0},
        {"", false, "", 0},
    };
    for (const auto& c : cases) {
        // The old content shows that a block without a name succeeds and empties the name, rather
        // than leaving what was there.
        std::string name = "previous";
        text_iterator pos = c.text.data();
        const bool ok = read_model(pos, c.text.data() + c.text.size(), name);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (ok) {
            EXPECT_EQ(name, c.name) << c.text;
            EXPECT_EQ(static_cast<std::size_t>(pos - c.text.data()), c.consumed) << c.text;
        } else {
            EXPECT_EQ(pos, c.text.data()) << c.text;
        }
    }
}

// The data block is refused by the callback and unknown_word is known to nobody; both are skipped
// with their nested braces. The chainage keeps -999 as a number, since the null text has no
// meaning for it.
TEST(ReadStringBase, ReadsEveryCommonField) {
    const std::string text = "{\n"
                             "  name \"Kerb 1\" style dashed model { name roads }\n"
                             "  breakline POINT colour rgb(10,20,30) closed yes chainage -999\n"
                             "  time_created \"19-Dec-2026 12:34:56\"\n"
                             "  time_updated \"05-Mar-2021\"\n"
                             "  attributes { integer n 3 }\n"
                             "  data { 1 2 3 } unknown_word { nested { } }\n"
                             "} tail";
    parse_context_t context;
    plain_string s;
    // This must come before the read. Afterwards it would replace the model and style from the
    // text with those of the context.
    apply_context_defaults(s, context);
    std::size_t consumed = 0;
    ASSERT_TRUE(read_block(text, s, context, &consumed));
    EXPECT_EQ(text.substr(consumed), " tail");
    EXPECT_EQ(s.name, "Kerb 1");
    EXPECT_EQ(s.style, "dashed");
    EXPECT_EQ(s.model, "roads");
    EXPECT_EQ(s.breakline, 0);
    EXPECT_EQ(boost::get<rgb_t>(s.colour.value), rgb_t(10, 20, 30));
    EXPECT_EQ(s.closed, 1);
    EXPECT_EQ(s.chainage, -999.0);
    // A timestamp holds its date and its time as separate optional parts, and time_updated is
    // given here with a date only.
    ASSERT_TRUE(s.time_created.date && s.time_created.time);
    EXPECT_EQ(s.time_created.date->year, 2026);
    EXPECT_EQ(s.time_created.time->second, 56);
    ASSERT_TRUE(s.time_updated.date);
    EXPECT_EQ(s.time_updated.date->month, 3);
    ASSERT_TRUE(s.attributes);
    EXPECT_EQ(s.attributes->values.size(), 1u);
}

// A second attributes block replaces the first instead of adding to it, so b is present and a is
// gone.
TEST(ReadStringBase, DefaultsStayAndLaterEntriesWin) {
    parse_context_t context;
    set_model(context, "ctx");
    plain_string s;
    apply_context_defaults(s, context);
    const std::string text = "{ model \"\" attributes { integer a 1 } attributes { real b 2 } "
                             "name first name second }";
    ASSERT_TRUE(read_block(text, s, context));
    EXPECT_EQ(s.model, "ctx"); // an empty model entry leaves the context's model
    EXPECT_EQ(s.name, "second");
    EXPECT_EQ(s.style, "1");
    EXPECT_EQ(s.closed, 0);
    EXPECT_EQ(s.chainage, 0.0);
    EXPECT_TRUE(timestamp_is_unset(s.time_created));
    ASSERT_TRUE(s.attributes);
    EXPECT_EQ(s.attributes->values.count("a"), 0u);
    EXPECT_EQ(s.attributes->values.count("b"), 1u);
}

// The model entry of a string block reads its value as read_model does; an
// empty name leaves the context's model.
TEST(ReadStringBase, ModelEntryReadsAsReadModel) {
    const char* values[] = {"roads",           "\"my roads\"",        "\"  padded  \"",
                            "\"a\\\"b\"",        "a\\\\b",               "// c\n \"after comment\"",
                            "{ name m1 }",     "{ style s }",         "\"\"",
                            "\"0123456789abcdefghij\"", "x/y"};
    for (const char* value : values) {
        const std::string v = value;
        // The expected name comes from read_model itself, so the two ways of reading a model are
        // held to the same result for quotes, escapes, comments and blocks.
        text_iterator pos = v.data();
        std::string want;
        ASSERT_TRUE(read_model(pos, v.data() + v.size(), want)) << v;
        // Both "{ style s }" and a pair of empty quotes give an empty name, and for these the
        // string has to keep the model applied from the context.
        if (want.empty())
            want = "ctx";
        parse_context_t context;
        set_model(context, "ctx");
        plain_string s;
        apply_context_defaults(s, context);
        // The name entry behind the model value shows that reading went on at the right place
        // after each form.
        ASSERT_TRUE(read_block("{ model " + v + " name n }", s, context)) << v;
        EXPECT_EQ(s.model, want) << v;
        EXPECT_EQ(s.name, "n") << v;
    }
}

// These fail in the frame itself, since the callback takes no keyword. They cover missing and
// malformed values, a quoted text where a keyword must stand, and a block left open: in "{ unknown
// { }" the only closing brace belongs to the inner block.
TEST(ReadStringBase, BadCommonValuesFailTheBlock) {
    const char* texts[] = {
        "{ name }",
        "{ breakline dotted }",
        "{ closed maybe }",
        "{ chainage ten }",
        "{ time_created \"0-Jan-2020\" }",
        "{ colour \"\" }",
        "{ attributes 5 }",
        "{ model { name } }",
        "{ model }",
        "{ breakline }",
        "{ name \"open }",
        "{ \"quoted\" }",
        "{ unknown { }",
    };
    for (const char* t : texts) {
        parse_context_t context;
        plain_string s;
        std::string text = t;
        text_iterator pos = text.data();
        bool ok = read_string_block(
            context, pos, text.data() + text.size(), &s,
            [](std::int32_t, text_iterator&, text_iterator) { return field_read::not_mine; });
        EXPECT_FALSE(ok) << t;
        EXPECT_EQ(pos, text.data()) << t;
    }
}

TEST(ReadStringBase, BreaklineWordIsAPrefix) {
    // "lines2" reads as line; the rest, s2, is a word of its own and skipped.
    parse_context_t context;
    plain_string s;
    // Starting from 0 makes sure that the 1 checked below was read from the text.
    s.breakline = 0;
    ASSERT_TRUE(read_block("{ breakline lines2 }", s, context));
    EXPECT_EQ(s.breakline, 1);
}

TEST(ReadStringBlock, NullStringAndMissingBlockFail) {
    parse_context_t context;
    std::string text = "name x";
    text_iterator pos = text.data();
    plain_string s;
    auto none = [](std::int32_t, text_iterator&, text_iterator) { return field_read::not_mine; };
    EXPECT_FALSE(read_string_block(context, pos, text.data() + text.size(), &s, none));
    std::string block = "{ }";
    // Now the block is well formed, so that the null string is the only reason left to fail.
    pos = block.data();
    EXPECT_FALSE(read_string_block(context, pos, block.data() + block.size(),
                                   static_cast<plain_string*>(nullptr), none));
    // This reader is given the two ends of the text and no position to move, so only its result
    // can be checked.
    EXPECT_FALSE(read_string_base(context, block.data(), block.data() + 3, nullptr));
}
