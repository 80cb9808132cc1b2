// A file past 4 GiB, read to its end: sizes and counts are 64-bit throughout.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <string>

#include "core/commands.h"
#include "fake_view.h"
#include "test_files.h"

namespace md5_core_test {
namespace {

// md5sum's digest of the file, or what went wrong.
std::string Md5sum(const std::string& path) {
  FILE* pipe = popen(("md5sum '" + path + "'").c_str(), "r");
  if (pipe == nullptr) {
    return "cannot run md5sum";
  }
  char digest[33] = {};
  const std::size_t got = std::fread(digest, 1, 32, pipe);
  const int status = pclose(pipe);
  return got == 32 && status == 0 ? std::string(digest, 32) : "md5sum failed";
}

TEST(LargeFile, SparseFilePastFourGiBEqualsMd5sum) {
  md5_test_support::TTestFiles files;
  const std::string path = files.Folder() + "/large.bin";
  const int handle = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(handle, 0);
  // Data at both ends and across the 4 GiB mark; holes read as zeros.
  const std::int64_t fourGiB = std::int64_t{1} << 32;
  const std::int64_t size = fourGiB + 3 * core::ChunkSize + 123;
  const auto put = [&](std::int64_t at, const std::string& data) {
    ASSERT_EQ(pwrite(handle, data.data(), data.size(), at), static_cast<ssize_t>(data.size()));
  };
  put(0, "start of the file");
  put(fourGiB - 5000, std::string(10000, '\x5a'));
  put(size - 11, "end of file");
  ASSERT_EQ(ftruncate(handle, size), 0);
  close(handle);

  // md5sum reads the file meanwhile, in a thread of its own.
  std::future<std::string> expected = std::async(std::launch::async, Md5sum, path);
  TFakeWindow window;
  window.Verify(path);
  EXPECT_TRUE(window.View.Failures.empty());
  EXPECT_EQ(window.View.Text(), path + "\n" + expected.get());
}

}  // namespace
}  // namespace md5_core_test
