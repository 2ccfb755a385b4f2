#include "parser/notice_text.h"
#include "parser/keywords.h"

#include "parser/objects12d.h"

namespace brv::ie {

namespace {
// Windows-1252's horizontal ellipsis: the code page of every text here.
constexpr char k_ellipsis = '\x85';

std::string kind_words(std::int32_t kind) {
    switch (kind) {
#define TWELVED_KIND_WORDS(cls, id, number, view, create, reader, keyword, bits)                   \
    case id:                                                                                       \
        return keyword == kw_tin ? std::string("tin") : keyword_name(keyword) + " string";
        TWELVED_KINDS(TWELVED_KIND_WORDS)
#undef TWELVED_KIND_WORDS
    default:
        return "object";
    }
}
} // namespace

std::string quoted_for_notice(const std::string& text) {
    std::string quoted(1, '"');
    if (text.size() <= max_quoted_chars) {
        quoted += text;
    } else {
        quoted.append(text, 0, max_quoted_chars);
        quoted += k_ellipsis;
    }
    quoted += '"';
    return quoted;
}

std::string excerpt_for_notice(text_iterator at, text_iterator end, std::size_t count) {
    std::string quoted(1, '"');
    std::size_t taken = 0;
    for (; at < end && taken < count && *at != '\n' && *at != '\r'; ++at, ++taken)
        quoted += *at == '\t' ? ' ' : *at;
    if (taken == count && at < end && *at != '\n' && *at != '\r')
        quoted += k_ellipsis;
    quoted += '"';
    return quoted;
}

std::string object_label(root_12d_t& object) {
    std::string label = kind_words(object.kind_id());
    string_base_t* base = nullptr;
    tin_t* tin = nullptr;
    object.as_string_base(base);
    object.as_tin(tin);
    const std::string* name = base != nullptr ? &base->name : tin != nullptr ? &tin->name : nullptr;
    if (name != nullptr && !name->empty())
        label += " " + quoted_for_notice(*name);
    if (base != nullptr && !base->model.empty())
        label += " of model " + quoted_for_notice(base->model);
    return label;
}

} // namespace brv::ie
