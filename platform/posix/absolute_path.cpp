#include "platform/absolute_path.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

// Names here are bytes, told apart as they are: every spelling is its own.
std::string StoredSpelling(const std::string& path) {
  return path;
}

}  // namespace platform
