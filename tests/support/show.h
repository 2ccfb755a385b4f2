// A text as a test message shows it: quoted, with line ends, tabs and bytes
// outside printable ASCII escaped, so that a failure shows what differs.
#pragma once

#include <sstream>
#include <string>

namespace twelved_test {

inline std::string show(const std::string& s) {
    std::ostringstream out;
    out << '"';
    for (unsigned char c : s) {
        if (c == '\n')
            out << "\\n";
        else if (c == '\r')
            out << "\\r";
        else if (c == '\t')
            out << "\\t";
        else if (c < 0x20 || c >= 0x7F)
            out << "\\x" << std::hex << int(c) << std::dec;
        else
            out << c;
    }
    return out.str() + '"';
}

} // namespace twelved_test
