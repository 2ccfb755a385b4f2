// The settings shared by the readers and writers of one text.
#pragma once

#include "parser/colour.h"

#include <boost/optional.hpp>

#include <cstdint>
#include <string>

namespace brv::ie {

struct parse_context_t {
    std::uint32_t indent_level = 0;
    std::string indent_text;
    boost::optional<std::string> null_text;
    boost::optional<std::string> style;
    boost::optional<std::string> model;
    boost::optional<std::int32_t> breakline; // 0 point, 1 line
    colour_t colour;
    boost::optional<std::int32_t> import_mask;
};

} // namespace brv::ie
