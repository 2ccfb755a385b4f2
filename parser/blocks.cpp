#include "parser/blocks.h"
#include "parser/kernels.h"

#include <algorithm>
#include <cstdint>

namespace brv::ie {

namespace {
using text_scan::is_word_byte;

[[gnu::always_inline]] inline void skip(text_iterator& it, text_iterator end) {
    it = text_scan::skip_separators(it, end);
}
} // namespace

namespace text_scan {

text_iterator find_block_end(text_iterator it, text_iterator end) {
    std::size_t depth = 1;
    for (it = next_special(it, end); it != end; it = next_special(it, end)) {
        const char c = *it;
        if (c == '{') {
            ++depth;
            ++it;
        } else if (c == '}') {
            if (--depth == 0)
                return it;
            ++it;
        } else if (c == '"') {
            it = quoted_end(it, end);
        } else if (c == '\\') {
            it = text_scan::escape_end(it, end);
        } else {
            it = at_comment(it, end) ? pass_comment(it, end) : it + 1;
        }
    }
    return nullptr;
}

bool find_block(text_iterator pos, text_iterator end, block_range& range) {
    if (pos > end)
        return false;
    while (pos != end && at_comment(pos, end))
        pos = pass_comment(pos, end);
    if (pos == end || *pos != '{')
        return false;
    const text_iterator close = find_block_end(pos + 1, end);
    if (close == nullptr)
        return false;
    range.begin = skip_separators(pos + 1, close);
    range.end = close;
    return true;
}

} // namespace text_scan

bool scan_block(text_iterator pos, text_iterator end, block_range& range) {
    // Braces and "//" inside a quoted value are text, and an escaped quote
    // never opens or closes one; the search jumps sixteen bytes at a time to
    // the next byte that matters.
    return text_scan::find_block(pos, end, range);
}

bool open_block(text_iterator pos, text_iterator end, text_iterator& brace,
                text_iterator& inside) {
    if (pos > end)
        return false;
    text_iterator it = pos;
    while (it != end && text_scan::at_comment(it, end))
        it = text_scan::pass_comment(it, end);
    if (it == end || *it != '{')
        return false;
    brace = it;
    ++it;
    skip(it, end);
    inside = it;
    return true;
}

text_iterator next_brace(text_iterator pos, text_iterator end, bool& glued) {
    glued = false;
    const text_iterator start = pos;
    text_iterator it = pos;
    while (it != end) {
        const char c = *it;
        if (c == '{' || c == '}')
            break;
        if (c == '/') {
            if (!text_scan::at_comment(it, end)) {
                ++it;
                continue;
            }
            if (it > start && is_word_byte(it[-1]))
                glued = true;
            it = text_scan::pass_comment(it, end);
        } else if (c == '"') {
            it = text_scan::quoted_end(it, end);
        } else if (c == '\\') {
            it = text_scan::escape_end(it, end);
        } else {
            it = text_scan::next_special(it + 1, end);
        }
    }
    if (it != end && *it == '{') {
        if (it > start && is_word_byte(it[-1]))
            glued = true;
        // "{}" is read alike as an empty block and as a word of two braces.
        const bool pair = end - it >= 2 && it[1] == '}' && (end - it == 2 || !is_word_byte(it[2]));
        if (end - it >= 2 && is_word_byte(it[1]) && !pair)
            glued = true;
    }
    return it;
}

bool skip_block(text_iterator& pos, text_iterator end) {
    if (pos == end)
        return true;
    if (pos > end)
        return false;
    block_range range;
    if (!scan_block(pos, end, range))
        return false;
    pos = range.end + 1;
    return true;
}

bool skip_white(text_iterator& pos, text_iterator end) {
    if (pos == end)
        return true;
    if (pos > end)
        return false;
    skip(pos, end);
    return true;
}

// ---------------------------------------------------------------------------
// The brace map.

namespace {

constexpr std::uint32_t k_unmapped = ~std::uint32_t(0);
} // namespace

void brace_map::add(text_iterator open) {
    if (count_ >= k_inline) {
        if (spilled_.size() == spilled_.capacity())
            spilled_.reserve(std::max<std::size_t>(spilled_.size() * 2, 16));
        spilled_.push_back({open, nullptr});
    } else {
        inline_[count_] = {open, nullptr};
    }
    ++count_;
}

namespace {
// Whether [from, to) holds no line end. False also when the sixteen bytes
// the test loads are more than it covers or cannot be read: the caller then
// searches.
[[gnu::always_inline]] inline bool no_line_end(text_iterator from, text_iterator to,
                                               text_iterator end) {
    const std::ptrdiff_t n = to - from;
    if (n > 16 || end - from < 16)
        return false;
    // The bit past the sixteen stands for a line end there.
    return __builtin_ctz(text_scan::line_ends16(from) | 0x10000u) >= n;
}
} // namespace

namespace {
// The masks of 64 bytes for the walk below: the bytes that matter alone, or
// with the quotes and what breaks a quoted stretch, and the quoted stretches
// read from the quotes.
struct sse2_window {
    static constexpr bool reads_quotes = false;
    [[gnu::always_inline]] text_scan::window_masks_t operator()(const char* p) const {
        return {text_scan::special_bits64(p), 0, 0};
    }
    std::uint64_t stretches(std::uint64_t) const { return 0; }
};
#if BRV_IE_AVX2_KERNELS
struct avx2_window {
    static constexpr bool reads_quotes = true;
    [[gnu::target("avx2")]] text_scan::window_masks_t operator()(const char* p) const {
        return text_scan::avx2::window_masks64(p);
    }
    [[gnu::target("avx2,pclmul")]] std::uint64_t stretches(std::uint64_t quotes) const {
        return text_scan::avx2::prefix_xor64(quotes);
    }
};
#endif
} // namespace

template <class Window>
[[gnu::always_inline]] inline text_iterator
brace_map::map_block_by(text_iterator brace, text_iterator end, Window window) {
    using namespace text_scan;
    count_ = 0;
    spilled_.clear();

    // The entry of each open level that is mapped, by depth (the block
    // itself is depth 0 and not mapped).
    std::uint32_t open_at[max_depth + 1];
    std::size_t depth = 0;
    const auto open_level = [&](text_iterator at) __attribute__((always_inline)) {
        if (++depth > max_depth)
            return;
        std::uint32_t entry = k_unmapped;
        if (count_ < k_inline) {
            entry = static_cast<std::uint32_t>(count_);
            inline_[count_++] = {at, nullptr};
        } else if (count_ - k_inline < static_cast<std::size_t>(at - brace) / 64) {
            // Room grows with the bytes searched, so hostile runs of
            // braces cannot make the map outgrow the text.
            entry = static_cast<std::uint32_t>(count_);
            add(at);
        }
        open_at[depth] = entry;
    };
    const auto close_level = [&](text_iterator at) __attribute__((always_inline)) {
        if (depth <= max_depth && open_at[depth] != k_unmapped)
            this->at(open_at[depth]).close = at;
        --depth;
    };
    // Past the quoted value, escape or comment that the quote, backslash or
    // slash at `at` opens (past the slash alone when it opens none).
    const auto pass = [&](text_iterator at) __attribute__((always_inline)) {
        const char c = *at;
        if (c == '"')
            return quoted_end(at, end);
        if (c == '\\')
            return escape_end(at, end);
        return at_comment(at, end) ? comment_end(at, end) : at + 1;
    };

    text_iterator it = brace + 1;
    // Over 64 bytes, one mask of the bytes that matter serves every stop
    // among them; a quoted value or comment that ends inside the window only
    // clears the bits it covers.
    while (end - it >= 64) {
        const text_iterator base = it;
        const window_masks_t masks = window(base);
        std::uint64_t bits = masks.special;
        it = base + 64;
        if constexpr (Window::reads_quotes) {
            // Read from the quotes alone, each quoted stretch runs from its
            // opening quote to the byte before the next quote. That holds
            // up to the first stretch that a backslash or line end breaks
            // or that runs past the window, and up to the first slash or
            // backslash outside the stretches: before them only the braces
            // outside the stretches are stops. From there on the walk goes
            // stop by stop, as over a window of its own.
            const std::uint64_t inside = window.stretches(masks.quotes);
            std::uint64_t broken = masks.breaks & inside;
            const bool runs_on = broken == 0 && (inside >> 63) != 0;
            broken |= inside & (std::uint64_t(1) << 63);
            unsigned cut = 64;
            if (broken != 0) {
                // The opening quote of the first broken stretch: the last
                // quote at or below its first break.
                const unsigned first = static_cast<unsigned>(__builtin_ctzll(broken));
                const std::uint64_t openers =
                    masks.quotes & inside & (~std::uint64_t(0) >> (63 - first));
                cut = 63 - static_cast<unsigned>(__builtin_clzll(openers));
            }
            const unsigned opening = cut;
            const std::uint64_t before =
                cut == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << cut) - 1;
            std::uint64_t stops = bits & ~(masks.quotes | inside) & before;
            while (stops != 0) {
                const unsigned place = static_cast<unsigned>(__builtin_ctzll(stops));
                stops &= stops - 1;
                const text_iterator at = base + place;
                const char c = *at;
                if (c == '{') {
                    open_level(at);
                } else if (c == '}') {
                    if (depth == 0)
                        return at;
                    close_level(at);
                } else {
                    cut = place;
                    break;
                }
            }
            if (runs_on && cut == opening && cut != 0) {
                // A value that runs on past the window, after the stops
                // before it: the next window starts at its quote.
                it = base + cut;
                continue;
            }
            bits &= cut == 64 ? 0 : ~std::uint64_t(0) << cut;
        }
        while (bits != 0) {
            const text_iterator at = base + __builtin_ctzll(bits);
            bits &= bits - 1;
            const char c = *at;
            if (c == '{') {
                open_level(at);
                continue;
            }
            if (c == '}') {
                if (depth == 0)
                    return at;
                close_level(at);
                continue;
            }
            if (c == '"' && bits != 0) {
                // A quote as the next stop has no quote or backslash
                // before it in the value: it closes the value unless a line
                // end comes first. Braces and slashes between are text.
                const text_iterator next = base + __builtin_ctzll(bits);
                if (*next == '"' && no_line_end(at + 1, next, end)) {
                    bits &= bits - 1;
                    continue;
                }
            }
            const text_iterator past = pass(at);
            const std::size_t passed = static_cast<std::size_t>(past - base);
            if (passed >= 64) {
                it = past;
                break;
            }
            bits &= ~std::uint64_t(0) << passed;
        }
    }
    for (it = next_special(it, end); it != end; it = next_special(it, end)) {
        const char c = *it;
        if (c == '{') {
            open_level(it++);
        } else if (c == '}') {
            if (depth == 0)
                return it;
            close_level(it++);
        } else {
            it = pass(it);
        }
    }
    return nullptr;
}

#if BRV_IE_AVX2_KERNELS
[[gnu::target("avx2,pclmul"), gnu::noinline]] text_iterator
brace_map::map_block_avx2(text_iterator brace, text_iterator end) {
    return map_block_by(brace, end, avx2_window{});
}
#endif

// Out of line as the AVX2 walk is, so that the frame that looks an end up
// in the map stays small.
[[gnu::noinline]] text_iterator brace_map::search_sse2(text_iterator brace, text_iterator end) {
    return map_block_by(brace, end, sse2_window{});
}

[[gnu::always_inline]] inline text_iterator brace_map::map_block(text_iterator brace,
                                                                 text_iterator end) {
#if BRV_IE_AVX2_KERNELS
    // The same walk, its windows read 32 bytes a load where the processor can.
    if (text_scan::avx2_usable())
        return map_block_avx2(brace, end);
#endif
    return search_sse2(brace, end);
}

text_iterator brace_map::search(text_iterator brace, text_iterator end) {
    return map_block(brace, end);
}

text_iterator brace_map::close_of(text_iterator brace, text_iterator end) const {
    // The braces were mapped in the order they open. A map of a few, as
    // most blocks make, is read from its first brace on.
    if (count_ <= k_inline) {
        for (std::size_t i = 0; i < count_; ++i) {
            if (inline_[i].open < brace)
                continue;
            const text_iterator close = inline_[i].open == brace ? inline_[i].close : nullptr;
            return close != nullptr && close < end ? close : nullptr;
        }
        return nullptr;
    }
    std::size_t low = 0, high = count_;
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (at(mid).open < brace)
            low = mid + 1;
        else
            high = mid;
    }
    if (low == count_ || at(low).open != brace)
        return nullptr;
    const text_iterator close = at(low).close;
    return close != nullptr && close < end ? close : nullptr;
}

bool block_frame::open(text_iterator pos, text_iterator end) {
    using namespace text_scan;
    if (pos > end)
        return false;
    while (pos != end && at_comment(pos, end))
        pos = pass_comment(pos, end);
    if (pos == end || *pos != '{')
        return false;
    reading_thread_t& thread = this_reading_thread();
    thread_ = &thread;
    const brace_map* active = thread.active_map;
    text_iterator close = active != nullptr ? active->close_of(pos, end) : nullptr;
    if (close == nullptr) {
        close = map_.map_block(pos, end);
        if (close == nullptr) {
            unclosed_brace_ = pos;
            inside_ = pos + 1;
            skip_white(inside_, end);
            return false;
        }
        previous_ = active;
        thread.active_map = &map_;
        installed_ = true;
    }
    inside_ = skip_separators(pos + 1, close);
    close_ = close;
    return true;
}

bool unclosed_walk::start(text_iterator inside, text_iterator end) {
    end_ = end;
    return next(inside);
}

bool unclosed_walk::next(text_iterator at) {
    bool glued = false;
    limit_ = next_brace(at, end_, glued);
    if (limit_ == end_ || glued || *limit_ != '{')
        return false;
    lone_ = limit_ + 1;
    skip_white(lone_, end_);
    return true;
}

text_iterator known_block_close(text_iterator brace, text_iterator end) {
    const brace_map* active = this_reading_thread().active_map;
    return active != nullptr && brace < end ? active->close_of(brace, end) : nullptr;
}

bool block_at(text_iterator pos, text_iterator end, block_range& range) {
    using namespace text_scan;
    if (pos > end)
        return false;
    text_iterator brace = pos;
    while (brace != end && at_comment(brace, end))
        brace = pass_comment(brace, end);
    if (brace == end || *brace != '{')
        return false;
    const text_iterator close = known_block_close(brace, end);
    if (close == nullptr)
        return scan_block(pos, end, range);
    range.begin = skip_separators(brace + 1, close);
    range.end = close;
    return true;
}

} // namespace brv::ie
