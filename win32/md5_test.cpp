// MarluneMD5验证工具 on Windows: start-up and shutdown.
#include <windows.h>

#include <commctrl.h>

#include "platform/win32/command_line.h"
#include "win32/md5_test_main.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int showCommand) {
  INITCOMMONCONTROLSEX classes{};
  classes.dwSize = sizeof classes;
  classes.dwICC =
      ICC_TAB_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES;
  InitCommonControlsEx(&classes);
  win32::TMain window;
  window.Create(instance);
  window.Show(showCommand);
  // What the shell handed over: files to digest, or a list to check.
  window.Model().OpenNames(platform::CommandLineNames());
  return window.MainLoop();
}
