# The headers every test program parses, parsed once per build: GoogleTest's
# for the GoogleTest programs, Qt Test's and Qt Widgets' for the window's Qt
# Test programs. Each set is precompiled by a target of its own, built with the
# flags of the programs that use it, and every test program under tests/ that
# links test_main (or window_test_support) reuses it, found once the whole
# tree is configured, so a test added later takes part without a line of its
# own. A program built with other flags than its set's (position-independent
# for Qt, or with definitions that reach the headers) could not use it, and
# GCC would warn that it reads the headers as text instead: such a program
# says so with the property MD5_OWN_TEST_HEADERS and parses them itself.

# A target that only precompiles `headers`, with the usage requirements of
# `links` and the flags of every target of ours.
function(md5_precompile_test_headers target links)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Only the precompiled headers are built from here.\n")
  add_library(${target} OBJECT ${source})
  target_link_libraries(${target} PRIVATE ${links})
  target_precompile_headers(${target} PRIVATE ${ARGN})
  md5_target_defaults(${target})
endfunction()

# Points every program of `directory` and below that links `link` at the
# headers of `headerTarget`.
function(md5_reuse_test_headers directory link headerTarget)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(libraries ${target} LINK_LIBRARIES)
    get_target_property(own ${target} MD5_OWN_TEST_HEADERS)
    if(type STREQUAL "EXECUTABLE" AND link IN_LIST libraries AND NOT own)
      target_precompile_headers(${target} REUSE_FROM ${headerTarget})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    md5_reuse_test_headers(${subdirectory} ${link} ${headerTarget})
  endforeach()
endfunction()
