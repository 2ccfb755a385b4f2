/*
 * Checks the short texts that notices are built from: a quoted name cut at a limit, an excerpt of
 * the input that ends with its line, and an object's label, which grows as the name and model are
 * filled in.
 */
#include "parser/notice_text.h"
#include "parser/objects12d.h"
#include "parser/object_label.h"

#include <gtest/gtest.h>

#include <string>

using namespace brv::ie;

TEST(NoticeText, QuotedTextIsCutAtEightyCharacters) {
    EXPECT_EQ(quoted_for_notice(""), "\"\"");
    EXPECT_EQ(quoted_for_notice("Caf\xE9"), "\"Caf\xE9\"");
    const std::string eighty(80, 'n');
    EXPECT_EQ(quoted_for_notice(eighty), '"' + eighty + '"');
    // The byte 0x85 marks the cut and comes on top of the 80 characters kept.
    const std::string long_name(10000, 'n');
    EXPECT_EQ(quoted_for_notice(long_name), '"' + eighty + "\x85\"");
}

TEST(NoticeText, ExcerptStopsAtTheLineEnd) {
    // The limit here is 20: twenty letters stay whole, the twenty-first brings the mark. A
    // carriage return ends the line too, and a tab becomes a blank.
    struct Case {
        std::string text;
        const char* excerpt;
    } cases[] = {
        {"1 2 x\n3 4", "\"1 2 x\""},
        {"1 2 x\r\n3 4", "\"1 2 x\""},
        {"abcdefghijklmnopqrst", "\"abcdefghijklmnopqrst\""},
        {"abcdefghijklmnopqrstu", "\"abcdefghijklmnopqrst\x85\""},
        {"a\tb", "\"a b\""},
        {"", "\"\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(excerpt_for_notice(c.text.data(), c.text.data() + c.text.size()), c.excerpt)
            << c.text;
}

TEST(NoticeText, ObjectsAreNamedByKindNameAndModel) {
    // Labelled once while still unnamed, so empty parts must vanish together with their quotes.
    boost::shared_ptr<root_12d_t> super;
    ASSERT_EQ(create_object(kind_string_super, super), 1);
    string_base_t* base = nullptr;
    super->as_string_base(base);
    EXPECT_EQ(object_label(*super), "super string");
    base->name = "S";
    base->model = "Stage 1";
    EXPECT_EQ(object_label(*super), "super string \"S\" of model \"Stage 1\"");

    boost::shared_ptr<root_12d_t> tin;
    ASSERT_EQ(create_object(kind_tin, tin), 1);
    tin_t* t = nullptr;
    tin->as_tin(t);
    t->name = "T";
    EXPECT_EQ(object_label(*tin), "tin \"T\"");

    boost::shared_ptr<root_12d_t> circle;
    ASSERT_EQ(create_object(kind_string_circle, circle), 1);
    EXPECT_EQ(object_label(*circle), "circle string");
}
