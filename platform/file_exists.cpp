#include "file_exists.h"

#include <errno.h>
#include <sys/stat.h>

#include "file_stream.h"
#include "system_error_text.h"

namespace platform {

bool FileExists(const std::string& path) {
  if (path.empty()) {
    return false;
  }
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    const int error = errno;
    if (error == ENAMETOOLONG || error == EACCES) {
      throw EFOpenError(OpenFailure(path, SystemErrorText(error)));
    }
    return false;
  }
  return S_ISREG(status.st_mode);
}

}  // namespace platform
