#include "parser/utf8_scan.h"
#include "parser/kernels.h"

#include <cstdint>
#include <cstring>

namespace brv::ie {
namespace {

using byte_t = unsigned char;

// The length of the sequence that `lead` (0x80 or above) begins; 0 for a
// byte that begins none.
inline std::size_t sequence_length(byte_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Passes over the sequence whose lead byte (0x80 or above) is at `p`; null
// when the bytes from `p` are no well-formed sequence. The second byte's
// bounds depend on the lead: they exclude overlong forms (E0, F0),
// surrogates (ED) and values above U+10FFFF (F4).
inline const byte_t* pass_sequence(const byte_t* p, const byte_t* end) {
    const byte_t lead = *p;
    std::size_t length;
    byte_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return nullptr; // a continuation byte, C0, C1 or F5 and above
    }
    if (static_cast<std::size_t>(end - p) < length || p[1] < low || p[1] > high)
        return nullptr;
    for (std::size_t k = 2; k < length; ++k)
        if ((p[k] & 0xC0) != 0x80)
            return nullptr;
    return p + length;
}

// The frame both forms share: `skip_ascii` passes over ASCII from `p` as far
// as it can cheaply tell, leaving `p` at or before the next byte beyond it.
template <class SkipAscii>
utf8_form classify(const char* begin, const char* end, SkipAscii skip_ascii) {
    const byte_t* p = reinterpret_cast<const byte_t*>(begin);
    const byte_t* const stop = reinterpret_cast<const byte_t*>(end);
    bool beyond_ascii = false;
    while (p < stop) {
        skip_ascii(p, stop);
        if (p == stop)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        p = pass_sequence(p, stop);
        if (p == nullptr)
            return utf8_form::ill_formed;
        beyond_ascii = true;
    }
    return beyond_ascii ? utf8_form::utf8 : utf8_form::ascii;
}

} // namespace

void utf8_classifier::add(const char* data, std::size_t size) {
    const byte_t* p = reinterpret_cast<const byte_t*>(data);
    const byte_t* const stop = p + size;
    if (ill_formed_)
        return;
    if (carried_ > 0) {
        while (carried_ < wanted_ && carried_ < sizeof carry_ && p < stop)
            carry_[carried_++] = *p++;
        if (carried_ < wanted_)
            return;
        if (pass_sequence(carry_, carry_ + carried_) == nullptr) {
            ill_formed_ = true;
            return;
        }
        carried_ = 0;
    }
    while (p < stop) {
        text_scan::pass_ascii(p, stop);
        if (p == stop)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        beyond_ascii_ = true;
        const std::size_t length = sequence_length(*p);
        if (length != 0 && static_cast<std::size_t>(stop - p) < length) {
            // Cut by the stretch's end: judged with the next stretch.
            wanted_ = length;
            while (p < stop)
                carry_[carried_++] = *p++;
            return;
        }
        p = pass_sequence(p, stop);
        if (p == nullptr) {
            ill_formed_ = true;
            return;
        }
    }
}

utf8_form utf8_classifier::finish() const {
    if (ill_formed_ || carried_ > 0)
        return utf8_form::ill_formed;
    return beyond_ascii_ ? utf8_form::utf8 : utf8_form::ascii;
}

utf8_form classify_utf8_scalar(const char* begin, const char* end) {
    return classify(begin, end, text_scan::pass_ascii_bytewise);
}

utf8_form classify_utf8(const char* begin, const char* end) {
    return classify(begin, end, text_scan::pass_ascii);
}

} // namespace brv::ie
