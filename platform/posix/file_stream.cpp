// TFileStream on POSIX: open(2) with an advisory lock, read(2), fstat(2).
#include "platform/file_stream.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/absolute_path.h"
#include "platform/failure_text.h"
#include "platform/file_texts.h"
#include "platform/posix/system_error_text.h"

namespace platform {
namespace {

constexpr const char* InUseText = "The file is in use by another process";

}  // namespace

struct TFileStream::TNative {
  int Handle = -1;
};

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
  IdentityAsked = true;
  posix_fadvise(handle, 0, 0, POSIX_FADV_SEQUENTIAL);
}

// ThreadSanitizer keeps one book of descriptors for the whole process: the
// same number open in two tables would read to it as two threads racing on
// one descriptor, so its builds share the table.
void OpenFilesAlone() {
#if defined(CLOSE_RANGE_UNSHARE) && !defined(__SANITIZE_THREAD__)
  // A failure leaves the thread on the shared table, which is only slower.
  close_range(3, ~0U, CLOSE_RANGE_UNSHARE);
#endif
}

std::unique_ptr<TFileStream> TFileStream::OpenRegular(const std::string& path, TFileKind& kind) {
  kind = ProbeFile(path);
  if (kind != TFileKind::Regular) {
    return nullptr;
  }
  return std::make_unique<TFileStream>(path);
}

TFileIdentity TFileStream::Identity() const {
  return FileIdentity;  // fstat told it with the size
}

// Names here are bytes, told apart as they are: every spelling is its own.
std::string TFileStream::StoredSpelling() const {
  return AbsolutePath(Path);
}

TFileStream::~TFileStream() {
  close(Native->Handle);
}

std::int64_t TFileStream::ReadDevice(void* buffer, std::size_t count, std::string& failure) {
  for (;;) {
    const ssize_t got = ::read(Native->Handle, buffer, count);
    if (got >= 0) {
      return got;
    }
    if (errno != EINTR) {
      failure = SystemErrorText(errno);
      return ReadFailed;
    }
  }
}

std::string TFileStream::InputOutputErrorText() {
  return SystemErrorText(EIO);
}

bool TFileStream::CutShort() const {
  if (Position >= FileSize) {
    return false;
  }
  struct stat status {};
  return fstat(Native->Handle, &status) == 0 &&
         static_cast<std::int64_t>(status.st_size) < FileSize;
}

}  // namespace platform
