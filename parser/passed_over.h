// What a read passes over without a word: the entries it has no object for
// (full_tin, super_tin, text, drafting elements, plot frames and every other
// statement the parse loop skips), `string` with a kind word that no kind
// has, and interface strings, which are read past but never imported. Kinds
// left out because the caller's mask did not ask for them are not counted:
// the caller chose. Counted only on the skip paths, so a read that skips
// nothing pays nothing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace brv::ie {

class passed_over_t {
public:
    // The most kinds named one by one; entries of kinds beyond them are
    // counted together.
    static constexpr std::size_t max_kinds = 16;

    // One more entry of `what` ("full_tin", "string drainage", "interface
    // string"); a longer text than a notice quotes is cut.
    void count(const std::string& what);

    bool empty() const { return m_kinds.empty() && m_others == 0; }

    // "2 full_tin, 1 string drainage, 1 interface string", in the order the
    // kinds were first met; then "and 5 entries of other kinds" when more
    // kinds were met than are named.
    std::string describe() const;

private:
    struct kind_t {
        std::string what;
        std::size_t count;
    };
    std::vector<kind_t> m_kinds;
    std::size_t m_others = 0;
};

} // namespace brv::ie
