// A file opened for reading only, held exclusively while the stream lives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

// The file could not be opened. The message names the file, made absolute, and
// the cause.
class EFOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A read failed or the file ended before its size. The message names the file
// and the cause.
class EReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The failure texts, for the other places that fail on a file.
std::string OpenFailure(const std::string& path, const std::string& cause);
std::string ReadFailure(const std::string& path, const std::string& cause);

// What TFileStream reads with; tests put a failing device in its place. A null
// function restores read(2).
using ReadFunction = long (*)(int handle, void* buffer, std::size_t count);
void SetReadFunction(ReadFunction function);

class TFileStream {
 public:
  // Opens an existing file for reading and takes an exclusive advisory lock on
  // it, held until the stream is released: another run of this program, or any
  // program that locks the file, is refused while one holds it.
  // Throws EFOpenError.
  explicit TFileStream(const std::string& path);
  ~TFileStream();
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  // The size in bytes, taken once when the file was opened.
  std::int64_t Size() const { return FileSize; }

  // Reads exactly `count` bytes at the current position into `buffer`.
  // Throws EReadError when a read fails or the file ends first: a digest over
  // bytes that were never read must not be shown as the file's.
  void Read(void* buffer, std::size_t count);

 private:
  std::string Path;
  int Handle = -1;
  std::int64_t FileSize = 0;
};

}  // namespace platform
