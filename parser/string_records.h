// The record lists of the strings' data blocks, private to the library and
// its tests: points of data_2d, data_3d and 4d blocks, polyline vertices,
// the radius and major lists of super strings, and the hipdata and vipdata
// of alignments. Most of a file's bytes are such records, so they are read
// by hand-written loops; the Spirit grammars of the same records, the
// reference that the loops are held to, are in
// parser/reference/string_record_grammars.h.
//
// Every list reader starts at `pos`, repeatedly skips white space and
// comments and matches one record, appending it, until a record does not
// match or `end` is reached; it gives the position of that record (after the
// white space and comments before it), or `end`. A record that does not
// match adds nothing. Inside a record the fields are separated by blanks
// (0x20) only. Reals are those of scan_real, each converted once.
#pragma once

#include "parser/blocks.h"
#include "parser/keyword_list.h"
#include "parser/read_notes.h"
#include "parser/records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brv::ie::string_records {

// "x y".
text_iterator scan_data_2d(text_iterator pos, text_iterator end, std::vector<point_2d_t>& list);
// "x y z". With a non-empty `null_text`, a height equal to it and followed
// by one white-space character, a comment (taken with it) or `end` is unset;
// otherwise the height is always a real.
text_iterator scan_data_3d(text_iterator pos, text_iterator end, point_3d_list_t& list,
                           const std::string& null_text);
// `x y z "text"`, zero or more blanks before the quote, the text any bytes
// but the double quote. With a non-empty `null_text`, a height equal to it
// and followed by neither a digit nor a full stop is unset, and nothing
// behind it is taken.
text_iterator scan_data_4d(text_iterator pos, text_iterator end, std::vector<point_4d_t>& list,
                           const std::string& null_text);
// "x y z radius major", the height as in scan_data_4d, major a boolean word.
text_iterator scan_polyline_data(text_iterator pos, text_iterator end,
                                 std::vector<polyline_vertex_t>& list,
                                 const std::string& null_text);
// Items that need nothing between them where their syntax ends them: reals,
// or boolean words ("tf" is two flags).
text_iterator scan_radius_data(text_iterator pos, text_iterator end, std::vector<double>& list);
text_iterator scan_major_data(text_iterator pos, text_iterator end,
                              std::vector<std::int16_t>& list);
// "x y radius", then optionally " spil1 v", then optionally " spil2 v", each
// group taken whole or not at all, the words without regard to case.
text_iterator scan_hipdata(text_iterator pos, text_iterator end, std::vector<hip_t>& list);
// "chainage height value", zero or more blanks, then optionally "parabola"
// (0) or "circle" (1) without regard to case; 0 without a word.
text_iterator scan_vipdata(text_iterator pos, text_iterator end, std::vector<vip_t>& list);

// The frame of a data block: the braced block at `pos` (false without one,
// or without a list), its records appended by `scan(begin, end, list)`, a
// list that ended before the block's end noted for the read's report, with
// the records this block added, when `note_cut` is set, and `pos` just
// behind the closing brace. Gives true also when the list ended early.
template <class List, class Scan>
bool read_block(text_iterator& pos, text_iterator end, List* list, bool note_cut, Scan&& scan) {
    if (list == nullptr)
        return false;
    block_range range;
    if (!block_at(pos, end, range))
        return false;
    const std::size_t had = list->size();
    const text_iterator stop = scan(range.begin, range.end, *list);
    if (note_cut && stop != range.end)
        note_cut_list(stop, range.end, tk_other, list->size() - had);
    pos = range.end + 1;
    return true;
}

// The data_3d block at `pos` read as read_block reads it with scan_data_3d,
// in one pass: the records first, then the rest of the block up to its
// closing brace. On false `pos` and the list are as they were.
bool read_data_3d_block(text_iterator& pos, text_iterator end, point_3d_list_t* list,
                        const std::string& null_text);
} // namespace brv::ie::string_records
