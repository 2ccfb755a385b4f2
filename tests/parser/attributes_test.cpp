// Attribute sets and groups: reading them, the rules on repeated names, the
// tolerated null_combined_length value, positions, allocation failures and
// deep nesting.
#include "parser/attributes.h"
#include "parser/read_report.h"
#include "parser/context.h"
#include "parser/field_readers.h"

#include <brvutils/brv_new.h>

#include <gtest/gtest.h>

#if defined(__unix__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <boost/variant/get.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

// Heap allocations outside brv_operator_new, counted so that a test can see
// what a read costs beyond the objects it makes.
namespace {
std::atomic<std::size_t> g_heap_allocations{0};
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_heap_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
// Every form that may meet the delete above comes from malloc too.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_heap_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
#pragma GCC diagnostic pop

namespace {

using namespace brv::ie;

struct allocation_guard {
    ~allocation_guard() { brv_testing::reset_allocation_failures(); }
};

std::string render(const attributes_t& set);

std::string render(const value_t& value) {
    if (const std::int32_t* i = boost::get<std::int32_t>(&value))
        return "i:" + std::to_string(*i);
    if (const double* r = boost::get<double>(&value)) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", *r);
        return std::string("r:") + buffer;
    }
    if (const std::string* s = boost::get<std::string>(&value))
        return "s:" + *s;
    return "blank";
}

// Values as name=kind:value; groups as key[name]{set}{set}...; in map order.
std::string render(const attributes_t& set) {
    std::string out;
    for (const auto& v : set.values)
        out += v.first + "=" + render(v.second) + ";";
    for (const auto& g : set.groups) {
        out += g.first + "[" + g.second->name + "]";
        for (const auto& nested : g.second->attributes)
            out += "{" + render(*nested) + "}";
        out += ";";
    }
    return out;
}

struct read_result {
    bool ok;
    std::string set;      // rendered
    std::size_t consumed; // how far the position moved
};

read_result read(const std::string& text) {
    parse_context_t context;
    attributes_t set;
    text_iterator pos = text.data();
    const bool ok = read_attributes(context, pos, text.data() + text.size(), &set);
    return {ok, render(set), static_cast<std::size_t>(pos - text.data())};
}

// A set of shown values in the order and form `render` gives.
std::string render(const std::map<std::string, std::string, less_no_case>& shown) {
    std::string out;
    for (const auto& entry : shown)
        out += entry.first + "=" + entry.second + ";";
    return out;
}

struct row {
    const char* text;
    bool ok;
    const char* set; // the rendered set, also after a failure (what was read)
};

void run(const std::vector<row>& rows) {
    for (const row& r : rows) {
        const std::string text = r.text;
        const read_result got = read(text);
        EXPECT_EQ(got.ok, r.ok) << text;
        EXPECT_EQ(got.set, r.set) << text;
        if (r.ok)
            EXPECT_EQ(got.consumed, text.rfind('}') + 1) << text; // just behind its brace
        else
            EXPECT_EQ(got.consumed, 0u) << text; // not moved
    }
}

TEST(ReadAttributes, Values) {
    run({
        {"{}", true, ""},
        {"{ \n // nothing here\n }", true, ""},
        {"{ text owner abc integer count 12 real area 2.5 }", true,
         "area=r:2.5;count=i:12;owner=s:abc;"},
        {"{ text \"my name\" \" a value \" }", true, "my name=s:a value;"},
        {"{ text empty \"\" }", true, "empty=s:;"},
        // The null text means nothing here: -999 is a number.
        {"{ real r -999 integer i -999 }", true, "i=i:-999;r=r:-999;"},
        // A repeated name, in any case, keeps its first key text and the last value.
        {"{ text Owner abc integer owner 5 }", true, "Owner=i:5;"},
        {"{ real x 1 real X 2 real x 3 }", true, "x=r:3;"},
        // Other keywords and words are passed over with their values or blocks.
        {"{ colour red text a b }", true, "a=s:b;"},
        {"{ foo { x { y } } text a b name n }", true, "a=s:b;"},
        // Stops at the block's own end, whatever follows it.
        {"{ text a b } text c d", true, "a=s:b;"},
    });
}

// Names in any order, repeated in other cases, as many as make the values be
// put in order in several batches: the set holds what storing them one by one
// in a map by the case-blind key gives (the first text, the last value).
TEST(ReadAttributes, ManyValuesInAnyOrderAsAMapByCaseBlindKeyGives) {
    std::mt19937 random(23);
    for (std::size_t count : {2u, 5u, 31u, 33u, 70u, 200u, 3000u}) {
        for (std::size_t distinct : {count, count / 2 + 1, std::size_t(3)}) {
            std::map<std::string, std::int32_t, less_no_case> expected;
            std::string text = "{";
            for (std::size_t i = 0; i < count; ++i) {
                std::string name = "k" + std::to_string(random() % distinct);
                for (char& c : name)
                    if (random() % 2)
                        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                const std::int32_t value = static_cast<std::int32_t>(i);
                text += " integer " + name + " " + std::to_string(value);
                expected.emplace(name, value).first->second = value;
            }
            text += " }";
            std::string rendered;
            for (const auto& entry : expected)
                rendered += entry.first + "=i:" + std::to_string(entry.second) + ";";
            const read_result got = read(text);
            EXPECT_TRUE(got.ok) << count << " " << distinct;
            EXPECT_EQ(got.set, rendered) << count << " " << distinct;
        }
    }
}

// Values of every kind, texts short and long enough to be held apart, put in
// front of entries of other kinds and stored again under another kind: the
// set holds what a map by the case-blind key gives.
TEST(ReadAttributes, ValuesOfMixedKindsInAnyOrderAsAMapGives) {
    std::mt19937 random(29);
    const std::string long_text(40, 'L');
    for (std::size_t count : {2u, 3u, 4u, 5u, 9u, 17u, 40u}) {
        for (int round = 0; round < 20; ++round) {
            std::map<std::string, std::string, less_no_case> expected;
            std::string text = "{";
            for (std::size_t i = 0; i < count; ++i) {
                const std::string name = std::string(1, static_cast<char>('a' + random() % 6)) +
                                         (random() % 2 ? "K" : "k");
                std::string entry, shown;
                switch (random() % 4) {
                case 0:
                    entry = " integer " + name + " " + std::to_string(i);
                    shown = "i:" + std::to_string(i);
                    break;
                case 1:
                    entry = " real " + name + " " + std::to_string(i) + ".5";
                    shown = "r:" + std::to_string(i) + ".5";
                    break;
                case 2:
                    entry = " text " + name + " t" + std::to_string(i);
                    shown = "s:t" + std::to_string(i);
                    break;
                default:
                    entry = " text " + name + " " + long_text + std::to_string(i);
                    shown = "s:" + long_text + std::to_string(i);
                    break;
                }
                text += entry;
                expected.emplace(name, shown).first->second = shown;
            }
            text += " }";
            const read_result got = read(text);
            EXPECT_TRUE(got.ok) << text;
            EXPECT_EQ(got.set, render(expected)) << text;
        }
    }
}

// Blocks of one to five values in every order of a few names, repeated in
// either case, that share a beginning, differ only in length or are empty,
// and longer blocks in random orders of them: the set holds what storing the
// values one by one in a map by the case-blind key gives.
TEST(ReadAttributes, SmallBlocksInEveryOrderAsAMapGives) {
    const std::vector<std::string> names = {"ab", "AB", "a", "B", "\"\"", "abc"};
    const auto check = [&](const std::vector<std::size_t>& picks) {
        std::map<std::string, std::string, less_no_case> expected;
        std::string text = "{";
        for (std::size_t i = 0; i < picks.size(); ++i) {
            const std::string& spelled = names[picks[i]];
            const std::string name = spelled == "\"\"" ? "" : spelled;
            const std::string n = std::to_string(i);
            std::string shown;
            switch (i % 3) {
            case 0:
                text += " integer " + spelled + " " + n;
                shown = "i:" + n;
                break;
            case 1:
                text += " real " + spelled + " " + n + ".5";
                shown = "r:" + n + ".5";
                break;
            default:
                text += " text " + spelled + " t" + n;
                shown = "s:t" + n;
                break;
            }
            expected.emplace(name, shown).first->second = shown;
        }
        text += " }";
        const read_result got = read(text);
        EXPECT_TRUE(got.ok) << text;
        EXPECT_EQ(got.set, render(expected)) << text;
    };
    for (std::size_t count = 1; count <= 5; ++count) {
        std::vector<std::size_t> picks(count, 0);
        for (;;) {
            check(picks);
            std::size_t i = 0;
            while (i < count && ++picks[i] == names.size())
                picks[i++] = 0;
            if (i == count)
                break;
        }
    }
    std::mt19937 random(37);
    for (std::size_t count = 6; count <= 9; ++count) {
        for (int round = 0; round < 200; ++round) {
            std::vector<std::size_t> picks(count);
            for (std::size_t& pick : picks)
                pick = random() % names.size();
            check(picks);
        }
    }
}

// Blocks of a few values whose names begin with bytes of every range, above
// 0x7F included, which no case folds: the set holds them in the order and
// under the keys that storing them one by one in a map gives.
TEST(ReadAttributes, FirstBytesOfEveryRangeOrderAsAMapGives) {
    const std::vector<std::vector<std::string>> blocks = {
        {"\xE9t", "zeta", "Alpha"}, {"zeta", "\xC9t", "\xE9t"},    {"\x80", "~", "!"},
        {"\xFF" "a", "#b", "_c"},   {"Zed", "[x", "zed"},           {"\xE9t", "\xE9T", "\xC9t"},
        {"\xE9" "b", "\xE9" "a"},
    };
    for (const auto& names : blocks) {
        std::map<std::string, std::string, less_no_case> expected;
        std::string text = "{";
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string n = std::to_string(i);
            text += " integer \"" + names[i] + "\" " + n;
            expected.emplace(names[i], "i:" + n).first->second = "i:" + n;
        }
        text += " }";
        const read_result got = read(text);
        EXPECT_TRUE(got.ok) << text;
        EXPECT_EQ(got.set, render(expected)) << text;
    }
}

// Names and texts with escapes, empty texts and long ones, and the tolerated
// unreadable value, among plain entries of every kind and repeated in other
// cases: the set holds what a map by the case-blind key gives, in blocks both
// shorter and longer than a few entries.
TEST(ReadAttributes, EscapedEmptyAndLongEntriesAmongPlainOnesAsAMapGives) {
    struct spelling {
        const char* text; // in the file
        const char* read; // as read
    };
    const std::string long_name(30, 'n');
    const std::string long_upper(30, 'N');
    const std::vector<spelling> names = {
        {"ab", "ab"},
        {"AB", "AB"},
        {"\"aB\"", "aB"},
        {"\"c\\\"d\"", "c\"d"},
        {"\"C\\\"D\"", "C\"D"},
        {"\"C\\\\D\"", "C\\D"},
        {"\"\"", ""},
    };
    std::mt19937 random(31);
    for (std::size_t count : {1u, 3u, 7u, 8u, 9u, 16u, 17u, 30u}) {
        for (int round = 0; round < 30; ++round) {
            std::map<std::string, std::string, less_no_case> expected;
            std::string text = "{";
            for (std::size_t i = 0; i < count; ++i) {
                std::string name_text, name;
                const std::size_t pick = random() % (names.size() + 2);
                if (pick < names.size()) {
                    name_text = names[pick].text;
                    name = names[pick].read;
                } else {
                    name_text = name = pick == names.size() ? long_name : long_upper;
                }
                const std::string n = std::to_string(i);
                std::string entry, shown;
                switch (random() % 8) {
                case 0:
                    entry = "integer " + name_text + " " + n;
                    shown = "i:" + n;
                    break;
                case 1:
                    entry = "real " + name_text + " " + n + ".25";
                    shown = "r:" + n + ".25";
                    break;
                case 2:
                    entry = "text " + name_text + " v" + n;
                    shown = "s:v" + n;
                    break;
                case 3:
                    entry = "text " + name_text + " \"\"";
                    shown = "s:";
                    break;
                case 4:
                    entry = "text " + name_text + " \"q\\\"" + n + "\\\\\"";
                    shown = "s:q\"" + n + "\\";
                    break;
                case 5:
                    entry = "text " + name_text + " \"" + long_name + n + " with blanks \"";
                    shown = "s:" + long_name + n + " with blanks";
                    break;
                case 6:
                    entry = "integer null_combined_length " + n;
                    name = "null_combined_length";
                    shown = "i:" + n;
                    break;
                default:
                    entry = "real null_combined_length x" + n;
                    name = "null_combined_length";
                    shown = "r:0";
                    break;
                }
                text += (i % 3 == 0 ? "\n  " : " ") + entry;
                expected.emplace(name, shown).first->second = shown;
            }
            text += "\n}";
            const read_result got = read(text);
            EXPECT_TRUE(got.ok) << text;
            EXPECT_EQ(got.set, render(expected)) << text;
            EXPECT_EQ(got.consumed, text.size()) << text;
        }
    }
}

TEST(AttributeValues, LookupByCaseBlindKeyInKeyOrder) {
    attributes_t set;
    parse_context_t context;
    const std::string text = "{ real Zeta 1 text alpha a integer MID 3 text ALPHA b }";
    text_iterator pos = text.data();
    ASSERT_TRUE(read_attributes(context, pos, text.data() + text.size(), &set));
    const attribute_values& values = set.values;
    ASSERT_EQ(values.size(), 3u);
    EXPECT_FALSE(values.empty());
    std::vector<std::string> keys;
    for (const auto& entry : values)
        keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"alpha", "MID", "Zeta"}));
    EXPECT_EQ(boost::get<std::string>(values.at("Alpha")), "b");
    EXPECT_EQ(boost::get<std::int32_t>(values.at("mid")), 3);
    EXPECT_EQ(values.find("zeta"), values.begin() + 2);
    EXPECT_EQ(values.count("ZETA"), 1u);
    // Keys that only share a beginning, or sort between others, are not there.
    for (const char* absent : {"", "alph", "alphas", "m", "zz", "beta"}) {
        EXPECT_EQ(values.find(absent), values.end()) << absent;
        EXPECT_EQ(values.count(absent), 0u) << absent;
        EXPECT_THROW(values.at(absent), std::out_of_range) << absent;
    }
    // operator[] finds a key in any case, or adds it in order with a blank value.
    set.values["zeta"] = 2.5;
    set.values["beta"];
    keys.clear();
    for (const auto& entry : set.values)
        keys.push_back(entry.first + "=" + render(entry.second));
    EXPECT_EQ(keys, (std::vector<std::string>{"alpha=s:b", "beta=blank", "MID=i:3", "Zeta=r:2.5"}));
}

// Keys of every byte, stored through one spelling and looked up through the
// other: only A-Z and a-z are one key, and the order is that of less_no_case.
TEST(AttributeValues, OnlyAToZFoldWhateverTheByte) {
    attribute_values values;
    std::map<std::string, std::int32_t, less_no_case> expected;
    for (int c = 255; c >= 0; --c) {
        const std::string key(1, static_cast<char>(c));
        values[key + "x"] = std::int32_t(c);
        expected[key + "x"] = c;
    }
    ASSERT_EQ(values.size(), expected.size());
    ASSERT_EQ(values.size(), 256u - 26u);
    auto it = values.begin();
    for (const auto& entry : expected) {
        EXPECT_EQ(it->first, entry.first);
        EXPECT_EQ(boost::get<std::int32_t>(it->second), entry.second);
        ++it;
    }
    for (int c = 0; c < 256; ++c) {
        const char byte = static_cast<char>(c);
        const char other = c >= 'a' && c <= 'z'   ? static_cast<char>(c - 'a' + 'A')
                           : c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a')
                                                  : byte;
        const auto found = values.find(std::string(1, other) + "X");
        ASSERT_NE(found, values.end()) << c;
        EXPECT_TRUE(found->first[0] == byte || found->first[0] == other) << c;
        EXPECT_EQ(found->first.size(), 2u) << c;
    }
}

TEST(ReadAttributes, IntoASetThatHoldsValuesAlready) {
    // Values read into a set that is not empty are stored as each came.
    attributes_t set;
    set.values["Bee"] = std::int32_t(1);
    set.values["dog"] = std::int32_t(2);
    parse_context_t context;
    const std::string text = "{ integer cat 3 integer BEE 4 integer ant 5 }";
    text_iterator pos = text.data();
    ASSERT_TRUE(read_attributes(context, pos, text.data() + text.size(), &set));
    EXPECT_EQ(render(set), "ant=i:5;Bee=i:4;cat=i:3;dog=i:2;");
}

// A set of a few values and its reference count are one allocation, and
// reading the values into it needs no other.
// Four keys fit in the set, however many values repeat them.
TEST(CreateAttributes, ASetOfAFewValuesIsOneAllocation) {
    const char* const texts[] = {
        "{ text owner \"survey team\" integer id 12 real offset 1.5 text code AB }",
        "{ text owner \"survey team\" integer id 3 real offset 1.5 text code AB "
        "integer ID 12 text CODE AB text Owner \"survey team\" }",
    };
    for (const std::string text : texts) {
        parse_context_t context;
        const std::size_t brv_before = brv_testing::allocation_count();
        const std::size_t heap_before = g_heap_allocations.load();
        boost::shared_ptr<attributes_t> set = create_attributes();
        text_iterator pos = text.data();
        const bool ok = set && read_attributes(context, pos, text.data() + text.size(), set.get());
        const std::size_t brv_made = brv_testing::allocation_count() - brv_before;
        const std::size_t heap_made = g_heap_allocations.load() - heap_before;
        ASSERT_TRUE(ok) << text;
        EXPECT_EQ(render(*set), "code=s:AB;id=i:12;offset=r:1.5;owner=s:survey team;") << text;
        EXPECT_EQ(brv_made, 1u) << text;
        EXPECT_EQ(heap_made, 0u) << text;
    }
}

TEST(ReadAttributes, ValueKeywordsInEverySpellingReadAlike) {
    // Keywords in small letters with one blank before a name take a short
    // way; every other spelling reads the same.
    const char* const canonical = "a=s:b c;n=i:1;r=r:2.5;";
    run({
        {"{ text a \"b c\" integer n 1 real r 2.5 }", true, canonical},
        {"{ TEXT a \"b c\" Integer n 1 REAL r 2.5 }", true, canonical},
        {"{ text\ta \"b c\" integer  n 1 real\r\nr 2.5 }", true, canonical},
        {"{ text // a note\n a \"b c\" integer// note\nn 1 real\n// note\nr 2.5 }", true, canonical},
        {"{ text \"a\" \"b c\" integer \"n\" 1 real \"r\" 2.5 }", true, canonical},
        {"{\n  text a \"b c\"\n  integer n 1\n  real r 2.5\n}", true, canonical},
        // A name that starts with a slash, and words that only begin alike.
        {"{ text /a b textual x y integers 1 2 }", true, "/a=s:b;"},
        // Close to the block's end.
        {"{ real r 2.5 }", true, "r=r:2.5;"},
    });
}

TEST(ReadAttributes, ValuesThatCannotBeRead) {
    run({
        {"{ real area abc }", false, ""},
        {"{ integer count 1.5 }", false, "count=i:1;"}, // reads 1, then .5 is no keyword
        {"{ integer count 2147483648 }", false, ""},
        {"{ text a }", false, ""},             // no value before the end
        {"{ text }", false, ""},               // no name
        {"{ text a b \"c }", false, "a=s:b;"}, // keyword expected, a quote found
        {"{ text b x real a 1 integer B 2 real c y }", false, "a=r:1;b=i:2;"},
        {"{ { } }", false, ""},
    });
}

TEST(ReadAttributes, NullCombinedLengthToleratesAnyValue) {
    run({
        {"{ real null_combined_length abc text t x }", true, "null_combined_length=r:0;t=s:x;"},
        // Stored as a real whatever the keyword said.
        {"{ integer null_combined_length \"\" }", true, "null_combined_length=r:0;"},
        {"{ text null_combined_length \"\" }", true, "null_combined_length=s:;"},
        {"{ integer null_combined_length 7 }", true, "null_combined_length=i:7;"},
        {"{ real null_combined_length }", true, "null_combined_length=r:0;"},
        // The value and a block after it are passed over together.
        {"{ real null_combined_length abc { 1 } text t x }", true,
         "null_combined_length=r:0;t=s:x;"},
        // Only the exact name.
        {"{ real NULL_COMBINED_LENGTH abc text t x }", false, ""},
        {"{ real null_combined_length2 abc }", false, ""},
        // A value that cannot even be skipped: stored first, then the read fails.
        {"{ real null_combined_length \"a\tb\" }", false, "null_combined_length=r:0;"},
    });
}

TEST(ReadAttributes, Groups) {
    run({
        {"{ group { name G attributes { text a b } attributes { integer c 1 } } }", true,
         "G[G]{a=s:b;}{c=i:1;};"},
        {"{ group { name first name second attributes { } } }", true, "second[second]{};"},
        {"{ group { name G } group { name H } }", true, "G[G];H[H];"},
        {"{ group { name G attributes { group { name H attributes { real x 1 } } } } }", true,
         "G[G]{H[H]{x=r:1;};};"},
        // Other entries inside a group are passed over.
        {"{ group { colour red name G foo { } } }", true, "G[G];"},
        // A group without a name is read and dropped.
        {"{ group { attributes { text a b } } text c d }", true, "c=s:d;"},
        {"{ group { name \"\" } }", true, ""},
        // A group word without a block is passed over.
        {"{ group text a b }", true, "a=s:b;"},
        // A repeated group name, in any case, fails the set.
        {"{ group { name G } group { name g } }", false, "G[G];"},
        {"{ text b x group { name G } integer a 1 group { name g } text c y }", false,
         "a=i:1;b=s:x;G[G];"},
        // A group whose block cannot be read is dropped, and its brace then
        // stands where a keyword must.
        {"{ group { name } text a b }", false, ""},
        {"{ group { attributes { real x y } } }", false, ""},
        {"{ group { attributes } }", false, ""},
    });
}

TEST(ReadAttributes, BlocksThatAreMissingOrUnbalanced) {
    run({
        {"", false, ""},
        {"text a b", false, ""},
        {" { }", false, ""}, // the caller stands on the brace
        {"{ text a b", false, ""},
        {"{ group { name G } ", false, ""},
    });
    // Comments before the brace are passed over.
    const read_result got = read("// note\n{ text a b }");
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.set, "a=s:b;");
}

TEST(ReadAttributes, AReadStaysWithinTheEndGiven) {
    const std::string text = "{ text a b } }";
    parse_context_t context;
    attributes_t set;
    text_iterator pos = text.data();
    // The end cuts the block before its closing brace.
    EXPECT_FALSE(read_attributes(context, pos, text.data() + 10, &set));
    EXPECT_EQ(pos, text.data());
}

#if defined(__unix__)
// Blocks that end at the end of readable memory, their last names and texts
// of every short length: nothing behind the end is read (a read there would
// fault), and the values are what they are elsewhere.
TEST(ReadAttributes, NothingBehindTheEndIsRead) {
    const long page = sysconf(_SC_PAGESIZE);
    void* const mapped =
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    char* const guard = static_cast<char*>(mapped) + page;
    ASSERT_EQ(mprotect(guard, page, PROT_NONE), 0);
    for (std::size_t length = 0; length <= 17; ++length) {
        const std::string word(length, 'w');
        const std::string quoted = "\"" + word + "\"";
        using shown = std::map<std::string, std::string, less_no_case>;
        const std::vector<std::pair<std::string, shown>> cases = {
            {"{ text " + quoted + " " + quoted + " integer id 7 }",
             {{"id", "i:7"}, {word, "s:" + word}}},
            {"{ integer id 7 text " + quoted + " " + quoted + "}",
             {{"id", "i:7"}, {word, "s:" + word}}},
            {"{ real z 1.5 text " + quoted + " x" + word + "\n}",
             {{"z", "r:1.5"}, {word, "s:x" + word}}},
        };
        for (const auto& c : cases) {
            char* const text = guard - c.first.size();
            std::copy(c.first.begin(), c.first.end(), text);
            parse_context_t context;
            attributes_t set;
            text_iterator pos = text;
            EXPECT_TRUE(read_attributes(context, pos, guard, &set)) << c.first;
            EXPECT_EQ(render(set), render(c.second)) << c.first;
            EXPECT_EQ(pos, guard) << c.first;
        }
    }
    munmap(mapped, 2 * page);
}
#endif

TEST(ReadAttributes, NullTargetsFail) {
    const std::string text = "{ }";
    parse_context_t context;
    text_iterator pos = text.data();
    EXPECT_FALSE(read_attributes(context, pos, text.data() + text.size(), nullptr));
    EXPECT_FALSE(read_group(context, pos, text.data() + text.size(), nullptr));
    EXPECT_EQ(pos, text.data());
}

TEST(ReadGroup, ReadsNameAndSetsInOrder) {
    const std::string text = "{ attributes { text a 1 } name x attributes { } name y } rest";
    parse_context_t context;
    group_t group;
    text_iterator pos = text.data();
    ASSERT_TRUE(read_group(context, pos, text.data() + text.size(), &group));
    EXPECT_EQ(std::string(pos), " rest");
    EXPECT_EQ(group.name, "y");
    ASSERT_EQ(group.attributes.size(), 2u);
    EXPECT_EQ(render(*group.attributes[0]), "a=s:1;");
    EXPECT_EQ(render(*group.attributes[1]), "");
}

TEST(CreateAttributes, NewEmptyObjectsOrNothingWhenAllocationFails) {
    allocation_guard guard;
    auto a = create_attributes();
    auto b = create_attributes();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(a->values.empty() && a->groups.empty());
    auto g = create_group();
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->name.empty() && g->attributes.empty());

    brv_testing::fail_nth_allocation(1);
    EXPECT_FALSE(create_attributes());
    brv_testing::fail_nth_allocation(1);
    EXPECT_FALSE(create_group());
    // Both were made again once the failure had passed.
    EXPECT_TRUE(create_attributes() && create_group());
}

TEST(ReadAttributes, EveryFailedAllocationFailsTheReadCleanly) {
    allocation_guard guard;
    const std::string text =
        "{ group { name G attributes { group { name H attributes { real x 1 } } } "
        "attributes { } } text a b }";
    const std::string expected = "a=s:b;G[G]{H[H]{x=r:1;};}{};";
    parse_context_t context;
    // Each allocation of the read in turn: the read fails, the position stays.
    for (std::size_t n = 1;; ++n) {
        attributes_t set;
        text_iterator pos = text.data();
        brv_testing::fail_nth_allocation(n);
        const std::size_t before = brv_testing::allocation_count();
        const bool ok = read_attributes(context, pos, text.data() + text.size(), &set);
        const bool failure_reached = brv_testing::allocation_count() - before >= n;
        brv_testing::reset_allocation_failures();
        if (!failure_reached) {
            // Every allocation of the read has been failed once.
            EXPECT_TRUE(ok);
            EXPECT_EQ(render(set), expected);
            EXPECT_GT(n, 4u);
            break;
        }
        EXPECT_FALSE(ok) << n;
        EXPECT_EQ(pos, text.data()) << n;
    }
}

// ---------------------------------------------------------------------------
// Deep nesting.

// Sets nested `depth` deep, the outermost counting as 1.
std::string nested(int depth) {
    std::string text;
    for (int i = 1; i < depth; ++i)
        text += "{ group { name g attributes ";
    text += "{ real x 1 }";
    for (int i = 1; i < depth; ++i)
        text += " } }";
    return text;
}

int depth_of(const attributes_t& set) {
    int depth = 1;
    for (const auto& g : set.groups)
        for (const auto& nested_set : g.second->attributes)
            depth = std::max(depth, 1 + depth_of(*nested_set));
    return depth;
}

TEST(ReadAttributes, NestingIsReadUpToTheDepthLimit) {
    const std::string text = nested(max_attribute_depth);
    parse_context_t context;
    attributes_t set;
    text_iterator pos = text.data();
    ASSERT_TRUE(read_attributes(context, pos, text.data() + text.size(), &set));
    EXPECT_EQ(pos, text.data() + text.size());
    EXPECT_EQ(depth_of(set), max_attribute_depth);
}

TEST(ReadAttributes, DeeperNestingFailsCleanly) {
    // Just past the limit, and far past it (deep enough to exhaust the stack
    // of an unbounded recursive read).
    for (int depth : {max_attribute_depth + 1, 50000}) {
        const std::string text = nested(depth);
        parse_context_t context;
        attributes_t set;
        text_iterator pos = text.data();
        read_notes_t notes;
        {
            const read_notes_scope scope(&notes);
            EXPECT_FALSE(read_attributes(context, pos, text.data() + text.size(), &set)) << depth;
        }
        EXPECT_EQ(pos, text.data()) << depth;
        // Told at the first set past the limit, whatever lies deeper.
        const std::size_t opening = 28 * static_cast<std::size_t>(max_attribute_depth);
        EXPECT_EQ(notes.stop.at, text.data() + opening) << depth;
        EXPECT_EQ(notes.stop.cause, entry_failure::nested_too_deep) << depth;
        EXPECT_EQ(notes.stop.depth, 2u * max_attribute_depth) << depth;
    }
}

} // namespace
