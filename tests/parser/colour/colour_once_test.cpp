// The first lookups of a fresh process, made by eight threads at once, fill
// the colour table once and never see it half-filled.
#include "parser/colour.h"
#include "parser/context.h"

#include "colour_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace brv::ie;
using colour_support::load_log_count;
using colour_support::read;

char g_test_module;

TEST(ColourTableFill, EightThreadsAtTheFirstLookupFillItOnce) {
    // The embedded table with a repeated name and then one row more: every
    // fill logs once for the repeat, and a half-filled table lacks the last row.
    static const std::string text = colour_support::committed_table_text() +
                                    "9 9 9 5000 \"RED\" 0 0 \"\"\r\n"
                                    "1 2 3 5001 \"zz last\" 0 0 \"\"\r\n";
    HMODULE module = reinterpret_cast<HMODULE>(&g_test_module);
    colour_support::use_table(module, text);

    const int thread_count = 8;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::vector<std::string>> seen(thread_count);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t)
        threads.emplace_back([&, t] {
            ++ready;
            while (!go.load())
                std::this_thread::yield();
            for (const char* value : {"\"zz last\"", "red", "\"mstn 255\"", "rgb(4,5,6)", "mauve"})
                seen[t].push_back(read(value));
        });
    while (ready.load() != thread_count)
        std::this_thread::yield();
    go = true;
    for (auto& th : threads)
        th.join();

    const std::vector<std::string> expected = {"1,2,3", "255,0,0", "0,0,0", "4,5,6", "name mauve"};
    for (int t = 0; t < thread_count; ++t)
        EXPECT_EQ(seen[t], expected) << "thread " << t;
    EXPECT_EQ(load_log_count(), 1);

    // Later lookups use the same table.
    EXPECT_EQ(read("\"ZZ LAST\""), "1,2,3");
    EXPECT_EQ(load_log_count(), 1);
}

} // namespace
