#include "platform/file_exists.h"

#include <windows.h>

#include "platform/failure_text.h"
#include "platform/file_stream.h"
#include "platform/win32/open_file.h"
#include "platform/win32/system_error_text.h"
#include "platform/win32/wide_path.h"

namespace platform {

namespace {

// The probe; the identity is asked only where it is wanted, the dearest of
// its calls under Wine.
TFileKind Probe(const std::string& path, std::int64_t& size, TFileIdentity* identity) {
  size = 0;
  if (identity != nullptr) {
    *identity = {};
  }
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
    // ERROR_CANT_RESOLVE_FILENAME: links on the way lead round in a loop.
    if (error == ERROR_FILENAME_EXCED_RANGE || error == ERROR_ACCESS_DENIED ||
        error == ERROR_CANT_RESOLVE_FILENAME) {
      throw EFOpenError(OpenFailure(path, SystemErrorText(error)));
    }
    return TFileKind::Missing;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return TFileKind::Folder;
  }
  // What is left may still be a device behind a link. Reading only the
  // attributes, no data, the open shares with any program that holds the
  // file, even one that shares it with nobody, and keeps none out; when it
  // fails even so, the attributes have said enough.
  const HANDLE handle = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const auto fileSize =
      static_cast<std::int64_t>((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Links that lead round in a loop: the name can be looked up, the file
    // never reached.
    if (error == ERROR_CANT_RESOLVE_FILENAME) {
      throw EFOpenError(OpenFailure(path, SystemErrorText(error)));
    }
    size = fileSize;
    return TFileKind::Regular;
  }
  const DWORD type = GetFileType(handle);
  if (type == FILE_TYPE_DISK && identity != nullptr) {
    *identity = IdentityOf(handle);
  }
  CloseHandle(handle);
  if (type != FILE_TYPE_DISK) {
    return TFileKind::Other;
  }
  size = fileSize;
  return TFileKind::Regular;
}

}  // namespace

TFileKind ProbeFile(const std::string& path) {
  std::int64_t size = 0;
  return Probe(path, size, nullptr);
}

TFileKind ProbeFile(const std::string& path, std::int64_t& size) {
  return Probe(path, size, nullptr);
}

TFileKind ProbeFile(const std::string& path, std::int64_t& size, TFileIdentity& identity) {
  return Probe(path, size, &identity);
}

}  // namespace platform
