// The window benchmark's input: a large file in a folder of its own, written
// once and removed with the object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace md5_bench {

class TBenchFile {
 public:
  // Writes `count` copies of `pattern` to a new file in a new folder under
  // $TMPDIR (else /tmp), flushes it to the disk so no write-back runs while the
  // runs are timed, and reads it once so that it sits in the page cache.
  // Throws std::runtime_error.
  TBenchFile(const std::vector<std::uint8_t>& pattern, std::size_t count);
  ~TBenchFile();
  TBenchFile(const TBenchFile&) = delete;
  TBenchFile& operator=(const TBenchFile&) = delete;

  const std::string& Path() const { return FilePath; }
  std::uint64_t Size() const { return FileSize; }
  // The share of its pages in the page cache now, 0 to 1.
  double CachedShare() const;
  // Drops its pages from the page cache, so the next run reads it from the
  // disk; false when the kernel was not asked.
  bool DropFromCache() const;

 private:
  void Fill(const std::vector<std::uint8_t>& pattern, std::size_t count);

  std::string Folder;
  std::string FilePath;
  std::uint64_t FileSize = 0;
};

}  // namespace md5_bench
