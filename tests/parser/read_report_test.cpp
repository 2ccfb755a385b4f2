/*
 * Checks how a failed or shortened read becomes a message that a user can act on. The note
 * functions take no notes argument: they write to the notes of the innermost read_notes_scope, and
 * describe_stop turns the stop held there into a keyword path and a reason. Separately,
 * resolve_report turns pointers into the text into notices with line and column, and
 * log_read_notices writes such notices to the log. The quote searches find a text that does not
 * close on its line. The notes and reports refer to places by pointer, so each test keeps its text
 * alive and unchanged while they are in use.
 */
#include "parser/block_reader.h"
#include "parser/keyword_list.h"
#include "parser/read_report.h"

#include <brvutils/brv_logging.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace brv::ie;

TEST(PlaceInText, LinesAsTheUserSeesThem) {
    // `at` is the offset of the first '@' in the text.
    struct Case {
        const char* name;
        std::string text;
        std::size_t line, column;
    } cases[] = {
        {"first byte", "@bc", 1, 1},
        {"same line", "ab@", 1, 3},
        {"after LF", "a\nb\n  @", 3, 3},
        {"CR LF counts once", "a\r\nb\r\n@", 3, 1},
        {"a lone CR ends a line", "a\rb\r@", 3, 1},
        {"empty lines", "\n\n\n@", 4, 1},
        {"a tab is one column", "\t\t@", 1, 3},
        {"just before a line end", "ab@\r\n", 1, 3},
    };
    for (const auto& c : cases) {
        const char* begin = c.text.data();
        // The mark stays in the text, so the place asked for lies before the end and real
        // characters may follow it.
        const text_place p = place_in_text(begin, begin + c.text.size(), begin + c.text.find('@'));
        EXPECT_EQ(p.line, c.line) << c.name;
        EXPECT_EQ(p.column, c.column) << c.name;
    }
    // The end of the text is a place too: a refusal may stand there.
    const std::string text = "a\r\nbc";
    // The text has five bytes and its second line starts at offset 3, so the end, at offset 5, is
    // column 3. It points at no character and must not be read.
    const text_place end = place_in_text(text.data(), text.data() + 5, text.data() + 5);
    EXPECT_EQ(end.line, 2u);
    EXPECT_EQ(end.column, 3u);
}

TEST(ResolveReport, RefusalAloneOtherwiseCutsInTextOrderThenTheRest) {
    const std::string text = "one\ntwo\nthree\n";
    const char* t = text.data();
    const char* end = t + text.size();

    read_report_t cuts;
    cuts.cuts = {{t + 8, "c"}, {t + 1, "a"}, {t + 4, "b"}};
    cuts.cuts_left_out = 7;
    const std::vector<read_notice_t> n = resolve_report(t, end, cuts);
    ASSERT_EQ(n.size(), 4u);
    EXPECT_EQ(n[0].what, "a");
    EXPECT_EQ(n[0].line, 1u);
    EXPECT_EQ(n[0].column, 2u);
    EXPECT_EQ(n[1].what, "b");
    EXPECT_EQ(n[1].line, 2u);
    EXPECT_EQ(n[2].what, "c");
    EXPECT_EQ(n[2].line, 3u);
    EXPECT_FALSE(n[2].refusal);
    EXPECT_EQ(n[3].line, 0u);
    EXPECT_EQ(n[3].what, "7 more lists end early at a record that cannot be read");

    // A refused text tells one thing: where it stopped.
    read_report_t refused = cuts;
    refused.stop = {t + 10, "refused: x"};
    const std::vector<read_notice_t> r = resolve_report(t, end, refused);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].refusal);
    EXPECT_EQ(r[0].line, 3u);
    EXPECT_EQ(r[0].column, 3u);
    EXPECT_EQ(r[0].what, "refused: x");
}

// Number shows in the noun, the verb and the possessive, so one and two are tried apart. A count
// of zero gives no notice, and lists come before tins when both are present.
TEST(ResolveReport, TheCountsOfWarningsLeftOutAgreeInNumber) {
    const std::string text = "x";
    struct Case {
        std::size_t lists, tins;
        std::vector<std::string> what;
    } cases[] = {
        {1, 0, {"1 more list ends early at a record that cannot be read"}},
        {2, 0, {"2 more lists end early at a record that cannot be read"}},
        {0, 1, {"1 more tin leaves out triangles whose corner number exceeds its points"}},
        {3,
         2,
         {"3 more lists end early at a record that cannot be read",
          "2 more tins leave out triangles whose corner number exceeds their points"}},
    };
    for (const Case& c : cases) {
        read_report_t report;
        report.cuts_left_out = c.lists;
        report.triangle_drops_left_out = c.tins;
        std::vector<std::string> what;
        for (const read_notice_t& n : resolve_report(text.data(), text.data() + 1, report)) {
            EXPECT_EQ(n.line, 0u);
            EXPECT_FALSE(n.refusal);
            what.push_back(n.what);
        }
        EXPECT_EQ(what, c.what) << c.lists << " " << c.tins;
    }
}

TEST(LogReadNotices, OneRecordEachWithItsPlaceInTheMessage) {
    // The log is shared state, so it is emptied before the test and again afterwards. The records
    // are copied out before the second clearing, which lets the checks below run on them.
    brv_logging::clear_log();
    read_notice_t placed;
    placed.line = 12;
    placed.column = 4;
    placed.what = "refused: tin: name: the value cannot be read";
    // Line and column are left at their defaults. The message must then carry no "line ..., column
    // ..." prefix, and the record's line must be 0.
    read_notice_t unplaced;
    unplaced.what = "refused: the file cannot be loaded";
    log_read_notices({placed, unplaced});
    const auto log = brv_logging::log_records();
    brv_logging::clear_log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].source, read_notice_source);
    EXPECT_EQ(log[0].line, 12);
    EXPECT_EQ(log[0].message, "line 12, column 4: refused: tin: name: the value cannot be read");
    EXPECT_EQ(log[1].line, 0);
    EXPECT_EQ(log[1].message, "refused: the file cannot be loaded");
}

TEST(ReadNotes, TheInnermostStopHoldsAndEachOuterEntryAddsItsKeyword) {
    const std::string text = "geometry_data { arc { radius big } }";
    const char* t = text.data();
    const char* end = t + text.size();
    const char* value = t + text.find("big");

    read_notes_t notes;
    {
        const read_notes_scope scope(&notes);
        // Notes arrive from the inside out, as each reader gives up in turn. The value is at
        // offset 29, while the two outer entries report their opening braces at 20 and 14. Since
        // the noted stop lies behind those places, they only add a keyword to it and leave its
        // place and reason alone.
        note_failed_entry(value, t + 33, kw_radius, entry_failure::value);
        note_failed_entry(t + 20, t + 35, kw_arc, entry_failure::value);
        note_failed_entry(t + 14, end, kw_geometry_data, entry_failure::value);
    }
    EXPECT_EQ(notes.stop.at, value);
    EXPECT_EQ(describe_stop(notes.stop), "geometry_data > arc > radius: the value cannot be read");

    // A failure that its reader passed over is forgotten once the loop
    // around it reads to its end; a later one then holds alone.
    {
        const read_notes_scope scope(&notes);
        // The range read to its end covers the stop at offset 29, so that stop is dropped.
        note_block_read(t, end);
        EXPECT_EQ(notes.stop.at, nullptr);
        // Both notes name the same place. The first reason holds and the second does not replace
        // it, and tk_other adds nothing to the path, so the description is the bare reason.
        note_failed_entry(t, end, tk_other, entry_failure::no_keyword);
        note_failed_entry(t, end, tk_other, entry_failure::skip);
    }
    EXPECT_EQ(notes.stop.at, t);
    EXPECT_EQ(describe_stop(notes.stop), "a keyword must stand here");

    // Lists cut inside a field are named by the field; without a scope
    // nothing is noted.
    notes = read_notes_t();
    {
        const read_notes_scope scope(&notes);
        note_cut_list(t + 5, end, tk_other, 2);
        note_cut_list(t + 6, end, kw_points, 0);
        note_cut_list(t + 7, end, tk_other, 1);
        // The field's keyword goes to the latest cut, which had only tk_other. The kw_points cut
        // keeps its own name, and the first cut stays tk_other although it had no name either.
        note_field_read(kw_radius_data);
    }
    // These two calls run after the scope has ended; the three cuts and the empty stop checked
    // below show that they left the notes untouched.
    note_cut_list(t, end, tk_other, 1);
    note_failed_entry(t, end, kw_name, entry_failure::value);
    ASSERT_EQ(notes.cuts.size(), 3u);
    EXPECT_EQ(notes.cuts[0].token, tk_other);
    EXPECT_EQ(notes.cuts[1].token, kw_points);
    EXPECT_EQ(notes.cuts[2].token, kw_radius_data);
    EXPECT_EQ(notes.cuts[0].kept, 2u);
    EXPECT_EQ(notes.cuts[2].kept, 1u);
    EXPECT_EQ(notes.stop.at, nullptr);
}

TEST(ReadNotes, ABlockSeesTheNotesOfTheScopeItIsReadIn) {
    // A block read to its end forgets a stop inside it, in the notes of the
    // scope it is read in only: not in those of an enclosing scope while an
    // inner one keeps none, and in none once the scopes have ended.
    const std::string text = "{ a 1 }";
    const char* t = text.data();
    const char* end = t + text.size();
    const auto read_block = [&] {
        const char* pos = t;
        // The handler claims no entry, so the block reader has to pass over "a 1" by itself and
        // still reach the closing brace.
        EXPECT_TRUE(read_keyword_block(pos, end, [](std::int32_t, const char*&, const char*) {
            return field_read::not_mine;
        }));
        EXPECT_EQ(pos, end);
    };

    read_notes_t outer;
    {
        const read_notes_scope outer_scope(&outer);
        note_rejected(t + 1, end, entry_failure::value);
        // The rejection was given at the blank at offset 1; the noted place moves on to the first
        // character after it.
        ASSERT_EQ(outer.stop.at, t + 2);
        {
            // A scope with null notes hides the outer one instead of falling back to it. Its end
            // makes the outer notes current again, which the checks after this block rely on.
            const read_notes_scope inner_scope(nullptr);
            EXPECT_EQ(current_read_notes(), nullptr);
            read_block();
            EXPECT_EQ(outer.stop.at, t + 2);
        }
        EXPECT_EQ(current_read_notes(), &outer);
        EXPECT_EQ(&current_or_idle_notes(), &outer);
        read_block();
        EXPECT_EQ(outer.stop.at, nullptr);
        // The stop is noted again because the block just read cleared it; without it the last
        // check could not tell whether the read outside the scopes left the notes alone.
        note_rejected(t + 1, end, entry_failure::value);
    }
    EXPECT_EQ(current_read_notes(), nullptr);
    // This function returns a reference, so it needs some notes object even when no scope is open.
    // That object must not be the outer one, whose scope has ended.
    EXPECT_NE(&current_or_idle_notes(), &outer);
    read_block();
    EXPECT_EQ(outer.stop.at, t + 2);
}

TEST(ReadNotes, ARejectionHoldsItsPlaceAndAPathTooLongKeepsBothEnds) {
    const std::string text = "group { name \"g\" } } }";
    const char* t = text.data();
    const char* end = t + text.size();
    const char* name = t + text.find('"');

    // A rejection replaces what was noted before, and the loops around it
    // add their keywords, each entry from where its value began.
    read_notes_t notes;
    {
        const read_notes_scope scope(&notes);
        note_failed_entry(t, end, kw_name, entry_failure::value);
        note_rejected(t + 12, end, entry_failure::name_twice, "g");
        // This entry ended at offset 19, behind the quote at 13, but its value began at 6. The
        // place lies between the two, so the entry counts as enclosing it and adds its keyword.
        note_failed_entry(t + 19, end, kw_group, entry_failure::value, t + 6);
        note_failed_entry(t + 21, end, kw_attributes, entry_failure::value, t);
    }
    EXPECT_EQ(notes.stop.at, name);
    EXPECT_EQ(describe_stop(notes.stop),
              "attributes > group: the name \"g\" is used twice in the set");

    // Without the start of its value, an entry ending behind the place
    // does not take it: it is noted afresh.
    {
        const read_notes_scope scope(&notes);
        note_failed_entry(t + 19, end, kw_group, entry_failure::value);
    }
    EXPECT_EQ(notes.stop.at, t + 19);
    EXPECT_EQ(describe_stop(notes.stop), "group: the value cannot be read");

    // Twenty keywords: the four outermost, an ellipsis, the four innermost.
    notes = read_notes_t();
    {
        const read_notes_scope scope(&notes);
        note_rejected(t, end, entry_failure::nested_too_deep);
        // Later notes are further out, so r2, added last, is printed first. The differing names
        // show that the outermost four are the ones kept. Twelve of the twenty are not printed,
        // yet depth still counts them all.
        const std::int32_t path[] = {kw_l1, kw_l2, kw_r1, kw_r2};
        for (int i = 0; i < 20; ++i)
            note_failed_entry(t, end, i < 16 ? kw_group : path[i - 16], entry_failure::value);
    }
    EXPECT_EQ(notes.stop.depth, 20u);
    EXPECT_EQ(describe_stop(notes.stop), "r2 > r1 > l2 > l1 > \x85 > group > group > group > "
                                         "group: attribute sets nest deeper than 256 levels");
}

TEST(OpenQuote, FoundWhereAQuotedTextDoesNotCloseOnItsLine) {
    // `@` marks the quote to find; no `@`, none is found.
    struct Case {
        const char* name;
        std::string text;
        text_iterator (*find)(text_iterator, text_iterator);
    } cases[] = {
        {"at the place, past white space", "  @\"abc\nx\"", &open_quote_at},
        {"a quote that closes", "\"abc\" \"", &open_quote_at},
        {"an escaped quote does not close", "@\"ab\\\"\n\"", &open_quote_at},
        {"a lone CR ends the line", "@\"ab\r\"", &open_quote_at},
        {"not a quote", "abc \"d", &open_quote_at},
        {"in a block, the first", "{ a \"b\" c @\"d{ \n \"e }", &open_quote_in_block},
        {"in a comment it is no quote", "{ // \"a\n @\"b\n}", &open_quote_in_block},
        {"behind the block's end it is not the block's", "{ a } \"b\n", &open_quote_in_block},
        {"in a nested block", "{ a { b @\"c }\n } }", &open_quote_in_block},
        {"no block", "a \"b\n", &open_quote_in_block},
        {"an entry's value", "@\"a b\n", &open_quote_in_entry},
        {"an entry's block behind its value", "v { @\"x }\n }", &open_quote_in_entry},
        {"an entry that is a block", " { @\"x\n }", &open_quote_in_entry},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        const std::size_t mark = text.find('@');
        // With the mark erased, the quote behind it moves to the mark's own offset, so that offset
        // is the expected result.
        if (mark != std::string::npos)
            text.erase(mark, 1);
        const char* t = text.data();
        const text_iterator found = c.find(t, t + text.size());
        if (mark == std::string::npos)
            EXPECT_EQ(found, nullptr) << c.name;
        else
            EXPECT_EQ(found, t + mark) << c.name;
    }

    // Before a statement: only a quote with a brace behind it on its line,
    // which the scanner then counted, and only a brace before the place.
    const std::string text = "a \"b\nc \"d } e\n} f \"g {";
    const char* t = text.data();
    const char* end = t + text.size();
    // The quote before b is passed over, as no brace follows on its line. Both "d and "g qualify,
    // and the first in the text is returned.
    EXPECT_EQ(open_quote_before_brace(t, end, end), t + text.find("\"d"));
    // The place is the brace itself, at offset 10. It does not lie before the place, so "d no
    // longer qualifies.
    EXPECT_EQ(open_quote_before_brace(t, t + text.find('}'), end), nullptr);
    // Starting behind "d leaves "g, whose line ends in an opening brace: either kind of brace
    // counts.
    EXPECT_EQ(open_quote_before_brace(t + text.find('}'), end, end), t + text.find("\"g"));
}
