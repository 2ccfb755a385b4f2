// The keyword and spiral-type tables: two ordered unique indices, one by text
// without regard to case and one by number. Exposed for the tests of the
// one-time filling; readers and writers use keyword_id() and keyword_name().
#pragma once

#include "parser/characters.h"

#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index_container.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace brv::ie {

struct table_entry {
    std::string text;
    std::int32_t id;
};

struct by_text {};
struct by_id {};

using name_table_t = boost::multi_index_container<
    table_entry,
    boost::multi_index::indexed_by<
        boost::multi_index::ordered_unique<
            boost::multi_index::tag<by_text>,
            boost::multi_index::member<table_entry, std::string, &table_entry::text>,
            less_no_case>,
        boost::multi_index::ordered_unique<
            boost::multi_index::tag<by_id>,
            boost::multi_index::member<table_entry, std::int32_t, &table_entry::id>>>>;

name_table_t& keyword_table();
name_table_t& spiral_type_table();

// Inserts the rows into an empty table; each refused row is logged as
// (parser/common, log_line) and skipped. A table already holding entries is
// left alone.
void fill_table(name_table_t& table, const std::vector<table_entry>& rows, int log_line);

} // namespace brv::ie
