// The application window: hidden, it owns the taskbar button and the main
// window, and minimises and restores in the main window's stead.
#pragma once

#include <windows.h>

namespace win32 {

// The taskbar's button and Alt+Tab show this window, titled with the
// application's title: the main window, owned by it, has no button of its
// own, so its longer caption stays off the taskbar. It has no size.
class TTaskbarWindow {
 public:
  // `main` is the main window's handle as its owner keeps it: null before
  // the window is made and once it is gone.
  explicit TTaskbarWindow(const HWND& main) : Main(main) {}
  ~TTaskbarWindow();
  TTaskbarWindow(const TTaskbarWindow&) = delete;
  TTaskbarWindow& operator=(const TTaskbarWindow&) = delete;

  // Registers its class with the main window's, which gives the icons and
  // the cursor, and makes the window, hidden.
  void Create(WNDCLASSEXW mainClass);
  HWND Handle() const { return Window; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void OnSize(WPARAM kind);

  const HWND& Main;
  HWND Window = nullptr;
};

}  // namespace win32
