#include "platform/win32/command_line.h"

#include <windows.h>

#include <shellapi.h>

#include "platform/win32/wide_path.h"

namespace platform {

std::vector<std::string> CommandLineNames() {
  std::vector<std::string> names;
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) {
    return names;
  }
  for (int i = 1; i < count; ++i) {
    names.push_back(Narrow(arguments[i]));
  }
  LocalFree(arguments);
  return names;
}

}  // namespace platform
