#include "file_stream.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "display_name.h"
#include "system_error_text.h"

namespace platform {
namespace {

constexpr const char* InUseText = "The file is in use by another process";
constexpr const char* NotRegularText = "The path no longer names a regular file";
constexpr const char* EndedEarlyText = "The file ended before its full size was read";

// Long enough for any path a person types or picks; a longer one is cut in the
// middle rather than stretch the message box past the screen.
constexpr std::size_t MessagePathCharacters = 300;

std::string MessagePath(const std::string& path) {
  return ShortDisplayName(AbsolutePath(path), MessagePathCharacters);
}

ReadFunction& CurrentRead() {
  static ReadFunction function = ::read;
  return function;
}

}  // namespace

std::string OpenFailure(const std::string& path, const std::string& cause) {
  return "Cannot open file \"" + MessagePath(path) + "\". " + cause;
}

std::string ReadFailure(const std::string& path, const std::string& cause) {
  return "Cannot read file \"" + MessagePath(path) + "\". " + cause;
}

void SetReadFunction(ReadFunction function) {
  CurrentRead() = function != nullptr ? function : ::read;
}

namespace {}  // namespace

TFileStream::TFileStream(const std::string& path) : Path(path) {
  // O_NONBLOCK keeps the open itself from waiting, should the path have become
  // a named pipe since it was tested; O_NOCTTY keeps a terminal from becoming
  // ours.
  Handle = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (Handle < 0) {
    throw EFOpenError(OpenFailure(path, SystemErrorText(errno)));
  }

  struct stat status {};
  if (fstat(Handle, &status) != 0) {
    const int error = errno;
    close(Handle);
    throw EFOpenError(OpenFailure(path, SystemErrorText(error)));
  }
  if (!S_ISREG(status.st_mode)) {
    close(Handle);
    throw EFOpenError(OpenFailure(path, NotRegularText));
  }

  if (flock(Handle, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EWOULDBLOCK) {
      close(Handle);
      throw EFOpenError(OpenFailure(path, InUseText));
    }
    // A file system without locks (ENOLCK, EINVAL) is still readable; the lock
    // only keeps cooperating programs out, so go on without it.
  }

  FileSize = static_cast<std::int64_t>(status.st_size);
  posix_fadvise(Handle, 0, 0, POSIX_FADV_SEQUENTIAL);
}

TFileStream::~TFileStream() {
  close(Handle);
}

void TFileStream::Read(void* buffer, std::size_t count) {
  auto* at = static_cast<char*>(buffer);
  while (count > 0) {
    const ssize_t got = CurrentRead()(Handle, at, count);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw EReadError(ReadFailure(Path, SystemErrorText(errno)));
    }
    if (got == 0) {
      throw EReadError(ReadFailure(Path, EndedEarlyText));
    }
    at += got;
    count -= static_cast<std::size_t>(got);
  }
}

}  // namespace platform
