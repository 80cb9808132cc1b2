#include "file_exists.h"

#include <sys/stat.h>

namespace platform {

bool FileExists(const std::string& path) {
  struct stat status {};
  return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace platform
