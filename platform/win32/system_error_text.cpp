#include "platform/win32/system_error_text.h"

#include <windows.h>

#include "platform/failure_text.h"
#include "platform/win32/wide_path.h"

namespace platform {

std::string SystemErrorText(unsigned long errorCode) {
  // Language 0: the user's language first, then the system's, then English.
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, errorCode, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) {
    return "System error " + std::to_string(errorCode);
  }
  const std::string narrow = Narrow(std::wstring_view(text, length));
  LocalFree(text);
  return TrimErrorText(narrow);
}

}  // namespace platform
