# Turns a file into a C++ source that holds its bytes and registers them, at
# static initialisation, as a resource of the binary the source is linked into.
# Arguments: INPUT, OUTPUT, TYPE (a text type such as COLOURS), ID (an integer).
file(READ "${INPUT}" _hex HEX)
string(LENGTH "${_hex}" _digits)
math(EXPR _size "${_digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
# Sixteen bytes a line keeps the generated file readable.
string(REPEAT "0x..," 16 _line)
string(REGEX REPLACE "(${_line})" "\\1\n    " _bytes "${_bytes}")
file(WRITE "${OUTPUT}.tmp" "// Generated from ${INPUT}: do not edit.
#include \"win32/resources.h\"

namespace {

// One byte more than the file, so that an empty file still gives an array.
const unsigned char k_bytes[${_size} + 1] = {
    ${_bytes}0x00};
const DWORD k_size = ${_size};

struct registration_t {
    HMODULE module;
    registration_t() : module(win32::module_handle_of(k_bytes)) {
        win32::register_resource(module, u\"${TYPE}\", MAKEINTRESOURCEW(${ID}), k_bytes, k_size);
    }
    ~registration_t() {
        win32::unregister_resource(module, u\"${TYPE}\", MAKEINTRESOURCEW(${ID}));
    }
};

const registration_t g_registration;

} // namespace
")
# Rewritten only when it changed, so an unchanged text compiles nothing.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
