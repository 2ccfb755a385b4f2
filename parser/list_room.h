// Room for the record lists that grow as a block's records are read,
// planned from the bytes per record so far and the bytes left.
#pragma once

#include "parser/kernels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace brv::ie::text_scan {

// Room for a growing list, estimated from the bytes per record so far and
// the bytes left, so a large list is neither doubled past its size nor
// copied often. The growth stays below eight times the list, so a few
// records followed by other text do not reserve for that text.
class room_planner {
public:
    // For a list whose block end is not known: the bytes left are those up to
    // the first closing brace, looked for once the list is long.
    room_planner(text_iterator begin, text_iterator end, std::size_t start)
        : begin_(begin), end_(end), start_(start) {}
    // For a list whose block is known to close at `close`.
    room_planner(text_iterator begin, text_iterator close)
        : begin_(begin), end_(close), start_(0), hint_(close) {}

    // For the small lists of a string's block, which closes at or near
    // `close`: after the first record the lines left are counted, so a list
    // of one record holds room for one and one of forty records a line is
    // allocated once; other layouts are estimated from the second record on.
    static room_planner for_block(text_iterator begin, text_iterator close, std::size_t start) {
        room_planner room(begin, close);
        room.start_ = start;
        room.early_ = true;
        return room;
    }

    template <class List> void grow(List& list, text_iterator pos) {
        const std::size_t size = list.size();
        const std::size_t read = size - start_;
        std::size_t want;
        if (early_ && read < 64) {
            if (read <= 1 && record_lines(pos, size, want)) {
                // One record a line, as files are written: room for exactly
                // the lines left, so forty records hold forty, taken at once.
            } else if (read == 0) {
                want = size + 1;
            } else {
                want = size + estimate(read, pos) + 1;
                want = std::max(want, size + size / 8 + 1);
                want = std::min(want, 8 * size + 64);
            }
        } else if (read < 64) {
            want = size + std::max<std::size_t>(read, 16);
        } else {
            if (hint_ == nullptr) {
                const void* brace = std::memchr(pos, '}', static_cast<std::size_t>(end_ - pos));
                hint_ = brace ? static_cast<text_iterator>(brace) : end_;
            }
            want = size + estimate(read, pos) + 16;
            want = std::max(want, size + size / 8 + 16);
            want = std::min(want, 8 * size + 64);
        }
        list.reserve(want);
    }

private:
    // The lines left in the block that hold more than blanks, counted while
    // they stay under the growth's bound; true when they do, with `want` room
    // for them and for the record just read at `pos`.
    bool record_lines(text_iterator pos, std::size_t size, std::size_t& want) const {
        // The end may be only a guess at the block's end, which a comment
        // holding a brace can put before the records.
        if (pos > end_)
            return false;
        std::size_t lines = 0;
        if (!count_record_lines(pos, end_, 8 * size + 64, lines))
            return false;
        want = size + 1 + lines;
        return true;
    }

    // The records that the bytes left would hold at the size so far, with a
    // little to spare.
    std::size_t estimate(std::size_t read, text_iterator pos) const {
        const double per_record = static_cast<double>(pos - begin_) / static_cast<double>(read);
        const double left = hint_ > pos ? static_cast<double>(hint_ - pos) : 0.0;
        return static_cast<std::size_t>(left / per_record * 1.02);
    }

    text_iterator begin_;
    text_iterator end_;
    std::size_t start_;
    text_iterator hint_ = nullptr;
    bool early_ = false;
};

// A list that ended far short of what was reserved gives the room back.
template <class List> void trim_room(List& list) {
    if (list.capacity() > list.size() + list.size() / 4 + 64)
        list.shrink_to_fit();
}

} // namespace brv::ie::text_scan
