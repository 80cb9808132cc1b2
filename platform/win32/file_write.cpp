#include "platform/file_write.h"

#include <windows.h>

#include <algorithm>

#include "platform/failure_text.h"
#include "platform/file_texts.h"
#include "platform/win32/system_error_text.h"
#include "platform/win32/wide_path.h"

namespace platform {
namespace {

// WriteFile counts in 32 bits.
constexpr std::size_t LargestWrite = std::size_t{1} << 30;

}  // namespace

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  const auto failure = [&path](DWORD error) {
    return EFWriteError(WriteFailure(path, SystemErrorText(error)));
  };
  const std::wstring name = SystemPath(path);
  // "NUL" or "CON" would take the list and keep none of it.
  if (NamesDevice(name)) {
    throw EFWriteError(WriteFailure(path, NotRegularText));
  }
  // A folder of that name is refused as "access denied"; say what it is.
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    throw EFWriteError(WriteFailure(path, NotRegularText));
  }
  // Share mode 0: nobody reads a list half written.
  const HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    throw failure(GetLastError());
  }
  const auto fail = [&](DWORD error) {
    CloseHandle(handle);
    return failure(error);
  };
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    throw EFWriteError(WriteFailure(path, NotRegularText));
  }
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    DWORD written = 0;
    if (!WriteFile(handle, at, static_cast<DWORD>(std::min(left, LargestWrite)), &written,
                   nullptr)) {
      throw fail(GetLastError());
    }
    if (written == 0) {
      throw fail(ERROR_WRITE_FAULT);
    }
    at += written;
    left -= written;
  }
  // A full disk or a network share may only tell once the data leaves the
  // cache.
  if (!FlushFileBuffers(handle)) {
    throw fail(GetLastError());
  }
  if (!CloseHandle(handle)) {
    throw failure(GetLastError());
  }
}

}  // namespace platform
