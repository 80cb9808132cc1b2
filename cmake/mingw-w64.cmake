# Cross-builds the Windows program with Debian's mingw-w64 (x86-64, POSIX
# threads, for std::thread and std::mutex):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MD5_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MD5_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MD5_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MD5_MINGW_TRIPLE}-windres)

# Libraries and headers come from the mingw-w64 tree only; programs run on
# this machine come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${MD5_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The wide-character API throughout: names outside the system's 8-bit code
# page must reach CreateFileW whole, and the entry points are wmain and
# wWinMain, so the command line arrives as UTF-16 too.
set(CMAKE_C_FLAGS_INIT "-municode -DUNICODE -D_UNICODE")
set(CMAKE_CXX_FLAGS_INIT "-municode -DUNICODE -D_UNICODE")
set(CMAKE_RC_FLAGS_INIT "-DUNICODE -D_UNICODE")

# The GCC runtime, libstdc++ and winpthreads linked in, so that each .exe runs
# alone, without DLLs of the compiler beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-municode -static -static-libgcc -static-libstdc++")

# CMake's own checks build a program with main(), which -municode cannot link
# (its start-up calls wmain): they build a library instead.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
