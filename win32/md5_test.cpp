// MarluneMD5验证工具 on Windows: start-up and shutdown.
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "platform/win32/command_line.h"
#include "win32/md5_test_main.h"
#include "win32/other_copies.h"

namespace {

// How long a copy that another one started with may take to find the window
// and hand its names over: Explorer starts the copies for a selection one
// after the other, each about as slow to start as this one.
constexpr DWORD HandOverWait = 10000;
// How long the window, once shown, gathers the names of copies started with
// it into its start-up drop.
constexpr UINT StartupGathering = 500;

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int showCommand) {
  // What the shell handed over: files to digest, or a list to check.
  std::vector<std::string> names = platform::CommandLineNames();
  // Explorer starts a copy for each file selected: where one runs already,
  // or is starting, the names go to its window, and this copy ends.
  const win32::TRunningMark mark;
  if (!names.empty() && mark.OthersRunning() && win32::HandOverNames(names, HandOverWait)) {
    return 0;
  }
  INITCOMMONCONTROLSEX classes{};
  classes.dwSize = sizeof classes;
  classes.dwICC =
      ICC_TAB_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES;
  InitCommonControlsEx(&classes);
  win32::TMain window;
  window.Create(instance);
  window.Show(showCommand);
  window.GatherStartupNames(std::move(names), StartupGathering);
  return window.MainLoop();
}
