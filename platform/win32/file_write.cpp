#include "platform/file_write.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>

#include "platform/failure_text.h"
#include "platform/file_texts.h"
#include "platform/win32/system_error_text.h"
#include "platform/win32/wide_path.h"

namespace platform {
namespace {

// Each write at most this much: WriteFile counts in 32 bits, and a fault
// put in for a test can come in the middle of a list.
constexpr std::size_t LargestWrite = std::size_t{64} << 10;

WriteFault& Fault() {
  static WriteFault fault;
  return fault;
}

// The name without the "\\?\" form the system gives back, as the user
// would write it.
std::wstring Plain(std::wstring name) {
  if (name.starts_with(LR"(\\?\UNC\)")) {
    return L"\\" + name.substr(7);
  }
  if (name.starts_with(LR"(\\?\)")) {
    return name.substr(4);
  }
  return name;
}

// Closes and deletes the file beside the target unless it was moved.
class TTemporary {
 public:
  TTemporary(std::wstring name, HANDLE handle) : Name(std::move(name)), Handle(handle) {}
  TTemporary(const TTemporary&) = delete;
  TTemporary& operator=(const TTemporary&) = delete;
  ~TTemporary() {
    if (Handle != INVALID_HANDLE_VALUE) {
      CloseHandle(Handle);
    }
    if (!Name.empty()) {
      DeleteFileW(Name.c_str());
    }
  }
  bool Close() {
    const bool closed = CloseHandle(Handle) != 0;
    Handle = INVALID_HANDLE_VALUE;
    return closed;
  }
  void Moved() { Name.clear(); }

  std::wstring Name;
  HANDLE Handle;
};

}  // namespace

void SetWriteFault(WriteFault fault) {
  Fault() = std::move(fault);
}

std::string WriteTarget(const std::string& path) {
  const std::wstring name = SystemPath(path);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return path;
  }
  // No access asked for and every sharing allowed: the link's target is
  // found even while another program holds it.
  const HANDLE handle =
      CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return path;  // a link to nothing: the link itself is replaced
  }
  std::wstring target(32768, L'\0');
  const DWORD length = GetFinalPathNameByHandleW(
      handle, target.data(), static_cast<DWORD>(target.size()), VOLUME_NAME_DOS);
  CloseHandle(handle);
  if (length == 0 || length >= target.size()) {
    return path;
  }
  target.resize(length);
  return Narrow(Plain(target));
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  const auto failure = [&path](DWORD error) {
    return EFWriteError(WriteFailure(path, SystemErrorText(error)));
  };
  const std::wstring name = SystemPath(WriteTarget(path));
  // "NUL" or "CON" would take the list and keep none of it.
  if (NamesDevice(name)) {
    throw EFWriteError(WriteFailure(path, NotRegularText));
  }
  // A folder of that name is refused as "access denied"; say what it is.
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    throw EFWriteError(WriteFailure(path, NotRegularText));
  }
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    // A list another program holds is said to be held, as the system says,
    // before any of the new one is written; it stays as it was.
    const HANDLE probe =
        CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
      throw failure(GetLastError());
    }
    const bool disk = GetFileType(probe) == FILE_TYPE_DISK;
    CloseHandle(probe);
    if (!disk) {
      throw EFWriteError(WriteFailure(path, NotRegularText));
    }
  }
  // Beside the target, so that the move stays on its volume, and named for
  // this process, so no two saves take the same one.
  static std::atomic<unsigned> serial{0};
  const std::size_t slash = name.find_last_of(L"\\/");
  const std::wstring folder =
      slash == std::wstring::npos ? std::wstring() : name.substr(0, slash + 1);
  std::wstring temporaryName;
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int attempt = 0; handle == INVALID_HANDLE_VALUE; ++attempt) {
    temporaryName = folder + L"~" + name.substr(folder.size()) + L"." +
                    std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(serial++) +
                    L".tmp";
    // Share mode 0: nobody reads a list half written.
    handle = CreateFileW(temporaryName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && (GetLastError() != ERROR_FILE_EXISTS || attempt >= 100)) {
      throw failure(GetLastError());
    }
  }
  TTemporary temporary(temporaryName, handle);
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    if (Fault() && Fault()(static_cast<std::uint64_t>(at - bytes.data()))) {
      throw failure(ERROR_DISK_FULL);
    }
    DWORD written = 0;
    if (!WriteFile(handle, at, static_cast<DWORD>(std::min(left, LargestWrite)), &written,
                   nullptr)) {
      throw failure(GetLastError());
    }
    if (written == 0) {
      throw failure(ERROR_WRITE_FAULT);
    }
    at += written;
    left -= written;
  }
  // A full disk or a network share may only tell once the data leaves the
  // cache; only then is the old list given up.
  if (!FlushFileBuffers(handle)) {
    throw failure(GetLastError());
  }
  if (!temporary.Close()) {
    throw failure(GetLastError());
  }
  if (!MoveFileExW(temporaryName.c_str(), name.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    throw failure(GetLastError());
  }
  temporary.Moved();
}

}  // namespace platform
