// TFileStream on Windows: CreateFileW without sharing, ReadFile.
#include "platform/file_stream.h"

#include <windows.h>

#include <algorithm>

#include "platform/failure_text.h"
#include "platform/file_texts.h"
#include "platform/win32/system_error_text.h"
#include "platform/win32/wide_path.h"

namespace platform {
namespace {

// ReadFile counts in 32 bits.
constexpr std::size_t LargestRead = std::size_t{1} << 30;

}  // namespace

struct TFileStream::TNative {
  HANDLE Handle = INVALID_HANDLE_VALUE;
};

TFileStream::TFileStream(const std::string& path)
    : Path(path), Native(std::make_unique<TNative>()) {
  const std::wstring name = SystemPath(path);
  if (NamesDevice(name)) {
    throw EFOpenError(OpenFailure(path, NotRegularText));
  }
  // Share mode 0: while the stream lives, nobody else opens the file, and a
  // file that another program has open, for reading or writing, is refused.
  const HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A folder is refused as "access denied"; say what it is instead.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      throw EFOpenError(OpenFailure(path, NotRegularText));
    }
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
      throw EInUseError(OpenFailure(path, SystemErrorText(error)));
    }
    throw EFOpenError(OpenFailure(path, SystemErrorText(error)));
  }
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    throw EFOpenError(OpenFailure(path, NotRegularText));
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle, &size)) {
    const DWORD error = GetLastError();
    CloseHandle(handle);
    throw EFOpenError(OpenFailure(path, SystemErrorText(error)));
  }
  Native->Handle = handle;
  FileSize = size.QuadPart;
  // A file system that numbers no files gives index 0.
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileInformationByHandle(handle, &information) &&
      (information.nFileIndexHigh != 0 || information.nFileIndexLow != 0)) {
    FileIdentity = {information.dwVolumeSerialNumber,
                    (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow,
                    true};
  }
}

TFileStream::~TFileStream() {
  CloseHandle(Native->Handle);
}

std::int64_t TFileStream::ReadDevice(void* buffer, std::size_t count, std::string& failure) {
  DWORD got = 0;
  if (!ReadFile(Native->Handle, buffer, static_cast<DWORD>(std::min(count, LargestRead)), &got,
                nullptr)) {
    failure = SystemErrorText(GetLastError());
    return ReadFailed;
  }
  return got;
}

std::string TFileStream::InputOutputErrorText() {
  return SystemErrorText(ERROR_IO_DEVICE);
}

bool TFileStream::CutShort() const {
  if (Position >= FileSize) {
    return false;
  }
  LARGE_INTEGER size{};
  return GetFileSizeEx(Native->Handle, &size) && size.QuadPart < FileSize;
}

}  // namespace platform
