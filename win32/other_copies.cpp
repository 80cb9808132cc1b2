#include "win32/other_copies.h"

#include <string_view>

#include "win32/md5_test_main.h"

namespace win32 {
namespace {

// Local\: the copies of one session hand names to each other, as its
// desktop starts them; another user's window is not found there either.
constexpr wchar_t MarkName[] = L"Local\\MarluneMD5.Running";
// Tells the names' WM_COPYDATA from any other: "MD5N".
constexpr ULONG_PTR NamesData = 0x4D44354E;
// How long the window has to answer: it takes the names at once, and a
// copy busy digesting answers between two blocks.
constexpr UINT AnswerTimeout = 5000;

}  // namespace

TRunningMark::TRunningMark() {
  Mutex = CreateMutexW(nullptr, FALSE, MarkName);
  // A mark made by a copy that runs as an administrator is denied to the
  // others, which still count it.
  const DWORD error = GetLastError();
  Others = error == ERROR_ALREADY_EXISTS || (Mutex == nullptr && error == ERROR_ACCESS_DENIED);
}

TRunningMark::~TRunningMark() {
  if (Mutex != nullptr) {
    CloseHandle(Mutex);
  }
}

bool HandOverNames(const std::vector<std::string>& names, DWORD wait) {
  // UTF-8, each name ended by a NUL, which no name holds.
  std::string bytes;
  for (const std::string& name : names) {
    bytes += name;
    bytes += '\0';
  }
  COPYDATASTRUCT data{NamesData, static_cast<DWORD>(bytes.size()), bytes.data()};
  const ULONGLONG until = GetTickCount64() + wait;
  for (;;) {
    if (const HWND window = FindWindowW(WindowClass, nullptr)) {
      // Explorer let this copy take the foreground; the window may, for a
      // drop that comes after its start.
      DWORD process = 0;
      GetWindowThreadProcessId(window, &process);
      AllowSetForegroundWindow(process);
      DWORD_PTR taken = FALSE;
      const LRESULT answered =
          SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                              SMTO_ABORTIFHUNG, AnswerTimeout, &taken);
      return answered != 0 && taken == TRUE;
    }
    if (GetTickCount64() >= until) {
      return false;
    }
    Sleep(20);
  }
}

std::optional<std::vector<std::string>> HandedOverNames(const COPYDATASTRUCT& data) {
  if (data.dwData != NamesData || data.lpData == nullptr || data.cbData == 0) {
    return std::nullopt;
  }
  const std::string_view bytes(static_cast<const char*>(data.lpData), data.cbData);
  if (bytes.back() != '\0') {
    return std::nullopt;
  }
  std::vector<std::string> names;
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find('\0', start);
    names.emplace_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

}  // namespace win32
