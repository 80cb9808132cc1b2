#include "platform/absolute_path.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace platform {

namespace {

// Whether an absolute path is already as lexically_normal gives it: no empty,
// "." or ".." part. Every listed file's name is made absolute twice as its
// row is finished, and the names of a list under an absolute folder mostly
// are: std::filesystem's parse of each would cost more than reading a small
// file.
bool IsNormalAbsolute(const std::string& path) {
  if (path.size() < 2 || path.front() != '/') {
    return false;
  }
  std::size_t start = 1;
  for (;;) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part(path.data() + start, end - start);
    if (part.empty() || part == "." || part == "..") {
      return false;
    }
    if (end == path.size()) {
      return true;
    }
    start = end + 1;
  }
}

}  // namespace

std::string AbsolutePath(const std::string& path) {
  if (IsNormalAbsolute(path)) {
    return path;
  }
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

// Names here are bytes, told apart as they are: every spelling is its own.
std::string StoredSpelling(const std::string& path) {
  return path;
}

}  // namespace platform
