#include "platform/file_stream.h"

#include <windows.h>

#include <algorithm>

#include "platform/failure_text.h"
#include "platform/file_texts.h"
#include "platform/win32/system_error_text.h"
#include "platform/win32/wide_path.h"

namespace platform {
namespace {

ReadFunction& CurrentRead() {
  static ReadFunction function;
  return function;
}

// ReadFile counts in 32 bits.
constexpr std::size_t LargestRead = std::size_t{1} << 30;

}  // namespace

struct TFileStream::TNative {
  HANDLE Handle = INVALID_HANDLE_VALUE;
};

void SetReadFunction(ReadFunction function) {
  CurrentRead() = std::move(function);
}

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

std::size_t TFileStream::Fill(void* buffer, std::size_t count) {
  DWORD deviceError = ERROR_IO_DEVICE;  // what a failing test device reports
  const DeviceRead device = [&](void* at, std::size_t size) -> std::int64_t {
    DWORD got = 0;
    if (!ReadFile(Native->Handle, at, static_cast<DWORD>(std::min(size, LargestRead)), &got,
                  nullptr)) {
      deviceError = GetLastError();
      return ReadFailed;
    }
    return got;
  };
  const ReadFunction& hook = CurrentRead();
  auto* at = static_cast<char*>(buffer);
  std::size_t filled = 0;
  while (filled < count) {
    const std::size_t asked = count - filled;
    const std::int64_t got = hook ? hook(Position, at, asked, device) : device(at, asked);
    if (got < 0) {
      throw EReadError(ReadFailure(Path, SystemErrorText(deviceError)));
    }
    if (got == 0) {
      break;
    }
    at += got;
    Position += got;
    filled += static_cast<std::size_t>(got);
    // A file's read comes up short where the file ends; ended at the size it
    // was opened with, another read would only say so, and a list of many
    // small files would pay a call for each.
    if (static_cast<std::size_t>(got) < asked && Position == FileSize) {
      break;
    }
  }
  return filled;
}

bool TFileStream::CutShort() const {
  if (Position >= FileSize) {
    return false;
  }
  LARGE_INTEGER size{};
  return GetFileSizeEx(Native->Handle, &size) && size.QuadPart < FileSize;
}

void TFileStream::Read(void* buffer, std::size_t count) {
  if (Fill(buffer, count) < count) {
    throw EReadError(ReadFailure(Path, EndedEarlyText));
  }
}

std::size_t TFileStream::ReadUpTo(void* buffer, std::size_t count) {
  const std::size_t got = Fill(buffer, count);
  if (got < count && CutShort()) {
    throw EReadError(ReadFailure(Path, EndedEarlyText));
  }
  return got;
}

}  // namespace platform
