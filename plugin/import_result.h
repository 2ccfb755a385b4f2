// What an import answers the host. Header-only, so that the host program can
// tell the answers apart without linking the plug-in.
#pragma once

namespace brv::ie {

// Results of doImport.
enum import_result : int {
    import_stopped = -9996,
    import_read_failed = -9990,
    import_no_memory = -9997,
    import_nothing = 0,
    import_done = 26
};

} // namespace brv::ie
