#include "platform/absolute_path.h"

#include <windows.h>

#include <optional>

#include "platform/win32/open_file.h"
#include "platform/win32/wide_path.h"

namespace platform {

std::string AbsolutePath(const std::string& path) {
  const std::wstring full = FullPath(Widen(path));
  return full.empty() ? path : Narrow(full);
}

std::string StoredSpelling(const std::string& path) {
  const std::wstring full = FullPath(Widen(path));
  if (full.empty() || NamesDevice(full)) {
    return path;
  }
  // No access asked for and every sharing allowed: the name is found even
  // while another program holds the file, as one that could not be read.
  const HANDLE handle = CreateFileW(SystemPath(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return path;
  }
  const std::optional<std::wstring> stored = SpellingOf(handle, full);
  CloseHandle(handle);
  return stored ? Narrow(*stored) : path;
}

}  // namespace platform
