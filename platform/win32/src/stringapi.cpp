// WideCharToMultiByte for the one ANSI code page of this platform, and
// MultiByteToWideChar for UTF-8.
#include "win32/stringapi.h"

#include "brvutils/brv_string.h"

namespace {

bool is_high_surrogate(char32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool is_low_surrogate(char32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

std::size_t length_with_terminator(LPCWCH wide) {
    std::size_t n = 0;
    while (wide[n] != 0)
        ++n;
    return n + 1;
}

} // namespace

extern "C" int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWCH wide, int wide_count,
                                   LPSTR bytes, int byte_count, LPCCH default_char,
                                   LPBOOL used_default) {
    if (code_page != CP_ACP && code_page != CP_THREAD_ACP && code_page != 1252)
        return 0;
    if (flags != 0 || !wide || wide_count == 0 || wide_count < -1 || byte_count < 0)
        return 0;
    if (byte_count > 0 && !bytes)
        return 0;

    std::size_t count = 0;
    if (wide_count == -1) {
        count = length_with_terminator(wide);
        if (count > static_cast<std::size_t>(2147483647))
            return 0;
    } else {
        count = static_cast<std::size_t>(wide_count);
    }
    const char replacement = default_char ? *default_char : '?';
    const bool measure_only = byte_count == 0;
    const std::size_t room = static_cast<std::size_t>(byte_count);
    bool replaced = false;

    std::size_t out = 0;
    std::size_t i = 0;
    // Runs of ASCII, eight code units at a time where they fit.
    constexpr std::size_t run = 8;
    while (i + run <= count && (measure_only || out + run <= room)) {
        char16_t any = 0;
        for (std::size_t k = 0; k < run; ++k)
            any |= wide[i + k];
        if (any >= 0x80)
            break;
        if (!measure_only)
            for (std::size_t k = 0; k < run; ++k)
                bytes[out + k] = static_cast<char>(wide[i + k]);
        i += run;
        out += run;
    }
    for (; i < count; ++i) {
        const char32_t unit = wide[i];
        char byte;
        if (unit < 0x80) {
            byte = static_cast<char>(unit);
        } else {
            unsigned char mapped = 0;
            if (is_high_surrogate(unit) && i + 1 < count && is_low_surrogate(wide[i + 1])) {
                ++i; // the pair is one character beyond the code page
                byte = replacement;
                replaced = true;
            } else if (brv_text::unicode_to_cp1252(unit, mapped)) {
                byte = static_cast<char>(mapped);
            } else {
                byte = replacement;
                replaced = true;
            }
        }
        if (!measure_only) {
            if (out == room)
                return 0;
            bytes[out] = byte;
        }
        ++out;
    }
    if (used_default)
        *used_default = replaced ? TRUE : FALSE;
    return static_cast<int>(out);
}

namespace {

// The bounds of the second byte of a sequence, which depend on its lead
// byte; every later byte is 0x80 to 0xBF.
struct utf8_lead {
    std::size_t length; // 0: no lead byte
    unsigned char low, high;
};

utf8_lead lead_of(unsigned char byte) {
    if (byte >= 0xC2 && byte <= 0xDF)
        return {2, 0x80, 0xBF};
    if (byte == 0xE0)
        return {3, 0xA0, 0xBF}; // no overlong form
    if (byte == 0xED)
        return {3, 0x80, 0x9F}; // no surrogate
    if (byte >= 0xE1 && byte <= 0xEF)
        return {3, 0x80, 0xBF};
    if (byte == 0xF0)
        return {4, 0x90, 0xBF}; // no overlong form
    if (byte >= 0xF1 && byte <= 0xF3)
        return {4, 0x80, 0xBF};
    if (byte == 0xF4)
        return {4, 0x80, 0x8F}; // nothing above U+10FFFF
    return {0, 0, 0};
}

} // namespace

extern "C" int MultiByteToWideChar(UINT code_page, DWORD flags, LPCCH bytes, int byte_count,
                                   LPWSTR wide, int wide_count) {
    if (code_page != CP_UTF8 || flags != 0 || !bytes || byte_count == 0 || byte_count < -1 ||
        wide_count < 0)
        return 0;
    if (wide_count > 0 && !wide)
        return 0;
    std::size_t count = 0;
    if (byte_count == -1) {
        while (bytes[count] != 0)
            ++count;
        ++count;
        if (count > static_cast<std::size_t>(2147483647))
            return 0;
    } else {
        count = static_cast<std::size_t>(byte_count);
    }
    const bool measure_only = wide_count == 0;
    const std::size_t room = static_cast<std::size_t>(wide_count);
    std::size_t out = 0;
    auto put = [&](char32_t unit) {
        if (!measure_only) {
            if (out == room)
                return false;
            wide[out] = static_cast<WCHAR>(unit);
        }
        ++out;
        return true;
    };
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < count;) {
        const unsigned char byte = in[i];
        if (byte < 0x80) {
            if (!put(byte))
                return 0;
            ++i;
            continue;
        }
        const utf8_lead lead = lead_of(byte);
        char32_t c = byte & (0x7F >> lead.length);
        std::size_t taken = 1;
        while (taken < lead.length && i + taken < count) {
            const unsigned char next = in[i + taken];
            if (next < (taken == 1 ? lead.low : 0x80) || next > (taken == 1 ? lead.high : 0xBF))
                break;
            c = c << 6 | (next & 0x3F);
            ++taken;
        }
        i += taken;
        if (taken != lead.length) {
            // The bytes taken are one maximal ill-formed part.
            if (!put(0xFFFD))
                return 0;
            continue;
        }
        if (c >= 0x10000) {
            if (!put(0xD800 + ((c - 0x10000) >> 10)) || !put(0xDC00 + ((c - 0x10000) & 0x3FF)))
                return 0;
        } else if (!put(c)) {
            return 0;
        }
    }
    return static_cast<int>(out);
}
