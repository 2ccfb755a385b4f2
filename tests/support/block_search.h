// Two searches for a block's end held to each other: random texts of braces,
// slashes, quotes, backslashes, line ends and blanks around the sixteen-byte
// steps, each cut short now and then, given to both searches, which must
// agree on the result and the range.
#pragma once

#include "parser/blocks.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>

namespace twelved_test {

template <class Reference, class Search>
void expect_block_searches_agree(unsigned seed, Reference&& reference, Search&& search) {
    using brv::ie::block_range;
    using brv::ie::text_iterator;
    std::mt19937 rng(seed);
    const char alphabet[] = {'{',  '}', '/', '/', '\n', '\r', ' ', ' ',
                             '\t', 'a', '1', '"', '"',  '\\', '\v'};
    for (int round = 0; round < 100000; ++round) {
        std::string text;
        const std::size_t prefix = rng() % 4;
        for (std::size_t i = 0; i < prefix; ++i)
            text += (rng() % 2) ? "// c\n" : "//\r\n";
        if (rng() % 8 != 0)
            text += '{';
        const std::size_t n = rng() % 70;
        for (std::size_t i = 0; i < n; ++i) {
            if (rng() % 6 == 0)
                text += std::string(rng() % 40, rng() % 2 ? ' ' : 'x');
            text += alphabet[rng() % sizeof alphabet];
        }
        const text_iterator b = text.data();
        const text_iterator e = b + (rng() % 6 == 0 ? rng() % (text.size() + 1) : text.size());
        block_range expected, got;
        const bool expected_ok = reference(b, e, expected);
        ASSERT_EQ(search(b, e, got), expected_ok) << '"' << text << '"';
        if (expected_ok) {
            ASSERT_EQ(got.begin - b, expected.begin - b) << '"' << text << '"';
            ASSERT_EQ(got.end - b, expected.end - b) << '"' << text << '"';
        }
    }
}

} // namespace twelved_test
