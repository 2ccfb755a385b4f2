// The keyword and spiral-type tables and the keyword reader: a word of the
// text to its keyword number and back, without regard to case.
#pragma once

#include "parser/characters.h"
#include "parser/kernels.h"
#include "parser/keyword_list.h"

#include <cstdint>
#include <string>

namespace brv::ie {

std::int32_t keyword_id(const std::string& text);
// The same for a word without blanks, with no allocation: the id of the
// keyword that equals it without regard to case, or 0.
std::int32_t find_keyword(const char* word, std::size_t length);
std::string keyword_name(std::int32_t id);
std::int32_t spiral_type_id(const std::string& text);
bool spiral_type_name(std::int32_t id, std::string& out);
void fill_keyword_table();
void fill_spiral_type_table();

namespace keyword_detail {
// The keywords by the slot of their hash, filled at the library's start-up
// (keywords.cpp): a row holds the keyword folded to small letters and
// zero-padded as two 64-bit words in memory order, the 0x20 bits of its
// letters, its id and its length, in a cache line of its own. A slot no
// keyword hashes to holds zeros. They stand here so that the common case of
// the keyword reader is read inline where it is called.
struct alignas(64) slot_row_t {
    std::uint64_t lo = 0, hi = 0;
    std::uint64_t letters_lo = 0, letters_hi = 0;
    std::int32_t id = 0;
    std::uint32_t length = 0;
};
inline constexpr unsigned slot_bits = 11;
inline constexpr std::uint64_t k_case_bits = 0x2020202020202020ull;
struct slots_t {
    std::uint64_t multiplier = 0;
    slot_row_t rows[std::size_t(1) << slot_bits] = {};
};
extern slots_t g_slots;

// The slot from the first eight bytes with the 0x20 bit set in each, which
// gives a keyword's letters in either case the same slot.
inline std::size_t slot_of(std::uint64_t lo, std::uint64_t multiplier) {
    return static_cast<std::size_t>(((lo | k_case_bits) * multiplier) >> (64 - slot_bits));
}

// The keyword that the `length` bytes in `lo` and `hi` (zero-padded, in
// memory order, as they stand in the text) spell in any case, into `id`;
// false when they spell none, or when there are no slots (the caller then
// reads the word the full way). A byte matches the keyword's small letter
// when it is that letter in either case, which is all that setting its 0x20
// bit makes it; any other byte only itself.
[[gnu::always_inline]] inline bool find_as_written(std::uint64_t lo, std::uint64_t hi,
                                                   unsigned length, std::int32_t& id) {
    const slot_row_t& row = g_slots.rows[slot_of(lo, g_slots.multiplier)];
    id = row.id;
    return ((lo | row.letters_lo) == row.lo) & ((hi | row.letters_hi) == row.hi) &
           (length == row.length);
}

// The common case of read_keyword at `it`, sixteen bytes readable there: a
// keyword right at it, white space after it and no comment after that. One
// load finds the white space, and the bytes before it are looked up as they
// stand and checked against the keyword of their slot, with no classing of
// letters. A word that fills the sixteen bytes has no clean end. On true
// `token` and `pos` are set.
[[gnu::always_inline]] inline bool read_as_written(text_iterator it, text_iterator& pos,
                                                   std::int32_t& token) {
    const text_scan::span16_t s = text_scan::white_span16(it);
    std::int32_t id = tk_other;
    if (s.length != 0 && s.clean_end && find_as_written(s.lo, s.hi, s.length, id)) {
        token = id;
        pos = it + s.white_end;
        return true;
    }
    return false;
}

// Everything but the common case of read_keyword.
bool read_keyword_after_white(text_iterator& pos, text_iterator end, std::int32_t& token);
// The same where the sixteen bytes at `pos` are known to start with white
// space that ends, `white_end` bytes on, at no comment: mostly a line end and
// an indent before the next entry, or the blank lines between statements.
bool read_keyword_after_span(text_iterator& pos, text_iterator end, std::int32_t& token,
                             unsigned white_end);
} // namespace keyword_detail

// Skips white space and comments before and after the keyword it reads, and
// moves `pos` only when the whole read succeeded: tk_end at the end, tk_other
// for a word the table lacks.
[[gnu::always_inline]] inline bool read_keyword(text_iterator& pos, text_iterator end,
                                                std::int32_t& token) {
    // The common case (read_as_written); white space before the word goes on
    // from what the one load found; everything else, a word the table lacks
    // included, goes the full way.
    if (end - pos >= 16) {
        const text_scan::span16_t s = text_scan::white_span16(pos);
        std::int32_t id = tk_other;
        if (s.length != 0) {
            if (s.clean_end && keyword_detail::find_as_written(s.lo, s.hi, s.length, id)) {
                token = id;
                pos += s.white_end;
                return true;
            }
        } else if (s.clean_end) {
            return keyword_detail::read_keyword_after_span(pos, end, token, s.white_end);
        }
    }
    return keyword_detail::read_keyword_after_white(pos, end, token);
}

} // namespace brv::ie
