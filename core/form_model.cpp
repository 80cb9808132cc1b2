// The window's rules, written once for both front ends.
#include "core/form_model.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/expected_digest.h"
#include "core/texts.h"

namespace core {
namespace {

using form::TId;
using form::TPage;

bool IsTrialField(TId field) {
  return field == TId::TTBlockLength || field == TId::TTBlockCount;
}

bool IsButton(TId control) {
  return form::Control(control).Kind == form::TKind::Button;
}

// Marks the check page's own work while it runs, nested runs included.
class TPageRun {
 public:
  explicit TPageRun(bool& running) : Running(running), Was(running) { Running = true; }
  ~TPageRun() { Running = Was; }
  TPageRun(const TPageRun&) = delete;
  TPageRun& operator=(const TPageRun&) = delete;

 private:
  bool& Running;
  bool Was;
};

}  // namespace

TFormModel::TFormModel(TView& view, TFormBinding& binding, TCheckDisplay& display, TPathStyle style)
    : Binding(binding),
      Display(display),
      Style(style),
      WindowCommands(view),
      CheckCommands(WindowCommands, view, display, *this, style) {
  for (const form::TControl& control : form::Controls) {
    EnabledStates[Index(control.Id)] = control.Enabled;
  }
  // Nothing is digested yet, so there is nothing to save; Save follows the
  // digests a list could hold from now on.
  EnabledStates[Index(TId::CSave)] = false;
  WindowCommands.Ledger().SetSavableListener([this] { OfferSave(); });
}

void TFormModel::Start() {
  for (const form::TControl& control : form::Controls) {
    Binding.SetEnabled(control.Id, EnabledStates[Index(control.Id)]);
  }
  Binding.ArrangeCheckPage(CheckArrangement);
  ShowPage(TPage::File);
  MoveFocus(TId::FEdit);
}

bool TFormModel::Visible(TId control) const {
  if (control == TId::Display) {
    // The log lies over the lower part of every page but the check page,
    // which needs that room for its table; it records all the same.
    return CurrentPage != TPage::Check;
  }
  const std::optional<TPage> page = form::PageOf(control);
  return !page || *page == CurrentPage;
}

std::vector<TId> TFormModel::TabChain() const {
  std::vector<TId> chain;
  for (const form::TControl& control : form::Controls) {
    if (form::TakesFocus(control.Id) && Visible(control.Id) && Enabled(control.Id)) {
      chain.push_back(control.Id);
    }
  }
  return chain;
}

TId TFormModel::FirstStop() const {
  const std::vector<TId> chain = TabChain();
  return chain.empty() ? TId::ButtonClose : chain.front();
}

TId TFormModel::DefaultButton(std::optional<TId> focus) const {
  if (focus && IsButton(*focus)) {
    return *focus;
  }
  // Verify, of the check page there and of the file page everywhere else.
  return CurrentPage == TPage::Check ? TId::CVerify : TId::FDigest;
}

void TFormModel::MoveFocus(TId control) {
  Focused = control;
  // Where a window system gives the window back its activation only after
  // a dialog has returned, the focus given meanwhile is the one to restore.
  if (Inactive) {
    LastFocus = control;
  }
  Binding.SetFocus(control);
  Binding.ShowDefaultButton(DefaultButton(control));
}

void TFormModel::FocusChanged(TId control) {
  Focused = control;
  Binding.ShowDefaultButton(DefaultButton(control));
}

void TFormModel::ShowPage(TPage page) {
  CurrentPage = page;
  Binding.ShowPage(page, Visible(TId::Display));
  // A focus left on a control of another page, or on the log where it is
  // hidden, goes to the page's first stop.
  if (Focused && !Visible(*Focused)) {
    MoveFocus(FirstStop());
  } else {
    Binding.ShowDefaultButton(DefaultButton(Focused));
  }
  if (page == TPage::Check) {
    OfferClipboard();
  }
}

void TFormModel::OfferClipboard() {
  if (!Binding.Text(TId::CExpected).empty()) {
    return;  // what the user typed or took is never replaced
  }
  const std::string text = Binding.ClipboardText();
  if (ClipboardSeen == text) {
    return;
  }
  ClipboardSeen = text;
  const TClipboardDigest offer = ClipboardDigest(text);
  if (!offer.Field.empty()) {
    Binding.SetText(TId::CExpected, offer.Field);
  }
  if (!offer.Note.empty()) {
    Display.ShowExpectedNote(offer.Note, offer.NoteKind);
  }
}

void TFormModel::PageSelected(TPage page) {
  ShowPage(page);
}

void TFormModel::StepPage(int by) {
  const int count = static_cast<int>(form::PageCount);
  const int next = (static_cast<int>(CurrentPage) + by + count) % count;
  ShowPage(static_cast<TPage>(next));
}

void TFormModel::StepFocus(bool forward) {
  const std::vector<TId> chain = TabChain();
  if (chain.empty()) {
    return;
  }
  const auto at = Focused ? std::find(chain.begin(), chain.end(), *Focused) : chain.end();
  std::size_t next = forward ? 0 : chain.size() - 1;
  if (at != chain.end()) {
    const auto index = static_cast<std::size_t>(at - chain.begin());
    next = forward ? (index + 1) % chain.size() : (index + chain.size() - 1) % chain.size();
  }
  MoveFocus(chain[next]);
  // A field reached with Tab has its text selected, as in every dialog; the
  // log keeps its own selection.
  if (form::Control(chain[next]).Kind == form::TKind::Edit) {
    Binding.SelectAll(chain[next]);
  }
}

bool TFormModel::KeyDown(TKeyPress key, std::optional<TId> focus) {
  if (focus) {
    Focused = focus;
  }
  const bool inLog = focus == TId::Display;
  switch (key.Key) {
    case TKey::Tab:
      // The pages switch from anywhere in the window, the log and the bottom
      // buttons included, as in every tabbed dialog.
      if (key.Control) {
        StepPage(key.Shift ? -1 : 1);
      } else {
        StepFocus(!key.Shift);
      }
      return true;
    case TKey::PageUp:
    case TKey::PageDown:
      if (!key.Control) {
        return false;
      }
      StepPage(key.Key == TKey::PageDown ? 1 : -1);
      return true;
    case TKey::Enter:
      // Enter presses the focused button, else the page's Verify; in the
      // trial's fields it starts the trial. In the log the key is the log's.
      if (inLog) {
        return false;
      }
      if (focus && IsTrialField(*focus)) {
        Click(TId::TTStart);
      } else if (const std::vector<std::size_t> selected =
                     focus == TId::CTable ? Binding.SelectedRows() : std::vector<std::size_t>();
                 !selected.empty()) {
        RowActivated(*std::min_element(selected.begin(), selected.end()));
      } else {
        Click(DefaultButton(focus));
      }
      return true;
    case TKey::Escape:
      // Escape presses Close, except in the log, which keeps it (and where
      // it must go no further: a multi-line edit control would ask its
      // window to close), and in the table, where it leaves a row: the
      // checked list is not to go with the window for that.
      if (focus == TId::CTable) {
        Binding.ClearSelectedRows();
      } else if (!inLog) {
        Click(TId::ButtonClose);
      }
      return true;
    case TKey::Copy:
      // The table's selected rows, as lines of text; the fields and the log
      // copy their own selection.
      if (focus != TId::CTable) {
        return false;
      }
      if (const std::string text = Rows.CopyText(Binding.SelectedRows()); !text.empty()) {
        Binding.CopyToClipboard(text);
      }
      return true;
    case TKey::Other:
      break;
  }
  return false;
}

bool TFormModel::KeepsCharacter(TId field, char32_t character) {
  if (!IsTrialField(field)) {
    return true;
  }
  char key = character < 0x100 ? static_cast<char>(character) : '\0';
  TCommands::TTKeyPress(key);
  return key != '\0';
}

bool TFormModel::TakesPaste(TId field, std::string_view text) {
  return !IsTrialField(field) ||
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void TFormModel::Click(TId button) {
  // A grey button does nothing, whichever key or click would press it.
  if (!IsButton(button) || !Enabled(button) || !Visible(button)) {
    return;
  }
  WindowCommands.Run([this, button] {
    Binding.Pressing(button);
    Press(button);
  });
}

void TFormModel::Press(TId button) {
  switch (button) {
    case TId::FSelect:
      if (const std::optional<std::string> file = Binding.ChooseFile(TDialog::OpenFile)) {
        Binding.SetText(TId::FEdit, *file);
        // The next Enter verifies the chosen file.
        MoveFocus(TId::FDigest);
      }
      break;
    case TId::FDigest:
      WindowCommands.FDigestClick(Binding.Text(TId::FEdit));
      break;
    case TId::TSExecute:
      WindowCommands.TSExecuteClick();
      break;
    case TId::TTStart:
      WindowCommands.TTStartFromFields(Binding.Text(TId::TTBlockLength),
                                       Binding.Text(TId::TTBlockCount));
      break;
    case TId::CSelect:
      if (const std::optional<std::string> file = Binding.ChooseFile(TDialog::CheckFile)) {
        // A pasted line's name is looked up beside it from now on.
        CheckCommands.NoteChosenFile(*file);
        Binding.SetText(TId::CEdit, *file);
        MoveFocus(Enabled(TId::CVerify) ? TId::CVerify : TId::CExpected);
      }
      break;
    case TId::CVerify: {
      // Pressed again while its file is read, Verify would only find the
      // file held by this very program: it is grey until the run is over.
      struct TVerifying {
        TFormModel& Model;
        explicit TVerifying(TFormModel& model) : Model(model) {
          Model.Verifying = true;
          Model.SetEnabledState(TId::CVerify, false);
        }
        ~TVerifying() {
          Model.Verifying = false;
          Model.SetEnabledState(TId::CVerify, Model.VerifyAllowed && !Model.Checking);
        }
      } verifying(*this);
      const TPageRun run(CheckPageRunning);
      Display.ClearVerdict();
      CheckCommands.VerifyClick(Binding.Text(TId::CExpected), Binding.Text(TId::CEdit));
      break;
    }
    case TId::CListSelect:
      if (const std::optional<std::string> list = Binding.ChooseFile(TDialog::OpenList)) {
        const TPageRun run(CheckPageRunning);
        CheckCommands.CheckList(*list);
      }
      break;
    case TId::CStop:
      // The check ends within moments; till then the button says it heard.
      CheckCommands.StopClick();
      SetEnabledState(TId::CStop, false);
      Binding.SetCaption(TId::CStop, std::string(texts::StoppingCaption));
      Display.ShowStatus(std::string(texts::StoppingStatus));
      break;
    case TId::CSave:
      if (const std::optional<std::string> list = Binding.ChooseFile(TDialog::SaveList)) {
        CheckCommands.SaveList(*list);
      }
      break;
    case TId::ButtonClear:
      WindowCommands.ButtonClearClick();
      // On the check page what the page shows goes too; a running check
      // keeps its rows.
      if (CurrentPage == TPage::Check && !Checking) {
        ClearCheckPage();
      }
      break;
    case TId::ButtonClose:
      CloseAsked();
      break;
    default:
      break;
  }
}

void TFormModel::CloseAsked() {
  WindowCommands.RequestClose();
  if (Checking) {
    Display.ShowStatus(std::string(texts::ClosingStatus));
  }
}

void TFormModel::FieldChanged(TId field) {
  if (field != TId::CExpected && field != TId::CEdit) {
    return;
  }
  WindowCommands.Run([this] {
    // A verdict stands for the digest and the file above it; once either
    // changes it would tell of something no longer shown.
    Display.ClearVerdict();
    CheckCommands.FieldsChanged(Binding.Text(TId::CExpected), Binding.Text(TId::CEdit));
  });
}

void TFormModel::Toggled(TId box, bool on) {
  if (box != TId::CProblemsOnly) {
    return;
  }
  Rows.SetProblemsOnly(on);
  Display.ShowRows(Rows, TRowsChange::Reset);
}

void TFormModel::HeadingClicked(TCheckColumn column) {
  Rows.SortBy(column);
  Display.ShowRows(Rows, TRowsChange::Reset);
}

void TFormModel::RowActivated(std::size_t visible) {
  if (visible >= Rows.Size()) {
    return;
  }
  const TCheckRow& row = Rows.Row(visible);
  TVerdict verdict;
  verdict.Result = row.Result;
  verdict.Path = row.Name;
  // A malformed line has no digest: its number and what is wrong with it.
  if (row.Expected) {
    verdict.Expected = row.Expected->Hex();
    verdict.Kind = row.Expected->Kind();
  }
  if (row.Computed) {
    verdict.Computed = row.Computed->Hex();
    verdict.FirstDifference = FirstDifference(verdict.Expected, verdict.Computed);
  } else {
    verdict.Reason = row.Reason;
  }
  Arrange(form::TArrangement::Verdict);
  Display.ShowVerdict(verdict);
}

void TFormModel::Deactivated(std::optional<TId> focus) {
  Inactive = true;
  if (focus) {
    LastFocus = focus;
  }
}

void TFormModel::Activated() {
  Inactive = false;
  if (LastFocus && Visible(*LastFocus) && Enabled(*LastFocus)) {
    MoveFocus(*LastFocus);
  } else {
    MoveFocus(FirstStop());
  }
  // Back from the browser with a digest copied there.
  if (CurrentPage == TPage::Check) {
    OfferClipboard();
  }
}

void TFormModel::OpenNames(std::vector<std::string> names) {
  if (names.empty()) {
    return;
  }
  const bool list = names.size() == 1 && TCheckCommands::IsChecksumListName(names.front(), Style);
  if (list) {
    ShowPage(TPage::Check);
  }
  PendingDrops.push_back({std::move(names), list, TNamesOrigin::Opened});
  Binding.PostDrop();
}

void TFormModel::HoldStartupNames(std::vector<std::string> names) {
  StartupNames = std::move(names);
}

void TFormModel::NamesHandedOver(std::vector<std::string> names) {
  if (StartupNames) {
    StartupNames->insert(StartupNames->end(), std::make_move_iterator(names.begin()),
                         std::make_move_iterator(names.end()));
  } else {
    OpenNames(std::move(names));
  }
}

void TFormModel::EndStartup() {
  if (!StartupNames) {
    return;
  }
  std::vector<std::string> names = std::move(*StartupNames);
  StartupNames.reset();
  OpenNames(std::move(names));
}

void TFormModel::Dropped(std::vector<std::string> names) {
  if (names.empty()) {
    return;
  }
  PendingDrops.push_back({std::move(names), CurrentPage == TPage::Check});
  Binding.PostDrop();
}

void TFormModel::RunPendingDrop() {
  if (PendingDrops.empty()) {
    return;
  }
  const TDrop drop = std::move(PendingDrops.front());
  PendingDrops.pop_front();
  WindowCommands.Run([&] {
    if (drop.OnCheckPage) {
      const TPageRun run(CheckPageRunning);
      CheckCommands.Drop(drop.Names, Binding.Text(TId::CExpected));
    } else {
      WindowCommands.dragdropfile(drop.Names, drop.Origin);
    }
  });
}

void TFormModel::SetEnabledState(TId control, bool enabled) {
  if (EnabledStates[Index(control)] == enabled) {
    return;
  }
  EnabledStates[Index(control)] = enabled;
  Binding.SetEnabled(control, enabled);
}

void TFormModel::OfferSave() {
  SetEnabledState(TId::CSave, !Checking && WindowCommands.Ledger().SavableCount() > 0);
}

void TFormModel::SetVerifyEnabled(bool enabled) {
  VerifyAllowed = enabled;
  SetEnabledState(TId::CVerify, VerifyAllowed && !Checking && !Verifying);
}

void TFormModel::ClearRows() {
  Rows.Clear();
  Display.ShowRows(Rows, TRowsChange::Reset);
  Display.ShowSummary({});
  Arrange(form::TArrangement::List);
}

void TFormModel::AddRows(std::vector<TCheckRow> rows) {
  if (rows.empty()) {
    return;
  }
  Display.ShowRows(Rows, Rows.Append(std::move(rows)));
}

void TFormModel::Arrange(form::TArrangement arrangement) {
  if (CheckArrangement == arrangement) {
    return;
  }
  CheckArrangement = arrangement;
  Binding.ArrangeCheckPage(arrangement);
}

void TFormModel::ClearCheckPage() {
  Rows.Clear();
  Display.ShowRows(Rows, TRowsChange::Reset);
  Display.ShowSummary({});
  Display.ShowStatus({});
  Display.ClearVerdict();
  Arrange(form::TArrangement::Verdict);
}

void TFormModel::SetChecking(bool checking) {
  Checking = checking;
  // While a list is checked only Stop is offered.
  SetEnabledState(TId::CStop, checking);
  for (const TId button : {TId::CListSelect, TId::CSelect}) {
    SetEnabledState(button, !checking);
  }
  OfferSave();
  if (checking) {
    SetEnabledState(TId::CVerify, false);
    MoveFocus(TId::CStop);
    return;
  }
  Binding.SetCaption(TId::CStop, std::string(form::Control(TId::CStop).Text));
  // Verify again for what the fields hold now: they may have been edited
  // while the list was checked.
  CheckCommands.FieldsChanged(Binding.Text(TId::CExpected), Binding.Text(TId::CEdit));
  if (!Focused || *Focused == TId::CStop) {
    MoveFocus(TId::CListSelect);
  }
}

}  // namespace core
