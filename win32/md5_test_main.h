// The main window on Win32: a tab control with the file, self-test, trial and
// check pages, the path box with browse and verify, a progress bar, the log,
// and buttons to clear the log and to close.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/form.h"
#include "core/form_model.h"
#include "core/view.h"
#include "win32/check_page.h"
#include "win32/open_dialog.h"
#include "win32/save_dialog.h"
#include "win32/taskbar_window.h"

namespace win32 {

// The main window's class, by which the installer finds a running copy and
// a copy started after it finds the window to hand its names to.
inline constexpr wchar_t WindowClass[] = L"MarluneMD5Main";

// The window binds the form model to Win32 controls: it makes them from the
// form, hands their input to the model and shows what the model tells it. As
// the commands' view it shows what they log, their progress and failures.
class TMain : public core::TView, private core::TFormBinding {
 public:
  TMain() = default;
  ~TMain() override;
  TMain(const TMain&) = delete;
  TMain& operator=(const TMain&) = delete;

  // Creates the window, hidden, centred on the primary monitor, and the
  // application window that owns it (win32/taskbar_window.h).
  void Create(HINSTANCE instance);
  // Shows both; a command that minimises puts the application window on the
  // taskbar with the window out of sight.
  void Show(int showCommand);
  HWND Handle() const { return Window; }
  // The window that has the taskbar button and owns this one.
  HWND ApplicationWindow() const { return Taskbar.Handle(); }

  // A control of the form, the window's own or the check page's.
  HWND Control(core::form::TId id) const;
  core::TFormModel& Model() { return FormModel; }
  TCheckPage& CheckPage() { return Check; }

  // The seams of tests, one shape in both front ends: while set, the answer
  // stands in for every dialog and the display for the failure box; an empty
  // function restores the real ones.
  void SetDialogAnswer(core::TDialogAnswer answer) { DialogAnswer = std::move(answer); }
  void SetFailureDisplay(core::TFailureDisplay display) { FailureBox = std::move(display); }

  // The monitor density the window is laid out for, in dots per inch.
  UINT Density() const { return Dpi; }

  // The names the program was started with, held for `milliseconds` while
  // copies started with it hand theirs over (win32/other_copies.h), then
  // opened together. Names handed over later are opened on their own.
  void GatherStartupNames(std::vector<std::string> names, UINT milliseconds);

  // Runs the main loop until the program quits; its exit code.
  int MainLoop();

  // The form's keys, before the control with the focus sees them: Enter,
  // Escape, Tab and the page keys go to the model. True when the message was
  // used up.
  bool PreTranslate(const MSG& message);

  // The view of the commands.
  void LogAdd(const std::string& entry) override;
  int LogCount() const override { return LogLines; }
  void LogClear() override;
  void SetPosition(int position) override;
  void ProcessMessages() override;
  void SetBusyCursor(bool busy) override;
  void ShowFailure(const std::string& message) override;
  void Quit() override;

 private:
  struct TSlots;

  // What the model asks of the controls.
  std::string Text(core::form::TId field) const override;
  void SetText(core::form::TId field, const std::string& text) override;
  void SelectAll(core::form::TId field) override;
  void SetFocus(core::form::TId control) override;
  void SetEnabled(core::form::TId control, bool enabled) override;
  void ShowPage(core::form::TPage page, bool logShown) override;
  void ShowDefaultButton(core::form::TId button) override;
  std::optional<std::string> ChooseFile(core::TDialog dialog) override;
  void SetCaption(core::form::TId button, const std::string& caption) override;
  void ArrangeCheckPage(core::form::TArrangement arrangement) override;
  std::vector<std::size_t> SelectedRows() const override { return Check.SelectedRows(); }
  void ClearSelectedRows() override { Check.ClearSelectedRows(); }
  void CopyToClipboard(const std::string& text) override;
  std::string ClipboardText() const override;
  void PostDrop() override;

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR data);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  // The window's messages, each to a function of its own: what the message
  // returns, none for the default handling.
  std::optional<LRESULT> Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  std::optional<LRESULT> OnSysCommand(WPARAM command, LPARAM lParam);
  std::optional<LRESULT> OnCommand(UINT code, HWND control);
  std::optional<LRESULT> OnNotify(const NMHDR& header);
  std::optional<LRESULT> OnDrawItem(const DRAWITEMSTRUCT& item);
  LRESULT OnActivate(UINT state);
  std::optional<LRESULT> OnCtlColorStatic(HDC context, HWND label);
  std::optional<LRESULT> OnSetCursor();
  std::optional<LRESULT> OnTimer(WPARAM timer);
  void OnSettingChange(WPARAM setting);
  void OnDpiChanged(UINT dpi, const RECT& suggested);
  void OnNcDestroy();
  LRESULT HandleControl(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

  // The form's control that is `control`; none for any other window.
  std::optional<core::form::TId> IdOf(HWND control) const;
  // The window's class; the application window's takes its icons.
  void RegisterClasses(HINSTANCE instance);
  // Sizes the window for its density and centres it on `monitor`.
  void Place(HMONITOR monitor);
  // Makes every control of the form by its kind.
  void CreateControls();
  void AddPageTabs();
  // Places and sizes every control for the window's current density.
  void Layout();
  void ApplyFonts();
  // The colour of the tab control's page, for the labels and checkboxes on it: a
  // themed page is lighter than the window.
  void ReadPageColour();
  bool IsOnPageColour(HWND control) const;
  void ReadSeparators();
  // The log's selection onto the clipboard.
  void CopyLog();
  // The keyboard layout of a field that asks for an input method, as it
  // takes the focus (`entering`) or loses it (core/input_method.h).
  void SelectInputLayout(bool entering);
  void OnDropFiles(HDROP drop);
  // Names another copy handed over; false for data of any other kind, or
  // while the window is closing.
  bool OnCopyData(const COPYDATASTRUCT& data);
  int Scale(int pixels) const;

  HWND Window = nullptr;
  TTaskbarWindow Taskbar{Window};
  // The window's own controls; the check page holds its own.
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
  HWND Display = nullptr;
  HWND ButtonClear = nullptr;
  HWND ButtonClose = nullptr;
  UINT Dpi = 96;
  // The keyboard layout the program started with.
  HKL StartLayout = nullptr;
  HFONT MessageFont = nullptr;
  // The check page's digits; the log's font holds its Chinese too.
  HFONT FixedFont = nullptr;
  HFONT LogFont = nullptr;
  HBRUSH PageBrush = nullptr;
  COLORREF PageColour = 0;
  bool Busy = false;
  // Commands running, nested ones counted: the cursor is one value, but the
  // outer command's loop still runs after a nested one ends.
  int Running = 0;
  // When ProcessMessages last found the queue empty, in performance-counter
  // ticks, and the ticks it waits before looking again while a command runs.
  LONGLONG LastEmptyLook = 0;
  LONGLONG LookInterval = 0;
  // The check page's arrangement: for a verdict, a list or two files.
  core::form::TArrangement Arrangement = core::form::TArrangement::Verdict;
  int LogLines = 0;
  TCheckPage Check;
  core::TFormModel FormModel{*this, *this, Check};
  // The file page's dialog and the check page's keep apart the folders they
  // were last confirmed in.
  TOpenDialog FileDialog;
  TOpenDialog CheckFileDialog;
  TOpenDialog ListDialog;
  TSaveDialog SaveDialog;
  core::TDialogAnswer DialogAnswer;
  core::TFailureDisplay FailureBox;
};

}  // namespace win32
