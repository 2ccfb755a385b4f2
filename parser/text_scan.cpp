#include "parser/text_scan.h"

#include <cstdint>
#include <cstring>

namespace brv::ie::text_scan {

text_iterator find_block_end(text_iterator it, text_iterator end, inner_blocks* inner) {
    std::size_t depth = 1;
    for (it = next_special(it, end); it != end; it = next_special(it, end)) {
        const char c = *it;
        if (c == '{') {
            if (++depth == 2 && inner)
                inner->opened(it);
            ++it;
        } else if (c == '}') {
            if (--depth == 0)
                return it;
            if (depth == 1 && inner)
                inner->closed(it);
            ++it;
        } else if (c == '"') {
            it = pass_quoted(it, end);
        } else if (c == '\\') {
            it = pass_escape(it, end);
        } else {
            it = at_comment(it, end) ? pass_comment(it, end) : it + 1;
        }
    }
    return nullptr;
}

bool find_block(text_iterator pos, text_iterator end, block_range& range, inner_blocks* inner) {
    if (pos > end)
        return false;
    while (pos != end && at_comment(pos, end))
        pos = pass_comment(pos, end);
    if (pos == end || *pos != '{')
        return false;
    const text_iterator close = find_block_end(pos + 1, end, inner);
    if (close == nullptr)
        return false;
    range.begin = skip_separators(pos + 1, close);
    range.end = close;
    return true;
}

#if defined(__SSE2__)
namespace {
// The set bits of `x`, without the library call that the builtin is on
// processors the build does not assume a popcnt instruction for.
inline std::size_t ones(std::uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555ull;
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<std::size_t>((x * 0x0101010101010101ull) >> 56);
}
} // namespace
#endif

#if defined(__SSE2__)
bool count_record_lines_in_steps(text_iterator pos, text_iterator end, std::size_t bound,
                                 std::size_t& lines) {
    // Per 64 bytes, three masks: line ends, indent (blank, tab, CR) and the
    // rest. The bit after each line end, added to the indent mask, carries
    // through the indent that follows and lands on the line's first other
    // byte: a line counts when that byte is of the rest. What runs past a
    // chunk's top bit goes on into the next.
    const auto masks = [](const char* p, std::uint64_t& ends, std::uint64_t& indent) {
        ends = indent = 0;
        for (int i = 0; i < 4; ++i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            const __m128i nl = _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'));
            const __m128i in =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                                          _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))),
                             _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
            ends |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(nl)))
                    << (16 * i);
            indent |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(in)))
                      << (16 * i);
        }
    };
    std::size_t count = 0;
    std::uint64_t carry = 0;
    for (text_iterator it = pos; it < end; it += 64) {
        const std::size_t n = static_cast<std::size_t>(end - it);
        std::uint64_t ends, indent;
        if (n >= 64) {
            masks(it, ends, indent);
        } else {
            char tail[64] = {};
            std::memcpy(tail, it, n);
            masks(tail, ends, indent);
        }
        const std::uint64_t inside = n >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << n) - 1;
        const std::uint64_t rest = ~(ends | indent) & inside;
        std::uint64_t landed;
        const bool over = __builtin_add_overflow(indent, (ends << 1) | carry, &landed);
        count += ones(landed & ~indent & rest);
        carry = (ends >> 63) | static_cast<std::uint64_t>(over);
        if (count > bound)
            return false;
    }
    lines = count;
    return true;
}
#endif

} // namespace brv::ie::text_scan
