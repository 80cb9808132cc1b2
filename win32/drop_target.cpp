#include "win32/drop_target.h"

#include <shellapi.h>

namespace win32 {

void AcceptDrops(HWND window) {
  DragAcceptFiles(window, TRUE);
  // A window that runs at the user's level gets these anyway; one that
  // cannot be let through still takes the drops of programs at its level.
  for (const UINT message : ShellMessages) {
    ChangeWindowMessageFilterEx(window, message, MSGFLT_ALLOW, nullptr);
  }
}

}  // namespace win32
