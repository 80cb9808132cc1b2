// MarluneMD5验证工具 on Windows: start-up and shutdown.
#include <windows.h>

#include <commctrl.h>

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
  return window.MainLoop();
}
