#include "platform/file_exists.h"

#include <windows.h>

#include "platform/failure_text.h"
#include "platform/file_stream.h"
#include "platform/win32/system_error_text.h"
#include "platform/win32/wide_path.h"

namespace platform {

TFileKind ProbeFile(const std::string& path) {
  std::int64_t size = 0;
  return ProbeFile(path, size);
}

TFileKind ProbeFile(const std::string& path, std::int64_t& size) {
  size = 0;
  if (path.empty()) {
    return TFileKind::Missing;
  }
  const std::wstring name = SystemPath(path);
  // The reserved names answer to GetFileAttributesW as if they were files,
  // and opening a pipe to look at it would take one of its instances.
  if (NamesDevice(name)) {
    return TFileKind::Other;
  }
  WIN32_FILE_ATTRIBUTE_DATA data{};
  const DWORD attributes = GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)
                               ? data.dwFileAttributes
                               : INVALID_FILE_ATTRIBUTES;
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILENAME_EXCED_RANGE || error == ERROR_ACCESS_DENIED) {
      throw EFOpenError(OpenFailure(path, SystemErrorText(error)));
    }
    return TFileKind::Missing;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return TFileKind::Folder;
  }
  // What is left may still be a device behind a link. Access 0 reads no data,
  // so neither the open nor a program that holds the file shares with the
  // other; when it fails even so, the attributes have said enough.
  const HANDLE handle =
      CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const auto fileSize =
      static_cast<std::int64_t>((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
  if (handle == INVALID_HANDLE_VALUE) {
    size = fileSize;
    return TFileKind::Regular;
  }
  const DWORD type = GetFileType(handle);
  CloseHandle(handle);
  if (type != FILE_TYPE_DISK) {
    return TFileKind::Other;
  }
  size = fileSize;
  return TFileKind::Regular;
}

}  // namespace platform
