#include "brvutils/brv_string.h"

#include <cstring>
#include <cwchar>
#include <new>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brv_text {
namespace {
// Windows-1252 0x80..0x9F; the five bytes the code page leaves undefined map
// to the C1 control of the same value, as the platform's converter does.
const char16_t k_cp1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The C library's search, which takes a word or more at a time.
template <typename T> std::size_t text_length(const T* text) {
    return std::char_traits<T>::length(text);
}
// Each byte's character, built from the function it stands in for.
struct cp1252_table {
    char16_t wide[256];
    cp1252_table();
};
} // namespace

char32_t cp1252_to_unicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return k_cp1252_high[byte - 0x80];
    return byte;
}

bool unicode_to_cp1252(char32_t cp, unsigned char& byte) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        byte = static_cast<unsigned char>(cp);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        if (k_cp1252_high[i] == cp) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

cp1252_table::cp1252_table() {
    for (int b = 0; b < 256; ++b)
        wide[b] = static_cast<char16_t>(cp1252_to_unicode(static_cast<unsigned char>(b)));
}

namespace {
// The characters of `length` bytes of code page text. Names and codes are
// mostly ASCII, which is its own character in the code page: such a run is
// widened eight bytes at a time, and every other byte, and the tail, is
// looked up in a table of the whole code page.
void widen(const char* text, std::size_t length, wchar_t* out) {
    static const cp1252_table table;
    std::size_t i = 0;
#if defined(__SSE2__)
    if constexpr (sizeof(wchar_t) == 4) {
        const __m128i zero = _mm_setzero_si128();
        for (; i + 8 <= length; i += 8) {
            const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text + i));
            if (_mm_movemask_epi8(bytes) != 0)
                break; // a byte above 0x7F: the table from here on
            const __m128i halves = _mm_unpacklo_epi8(bytes, zero);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi16(halves, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4),
                             _mm_unpackhi_epi16(halves, zero));
        }
    }
#endif
    for (; i < length; ++i)
        out[i] = static_cast<wchar_t>(table.wide[static_cast<unsigned char>(text[i])]);
}

} // namespace

// A text that fits is kept in the string; a longer one gets a block.
template <typename T> T* CBrvStringT<T>::room_for(std::size_t length) {
    return length < k_inline ? m_inline : new T[length + 1];
}

template <typename T> void CBrvStringT<T>::assign(const T* text, std::size_t length) {
    T* data = room_for(length);
    if (length != 0)
        std::memcpy(data, text, length * sizeof(T));
    data[length] = T(0);
    m_pszData = data;
    m_nLength = length;
}

template <typename T>
CBrvStringT<T>::CBrvStringT(const T* text) : m_pszData(m_inline), m_nLength(0) {
    assign(text, text ? text_length(text) : 0);
}

template <typename T>
CBrvStringT<T>::CBrvStringT(const T* text, std::size_t length) : m_pszData(m_inline), m_nLength(0) {
    assign(text, text ? length : 0);
}

template <typename T>
CBrvStringT<T>::CBrvStringT(const other_char* text, CodePageEnum)
    : m_pszData(m_inline), m_nLength(0) {
    convert(text, text ? text_length(text) : 0);
}

template <typename T> void CBrvStringT<T>::convert(const other_char* text, std::size_t length) {
    if constexpr (sizeof(T) == 1) {
        std::basic_string<T> out;
        for (std::size_t i = 0; i < length; ++i) {
            unsigned char b;
            char32_t cp = static_cast<char32_t>(text[i]);
            out.push_back(unicode_to_cp1252(cp, b) ? static_cast<char>(b) : '?');
        }
        assign(out.data(), out.size());
    } else {
        // Every byte is one character: the text is sized once and filled.
        T* data = room_for(length);
        widen(text, length, data);
        data[length] = T(0);
        m_pszData = data;
        m_nLength = length;
    }
}

template <typename T>
CBrvStringT<T>::CBrvStringT(const CBrvStringT& other) : m_pszData(m_inline), m_nLength(0) {
    assign(other.m_pszData, other.m_nLength);
}

template <typename T> CBrvStringT<T>& CBrvStringT<T>::operator=(const CBrvStringT& other) {
    if (this != &other) {
        // The old text is let go of only once the new one is in place, so a
        // failed allocation leaves the string as it was.
        T* old = m_pszData;
        assign(other.m_pszData, other.m_nLength);
        release_text(old);
    }
    return *this;
}

template <typename T> CBrvStringT<T>& CBrvStringT<T>::operator+=(const T* text) {
    if (!text)
        return *this;
    const std::size_t add = text_length(text);
    const std::size_t length = m_nLength + add;
    if (length < k_inline) {
        // The text was short too, so it is in the string already; `text`
        // may be this very string's text, hence the move.
        std::memmove(m_inline + m_nLength, text, add * sizeof(T));
        m_inline[length] = T(0);
        m_nLength = length;
        return *this;
    }
    T* data = new T[length + 1];
    std::memcpy(data, m_pszData, m_nLength * sizeof(T));
    std::memcpy(data + m_nLength, text, add * sizeof(T));
    data[length] = T(0);
    release_text(m_pszData);
    m_pszData = data;
    m_nLength = length;
    return *this;
}

template <typename T> int CBrvStringT<T>::compare(const T* a, const T* b) {
    for (;; ++a, ++b) {
        if (*a != *b)
            return *a < *b ? -1 : 1;
        if (*a == T(0))
            return 0;
    }
}

template class CBrvStringT<char>;
template class CBrvStringT<wchar_t>;

} // namespace brv_text
