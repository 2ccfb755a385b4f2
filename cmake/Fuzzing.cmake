# A fuzz build (TWELVED_BUILD_FUZZ) compiles the libraries under test with
# libFuzzer's coverage hooks (fuzz/CMakeLists.txt), so every binary that
# links them needs the hooks' runtime. The fuzzers take it with libFuzzer's
# main (-fsanitize=fuzzer); every other program and the loadable module
# (tests, corpus tests, benches, dexhost) take the runtime without main, so
# that the whole tree builds. Included before the first target is made.
if(NOT TWELVED_BUILD_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TWELVED_BUILD_FUZZ needs clang (libFuzzer): -DCMAKE_CXX_COMPILER=clang++")
endif()

execute_process(COMMAND ${CMAKE_CXX_COMPILER} --print-runtime-dir
                OUTPUT_VARIABLE _twelved_runtime_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
find_file(TWELVED_FUZZER_NO_MAIN
          NAMES libclang_rt.fuzzer_no_main-${CMAKE_SYSTEM_PROCESSOR}.a libclang_rt.fuzzer_no_main.a
          PATHS ${_twelved_runtime_dir} NO_DEFAULT_PATH)
if(NOT TWELVED_FUZZER_NO_MAIN)
  message(FATAL_ERROR "libFuzzer's runtime without main (libclang_rt.fuzzer_no_main) is not in "
                      "'${_twelved_runtime_dir}'")
endif()

# Every executable and module made from here on, but those whose TWELVED_FUZZER
# property is set (the fuzzers, which have the runtime with main).
set(_twelved_type "$<TARGET_PROPERTY:TYPE>")
set(_twelved_links
    "$<OR:$<STREQUAL:${_twelved_type},EXECUTABLE>,$<STREQUAL:${_twelved_type},MODULE_LIBRARY>>")
set(_twelved_fuzzer "$<BOOL:$<TARGET_PROPERTY:TWELVED_FUZZER>>")
link_libraries("$<$<AND:${_twelved_links},$<NOT:${_twelved_fuzzer}>>:${TWELVED_FUZZER_NO_MAIN}>")
