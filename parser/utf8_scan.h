// Whether a text is UTF-8: one pass that passes over ASCII sixteen bytes at a
// time and checks each sequence beyond it. An unmarked file is read as UTF-8
// only when every byte of it is well-formed, so the decision is made for the
// whole text at once, never piece by piece.
#pragma once

#include <cstddef>

namespace brv::ie {

enum class utf8_form {
    ascii,     // no byte of 0x80 or above
    utf8,      // well-formed UTF-8 with at least one sequence beyond ASCII
    ill_formed // some byte is no part of a well-formed sequence
};

// Well-formed: no overlong form, no surrogate, nothing above U+10FFFF, and no
// sequence cut short by the end of the text.
utf8_form classify_utf8(const char* begin, const char* end);

// classify_utf8 over a text given in stretches, so that each is checked as
// it is read, while it is in cache: a sequence may be split between two.
class utf8_classifier {
public:
    // The next stretch of the text.
    void add(const char* data, std::size_t size);
    // The answer for the whole text, after its last stretch.
    utf8_form finish() const;

private:
    unsigned char carry_[4] = {}; // a sequence that the last stretch cut
    std::size_t carried_ = 0;
    std::size_t wanted_ = 0; // the length of the carried sequence
    bool beyond_ascii_ = false;
    bool ill_formed_ = false;
};

// The same, passing over ASCII eight bytes at a time in a plain word: what
// classify_utf8 runs where SSE2 is not there, held to it by the tests.
utf8_form classify_utf8_scalar(const char* begin, const char* end);

} // namespace brv::ie
