// Running the kind readers on a text: one reader on one object, and one text
// given to several kinds at once to see which of them read it.
#pragma once

#include "parser/context.h"
#include "parser/objects12d.h"

#include <boost/shared_ptr.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace twelved_test {

using brv::ie::parse_context_t;
using brv::ie::text_iterator;

// The reader on the whole text; `rest` gets what is left after it.
template <class T, class Reader>
bool read_kind(Reader reader, T* object, const std::string& text, std::string* rest = nullptr,
               parse_context_t context = parse_context_t()) {
    text_iterator pos = text.data();
    const bool ok = reader(context, pos, text.data() + text.size(), object);
    if (rest)
        *rest = std::string(pos, text.data() + text.size());
    return ok;
}

// A kind under test: its reader and its creator.
template <class T> struct kind_under_test {
    using object_type = T;
    bool (*read)(parse_context_t&, text_iterator&, text_iterator, T*);
    boost::shared_ptr<T> (*create)();
};

template <class T>
kind_under_test<T> kind(bool (*read)(parse_context_t&, text_iterator&, text_iterator, T*),
                        boost::shared_ptr<T> (*create)()) {
    return {read, create};
}

// `ok` says, kind by kind in the order given, which read the text ('y'); a
// kind that does not must leave the position where it was.
struct cross_kind_case {
    const char* text;
    const char* ok;
};

// Each text to each kind, on a new object; then every kind refuses a null
// object.
template <class... T>
void expect_kinds_read(const std::vector<cross_kind_case>& cases, kind_under_test<T>... kinds) {
    for (const cross_kind_case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        int k = 0;
        auto one = [&](auto kind) {
            auto object = kind.create();
            std::string rest;
            const bool ok = read_kind(kind.read, object.get(), text, &rest);
            EXPECT_EQ(ok, c.ok[k] == 'y') << "kind " << k;
            EXPECT_EQ(rest, ok ? "" : text) << "kind " << k;
            ++k;
        };
        (one(kinds), ...);
    }
    auto refuses_null = [](auto kind) {
        using object_t = typename decltype(kind)::object_type;
        EXPECT_FALSE(read_kind(kind.read, static_cast<object_t*>(nullptr), "{ }"));
    };
    (refuses_null(kinds), ...);
}

} // namespace twelved_test
