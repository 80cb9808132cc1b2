#include "win32/taskbar_window.h"

#include <string>

#include "core/texts.h"
#include "platform/win32/wide_path.h"

namespace win32 {
namespace {

constexpr wchar_t ApplicationClass[] = L"MarluneMD5Application";
// Posted when the window takes the focus, so that the main window takes it
// over once the activation has ended.
constexpr UINT HandOverMessage = WM_APP + 2;

}  // namespace

TTaskbarWindow::~TTaskbarWindow() {
  if (Window != nullptr) {
    DestroyWindow(Window);
  }
}

void TTaskbarWindow::Create(WNDCLASSEXW mainClass) {
  // The taskbar and Alt+Tab show this window's icon: the main window's.
  WNDCLASSEXW windowClass = mainClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.lpszClassName = ApplicationClass;
  RegisterClassExW(&windowClass);
  // No size and just off the screens: it is there for its button alone.
  // Wine maps a window on a screen to a window of the X display, which would
  // stand beside the program's own as a window of one pixel.
  const std::wstring title = platform::Widen(core::texts::ApplicationTitle);
  CreateWindowExW(0, ApplicationClass, title.c_str(),
                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                  GetSystemMetrics(SM_XVIRTUALSCREEN) - 1, GetSystemMetrics(SM_YVIRTUALSCREEN) - 1,
                  0, 0, nullptr, nullptr, windowClass.hInstance, this);
}

LRESULT CALLBACK TTaskbarWindow::WindowProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* taskbar =
        static_cast<TTaskbarWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    taskbar->Window = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(taskbar));
  }
  auto* taskbar = reinterpret_cast<TTaskbarWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (taskbar == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return taskbar->Handle(message, wParam, lParam);
}

LRESULT TTaskbarWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = Window;
  switch (message) {
    case WM_SIZE:
      OnSize(wParam);
      break;
    case WM_SETFOCUS:
      // Activated itself, from the taskbar or Alt+Tab, it has nothing to type
      // into: the main window or the box it shows takes over.
      PostMessageW(Window, HandOverMessage, 0, 0);
      return 0;
    case HandOverMessage:
      if (Main != nullptr && IsIconic(Window) == FALSE && GetFocus() == Window) {
        SetActiveWindow(GetLastActivePopup(Main));
      }
      return 0;
    case WM_CLOSE:
      // Close on the taskbar button's menu is the main window's close box.
      if (Main != nullptr) {
        SendMessageW(Main, WM_CLOSE, 0, 0);
      }
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
      Window = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void TTaskbarWindow::OnSize(WPARAM kind) {
  // Restored from the taskbar: the main window comes back with it.
  // Minimised, the system hides it and shows it again itself, but not one
  // that was never shown, as when the program started minimised.
  if (kind == SIZE_RESTORED && Main != nullptr && IsWindowVisible(Main) == FALSE) {
    ShowWindow(Main, SW_SHOWNOACTIVATE);
    UpdateWindow(Main);
  }
}

}  // namespace win32
