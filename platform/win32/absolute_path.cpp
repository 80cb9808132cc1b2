#include "platform/absolute_path.h"

#include <windows.h>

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
  std::wstring stored(32768, L'\0');
  const DWORD length = GetFinalPathNameByHandleW(
      handle, stored.data(), static_cast<DWORD>(stored.size()), FILE_NAME_NORMALIZED);
  CloseHandle(handle);
  if (length == 0 || length >= stored.size()) {
    return path;
  }
  stored.resize(length);
  if (stored.starts_with(LR"(\\?\UNC\)")) {
    stored = L"\\" + stored.substr(7);
  } else if (stored.starts_with(LR"(\\?\)")) {
    stored = stored.substr(4);
  }
  // Only the case may differ: a link, a short name or a drive letter mapped
  // elsewhere leaves the path as it was given, the one the user knows.
  if (stored.size() != full.size() ||
      CompareStringOrdinal(stored.data(), static_cast<int>(stored.size()), full.data(),
                           static_cast<int>(full.size()), TRUE) != CSTR_EQUAL) {
    return path;
  }
  return Narrow(stored);
}

}  // namespace platform
