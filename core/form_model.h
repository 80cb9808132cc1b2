// The window's rules, written once for both front ends: what a key, a click,
// a drop or an edit means, where the focus goes, which controls are enabled
// and which page is shown. A front end makes its widgets from core/form.h,
// forwards raw input here and shows what the model tells its binding; the
// commands stay in TCommands and TCheckCommands, which the model calls.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/check_commands.h"
#include "core/check_display.h"
#include "core/check_table.h"
#include "core/commands.h"
#include "core/form.h"
#include "core/view.h"

namespace core {

// The dialogs the form runs.
enum class TDialog {
  OpenFile,   // the file page's Browse
  CheckFile,  // the check page's Browse: a dialog of its own, with its own folder
  OpenList,   // 打开摘要文件...
  SaveList,   // 保存摘要文件...
};

// The seams a test puts in place of the real dialogs and the failure box,
// one shape in both front ends: the answer to a dialog (the file confirmed, or
// nothing for a cancel), and what a failure box would show.
using TDialogAnswer = std::function<std::optional<std::string>(TDialog dialog)>;
using TFailureDisplay = std::function<void(const std::string& caption, const std::string& text)>;

// What a front end does for the model.
class TFormBinding {
 public:
  virtual ~TFormBinding() = default;

  // An edit box's text: bytes, as the file system has a name typed there.
  virtual std::string Text(form::TId field) const = 0;
  // Sets an edit box's text; the box reports the change as an edit does.
  virtual void SetText(form::TId field, const std::string& text) = 0;
  // Selects a field's whole text, as a field reached with Tab has it.
  virtual void SelectAll(form::TId field) = 0;
  virtual void SetFocus(form::TId control) = 0;
  virtual void SetEnabled(form::TId control, bool enabled) = 0;
  // Shows the page's controls and hides the other pages'; the log lies over
  // the page or is hidden.
  virtual void ShowPage(form::TPage page, bool logShown) = 0;
  // Draws the button that Enter presses as the default one.
  virtual void ShowDefaultButton(form::TId button) = 0;
  // Runs a dialog modally: the file confirmed (bytes), or nothing.
  virtual std::optional<std::string> ChooseFile(TDialog dialog) = 0;
  // A button's caption.
  virtual void SetCaption(form::TId button, const std::string& caption) = 0;
  // Places the check page's controls for one of its arrangements
  // (form::Placement), hiding those it has no room for.
  virtual void ArrangeCheckPage(form::TArrangement arrangement) = 0;
  // The table's selected rows, as visible places; and the system clipboard.
  virtual std::vector<std::size_t> SelectedRows() const = 0;
  // Leaves no row of the table selected.
  virtual void ClearSelectedRows() = 0;
  virtual void CopyToClipboard(const std::string& text) = 0;
  // The clipboard's text, UTF-8; empty when it holds none.
  virtual std::string ClipboardText() const = 0;
  // Asks for RunPendingDrop from the event queue, as a posted message.
  virtual void PostDrop() = 0;
  // A button is about to run its command, whatever pressed it: a click, Enter
  // or Escape; a grey or hidden one never comes here. Nothing to draw: the
  // front end may note what the command is about to read, as its tests do.
  virtual void Pressing(form::TId /*button*/) {}
};

// A key as the model tells keys apart; the others are the controls' own.
// Copy is Ctrl+C or Ctrl+Insert, as the front end reads them.
enum class TKey { Enter, Escape, Tab, PageUp, PageDown, Copy, Other };

struct TKeyPress {
  TKey Key = TKey::Other;
  bool Control = false;
  bool Shift = false;
};

class TFormModel : private TCheckState {
 public:
  // `view` is the window, `binding` its controls, `display` the check page's
  // verdict, table and summary.
  TFormModel(TView& view, TFormBinding& binding, TCheckDisplay& display,
             TPathStyle style = NativePathStyle);
  TFormModel(const TFormModel&) = delete;
  TFormModel& operator=(const TFormModel&) = delete;

  TCommands& Commands() { return WindowCommands; }
  TCheckCommands& Check() { return CheckCommands; }

  // Once the widgets exist: the first page, the enabled states, the focus.
  void Start();

  // A key pressed while `focus` had the focus (none: the window itself). True
  // when the key was used and goes no further.
  bool KeyDown(TKeyPress key, std::optional<form::TId> focus);
  // Whether a field keeps a typed character: the trial's fields take digits
  // (and backspace) only; every other field takes everything.
  static bool KeepsCharacter(form::TId field, char32_t character);
  // Whether a field takes pasted text: the trial's fields take digits only.
  static bool TakesPaste(form::TId field, std::string_view text);
  // A click of a button (or Enter or Escape pressing it). A grey or hidden
  // button does nothing.
  void Click(form::TId button);
  // An edit box's text changed, by the user or by SetText.
  void FieldChanged(form::TId field);
  // The switch "只显示问题" was turned on or off.
  void Toggled(form::TId box, bool on);
  // A heading of the check page's table was clicked.
  void HeadingClicked(TCheckColumn column);
  // A row of the table was double-clicked, or Enter pressed on it: the
  // verdict's room shows it, both digests in full and where they part.
  void RowActivated(std::size_t visible);
  // Close asked for, by its button, Escape or the window's frame: the window
  // closes once the outermost command has returned.
  void CloseAsked();
  // A tab was clicked.
  void PageSelected(form::TPage page);
  // The focus moved to a control: the default button follows it.
  void FocusChanged(form::TId control);
  // The window was deactivated with the focus on `focus`, or activated again;
  // the focus then comes back to where it was, as in a dialog, or to where
  // the form moved it meanwhile (after a file dialog that closed before the
  // window was active again).
  void Deactivated(std::optional<form::TId> focus);
  void Activated();
  // The names the program was started with, by the desktop or on a command
  // line, once the window is shown: one drop onto the file page, or, for a
  // single name that the check page takes for a list, the check page shown
  // and the list checked. Taken from the queue as a drop is; no names, no
  // change. A name is a name, whatever it begins with.
  void OpenNames(std::vector<std::string> names);
  // The names the program was started with, held for a moment rather than
  // opened: the desktop starts a copy of the program for each file of a
  // selection, and each of the others hands its names over to the first
  // (NamesHandedOver). EndStartup then opens them all together, in the order
  // they came, as OpenNames opens the names of one start.
  void HoldStartupNames(std::vector<std::string> names);
  // Names another copy of the program was started with: added to the held
  // start-up names while they are held; otherwise opened on their own, as
  // OpenNames opens them.
  void NamesHandedOver(std::vector<std::string> names);
  // Opens the held start-up names, if any were held; names handed over later
  // are opened on their own.
  void EndStartup();
  // Files dropped anywhere on the window: taken now, digested from the queue
  // (RunPendingDrop), so the dragging program is never held. The page shown
  // at the drop decides what the names are for.
  void Dropped(std::vector<std::string> names);
  void RunPendingDrop();

  form::TPage Page() const { return CurrentPage; }
  const TCheckTable& Table() const { return Rows; }
  // How the check page is laid out: for a verdict, a list or two files.
  form::TArrangement Arrangement() const { return CheckArrangement; }
  // Whether the check page's bar is the page's own work: its Verify, a list
  // check or a drop on it. It stays empty until the page runs something.
  bool CheckPageBusy() const { return CheckPageRunning; }
  // The bar the commands' progress shows on: the check page's while the page
  // works, else the file page's, so that neither mirrors the other's work.
  form::TId ProgressBar() const {
    return CheckPageRunning ? form::TId::CProgress : form::TId::ProgressBarCurrent;
  }
  bool Enabled(form::TId control) const { return EnabledStates[Index(control)]; }
  bool Visible(form::TId control) const;
  std::optional<form::TId> Focus() const { return Focused; }
  // The button Enter presses with the focus on `focus`.
  form::TId DefaultButton(std::optional<form::TId> focus) const;
  // The controls Tab passes through on the page shown, in order.
  std::vector<form::TId> TabChain() const;

 private:
  static std::size_t Index(form::TId id) { return static_cast<std::size_t>(id); }
  void ShowPage(form::TPage page);
  void StepPage(int by);
  void StepFocus(bool forward);
  void MoveFocus(form::TId control);
  void SetEnabledState(form::TId control, bool enabled);
  // Save is offered while no list is checked and some digest may be saved.
  void OfferSave();
  void Press(form::TId button);
  form::TId FirstStop() const;

  // The check page's commands tell the page's state here; they draw on the
  // display themselves.
  void SetVerifyEnabled(bool enabled) override;
  void ClearRows() override;
  void AddRows(std::vector<TCheckRow> rows) override;
  void SetChecking(bool checking) override;
  void Arrange(form::TArrangement arrangement) override;
  // With the check page shown and 应为 empty: a digest on the clipboard
  // fills the field, once for each text the clipboard holds.
  void OfferClipboard();
  // 清除 on the check page: the table, the summary and the verdict too.
  void ClearCheckPage();

  TFormBinding& Binding;
  TCheckDisplay& Display;
  TPathStyle Style;
  TCommands WindowCommands;
  TCheckCommands CheckCommands;
  form::TPage CurrentPage = form::TPage::File;
  std::optional<form::TId> Focused;
  std::optional<form::TId> LastFocus;
  bool Inactive = false;
  std::array<bool, form::ControlCount> EnabledStates{};
  // Whether the check page's fields hold a digest and a file.
  bool VerifyAllowed = false;
  bool Checking = false;
  // The check page's Verify is reading its file.
  bool Verifying = false;
  bool CheckPageRunning = false;
  form::TArrangement CheckArrangement = form::TArrangement::Verdict;
  TCheckTable Rows;
  // The clipboard's text as last looked at: the same text is offered once,
  // so a field the user emptied stays empty.
  std::optional<std::string> ClipboardSeen;
  struct TDrop {
    std::vector<std::string> Names;
    bool OnCheckPage;  // dropped while the check page was shown
    TNamesOrigin Origin = TNamesOrigin::Drop;
  };
  std::deque<TDrop> PendingDrops;
  // While the start-up names are held: those of this start, then those
  // handed over.
  std::optional<std::vector<std::string>> StartupNames;
};

}  // namespace core
