// How a window takes files from Explorer, elevated or not.
#pragma once

#include <windows.h>

namespace win32 {

// Carries a drop's list of files to the window, before its WM_DROPFILES;
// the SDK's headers do not name it.
constexpr UINT CopyGlobalDataMessage = 0x0049;

// The messages a window that takes files gets from Explorer and from the
// copies of the program that Explorer starts: a drop, its files, and the
// names a copy hands over.
inline constexpr UINT ShellMessages[] = {WM_DROPFILES, CopyGlobalDataMessage, WM_COPYDATA};

// Makes `window` take files dropped onto it, and lets the shell's messages
// through to it from programs that run with less than its rights. Windows
// refuses those to a window that runs as an administrator, as it does when
// the installer's rights reach it; Explorer and the copies it starts run as
// the user.
void AcceptDrops(HWND window);

}  // namespace win32
