#include "platform/file_write.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>

#include "platform/failure_text.h"
#include "platform/file_texts.h"
#include "platform/posix/system_error_text.h"

namespace platform {
namespace {

// Each write at most this much, so that a fault put in for a test can come
// in the middle of a list.
constexpr std::size_t WriteSize = std::size_t{64} << 10;

WriteFault& Fault() {
  static WriteFault fault;
  return fault;
}

// The folder part of `path`, with its slash; empty for a bare name.
std::string FolderPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Closes and removes the file beside the target unless it was renamed.
class TTemporary {
 public:
  TTemporary(std::string name, int handle) : Name(std::move(name)), Handle(handle) {}
  TTemporary(const TTemporary&) = delete;
  TTemporary& operator=(const TTemporary&) = delete;
  ~TTemporary() {
    if (Handle >= 0) {
      close(Handle);
    }
    if (!Name.empty()) {
      unlink(Name.c_str());
    }
  }
  int Close() {
    const int result = close(Handle);
    Handle = -1;
    return result;
  }
  void Renamed() { Name.clear(); }

  std::string Name;
  int Handle;
};

}  // namespace

void SetWriteFault(WriteFault fault) {
  Fault() = std::move(fault);
}

std::string WriteTarget(const std::string& path) {
  std::string target = path;
  // A chain of links longer than the system follows is left to fail at the
  // rename, with the system's reason.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat status {};
    if (lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      break;
    }
    std::string link(PATH_MAX, '\0');
    const ssize_t length = readlink(target.c_str(), link.data(), link.size());
    if (length <= 0) {
      break;
    }
    link.resize(static_cast<std::size_t>(length));
    target = link.front() == '/' ? link : FolderPart(target) + link;
  }
  return target;
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  const auto failure = [&path](int error) {
    return EFWriteError(WriteFailure(path, SystemErrorText(error)));
  };
  const std::string target = WriteTarget(path);
  struct stat old {};
  const bool replacing = stat(target.c_str(), &old) == 0;
  if (replacing && S_ISDIR(old.st_mode)) {
    throw failure(EISDIR);
  }
  // A pipe or a device would be replaced by a file, not written to.
  if (replacing && !S_ISREG(old.st_mode)) {
    throw EFWriteError(WriteFailure(path, NotRegularText));
  }
  // Beside the target, so that the rename stays on its file system; hidden,
  // and named for this process, so no two saves take the same one.
  static std::atomic<unsigned> serial{0};
  const std::string folder = FolderPart(target);
  std::string name;
  int handle = -1;
  for (int attempt = 0; handle < 0; ++attempt) {
    name = folder + "." + target.substr(folder.size()) + "." + std::to_string(getpid()) + "." +
           std::to_string(serial++) + ".tmp";
    // 0666 less the umask, as any new file gets.
    handle = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (handle < 0 && (errno != EEXIST || attempt >= 100)) {
      throw failure(errno);
    }
  }
  TTemporary temporary(name, handle);
  if (replacing) {
    // The old file's permissions, and its group and owner where we may.
    if (fchown(handle, old.st_uid, old.st_gid) != 0) {
      [[maybe_unused]] const int ignored = fchown(handle, static_cast<uid_t>(-1), old.st_gid);
    }
    if (fchmod(handle, old.st_mode & 07777) != 0) {
      throw failure(errno);
    }
  }
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    if (Fault() && Fault()(static_cast<std::uint64_t>(at - bytes.data()))) {
      throw failure(ENOSPC);
    }
    const ssize_t written = ::write(handle, at, std::min(left, WriteSize));
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw failure(errno);
    }
    at += written;
    left -= static_cast<std::size_t>(written);
  }
  // A full disk or a network file system may only tell at the flush or the
  // close; only then is the old list given up.
  if (fsync(handle) != 0) {
    throw failure(errno);
  }
  if (temporary.Close() != 0 && errno != EINTR) {
    throw failure(errno);
  }
  if (rename(name.c_str(), target.c_str()) != 0) {
    throw failure(errno);
  }
  temporary.Renamed();
  // The rename itself reaches the disk with its folder.
  const int folderHandle =
      open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderHandle >= 0) {
    fsync(folderHandle);
    close(folderHandle);
  }
}

}  // namespace platform
