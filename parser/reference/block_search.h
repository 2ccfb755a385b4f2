// The block search byte by byte, as the rule reads: the reference that the
// sixteen-byte search (text_scan::find_block) is held to by the tests and the
// fuzz targets.
#pragma once

#include "parser/blocks.h"
#include "parser/tokens.h"

namespace brv::ie::text_scan {

bool find_block_bytewise(text_iterator pos, text_iterator end, block_range& range);

} // namespace brv::ie::text_scan
