// The bytes of the 12d ASCII text and their classes: the one table of
// character classes that every scanner and grammar asks, the case folding of
// every comparison without regard to case, and the comments and blanks that
// separate what the readers read. The ground of the parser: it includes
// nothing of the library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brv::ie {

// A position in the text held in memory; every reader takes a position by
// reference and the end of the range it may read.
using text_iterator = const char*;

// Text without its leading and trailing blanks (0x20 only; a tab stays).
std::string trim_blanks(const std::string& text);

// A to Z as a to z, every other byte as it is: the one folding of every text
// compared without regard to case.
inline char fold_case(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Byte order with A-Z folded to a-z and nothing else folded. Transparent, so
// a map keyed by texts can be searched with a span of the file's bytes.
struct less_no_case {
    using is_transparent = void;
    bool operator()(const std::string& a, const std::string& b) const;
    bool operator()(std::string_view a, std::string_view b) const;
};

} // namespace brv::ie

namespace brv::ie::text_scan {

// A run of byte values: `count` values from `first`. The classes are written
// as such runs once, here; the table below and the sixteen-byte tests of the
// kernels (kernels.h) are both built from them.
struct byte_run {
    unsigned char first;
    unsigned char count;
};

inline constexpr byte_run k_digit_run = {'0', 10};
inline constexpr byte_run k_upper_run = {'A', 26};
inline constexpr byte_run k_lower_run = {'a', 26};
// Tab, LF, VT, FF and CR; the blank is the other white-space byte.
inline constexpr byte_run k_control_white_run = {'\t', 5};
// The printable ASCII bytes but the blank: a bare word's bytes below 0x80 lie
// among them.
inline constexpr byte_run k_printable_run = {0x21, 0x7E - 0x21 + 1};

constexpr bool in_run(unsigned char c, byte_run run) {
    return static_cast<unsigned char>(c - run.first) < run.count;
}

enum char_class : std::uint8_t {
    cc_digit = 1,           // 0-9
    cc_letter_or_digit = 2, // a-z, A-Z, 0-9
    cc_white = 4,           // blank, tab, LF, VT, FF, CR
    // One byte of a bare word: a letter or digit, one of the marks
    // @#$%&~<>[]{}()!?.,:;=+*/_|^'`-, a backslash, or any byte of 0x80 and
    // above (the letters and marks of the 8-bit code page).
    cc_word = 8,
};

// The marks of cc_word, beside its letters, digits and high bytes.
inline constexpr char k_word_marks[] = "@#$%&~<>[]{}()!?.,:;=+*/_|^'`-\\";

struct char_class_table {
    std::uint8_t bits[256];
};

constexpr char_class_table make_char_classes() {
    char_class_table t{};
    for (int c = 0; c < 256; ++c) {
        const auto b = static_cast<unsigned char>(c);
        if (in_run(b, k_digit_run))
            t.bits[c] |= cc_digit | cc_letter_or_digit | cc_word;
        if (in_run(b, k_upper_run) || in_run(b, k_lower_run))
            t.bits[c] |= cc_letter_or_digit | cc_word;
        if (in_run(b, k_control_white_run) || b == ' ')
            t.bits[c] |= cc_white;
        if (b >= 0x80)
            t.bits[c] |= cc_word;
    }
    for (const char* m = k_word_marks; *m; ++m)
        t.bits[static_cast<unsigned char>(*m)] |= cc_word;
    return t;
}

inline constexpr char_class_table char_classes = make_char_classes();

constexpr bool has_class(char c, std::uint8_t classes) {
    return (char_classes.bits[static_cast<unsigned char>(c)] & classes) != 0;
}
constexpr bool is_digit(char c) {
    return has_class(c, cc_digit);
}
constexpr bool is_white(char c) {
    return has_class(c, cc_white);
}
constexpr bool is_letter_or_digit(char c) {
    return has_class(c, cc_letter_or_digit);
}
constexpr bool is_word_byte(char c) {
    return has_class(c, cc_word);
}

// ---------------------------------------------------------------------------
// Comments and blanks.

inline bool at_comment(text_iterator it, text_iterator end) {
    return *it == '/' && end - it >= 2 && it[1] == '/';
}

// The "//" comment at `it` with its line end (CR LF, CR or LF), or up to
// the end.
inline text_iterator pass_comment(text_iterator it, text_iterator end) {
    it += 2;
    while (it != end && *it != '\n' && *it != '\r')
        ++it;
    if (it != end && *it++ == '\r' && it != end && *it == '\n')
        ++it;
    return it;
}

// One or more blanks (0x20 only), the separator of the fields of a record.
[[gnu::always_inline]] inline bool blanks(text_iterator& it, text_iterator end) {
    if (it == end || *it != ' ')
        return false;
    do
        ++it;
    while (it != end && *it == ' ');
    return true;
}

// Zero or more blanks.
[[gnu::always_inline]] inline text_iterator pass_blanks(text_iterator it, text_iterator end) {
    while (it != end && *it == ' ')
        ++it;
    return it;
}

} // namespace brv::ie::text_scan
