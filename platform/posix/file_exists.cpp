#include "platform/file_exists.h"

#include <errno.h>
#include <sys/stat.h>

#include "platform/failure_text.h"
#include "platform/file_stream.h"
#include "platform/posix/system_error_text.h"

namespace platform {

TFileKind ProbeFile(const std::string& path) {
  std::int64_t size = 0;
  return ProbeFile(path, size);
}

TFileKind ProbeFile(const std::string& path, std::int64_t& size) {
  TFileIdentity identity;
  return ProbeFile(path, size, identity);
}

TFileKind ProbeFile(const std::string& path, std::int64_t& size, TFileIdentity& identity) {
  size = 0;
  identity = {};
  if (path.empty()) {
    return TFileKind::Missing;
  }
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    const int error = errno;
    if (error == ENAMETOOLONG || error == EACCES || error == ELOOP) {
      throw EFOpenError(OpenFailure(path, SystemErrorText(error)));
    }
    return TFileKind::Missing;
  }
  if (S_ISREG(status.st_mode)) {
    size = static_cast<std::int64_t>(status.st_size);
    identity = {static_cast<std::uint64_t>(status.st_dev),
                static_cast<std::uint64_t>(status.st_ino), true};
    return TFileKind::Regular;
  }
  return S_ISDIR(status.st_mode) ? TFileKind::Folder : TFileKind::Other;
}

}  // namespace platform
