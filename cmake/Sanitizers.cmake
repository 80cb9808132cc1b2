# AddressSanitizer and UndefinedBehaviorSanitizer for a build folder of its own
# (make test-sanitize), and libFuzzer's coverage hooks on top of them for the
# fuzz build (make fuzz). The flags are set per target, from
# md5_target_defaults, so they reach our code only: Qt, GoogleTest and OpenSSL
# come prebuilt from Debian and are not rebuilt, and find_package'd targets
# must not pick up -fsanitize through folder-wide flags either.
#
# ThreadSanitizer (make test-tsan) has a build folder of its own, as it cannot
# share a program with AddressSanitizer; it checks the digest's worker thread
# against the thread that hands it the chunks.

option(MD5_SANITIZE "Build every target of ours with ASan and UBSan" OFF)
option(MD5_FUZZ "Build the libFuzzer target in tests/fuzz (clang only); sanitizes as MD5_SANITIZE does" OFF)
option(MD5_TSAN "Build every target of ours with ThreadSanitizer" OFF)

if(MD5_TSAN AND (MD5_SANITIZE OR MD5_FUZZ))
  message(FATAL_ERROR "MD5_TSAN excludes MD5_SANITIZE and MD5_FUZZ: ThreadSanitizer cannot share a "
    "program with AddressSanitizer")
endif()

if(MD5_SANITIZE OR MD5_FUZZ OR MD5_TSAN)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    message(FATAL_ERROR "MD5_SANITIZE, MD5_FUZZ and MD5_TSAN need GCC or clang")
  endif()
  if(MD5_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "MD5_FUZZ needs clang for libFuzzer: configure with -DCMAKE_CXX_COMPILER=clang++-14")
  endif()

  # Any finding ends the program with a non-zero code, so a test that goes on
  # after a report cannot pass. The frame pointer keeps the report's stacks
  # whole at -O2.
  if(MD5_TSAN)
    set(MD5_SANITIZER_FLAGS -fsanitize=thread)
  else()
    set(MD5_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all)
  endif()
  # Line tables (-g1) are all a report needs for its file and line, and cost a
  # fraction of full debug information to build.
  set(MD5_SANITIZER_COMPILE_FLAGS ${MD5_SANITIZER_FLAGS} -fno-omit-frame-pointer -g1)
  if(MD5_FUZZ)
    # Coverage feedback from every unit, the engine above all; the fuzzer's
    # executable alone links libFuzzer's main.
    list(APPEND MD5_SANITIZER_COMPILE_FLAGS -fsanitize=fuzzer-no-link)
  endif()

  # The runtime options and the leak suppressions are built into each
  # executable, so that a test started by ctest, by gtest_discover_tests at
  # build time, by hand, or as another user (run_unprivileged.sh copies the
  # program where the build folder may not be readable) runs the same way.
  # ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS still override them.
  set(MD5_LSAN_SUPPRESSIONS_FILE ${CMAKE_CURRENT_LIST_DIR}/../tests/sanitizer/lsan.supp)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${MD5_LSAN_SUPPRESSIONS_FILE})
  file(READ ${MD5_LSAN_SUPPRESSIONS_FILE} MD5_LSAN_SUPPRESSIONS)
  find_program(MD5_LLVM_SYMBOLIZER NAMES llvm-symbolizer-14 llvm-symbolizer)
  if(MD5_LLVM_SYMBOLIZER)
    set(MD5_SYMBOLIZER_OPTION ":external_symbolizer_path=${MD5_LLVM_SYMBOLIZER}")
  else()
    set(MD5_SYMBOLIZER_OPTION "")
  endif()
  set(MD5_SANITIZER_DEFAULTS ${CMAKE_BINARY_DIR}/sanitizer_defaults.cpp)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/../tests/sanitizer/sanitizer_defaults.cpp.in
    ${MD5_SANITIZER_DEFAULTS} @ONLY)

  message(STATUS "Sanitizers: ${MD5_SANITIZER_COMPILE_FLAGS}")
endif()

function(md5_enable_sanitizers target)
  if(NOT MD5_SANITIZE AND NOT MD5_FUZZ AND NOT MD5_TSAN)
    return()
  endif()
  target_compile_options(${target} PRIVATE ${MD5_SANITIZER_COMPILE_FLAGS})
  get_target_property(type ${target} TYPE)
  if(type MATCHES "EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY")
    target_link_options(${target} PRIVATE ${MD5_SANITIZER_FLAGS})
  endif()
  if(type STREQUAL "EXECUTABLE")
    target_sources(${target} PRIVATE ${MD5_SANITIZER_DEFAULTS})
  endif()
  set_target_properties(${target} PROPERTIES MD5_SANITIZED ON)
endfunction()

# A target of ours that skipped md5_target_defaults would run unchecked in the
# sanitized suite and nobody would notice: refuse to configure instead.
function(md5_check_every_target_sanitized directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(sanitized ${target} MD5_SANITIZED)
    if(type MATCHES "EXECUTABLE|LIBRARY" AND NOT type STREQUAL "INTERFACE_LIBRARY"
       AND NOT sanitized)
      message(FATAL_ERROR "${target} (in ${directory}) is not sanitized: "
        "call md5_target_defaults(${target}) for it")
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    md5_check_every_target_sanitized(${subdirectory})
  endforeach()
endfunction()

if(MD5_SANITIZE OR MD5_FUZZ OR MD5_TSAN)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR}
    CALL md5_check_every_target_sanitized ${CMAKE_SOURCE_DIR})
endif()
