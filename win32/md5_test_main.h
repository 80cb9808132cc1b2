// The main window on Win32: a tab control with the file, self-test, trial and
// check pages, the path box with browse and verify, a progress bar, the log,
// and buttons to clear the log and to close.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/view.h"
#include "platform/number_format.h"
#include "win32/check_page.h"
#include "win32/open_dialog.h"

// The window is a view of the commands in core: it forwards its events to
// them and shows what they log, their progress and their failures.
class TMain : public core::TView {
 public:
  TMain();
  ~TMain() override;
  TMain(const TMain&) = delete;
  TMain& operator=(const TMain&) = delete;

  // Creates the window, hidden, centred on the primary monitor, and the
  // application window that owns it.
  void Create(HINSTANCE instance);
  // Shows both; a command that minimises puts the application window on the
  // taskbar with the window out of sight.
  void Show(int showCommand);
  HWND Handle() const { return Window; }
  // The taskbar's button and Alt+Tab show this window, titled with the
  // application's title: the main window, owned by it, has no button of its
  // own, so its longer caption stays off the taskbar. It has no size and
  // minimises and restores in the main window's stead.
  HWND ApplicationWindow() const { return Application; }

  // The controls.
  HWND Pages = nullptr;
  HWND FLabel = nullptr;
  HWND FEdit = nullptr;
  HWND FSelect = nullptr;
  HWND FDigest = nullptr;
  HWND ProgressBarCurrent = nullptr;
  HWND TSLabel = nullptr;
  HWND TSExecute = nullptr;
  HWND TTBlockLengthLabel = nullptr;
  HWND TTBlockLength = nullptr;
  HWND TTBlockCountLabel = nullptr;
  HWND TTBlockCount = nullptr;
  HWND TTStart = nullptr;
  HWND TTHint = nullptr;
  HWND CExpectedLabel = nullptr;
  HWND CExpected = nullptr;
  HWND CExpectedProblem = nullptr;
  HWND CPathLabel = nullptr;
  HWND CEdit = nullptr;
  HWND CSelect = nullptr;
  HWND CVerify = nullptr;
  HWND CProgress = nullptr;
  HWND CVerdict = nullptr;
  HWND CDigests = nullptr;
  HWND CListSelect = nullptr;
  HWND CStop = nullptr;
  HWND CSave = nullptr;
  HWND CTable = nullptr;
  HWND CSummary = nullptr;
  HWND Display = nullptr;
  HWND ButtonClear = nullptr;
  HWND ButtonClose = nullptr;
  TOpenDialog* OpenDlg = nullptr;

  // The commands (core::TCommands has what each does).
  void FSelectClick();
  void FDigestClick();
  void TSExecuteClick() { Commands.TSExecuteClick(); }
  void TTStartFromFields();
  void ButtonClearClick() { Commands.ButtonClearClick(); }
  void ButtonCloseClick() { Commands.RequestClose(); }
  void dragdropfile(const std::vector<std::string>& names) { Commands.dragdropfile(names); }

  // The view of the commands.
  void LogAdd(const std::string& entry) override;
  int LogCount() const override { return LogLines; }
  void LogClear() override;
  void SetPosition(int position) override;
  void ProcessMessages() override;
  void SetBusyCursor(bool busy) override;
  void ShowFailure(const std::string& message) override;
  void Quit() override;

  core::TCommands& Command() { return Commands; }
  // The page that checks files against expected digests and checksum lists.
  TCheckPage& CheckPage() { return *Check; }

  // Replaces the open-file dialog (tests).
  void SetOpenDialog(std::unique_ptr<TOpenDialog> dialog);

  // What shows a failure: the owner, the caption and the text, full stop
  // applied. MessageBoxW unless replaced (tests); an empty one restores it.
  using FailureDisplay =
      std::function<void(HWND owner, const std::wstring& caption, const std::wstring& text)>;
  void SetFailureDisplay(FailureDisplay display) { FailureBox = std::move(display); }

  // The monitor density the window is laid out for, in dots per inch.
  UINT Density() const { return Dpi; }

  // Runs the main loop until the program quits; its exit code.
  int MainLoop();

  // The window's own keys, before the control with the focus sees them: Enter,
  // Escape, Tab and the page keys. True when the message was used up.
  bool PreTranslate(const MSG& message);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ApplicationProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleApplication(UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR data);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleControl(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

  void CreateControls();
  // Places and sizes every control for the window's current density.
  void Layout();
  void ApplyFonts();
  // The colour of the tab control's page, for the labels drawn on it: a
  // themed page is lighter than the window.
  void ReadPageColour();
  bool IsPageLabel(HWND control) const;
  void ReadSeparators();
  void ShowPage(int page);
  bool OnCheckPage() const;
  // The button that Enter presses is drawn as the default one: the focused
  // button, else Verify.
  void ShowDefaultButton(HWND focus);
  bool IsButton(HWND control) const;
  // The Verify of the page shown: the one Enter presses.
  HWND VerifyButton() const;
  void StepPage(int by);
  void StepFocus(bool forward);
  void PressButton(HWND button);
  void OnCommand(int id, int code);
  void OnDropFiles(HDROP drop);
  void RunDrops();
  bool IsVisibleControl(HWND control) const;
  int Scale(int pixels) const;

  HWND Window = nullptr;
  HWND Application = nullptr;
  // The control that had the focus when the window was last deactivated.
  HWND LastFocus = nullptr;
  UINT Dpi = 96;
  HFONT MessageFont = nullptr;
  HFONT FixedFont = nullptr;
  HBRUSH PageBrush = nullptr;
  COLORREF PageColour = 0;
  bool Busy = false;
  int LogLines = 0;
  int CurrentPage = 0;
  core::TCommands Commands{*this};
  std::unique_ptr<TCheckPage> Check;
  std::unique_ptr<TOpenDialog> Dialog;
  FailureDisplay FailureBox;
  struct TDrop {
    std::vector<std::string> Names;
    // Dropped while the check page was shown: the page takes the names.
    bool OnCheckPage;
  };
  // Drops waiting for their turn in the queue, oldest first.
  std::deque<TDrop> PendingDrops;
  // Every control by its entry in form::Controls.
  std::vector<HWND> Controls;
};
