// Whether the main window lets Explorer's drops through when it runs as an
// administrator. Wine has no such levels and lets everything through, so a
// drop from below cannot be made here: the test watches what the window asks
// of Windows instead, replacing the system's function in this program's
// import table, through which the window's library calls it.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "import_patch.h"
#include "win32/drop_target.h"
#include "win32/md5_test_main.h"

namespace {

struct TFilterChange {
  HWND Window;
  UINT Message;
  DWORD Action;
};

std::vector<TFilterChange> FilterChanges;

BOOL WINAPI RecordFilterChange(HWND window, UINT message, DWORD action,
                               PCHANGEFILTERSTRUCT /*status*/) {
  FilterChanges.push_back({window, message, action});
  return TRUE;
}

TEST(DropTargetTest, TheMainWindowLetsTheShellsMessagesThroughFromBelow) {
  FilterChanges.clear();
  const md5_test_support::TImportPatch patch("user32.dll", "ChangeWindowMessageFilterEx",
                                             reinterpret_cast<void*>(&RecordFilterChange));
  ASSERT_TRUE(patch.Found()) << "the program imports no ChangeWindowMessageFilterEx";
  win32::TMain main;
  main.Create(GetModuleHandleW(nullptr));

  EXPECT_NE(GetWindowLongPtrW(main.Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0)
      << "the window takes no drops";
  const struct {
    const char* Name;
    UINT Message;
  } messages[] = {
      {"WM_DROPFILES", WM_DROPFILES},
      {"WM_COPYGLOBALDATA, the drop's files", win32::CopyGlobalDataMessage},
      {"WM_COPYDATA, the names a copy hands over", WM_COPYDATA},
  };
  for (const auto& m : messages) {
    bool allowed = false;
    for (const TFilterChange& change : FilterChanges) {
      allowed = allowed || (change.Window == main.Handle() && change.Message == m.Message &&
                            change.Action == MSGFLT_ALLOW);
    }
    EXPECT_TRUE(allowed) << m.Name << " is not let through to the main window";
  }
}

}  // namespace
