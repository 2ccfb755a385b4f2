#include "parser/tokens.h"
#include "parser/kernels.h"
#include "parser/reals.h"

#include <cstdint>
#include <cstring>

namespace brv::ie {

namespace {
using token_detail::skip;
} // namespace

// ---------------------------------------------------------------------------
// Readers.

namespace {
using text_scan::is_white;
using text_scan::is_word_byte;
inline bool is_alnum(char c) {
    return text_scan::is_letter_or_digit(c);
}

// A word of the boolean and breakline readers: its letters in any case, as
// a prefix of what stands at `it`.
inline bool starts_no_case(text_iterator it, text_iterator end, const char* word,
                           std::size_t length) {
    if (static_cast<std::size_t>(end - it) < length)
        return false;
    for (std::size_t i = 0; i < length; ++i)
        if (fold_case(it[i]) != word[i])
            return false;
    return true;
}
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr bool loads_low_byte_first = false;
#else
constexpr bool loads_low_byte_first = true;
#endif

// The bytes of a word of up to eight letters as a load of them from the
// text gives them, the first in the lowest byte.
template <std::size_t N> constexpr std::uint64_t packed_word(const char (&word)[N]) {
    static_assert(N <= 9, "a word of up to eight bytes");
    std::uint64_t w = 0;
    for (std::size_t i = 0; i + 1 < N; ++i)
        w |= std::uint64_t(static_cast<unsigned char>(word[i])) << (8 * i);
    return w;
}
} // namespace

bool read_plain_integer(text_iterator& pos, text_iterator end, std::int32_t& out) {
    if (pos > end)
        return false;
    text_iterator it = pos;
    skip(it, end);
    if (it == end)
        return false;
    // A sign, then digits while the value stays within 32 bits.
    bool negative = false;
    if (*it == '+' || *it == '-') {
        negative = *it == '-';
        ++it;
    }
    if (it == end || !text_scan::is_digit(*it))
        return false;
    const std::int64_t limit = negative ? std::int64_t(1) << 31 : (std::int64_t(1) << 31) - 1;
    std::int64_t n = 0;
    do {
        n = n * 10 + (*it++ - '0');
        if (n > limit)
            return false;
    } while (it != end && text_scan::is_digit(*it));
    skip(it, end);
    out = static_cast<std::int32_t>(negative ? -n : n);
    pos = it;
    return true;
}

bool read_integer(text_iterator& pos, text_iterator end, value_t& value) {
    std::int32_t n = 0;
    if (!read_plain_integer(pos, end, n))
        return false;
    value = n;
    return true;
}

// The null text counts only when the real that stands there is no longer
// than the null text itself: "-999" (and "-999" followed by a word) is the
// null text, while "-9990", "-999.5" and "-999e2" are read whole as reals.
bool read_real(text_iterator& pos, text_iterator end, value_t& value,
               const std::string& null_text) {
    if (pos > end)
        return false;
    text_iterator it = pos;
    skip(it, end);
    double d = 0.0;
    const text_iterator real_end = text_scan::any_real(it, end, d);
    const std::size_t n = null_text.size();
    if (n != 0 && static_cast<std::size_t>(end - it) >= n &&
        std::memcmp(it, null_text.data(), n) == 0 && static_cast<std::size_t>(real_end - it) <= n) {
        it += n;
        skip(it, end);
        value = boost::blank();
        pos = it;
        return true;
    }
    if (real_end == it)
        return false;
    it = real_end;
    skip(it, end);
    value = d;
    pos = it;
    return true;
}

void assign_text(std::string& text, text_iterator first, text_iterator last) {
    // Most texts arrive empty (a new object's field): an append into them
    // takes fewer steps than the general replace of an assign.
    if (text.empty())
        text.append(first, static_cast<std::size_t>(last - first));
    else
        text.assign(first, last);
}

bool token_detail::read_text_rest(text_iterator& pos, text_iterator end, std::string& text) {
    if (pos > end)
        return false;
    text_iterator it = pos;
    skip(it, end);
    const text_iterator token_end = scan_value_token(it, end, nullptr);
    if (token_end == nullptr)
        return false;
    // Read again into the text, now that it is known to be whole. A quoted
    // value drops its leading blanks itself; its trailing ones go here.
    text.clear();
    scan_value_token(it, end, &text);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    it = token_end;
    skip(it, end);
    pos = it;
    return true;
}

bool read_text_value(text_iterator& pos, text_iterator end, value_t& value) {
    std::string text;
    if (!read_text(pos, end, text))
        return false;
    value = std::move(text);
    return true;
}

bool read_value(text_iterator& pos, text_iterator end, value_t& value, std::int32_t kind,
                const std::string& null_text) {
    switch (kind) {
    case vk_integer:
        return read_integer(pos, end, value);
    case vk_real:
        return read_real(pos, end, value, null_text);
    case vk_text:
        return read_text_value(pos, end, value);
    default:
        return false;
    }
}

bool read_bool(text_iterator& pos, text_iterator end, std::int32_t& flag) {
    if (pos > end)
        return false;
    text_iterator it = pos;
    skip(it, end);
    // Tried in this order, each word as a prefix: "tr" is "t" and leaves "r".
    static const struct {
        const char* word;
        std::size_t length;
        std::int32_t value;
    } words[] = {{"true", 4, 1}, {"t", 1, 1},  {"yes", 3, 1}, {"y", 1, 1}, {"1", 1, 1},
                 {"false", 5, 0}, {"f", 1, 0}, {"no", 2, 0},  {"n", 1, 0}, {"0", 1, 0}};
    for (const auto& w : words) {
        if (starts_no_case(it, end, w.word, w.length)) {
            it += w.length;
            skip(it, end);
            flag = w.value;
            pos = it;
            return true;
        }
    }
    return false;
}

bool read_breakline(text_iterator& pos, text_iterator end, std::int32_t& mode) {
    if (pos > end)
        return false;
    text_iterator it = pos;
    skip(it, end);
    std::int32_t m = 0;
    if (loads_low_byte_first && end - it >= 8) {
        // One load for both words. A letter's byte with 0x20 set is its
        // lower case whether it stood in upper or lower case, and no other
        // byte becomes a lower-case letter so: the words match in any case
        // and nothing else matches.
        std::uint64_t w = 0;
        std::memcpy(&w, it, sizeof w);
        w |= 0x2020202020202020u;
        if ((w & 0xFFFFFFFFFFu) == packed_word("point")) {
            it += 5;
        } else if ((w & 0xFFFFFFFFu) == packed_word("line")) {
            it += 4;
            m = 1;
        } else {
            return false;
        }
    } else if (starts_no_case(it, end, "point", 5)) {
        it += 5;
    } else if (starts_no_case(it, end, "line", 4)) {
        it += 4;
        m = 1;
    } else {
        return false;
    }
    skip(it, end);
    mode = m;
    pos = it;
    return true;
}

// read_real without a null text, straight into a double.
bool read_plain_real(text_iterator& pos, text_iterator end, double& out) {
    if (pos > end)
        return false;
    text_iterator it = pos;
    skip(it, end);
    double d = 0.0;
    const text_iterator real_end = text_scan::any_real(it, end, d);
    if (real_end == it)
        return false;
    it = real_end;
    skip(it, end);
    out = d;
    pos = it;
    return true;
}

bool read_flag(text_iterator& pos, text_iterator end, std::int16_t& out) {
    std::int32_t flag = 0;
    if (!read_bool(pos, end, flag))
        return false;
    out = static_cast<std::int16_t>(flag);
    return true;
}

// ---------------------------------------------------------------------------
// Quoted texts.

text_iterator pass_quoted(text_iterator quote, text_iterator end) {
    return text_scan::quoted_end(quote, end);
}

text_iterator pass_escape(text_iterator backslash, text_iterator end) {
    return text_scan::escape_end(backslash, end);
}

} // namespace brv::ie
