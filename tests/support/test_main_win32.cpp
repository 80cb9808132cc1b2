// The tests' entry point on Windows, where the programs are built with
// -municode: the start-up calls wmain, and the arguments arrive as UTF-16.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  // Plain line ends on the standard streams: in text mode every "\n" becomes
  // "\r\n", and gtest_discover_tests would read the carriage return into the
  // names of the tests.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
