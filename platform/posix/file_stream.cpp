#include "platform/file_stream.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/failure_text.h"
#include "platform/file_texts.h"
#include "platform/posix/system_error_text.h"

namespace platform {
namespace {

constexpr const char* InUseText = "The file is in use by another process";

ReadFunction& CurrentRead() {
  static ReadFunction function;
  return function;
}

}  // namespace

struct TFileStream::TNative {
  int Handle = -1;
};

void SetReadFunction(ReadFunction function) {
  CurrentRead() = std::move(function);
}

TFileStream::TFileStream(const std::string& path)
    : Path(path), Native(std::make_unique<TNative>()) {
  // O_NONBLOCK keeps the open itself from waiting, should the path have become
  // a named pipe since it was tested; O_NOCTTY keeps a terminal from becoming
  // ours.
  const int handle = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (handle < 0) {
    throw EFOpenError(OpenFailure(path, SystemErrorText(errno)));
  }

  struct stat status {};
  if (fstat(handle, &status) != 0) {
    const int error = errno;
    close(handle);
    throw EFOpenError(OpenFailure(path, SystemErrorText(error)));
  }
  if (!S_ISREG(status.st_mode)) {
    close(handle);
    throw EFOpenError(OpenFailure(path, NotRegularText));
  }

  if (flock(handle, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EWOULDBLOCK) {
      close(handle);
      throw EInUseError(OpenFailure(path, InUseText));
    }
    // A file system without locks (ENOLCK, EINVAL) is still readable; the lock
    // only keeps cooperating programs out, so go on without it.
  }

  Native->Handle = handle;
  FileSize = static_cast<std::int64_t>(status.st_size);
  FileIdentity = {static_cast<std::uint64_t>(status.st_dev),
                  static_cast<std::uint64_t>(status.st_ino), true};
  posix_fadvise(handle, 0, 0, POSIX_FADV_SEQUENTIAL);
}

TFileStream::~TFileStream() {
  close(Native->Handle);
}

std::size_t TFileStream::Fill(void* buffer, std::size_t count) {
  int deviceError = EIO;  // what a failing test device reports
  const DeviceRead device = [&](void* at, std::size_t size) -> std::int64_t {
    for (;;) {
      const ssize_t got = ::read(Native->Handle, at, size);
      if (got >= 0) {
        return got;
      }
      if (errno != EINTR) {
        deviceError = errno;
        return ReadFailed;
      }
    }
  };
  const ReadFunction& hook = CurrentRead();
  auto* at = static_cast<char*>(buffer);
  std::size_t filled = 0;
  while (filled < count) {
    const std::size_t asked = count - filled;
    const std::int64_t got = hook ? hook(Position, at, asked, device) : device(at, asked);
    if (got < 0) {
      throw EReadError(ReadFailure(Path, SystemErrorText(deviceError)));
    }
    if (got == 0) {
      break;
    }
    at += got;
    Position += got;
    filled += static_cast<std::size_t>(got);
    // A file's read comes up short where the file ends; ended at the size it
    // was opened with, another read would only say so, and a list of many
    // small files would pay a call for each.
    if (static_cast<std::size_t>(got) < asked && Position == FileSize) {
      break;
    }
  }
  return filled;
}

bool TFileStream::CutShort() const {
  if (Position >= FileSize) {
    return false;
  }
  struct stat status {};
  return fstat(Native->Handle, &status) == 0 &&
         static_cast<std::int64_t>(status.st_size) < FileSize;
}

void TFileStream::Read(void* buffer, std::size_t count) {
  if (Fill(buffer, count) < count) {
    throw EReadError(ReadFailure(Path, EndedEarlyText));
  }
}

std::size_t TFileStream::ReadUpTo(void* buffer, std::size_t count) {
  const std::size_t got = Fill(buffer, count);
  if (got < count && CutShort()) {
    throw EReadError(ReadFailure(Path, EndedEarlyText));
  }
  return got;
}

}  // namespace platform
