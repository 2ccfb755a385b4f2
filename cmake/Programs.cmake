# Programs whose units compile from the start of the build.
#
# With the Makefile generator a target's units only start to compile once
# every target it links has been built, which would hold each test program,
# bench and corpus test back until the parser, its reference library and the
# plug-in's core are archived. A program made here compiles its units in an
# object library <name>_objects, whose link dependencies carry only their
# usage requirements (OPTIMIZE_DEPENDENCIES, set for the whole tree); only
# the program's link step waits for the libraries.
#
#   twelved_add_program(<name> SOURCES <file>... [LIBS <target>...]
#                       [DEFINITIONS <definition>...] [PCH <target>])
#
# PCH reuses the precompiled header of <target>, which must be compiled as
# <name>_objects is (same flags, definitions and position-independence).
function(twelved_add_program name)
  cmake_parse_arguments(P "" "PCH" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
  add_library(${name}_objects OBJECT ${P_SOURCES})
  target_link_libraries(${name}_objects PRIVATE ${P_LIBS})
  if(P_DEFINITIONS)
    target_compile_definitions(${name}_objects PRIVATE ${P_DEFINITIONS})
  endif()
  if(P_PCH)
    target_precompile_headers(${name}_objects REUSE_FROM ${P_PCH})
  endif()
  twelved_warnings(${name}_objects)
  add_executable(${name} $<TARGET_OBJECTS:${name}_objects>)
  target_link_libraries(${name} PRIVATE ${P_LIBS})
endfunction()

# The stand-in libraries are shared and link one another, so their units
# would wait as well: a shared library made here is linked from the objects
# of <name>_objects, which sees the include directories that <name> gives
# its users.
#
#   twelved_add_shared_library(<name> SOURCES <file>... [LIBS <target>...])
#
# LIBS are linked PUBLIC; settings of the units' compilation go on
# <name>_objects.
function(twelved_add_shared_library name)
  cmake_parse_arguments(L "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name}_objects OBJECT ${L_SOURCES})
  target_include_directories(${name}_objects PRIVATE
    $<TARGET_PROPERTY:${name},INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_libraries(${name}_objects PRIVATE ${L_LIBS})
  twelved_warnings(${name}_objects)
  add_library(${name} SHARED $<TARGET_OBJECTS:${name}_objects>)
  target_link_libraries(${name} PUBLIC ${L_LIBS})
endfunction()

# The files in the order their compilation is likely to take, longest first
# (by size, which follows it closely for the test files): make starts the
# units of the build in the order their targets are defined, so the longest
# start first and do not trail at the end.
function(twelved_longest_first out)
  set(keyed)
  foreach(f ${ARGN})
    file(SIZE ${f} size)
    list(APPEND keyed "${size}|${f}")
  endforeach()
  list(SORT keyed COMPARE NATURAL ORDER DESCENDING)
  list(TRANSFORM keyed REPLACE "^[0-9]+\\|" "")
  set(${out} ${keyed} PARENT_SCOPE)
endfunction()
