/*
 * Trims blanks and orders texts without regard to case, both overloads sharing one comparison.
 */
#include "parser/characters.h"

namespace brv::ie {

std::string trim_blanks(const std::string& text) {
    std::size_t b = text.find_first_not_of(' ');
    // Empty or all blanks: substr from npos would throw.
    if (b == std::string::npos)
        return std::string();
    std::size_t e = text.find_last_not_of(' ');
    return text.substr(b, e - b + 1);
}

bool less_no_case::operator()(const std::string& a, const std::string& b) const {
    return (*this)(std::string_view(a), std::string_view(b));
}

bool less_no_case::operator()(std::string_view a, std::string_view b) const {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Compared unsigned, or bytes from 0x80 up would sort before ASCII where char is signed.
        unsigned char x = static_cast<unsigned char>(fold_case(a[i]));
        unsigned char y = static_cast<unsigned char>(fold_case(b[i]));
        if (x != y)
            return x < y;
    }
    // A prefix sorts first, "arc" before "ARCS"; equal lengths give false, so "Arc" and "arc" are
    // one map key.
    return a.size() < b.size();
}

} // namespace brv::ie
