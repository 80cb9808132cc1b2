// Another program with a file open: opens the file named on the command line
// for writing, letting others read and write it too, says "held" or
// "refused", and keeps the file open until its standard input closes.
#include <windows.h>

#include <string_view>

namespace {

void Say(std::string_view text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    Say("usage: hold_file PATH\n");
    return 2;
  }
  const HANDLE file = CreateFileW(argv[1], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  Say(file == INVALID_HANDLE_VALUE ? "refused\n" : "held\n");
  char unused[64];
  DWORD got = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), unused, sizeof unused, &got, nullptr) &&
         got > 0) {
  }
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
  }
  return 0;
}
