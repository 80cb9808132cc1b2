// A file opened for reading only, held exclusively while the stream lives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/file_exists.h"
#include "platform/file_identity.h"

namespace platform {

// The file could not be opened. The message names the file, made absolute, and
// the cause.
class EFOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file could not be opened because another program holds it (on POSIX
// its lock, on Windows without sharing).
class EInUseError : public EFOpenError {
 public:
  using EFOpenError::EFOpenError;
};

// A read failed, or the file ended before its size where that means it was
// cut short. The message names the file and the cause.
class EReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a device read gives when the device failed.
constexpr std::int64_t ReadFailed = -1;

// One read of the device beneath a stream: up to `count` bytes into `buffer`;
// the count read, 0 at the end of the file, or ReadFailed.
using DeviceRead = std::function<std::int64_t(void* buffer, std::size_t count)>;

// What every stream reads with, so tests can put a failing device beneath it:
// given the offset the read starts at and the real device, the count read, 0
// at the end, or ReadFailed (reported as the system's input/output error). An
// empty function restores the device itself.
using ReadFunction = std::function<std::int64_t(std::int64_t offset, void* buffer,
                                                std::size_t count, const DeviceRead& device)>;
void SetReadFunction(ReadFunction function);

// Lets the calling thread, one that opens and reads many files in turn, open
// and close them without queueing behind the process's other threads: on
// Linux every open and close takes the lock of the process's one table of
// descriptors, for which a pool of readers of small files spent more time
// waiting than reading. There the thread takes a table of its own, holding
// none of the process's files (the standard three aside), so it keeps none
// of them open after another thread closed it. A stream it opens is then
// its own: no other thread may read or release it. Elsewhere nothing
// changes.
void OpenFilesAlone();

class TFileStream {
 public:
  // Opens an existing regular file for reading and holds it exclusively until
  // the stream is released: another run of this program, or any program that
  // asks for the same, is refused while one holds it.
  // Throws EFOpenError.
  explicit TFileStream(const std::string& path);
  ~TFileStream();
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  // The size in bytes, taken once when the file was opened. Only a guide to
  // what the file holds: files in /proc tell 0, sysfs attributes a page, and
  // a file written meanwhile grows past it.
  std::int64_t Size() const { return FileSize; }

  // Opens `path` as the constructor does where it names a regular file, and
  // gives nothing otherwise, with what it names in `kind` (as ProbeFile
  // tells it): a reader that looks a name up and reads it. On Windows the
  // open is the look-up, so a file is opened once; on POSIX a stat comes
  // first, which costs little and opens no device or pipe to look at it.
  // Throws as ProbeFile does for a name the system cannot look up, and as
  // the constructor for a regular file that cannot be opened.
  static std::unique_ptr<TFileStream> OpenRegular(const std::string& path, TFileKind& kind);

  // The file held, asked of the open file once, the first time it is wanted.
  TFileIdentity Identity() const;

  // The path made absolute and spelt as the file system holds it, as
  // StoredSpelling (platform/absolute_path.h) gives it, told by the open file
  // rather than by opening it again.
  std::string StoredSpelling() const;

  // Reads exactly `count` bytes at the current position into `buffer`.
  // Throws EReadError when a read fails or the file ends first: a digest over
  // bytes that were never read must not be shown as the file's.
  void Read(void* buffer, std::size_t count);

  // Reads up to `count` bytes at the current position into `buffer`, as
  // md5sum reads a file: fewer only where the file ends, whatever its size
  // said. Returns the count read, 0 at the end. Throws EReadError when a read
  // fails, or when the file ends before the size it was opened with and is
  // now shorter than that: it was cut short while it was read, so what was
  // read is neither the old file nor the new one.
  std::size_t ReadUpTo(void* buffer, std::size_t count);

 private:
  struct TNative;  // the operating system's handle
  // Reads until `count` bytes are in or the file ends; the count read.
  std::size_t Fill(void* buffer, std::size_t count);
  // One read of the device, by the system's call: up to `count` bytes, the
  // count read, 0 at the end, or ReadFailed with the system's reason in
  // `failure`.
  std::int64_t ReadDevice(void* buffer, std::size_t count, std::string& failure);
  // The system's text for an input/output error, which a failing test
  // device stands for.
  static std::string InputOutputErrorText();
  // Whether the file, ended before the size it was opened with, is now
  // shorter than that.
  bool CutShort() const;
  // Windows: takes a handle OpenRegular has opened, and holds it where it is
  // a disk file's (false, the handle closed, where it is not).
  struct TOpened {
    void* Handle;
  };
  TFileStream(const std::string& path, TOpened opened);
  bool Hold(void* handle);
  std::string Path;
  std::unique_ptr<TNative> Native;
  std::int64_t FileSize = 0;
  std::int64_t Position = 0;
  mutable TFileIdentity FileIdentity;
  mutable bool IdentityAsked = false;
};

}  // namespace platform
