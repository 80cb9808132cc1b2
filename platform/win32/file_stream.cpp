// TFileStream on Windows: CreateFileW without sharing, ReadFile, and what
// the handle tells of the file.
#include "platform/file_stream.h"

#include <windows.h>

#include <algorithm>
#include <optional>

#include "platform/failure_text.h"
#include "platform/file_exists.h"
#include "platform/file_texts.h"
#include "platform/win32/open_file.h"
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

namespace {

// Share mode 0: while the stream lives, nobody else opens the file, and a
// file that another program has open, for reading or writing, is refused.
HANDLE OpenForReading(const std::wstring& name) {
  return CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                     FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

[[noreturn]] void ThrowOpenFailure(const std::string& path, const std::wstring& name, DWORD error) {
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

}  // namespace

TFileStream::TFileStream(const std::string& path)
    : Path(path), Native(std::make_unique<TNative>()) {
  const std::wstring name = SystemPath(path);
  if (NamesDevice(name)) {
    throw EFOpenError(OpenFailure(path, NotRegularText));
  }
  const HANDLE handle = OpenForReading(name);
  if (handle == INVALID_HANDLE_VALUE) {
    ThrowOpenFailure(path, name, GetLastError());
  }
  if (!Hold(handle)) {
    throw EFOpenError(OpenFailure(path, NotRegularText));
  }
}

TFileStream::TFileStream(const std::string& path, TOpened opened)
    : Path(path), Native(std::make_unique<TNative>()) {
  Hold(opened.Handle);
}

bool TFileStream::Hold(void* opened) {
  const HANDLE handle = opened;
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return false;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle, &size)) {
    const DWORD error = GetLastError();
    CloseHandle(handle);
    throw EFOpenError(OpenFailure(Path, SystemErrorText(error)));
  }
  Native->Handle = handle;
  FileSize = size.QuadPart;
  return true;
}

// A Windows process has one handle table, which no thread can leave.
void OpenFilesAlone() {}

std::unique_ptr<TFileStream> TFileStream::OpenRegular(const std::string& path, TFileKind& kind) {
  kind = TFileKind::Missing;
  if (path.empty()) {
    return nullptr;
  }
  const std::wstring name = SystemPath(path);
  // The reserved names open as devices, and a pipe's instance would be taken.
  if (NamesDevice(name)) {
    kind = TFileKind::Other;
    return nullptr;
  }
  // The open is the look-up: what it finds is read from the handle it gives.
  const HANDLE handle = OpenForReading(name);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      return nullptr;
    }
    // A folder, a file held or denied, a name the system cannot look up:
    // the probe tells them apart as it always has.
    kind = ProbeFile(path);
    if (kind != TFileKind::Regular) {
      return nullptr;
    }
    ThrowOpenFailure(path, name, error);
  }
  std::unique_ptr<TFileStream> stream(new TFileStream(path, TOpened{handle}));
  if (stream->Native->Handle == INVALID_HANDLE_VALUE) {
    kind = TFileKind::Other;  // a device behind a link
    return nullptr;
  }
  kind = TFileKind::Regular;
  return stream;
}

TFileIdentity TFileStream::Identity() const {
  // Asked only once somebody needs it: under Wine it is the dearest of a
  // file's calls.
  if (!IdentityAsked) {
    FileIdentity = IdentityOf(Native->Handle);
    IdentityAsked = true;
  }
  return FileIdentity;
}

std::string TFileStream::StoredSpelling() const {
  const std::wstring full = FullPath(Widen(Path));
  if (full.empty()) {
    return Path;
  }
  const std::optional<std::wstring> stored = SpellingOf(Native->Handle, full);
  return Narrow(stored ? *stored : full);
}

TFileStream::~TFileStream() {
  if (Native->Handle != INVALID_HANDLE_VALUE) {
    CloseHandle(Native->Handle);
  }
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
