#include "platform/absolute_path.h"

#include "platform/win32/wide_path.h"

namespace platform {

std::string AbsolutePath(const std::string& path) {
  const std::wstring full = FullPath(Widen(path));
  return full.empty() ? path : Narrow(full);
}

}  // namespace platform
