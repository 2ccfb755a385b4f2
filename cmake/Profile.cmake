# Profile-guided builds (GCC). The per-string path of a large import is
# longer than the instruction cache holds, so where the compiler puts hot and
# cold code decides as much of its time as the instructions do; a profile of
# a training run lets it lay the hot paths out together.
#
#   TWELVED_PROFILE=generate  every target counts its branches into
#                             TWELVED_PROFILE_DIR when a program ends
#   TWELVED_PROFILE=use       every target is built from those counts; code
#                             that training did not run is optimised as
#                             without a profile
#
# scripts/build-release runs both steps and the training between them.
set(TWELVED_PROFILE "" CACHE STRING "Profile-guided build: empty, 'generate' or 'use'")
set(TWELVED_PROFILE_DIR "" CACHE PATH "Where a profile-guided build's counts are kept")

if(TWELVED_PROFILE)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "TWELVED_PROFILE needs GCC")
  endif()
  if(NOT TWELVED_PROFILE_DIR)
    message(FATAL_ERROR "TWELVED_PROFILE needs TWELVED_PROFILE_DIR")
  endif()
  # Counts are named by object path below the build folder, so that the
  # training build and the final one may live in different folders.
  set(_prefix -fprofile-prefix-path=${CMAKE_BINARY_DIR})
  if(TWELVED_PROFILE STREQUAL "generate")
    add_compile_options(-fprofile-generate=${TWELVED_PROFILE_DIR} -fprofile-update=prefer-atomic
                        ${_prefix})
    add_link_options(-fprofile-generate=${TWELVED_PROFILE_DIR})
  elseif(TWELVED_PROFILE STREQUAL "use")
    add_compile_options(-fprofile-use=${TWELVED_PROFILE_DIR} -fprofile-partial-training ${_prefix}
                        -Wno-missing-profile)
  else()
    message(FATAL_ERROR "TWELVED_PROFILE must be empty, 'generate' or 'use'")
  endif()
endif()
