# Warnings are set per target, so a library pulled in from outside keeps its own.
function(md5_enable_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
      -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual)
  elseif(MSVC)
    target_compile_options(${target} PRIVATE /W4 /permissive-)
  endif()
endfunction()

cmake_path(SET MD5_TESTS_SOURCE_DIR NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../tests")

# The tests' own code (their programs and support libraries, everything under
# tests/) is built at -O1 in every build: a third to a half quicker to build
# than -O2 or -O3, and fast enough to run. What they test (the engine, the
# platform, the commands, the windows) keeps the optimisation of its build.
function(md5_optimise_tests_lightly target)
  cmake_path(IS_PREFIX MD5_TESTS_SOURCE_DIR "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE in_tests)
  if(in_tests AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang"
     AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -O1)
  endif()
endfunction()

# Compile features common to every target of ours.
function(md5_target_defaults target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  md5_enable_warnings(${target})
  md5_enable_sanitizers(${target})
  md5_optimise_tests_lightly(${target})
endfunction()
