// brvutils: the wide and narrow text class used for names and paths.
#pragma once
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace brv_text {

// Code pages for conversions between the two widths. 0 selects the 8-bit
// code page of this platform, Windows-1252.
enum CodePageEnum { CP_DEFAULT = 0 };

// Windows-1252 <-> Unicode. to_cp1252 gives false for a code point the code
// page lacks.
char32_t cp1252_to_unicode(unsigned char byte);
bool unicode_to_cp1252(char32_t code_point, unsigned char& byte);

// A NUL-terminated text. The first member is the pointer to the text: callers
// read it directly. The text is never null. A text shorter than k_inline
// characters (an empty one too) is kept in the string itself, so that the
// names of most objects cost no allocation; a longer one has a block of its
// own from new[]. Moving a string moves a short text with it: a pointer to
// the text holds while its string lives where it is.
template <typename T> class CBrvStringT {
public:
    // Room for the characters and the terminating zero: 12 wide characters
    // (a string of 64 bytes) or 16 narrow ones.
    static constexpr std::size_t k_inline = sizeof(T) == 1 ? 16 : 48 / sizeof(T);

    using other_char = typename std::conditional<sizeof(T) == 1, wchar_t, char>::type;

    // Inline: every host object with a name starts with an empty one.
    CBrvStringT() : m_pszData(m_inline), m_nLength(0) { m_inline[0] = T(0); }
    CBrvStringT(const T* text);
    CBrvStringT(const T* text, std::size_t length);
    // Conversion from text of the other width; characters the target cannot
    // hold become '?'.
    CBrvStringT(const other_char* text, CodePageEnum code_page);
    CBrvStringT(const CBrvStringT& other);
    // The moves and the destructor are inline: every name given to a host
    // object is made, moved in and let go of (a pickup names hundreds of
    // thousands of points). The moved-from string is left empty, a valid
    // text of its own.
    CBrvStringT(CBrvStringT&& other) noexcept : m_pszData(m_inline), m_nLength(0) { take(other); }
    CBrvStringT& operator=(const CBrvStringT& other);
    CBrvStringT& operator=(CBrvStringT&& other) noexcept {
        if (this != &other) {
            release_text(m_pszData);
            take(other);
        }
        return *this;
    }
    ~CBrvStringT() { release_text(m_pszData); }

    CBrvStringT& operator+=(const T* text);
    CBrvStringT& operator+=(const CBrvStringT& other) { return *this += other.m_pszData; }

    const T* GetString() const { return m_pszData; }
    operator const T*() const { return m_pszData; }
    std::size_t GetLength() const { return m_nLength; }
    bool IsEmpty() const { return m_nLength == 0; }

    friend bool operator==(const CBrvStringT& a, const CBrvStringT& b) {
        return a.m_nLength == b.m_nLength && compare(a.m_pszData, b.m_pszData) == 0;
    }
    friend bool operator!=(const CBrvStringT& a, const CBrvStringT& b) { return !(a == b); }

    T* m_pszData;

private:
    static int compare(const T* a, const T* b);
    T* room_for(std::size_t length);
    void release_text(T* text) noexcept {
        if (text != m_inline)
            delete[] text;
    }
    // Takes over the text of `other`, which is left empty; nothing is held
    // here.
    void take(CBrvStringT& other) noexcept {
        if (other.m_pszData == other.m_inline) {
            // The whole room, a copy of fixed size, whatever the length.
            std::memcpy(m_inline, other.m_inline, sizeof m_inline);
            m_pszData = m_inline;
        } else {
            m_pszData = other.m_pszData;
        }
        m_nLength = other.m_nLength;
        other.m_pszData = other.m_inline;
        other.m_inline[0] = T(0);
        other.m_nLength = 0;
    }
    void assign(const T* text, std::size_t length);
    void convert(const other_char* text, std::size_t length);
    std::size_t m_nLength;
    T m_inline[k_inline];
};

extern template class CBrvStringT<char>;
extern template class CBrvStringT<wchar_t>;

using CBrvStringA = CBrvStringT<char>;
using CBrvStringW = CBrvStringT<wchar_t>;

} // namespace brv_text
