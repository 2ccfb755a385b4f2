/*
 * Labels an object by its kind number, then by the name and model reached through its typed views,
 * these two left out when empty.
 */
#include "parser/object_label.h"
#include "parser/keywords.h"
#include "parser/notice_text.h"
#include "parser/objects12d.h"

namespace brv::ie {

namespace {
// The cases come from the kind table, so a new row needs no edit here; kind_string_base has no row
// and gives "object".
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

std::string object_label(root_12d_t& object) {
    std::string label = kind_words(object.kind_id());
    string_base_t* base = nullptr;
    tin_t* tin = nullptr;
    object.as_string_base(base);
    object.as_tin(tin);
    // Both views answer null for a plain root, which leaves the kind words alone.
    const std::string* name = base != nullptr ? &base->name : tin != nullptr ? &tin->name : nullptr;
    if (name != nullptr && !name->empty())
        label += " " + quoted_for_notice(*name);
    if (base != nullptr && !base->model.empty())
        label += " of model " + quoted_for_notice(base->model);
    return label;
}

} // namespace brv::ie
