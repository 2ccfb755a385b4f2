// The entry point that reads a 12d ASCII file into objects. Kept apart from
// the loading, so that what uses only the loading does not need the parser.
#include "parser/file_reading.h"
#include "parser/parse_loop.h"

namespace brv::ie {

bool read_12d_file(const wchar_t* path, const std::uint32_t* import_mask,
                   std::vector<boost::shared_ptr<root_12d_t>>& objects) {
    std::string text;
    if (!load_12d_text(path, text))
        return false;
    // The file is closed; the parser works on the text in place.
    text_iterator pos = text.data();
    return parse_12d_text(pos, pos + text.size(), import_mask, objects);
}

} // namespace brv::ie
