#include "platform/file_write.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/failure_text.h"
#include "platform/posix/system_error_text.h"

namespace platform {

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  const auto failure = [&path](int error) {
    return EFWriteError(WriteFailure(path, SystemErrorText(error)));
  };
  // O_NONBLOCK keeps the open from waiting on a named pipe of that name.
  const int handle =
      open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (handle < 0) {
    throw failure(errno);
  }
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(handle, at, left);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      const int error = errno;
      close(handle);
      throw failure(error);
    }
    at += written;
    left -= static_cast<std::size_t>(written);
  }
  // A full disk or a network file system may only tell at the close.
  if (close(handle) != 0 && errno != EINTR) {
    throw failure(errno);
  }
}

}  // namespace platform
