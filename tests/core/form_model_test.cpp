// The window's rules on a fake binding: what every key does on every control
// of every page, where the focus goes, what is enabled when, and where a drop
// goes. Both front ends bind this model, so these hold for both; their own
// tests only check that their binding delivers.
#include "core/form_model.h"
#include "core/ascii_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/texts.h"
#include "digest/md5.h"
#include "fake_view.h"
#include "platform/display_name.h"
#include "platform/file_stream.h"

namespace {

using core::TDialog;
using core::TKey;
using core::TKeyPress;
using core::form::TId;
using core::form::TPage;

class TDisplay : public core::TCheckDisplay {
 public:
  std::string Path;
  std::vector<core::TVerdict> Verdicts;
  std::vector<core::TCheckRow> Rows;  // the visible ones, in the order shown
  std::vector<core::TRowsChange> Changes;
  std::string Summary;
  std::string Status;
  std::string Problem;  // the line under the expected-digest field
  core::TNoteKind NoteKind = core::TNoteKind::Problem;
  int VerdictsCleared = 0;

  void ShowExpectedNote(const std::string& note, core::TNoteKind kind) override {
    Problem = note;
    NoteKind = kind;
  }
  void SetPath(const std::string& path) override { Path = path; }
  void ShowVerdict(const core::TVerdict& verdict) override { Verdicts.push_back(verdict); }
  void ClearVerdict() override { ++VerdictsCleared; }
  void ShowRows(const core::TCheckTable& table, core::TRowsChange change) override {
    Changes.push_back(change);
    Rows.clear();
    for (std::size_t row = 0; row < table.Size(); ++row) {
      Rows.push_back(table.Row(row));
    }
  }
  void ShowSummary(const std::string& summary) override { Summary = summary; }
  void ShowStatus(const std::string& status) override { Status = status; }
};

// The widgets, as far as the model sees them. Setting a field's text reports
// the edit, as both toolkits' edit boxes do.
class TBinding : public core::TFormBinding {
 public:
  core::TFormModel* Model = nullptr;
  std::map<TId, std::string> Texts;
  std::map<TId, bool> EnabledShown;
  std::optional<TId> FocusShown;
  std::vector<TId> SelectedAll;
  std::optional<TPage> PageShown;
  bool LogShown = false;
  std::optional<TId> DefaultShown;
  std::vector<TDialog> Dialogs;
  std::map<TDialog, std::string> Answers;  // a dialog with no answer is cancelled
  std::map<TId, std::string> Captions;
  std::vector<core::form::TArrangement> Arrangements;
  std::vector<std::size_t> Selected;
  int SelectionsCleared = 0;
  std::vector<std::string> Clipboard;  // what was copied
  std::string ClipboardHolds;          // what the clipboard holds for a paste
  int DropsPosted = 0;
  std::vector<TId> Pressed;
  std::function<void()> OnPressing;

  std::string Text(TId field) const override {
    const auto found = Texts.find(field);
    return found == Texts.end() ? std::string() : found->second;
  }
  void SetText(TId field, const std::string& text) override {
    Texts[field] = text;
    Model->FieldChanged(field);
  }
  void SelectAll(TId field) override { SelectedAll.push_back(field); }
  void SetFocus(TId control) override { FocusShown = control; }
  void SetEnabled(TId control, bool enabled) override { EnabledShown[control] = enabled; }
  void ShowPage(TPage page, bool logShown) override {
    PageShown = page;
    LogShown = logShown;
  }
  void ShowDefaultButton(TId button) override { DefaultShown = button; }
  std::optional<std::string> ChooseFile(TDialog dialog) override {
    Dialogs.push_back(dialog);
    const auto found = Answers.find(dialog);
    return found == Answers.end() ? std::nullopt : std::optional<std::string>(found->second);
  }
  void SetCaption(TId button, const std::string& caption) override { Captions[button] = caption; }
  void ArrangeCheckPage(core::form::TArrangement arrangement) override {
    Arrangements.push_back(arrangement);
  }
  std::vector<std::size_t> SelectedRows() const override { return Selected; }
  void ClearSelectedRows() override {
    Selected.clear();
    ++SelectionsCleared;
  }
  void CopyToClipboard(const std::string& text) override { Clipboard.push_back(text); }
  std::string ClipboardText() const override { return ClipboardHolds; }
  void PostDrop() override { ++DropsPosted; }
  void Pressing(TId button) override {
    Pressed.push_back(button);
    if (OnPressing) {
      OnPressing();
    }
  }
};

class TFolder {
 public:
  TFolder() {
    Path = std::filesystem::temp_directory_path() /
           ("form_model_" + std::to_string(std::hash<std::string>{}(
                                std::to_string(reinterpret_cast<std::uintptr_t>(this)) +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name())));
    std::filesystem::create_directories(Path);
  }
  ~TFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
  // Names are UTF-8, as the model has them, on Windows too, where a plain
  // string would be read in the ANSI code page.
  std::string Make(const std::string& name, const std::string& bytes) const {
    std::ofstream(In(name), std::ios::binary) << bytes;
    return Utf8(In(name));
  }
  std::filesystem::path In(const std::string& name) const {
    return Path / std::u8string(name.begin(), name.end());
  }
  static std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
  }
  std::filesystem::path Path;
};

constexpr char AbcDigest[] = "900150983cd24fb0d6963f7d28e17f72";

class FormModelTest : public ::testing::Test {
 protected:
  md5_core_test::TFakeView View;
  TDisplay Display;
  TBinding Binding;
  core::TFormModel Model{View, Binding, Display};
  TFolder Folder;

  FormModelTest() {
    Binding.Model = &Model;
    Model.Start();
  }

  void Type(TId field, const std::string& text) { Binding.SetText(field, text); }
  bool Key(TKey key, std::optional<TId> focus, bool control = false, bool shift = false) {
    return Model.KeyDown({key, control, shift}, focus);
  }
  void ShowPage(TPage page) { Model.PageSelected(page); }

  // What a key or click ended up doing, told by its traces: each button's
  // command leaves one of its own.
  std::string Effect() {
    std::string effect = "nothing";
    if (!Binding.Dialogs.empty()) {
      const TDialog dialog = Binding.Dialogs.back();
      effect = dialog == TDialog::OpenFile    ? "browse"
               : dialog == TDialog::CheckFile ? "check browse"
               : dialog == TDialog::OpenList  ? "open list"
                                              : "save list";
    } else if (View.Quits > 0) {
      effect = "close";
    } else if (Binding.SelectionsCleared > 0) {
      effect = "deselect";
    } else if (LogHas("Digesting")) {
      effect = "trial";
    } else if (LogHas("Executing")) {
      effect = "self-test";
    } else if (Marked && View.Entries.empty()) {
      effect = "clear";
    } else if (!View.Failures.empty()) {
      effect = "verify: " + View.Failures.back().substr(0, View.Failures.back().find(' '));
    } else if (!View.Positions.empty()) {
      effect = "verify";
    }
    Binding.Dialogs.clear();
    View.Quits = 0;
    Binding.SelectionsCleared = 0;
    View.Entries.clear();
    View.Failures.clear();
    View.Positions.clear();
    Marked = false;
    return effect;
  }
  bool LogHas(std::string_view start) const {
    return std::any_of(View.Entries.begin(), View.Entries.end(),
                       [&](const std::string& line) { return line.starts_with(start); });
  }
  // A line in the log, so that Clear shows.
  void Mark() {
    View.Entries.push_back("mark");
    Marked = true;
  }
  bool Marked = false;
};

// ---------------------------------------------------------------------------
// Keys.

struct TKeyRow {
  const char* Name;
  TPage Page;
  std::optional<TId> Focus;
  TKey Key;
  bool Used;
  const char* Effect;
};

void PrintTo(const TKeyRow& row, std::ostream* out) {
  *out << row.Name;
}

class FormKeyTest : public FormModelTest, public ::testing::WithParamInterface<TKeyRow> {};

// Enter presses the focused button, else the page's Verify (a grey Verify
// does nothing); in the trial's fields it starts the trial; Escape presses
// Close; in the log both keys are the log's, and in the table Escape only
// leaves its rows unselected: a checked list is not lost by leaving a row.
TEST_P(FormKeyTest, EnterAndEscapeOnEveryControl) {
  const TKeyRow& row = GetParam();
  Model.Commands().DoCalc(Folder.Make("abc.txt", "abc"));  // so that Save is offered
  ShowPage(row.Page);
  Type(TId::TTBlockLength, "1");
  Type(TId::TTBlockCount, "1");
  Effect();
  Mark();
  EXPECT_EQ(Key(row.Key, row.Focus), row.Used);
  EXPECT_EQ(Effect(), row.Effect);
}

std::vector<TKeyRow> KeyRows() {
  std::vector<TKeyRow> rows = {
      {"FileEditEnter", TPage::File, TId::FEdit, TKey::Enter, true, "verify"},
      {"FileBrowseEnter", TPage::File, TId::FSelect, TKey::Enter, true, "browse"},
      {"FileVerifyEnter", TPage::File, TId::FDigest, TKey::Enter, true, "verify"},
      {"FileLogEnter", TPage::File, TId::Display, TKey::Enter, false, "nothing"},
      {"FileClearEnter", TPage::File, TId::ButtonClear, TKey::Enter, true, "clear"},
      {"FileCloseEnter", TPage::File, TId::ButtonClose, TKey::Enter, true, "close"},
      {"FileNoFocusEnter", TPage::File, std::nullopt, TKey::Enter, true, "verify"},
      {"SuiteExecuteEnter", TPage::TestSuite, TId::TSExecute, TKey::Enter, true, "self-test"},
      {"SuiteLogEnter", TPage::TestSuite, TId::Display, TKey::Enter, false, "nothing"},
      {"SuiteClearEnter", TPage::TestSuite, TId::ButtonClear, TKey::Enter, true, "clear"},
      {"TrialLengthEnter", TPage::TimeTrial, TId::TTBlockLength, TKey::Enter, true, "trial"},
      {"TrialCountEnter", TPage::TimeTrial, TId::TTBlockCount, TKey::Enter, true, "trial"},
      {"TrialStartEnter", TPage::TimeTrial, TId::TTStart, TKey::Enter, true, "trial"},
      {"TrialCloseEnter", TPage::TimeTrial, TId::ButtonClose, TKey::Enter, true, "close"},
      // Verify is grey until the fields hold a digest and a file.
      {"CheckExpectedEnter", TPage::Check, TId::CExpected, TKey::Enter, true, "nothing"},
      {"CheckPathEnter", TPage::Check, TId::CEdit, TKey::Enter, true, "nothing"},
      {"CheckBrowseEnter", TPage::Check, TId::CSelect, TKey::Enter, true, "check browse"},
      {"CheckListEnter", TPage::Check, TId::CListSelect, TKey::Enter, true, "open list"},
      {"CheckStopEnter", TPage::Check, TId::CStop, TKey::Enter, true, "nothing"},
      {"CheckSaveEnter", TPage::Check, TId::CSave, TKey::Enter, true, "save list"},
      {"CheckTableEnter", TPage::Check, TId::CTable, TKey::Enter, true, "nothing"},
      {"CheckClearEnter", TPage::Check, TId::ButtonClear, TKey::Enter, true, "clear"},
      {"FileLogEscape", TPage::File, TId::Display, TKey::Escape, true, "nothing"},
      {"CheckTableEscape", TPage::Check, TId::CTable, TKey::Escape, true, "deselect"},
      {"SuiteLogEscape", TPage::TestSuite, TId::Display, TKey::Escape, true, "nothing"},
      {"FileNoFocusEscape", TPage::File, std::nullopt, TKey::Escape, true, "close"},
      {"FileLetter", TPage::File, TId::FEdit, TKey::Other, false, "nothing"},
      {"LogLetter", TPage::File, TId::Display, TKey::Other, false, "nothing"},
      // Page Up and Down without Ctrl are the control's own.
      {"LogPageDown", TPage::File, TId::Display, TKey::PageDown, false, "nothing"},
      {"TablePageUp", TPage::Check, TId::CTable, TKey::PageUp, false, "nothing"},
  };
  // Escape closes from every control of every page but the log and the table.
  for (const auto& [page, focus] :
       std::vector<std::pair<TPage, TId>>{{TPage::File, TId::FEdit},
                                          {TPage::File, TId::FSelect},
                                          {TPage::File, TId::FDigest},
                                          {TPage::File, TId::ButtonClear},
                                          {TPage::File, TId::ButtonClose},
                                          {TPage::TestSuite, TId::TSExecute},
                                          {TPage::TimeTrial, TId::TTBlockLength},
                                          {TPage::TimeTrial, TId::TTBlockCount},
                                          {TPage::TimeTrial, TId::TTStart},
                                          {TPage::Check, TId::CExpected},
                                          {TPage::Check, TId::CEdit},
                                          {TPage::Check, TId::CSelect},
                                          {TPage::Check, TId::CListSelect},
                                          {TPage::Check, TId::CSave},
                                          {TPage::Check, TId::CProblemsOnly}}) {
    static std::deque<std::string> names;  // the rows keep pointers into it
    names.push_back(std::string(core::form::Control(focus).Name) + "Escape");
    rows.push_back({names.back().c_str(), page, focus, TKey::Escape, true, "close"});
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Keys, FormKeyTest, ::testing::ValuesIn(KeyRows()),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST_F(FormModelTest, EnterVerifiesTheCheckPageOnceItsFieldsHoldADigestAndAFile) {
  const std::string file = Folder.Make("abc.txt", "abc");
  ShowPage(TPage::Check);
  Type(TId::CExpected, AbcDigest);
  Type(TId::CEdit, file);
  ASSERT_TRUE(Model.Enabled(TId::CVerify));
  EXPECT_EQ(Binding.DefaultShown, TId::CVerify);
  EXPECT_TRUE(Key(TKey::Enter, TId::CEdit));
  ASSERT_EQ(Display.Verdicts.size(), 1u);
  EXPECT_EQ(Display.Verdicts[0].Result, core::TCheckResult::Match);
  EXPECT_EQ(View.Entries.back(), "✔ 一致");
}

// A front end learns which button runs, whatever pressed it, before its
// command reads anything; a button that does nothing is not told.
TEST_F(FormModelTest, TheButtonAboutToRunIsToldWhateverPressedIt) {
  Type(TId::FEdit, Folder.Make("abc.txt", "abc"));
  std::vector<std::size_t> logAtPress;
  Binding.OnPressing = [&] { logAtPress.push_back(View.Entries.size()); };
  Key(TKey::Enter, TId::FEdit);
  Key(TKey::Escape, TId::FSelect);
  Model.Click(TId::ButtonClear);
  ShowPage(TPage::TimeTrial);
  Key(TKey::Enter, TId::TTBlockCount);
  ShowPage(TPage::Check);
  Key(TKey::Enter, TId::CExpected);  // Verify is grey
  Model.Click(TId::FDigest);         // on a page not shown
  EXPECT_EQ(Binding.Pressed,
            (std::vector<TId>{TId::FDigest, TId::ButtonClose, TId::ButtonClear, TId::TTStart}));
  EXPECT_EQ(logAtPress.front(), 0u);
}

// ---------------------------------------------------------------------------
// The focus.

TEST_F(FormModelTest, TabPassesTheShownEnabledControlsInOrderAndRoundAgain) {
  const std::map<TPage, std::vector<TId>> chains = {
      {TPage::File,
       {TId::FEdit, TId::FSelect, TId::FDigest, TId::Display, TId::ButtonClear, TId::ButtonClose}},
      {TPage::TestSuite, {TId::TSExecute, TId::Display, TId::ButtonClear, TId::ButtonClose}},
      {TPage::TimeTrial,
       {TId::TTBlockLength, TId::TTBlockCount, TId::TTStart, TId::Display, TId::ButtonClear,
        TId::ButtonClose}},
      // Verify and Stop are grey, Save too with nothing digested, and the log
      // is hidden on the check page.
      {TPage::Check,
       {TId::CExpected, TId::CEdit, TId::CSelect, TId::CListSelect, TId::CTable, TId::CProblemsOnly,
        TId::ButtonClear, TId::ButtonClose}},
  };
  for (const auto& [page, chain] : chains) {
    ShowPage(page);
    EXPECT_EQ(Model.TabChain(), chain) << static_cast<int>(page);
    std::vector<TId> forward;
    std::optional<TId> focus = chain.front();
    Binding.SetFocus(chain.front());
    for (std::size_t i = 0; i < chain.size(); ++i) {
      EXPECT_TRUE(Key(TKey::Tab, focus));
      focus = Binding.FocusShown;
      forward.push_back(*focus);
    }
    std::vector<TId> expected(chain.begin() + 1, chain.end());
    expected.push_back(chain.front());
    EXPECT_EQ(forward, expected);
    EXPECT_TRUE(Key(TKey::Tab, focus, false, true));
    EXPECT_EQ(Binding.FocusShown, chain.back());
  }
  // A field reached with Tab has its text selected; a button or the log not.
  ShowPage(TPage::File);
  Binding.SelectedAll.clear();
  Key(TKey::Tab, TId::ButtonClose);
  Key(TKey::Tab, TId::FEdit);
  EXPECT_EQ(Binding.SelectedAll, std::vector<TId>{TId::FEdit});
  // From a control the chain passes over, a grey button that kept the focus,
  // Tab goes to the first stop and Shift+Tab to the last.
  ShowPage(TPage::Check);
  ASSERT_FALSE(Model.Enabled(TId::CVerify));
  EXPECT_TRUE(Key(TKey::Tab, TId::CVerify, false, true));
  EXPECT_EQ(Binding.FocusShown, TId::ButtonClose);
  EXPECT_TRUE(Key(TKey::Tab, TId::CStop));
  EXPECT_EQ(Binding.FocusShown, TId::CExpected);
}

TEST_F(FormModelTest, PageKeysStepRoundFromAnywhereAndTheFocusFollows) {
  EXPECT_EQ(Binding.FocusShown, TId::FEdit);  // the first focus
  EXPECT_EQ(Binding.PageShown, TPage::File);
  struct TStep {
    TKeyPress Key;
    TPage Page;
    TId Focus;  // the page's first stop, the old focus having gone
  };
  const std::vector<TStep> steps = {
      {{TKey::Tab, true, false}, TPage::TestSuite, TId::TSExecute},
      {{TKey::PageDown, true, false}, TPage::TimeTrial, TId::TTBlockLength},
      {{TKey::Tab, true, false}, TPage::Check, TId::CExpected},
      {{TKey::Tab, true, false}, TPage::File, TId::FEdit},
      {{TKey::PageUp, true, false}, TPage::Check, TId::CExpected},
      {{TKey::Tab, true, true}, TPage::TimeTrial, TId::TTBlockLength},
  };
  for (const TStep& step : steps) {
    EXPECT_TRUE(Model.KeyDown(step.Key, Binding.FocusShown));
    EXPECT_EQ(Model.Page(), step.Page);
    EXPECT_EQ(Binding.PageShown, step.Page);
    EXPECT_EQ(Binding.LogShown, step.Page != TPage::Check);
    EXPECT_EQ(Binding.FocusShown, step.Focus);
  }
  // A focus on the window's own controls stays; on the check page the log is
  // hidden, so its focus moves.
  Binding.SetFocus(TId::ButtonClear);
  Model.FocusChanged(TId::ButtonClear);
  Key(TKey::Tab, TId::ButtonClear, true);
  EXPECT_EQ(Binding.FocusShown, TId::ButtonClear);
  ShowPage(TPage::File);
  Model.FocusChanged(TId::Display);
  ShowPage(TPage::Check);
  EXPECT_EQ(Binding.FocusShown, TId::CExpected);
}

TEST_F(FormModelTest, TheDefaultButtonIsTheFocusedButtonElseThePagesVerify) {
  Model.FocusChanged(TId::FSelect);
  EXPECT_EQ(Binding.DefaultShown, TId::FSelect);
  Model.FocusChanged(TId::FEdit);
  EXPECT_EQ(Binding.DefaultShown, TId::FDigest);
  Model.FocusChanged(TId::Display);
  EXPECT_EQ(Binding.DefaultShown, TId::FDigest);
  ShowPage(TPage::Check);
  EXPECT_EQ(Binding.DefaultShown, TId::CVerify);
  Model.FocusChanged(TId::CSave);
  EXPECT_EQ(Binding.DefaultShown, TId::CSave);
}

TEST_F(FormModelTest, BrowseMovesTheFocusToVerifyOnlyWhenAFileWasChosen) {
  const std::string file = Folder.Make("abc.txt", "abc");
  Model.Click(TId::FSelect);  // cancelled
  EXPECT_EQ(Binding.Text(TId::FEdit), "");
  EXPECT_EQ(Binding.FocusShown, TId::FEdit);
  Binding.Answers[TDialog::OpenFile] = file;
  Model.Click(TId::FSelect);
  EXPECT_EQ(Binding.Text(TId::FEdit), file);
  EXPECT_EQ(Binding.FocusShown, TId::FDigest);
  EXPECT_TRUE(View.Entries.empty()) << "nothing is digested until Verify";

  // On the check page its own dialog; Verify takes the focus once it may
  // run, else the digest is what is missing.
  ShowPage(TPage::Check);
  Binding.Answers[TDialog::CheckFile] = file;
  Model.Click(TId::CSelect);
  EXPECT_EQ(Binding.Dialogs.back(), TDialog::CheckFile);
  EXPECT_EQ(Binding.FocusShown, TId::CExpected);
  Type(TId::CExpected, AbcDigest);
  Model.Click(TId::CSelect);
  EXPECT_EQ(Binding.FocusShown, TId::CVerify);
}

// A pasted line's relative name is looked up beside the file chosen last:
// one picked with Browse counts as a dropped one or a list does.
TEST_F(FormModelTest, APastedLinesNameIsFoundBesideTheFileBrowsedTo) {
  std::filesystem::create_directories(Folder.In("picked"));
  const std::string picked = Folder.Make("picked/a.txt", "a");
  const std::string beside = Folder.Make("picked/abc.txt", "abc");
  Folder.Make("abc.txt", "abc");  // beside the list checked before
  ShowPage(TPage::Check);
  Binding.Answers[TDialog::OpenList] =
      Folder.Make("sums.md5", std::string(AbcDigest) + "  abc.txt\n");
  Model.Click(TId::CListSelect);
  Binding.Answers[TDialog::CheckFile] = picked;
  Model.Click(TId::CSelect);
  ASSERT_EQ(Binding.Text(TId::CEdit), picked);
  Type(TId::CEdit, "");  // emptied, for the line to fill
  Type(TId::CExpected, std::string(AbcDigest) + "  abc.txt");
  const auto path = [](const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
  };
  EXPECT_EQ(path(Display.Path), path(beside));
  EXPECT_EQ(Display.Problem, "");
}

TEST_F(FormModelTest, AfterAFailureBoxTheFocusComesBackWhereItWas) {
  Binding.SetFocus(TId::FSelect);
  Model.FocusChanged(TId::FSelect);
  Model.Deactivated(TId::FSelect);
  Binding.FocusShown.reset();
  Model.Activated();
  EXPECT_EQ(Binding.FocusShown, TId::FSelect);
  // Unless it can no longer be there.
  Model.Deactivated(TId::Display);
  ShowPage(TPage::Check);
  Model.Activated();
  EXPECT_EQ(Binding.FocusShown, TId::CExpected);
  // Nor on a button that went grey meanwhile: the page's first field has it.
  Type(TId::CExpected, AbcDigest);
  Type(TId::CEdit, Folder.Make("abc.txt", "abc"));
  ASSERT_TRUE(Model.Enabled(TId::CVerify));
  Binding.SetFocus(TId::CVerify);
  Model.FocusChanged(TId::CVerify);
  Model.Deactivated(TId::CVerify);
  Type(TId::CEdit, "");
  ASSERT_FALSE(Model.Enabled(TId::CVerify));
  Model.Activated();
  EXPECT_EQ(Binding.FocusShown, TId::CExpected);
}

// Where the window is active again only after a file dialog has returned,
// Browse's move to Verify is what activation brings back.
TEST_F(FormModelTest, AFocusMovedWhileTheWindowIsInactiveIsWhereItComesBack) {
  Binding.Answers[TDialog::OpenFile] = Folder.Make("abc.txt", "abc");
  Model.FocusChanged(TId::FSelect);
  Model.Deactivated(TId::FSelect);  // the dialog is up
  Model.Click(TId::FSelect);
  Model.Activated();
  EXPECT_EQ(Binding.FocusShown, TId::FDigest);
  // Once active, a later deactivation starts afresh.
  Model.Deactivated(TId::FEdit);
  Model.Activated();
  EXPECT_EQ(Binding.FocusShown, TId::FEdit);
}

// ---------------------------------------------------------------------------
// Enabled states.

TEST_F(FormModelTest, VerifyIsOfferedForADigestAndAFileAndAgainOnceAListIsChecked) {
  EXPECT_FALSE(Binding.EnabledShown[TId::CVerify]);
  EXPECT_FALSE(Binding.EnabledShown[TId::CStop]);
  const std::string file = Folder.Make("abc.txt", "abc");
  ShowPage(TPage::Check);
  Type(TId::CExpected, "not a digest");
  Type(TId::CEdit, file);
  EXPECT_FALSE(Model.Enabled(TId::CVerify));
  Type(TId::CExpected, AbcDigest);
  EXPECT_TRUE(Model.Enabled(TId::CVerify));
  EXPECT_TRUE(Binding.EnabledShown[TId::CVerify]);
  Type(TId::CEdit, "");
  EXPECT_FALSE(Binding.EnabledShown[TId::CVerify]);
  Type(TId::CEdit, file);

  // While a list is checked only Stop is offered, and it has the focus.
  Folder.Make("b.txt", "b");
  Folder.Make("c.txt", "c");
  const std::string list =
      Folder.Make("sums.md5", std::string(AbcDigest) + "  abc.txt\n" + AbcDigest + "  b.txt\n" +
                                  AbcDigest + "  c.txt\n");
  std::map<TId, bool> during;
  std::optional<TId> focusDuring;
  View.OnDispatch = [&](int) {
    if (during.empty()) {
      during = Binding.EnabledShown;
      focusDuring = Binding.FocusShown;
    }
  };
  Binding.Answers[TDialog::OpenList] = list;
  Model.FocusChanged(TId::CListSelect);
  Model.Click(TId::CListSelect);
  ASSERT_FALSE(during.empty()) << "the check dispatched no events";
  for (const TId id : {TId::CVerify, TId::CSelect, TId::CListSelect, TId::CSave}) {
    EXPECT_FALSE(during[id]) << core::form::Control(id).Name;
  }
  EXPECT_TRUE(during[TId::CStop]);
  EXPECT_EQ(focusDuring, TId::CStop);
  // Afterwards the fields still hold a digest and a file: Verify is back;
  // and abc.txt came out 一致, so there is a digest to save.
  EXPECT_EQ(Display.Rows.size(), 3u);
  for (const TId id : {TId::CVerify, TId::CSelect, TId::CListSelect, TId::CSave}) {
    EXPECT_TRUE(Binding.EnabledShown[id]) << core::form::Control(id).Name;
  }
  EXPECT_FALSE(Binding.EnabledShown[TId::CStop]);
  EXPECT_EQ(Binding.FocusShown, TId::CListSelect);
}

TEST_F(FormModelTest, StopEndsACheckAndLeavesVerifyAsTheFieldsSay) {
  ShowPage(TPage::Check);
  std::string lines;
  for (int i = 0; i < 50; ++i) {
    const std::string name = "f" + std::to_string(i);
    Folder.Make(name, std::string(20000, 'x'));  // over a chunk: a dispatch each
    lines.append(AbcDigest).append("  ").append(name).append("\n");
  }
  Binding.Answers[TDialog::OpenList] = Folder.Make("sums.md5", lines);
  // Reads that take a while, so that Stop comes while files are read.
  platform::SetReadFunction(
      [](std::int64_t, void* buffer, std::size_t count, const platform::DeviceRead& device) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return device(buffer, count);
      });
  // Stop is pressed once files are read: how many dispatches looking the
  // names up takes depends on the machine (under Wine each look-up opens the
  // file), so the first that names a file being read is the one.
  const auto reading = [](const std::string& status) {
    for (std::size_t at = 1; at <= 50; ++at) {
      if (status == core::texts::CheckingStatus(at, 50, "f" + std::to_string(at - 1))) {
        return true;
      }
    }
    return false;
  };
  bool stopped = false;
  std::vector<std::string> statuses;
  View.OnDispatch = [&](int) {
    statuses.push_back(Display.Status);
    if (!stopped && reading(Display.Status)) {
      stopped = true;
      EXPECT_TRUE(Model.Enabled(TId::CStop));
      Model.Click(TId::CStop);
      // The button says that it heard, and takes no second press.
      EXPECT_EQ(Binding.Captions[TId::CStop], core::texts::StoppingCaption);
      EXPECT_FALSE(Model.Enabled(TId::CStop));
      EXPECT_EQ(Display.Status, core::texts::StoppingStatus);
    }
  };
  Model.Click(TId::CListSelect);
  platform::SetReadFunction({});
  // While files are read the line names the one whose row comes next.
  EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(), reading))
      << testing::PrintToString(statuses);
  EXPECT_TRUE(stopped);
  EXPECT_LT(Display.Rows.size(), 50u);
  EXPECT_NE(Display.Summary.find(core::texts::StoppedNote), std::string::npos);
  EXPECT_EQ(Display.Status, core::texts::CheckedStatus(Display.Rows.size(), 50, true));
  EXPECT_EQ(Binding.Captions[TId::CStop], "停止");
  EXPECT_FALSE(Model.Enabled(TId::CVerify));  // no digest typed
  EXPECT_TRUE(Model.Enabled(TId::CListSelect));
  EXPECT_FALSE(Model.Enabled(TId::CStop));
}

// Verify pressed again while its file is read would only find the file held
// by this very program.
TEST_F(FormModelTest, TheCheckPagesVerifyIsGreyWhileItsFileIsRead) {
  const std::string file = Folder.Make("big.bin", std::string(200000, 'x'));
  md5::TDigest digest;
  md5::DigestOfString(std::string(200000, 'x'), digest);
  ShowPage(TPage::Check);
  Type(TId::CExpected, md5::DigestToHex(digest));
  Type(TId::CEdit, file);
  ASSERT_TRUE(Model.Enabled(TId::CVerify));
  std::vector<bool> during;
  View.OnDispatch = [&](int) {
    during.push_back(Binding.EnabledShown[TId::CVerify]);
    Model.Click(TId::CVerify);  // does nothing now
  };
  Model.Click(TId::CVerify);
  ASSERT_FALSE(during.empty());
  EXPECT_EQ(during, std::vector<bool>(during.size(), false));
  ASSERT_EQ(Display.Verdicts.size(), 1u);
  EXPECT_EQ(Display.Verdicts[0].Result, core::TCheckResult::Match);
  EXPECT_TRUE(View.Failures.empty());
  EXPECT_TRUE(Binding.EnabledShown[TId::CVerify]);
}

// ---------------------------------------------------------------------------
// The check page's table and its two arrangements.

class CheckTableModelTest : public FormModelTest {
 protected:
  // A list of four: a match, a mismatch, a missing name, a match.
  void CheckFourNames() {
    Folder.Make("abc.txt", "abc");
    Folder.Make("bad.txt", "abd");
    Folder.Make("zed.txt", "abc");
    Binding.Answers[TDialog::OpenList] =
        Folder.Make("sums.md5", std::string(AbcDigest) + "  zed.txt\n" + AbcDigest + "  bad.txt\n" +
                                    AbcDigest + "  gone.txt\n" + AbcDigest + "  abc.txt\n");
    ShowPage(TPage::Check);
    Model.Click(TId::CListSelect);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const core::TCheckRow& row : Display.Rows) {
      names.push_back(row.Name);
    }
    return names;
  }
};

TEST_F(CheckTableModelTest, HeadingsSortTheSwitchHidesMatchesAndCopyTakesTheSelectedRows) {
  CheckFourNames();
  using Names_ = std::vector<std::string>;
  EXPECT_EQ(Names(), (Names_{"zed.txt", "bad.txt", "gone.txt", "abc.txt"}));
  Model.HeadingClicked(core::TCheckColumn::Name);
  EXPECT_EQ(Names(), (Names_{"abc.txt", "bad.txt", "gone.txt", "zed.txt"}));
  Model.HeadingClicked(core::TCheckColumn::Name);
  EXPECT_EQ(Names(), (Names_{"zed.txt", "gone.txt", "bad.txt", "abc.txt"}));
  // What is wrong first; equals in the list's order.
  Model.HeadingClicked(core::TCheckColumn::Result);
  EXPECT_EQ(Names(), (Names_{"bad.txt", "gone.txt", "zed.txt", "abc.txt"}));
  Model.Toggled(TId::CProblemsOnly, true);
  EXPECT_EQ(Names(), (Names_{"bad.txt", "gone.txt"}));

  // Ctrl+C in the table copies the rows selected, one line each; elsewhere
  // the key is the control's own.
  Binding.Selected = {1, 0};
  EXPECT_TRUE(Key(TKey::Copy, TId::CTable));
  ASSERT_EQ(Binding.Clipboard.size(), 1u);
  md5::TDigest bad;
  md5::DigestOfString("abd", bad);
  EXPECT_EQ(Binding.Clipboard[0],
            "不一致\tbad.txt\t" + core::texts::MismatchReason(AbcDigest, md5::DigestToHex(bad)) +
                "\n缺失\tgone.txt\t" + std::string(core::texts::NoSuchFile) + "\n");
  EXPECT_FALSE(Key(TKey::Copy, TId::CExpected));
  Binding.Selected.clear();
  EXPECT_TRUE(Key(TKey::Copy, TId::CTable));
  EXPECT_EQ(Binding.Clipboard.size(), 1u);  // nothing selected, nothing copied

  Model.Toggled(TId::CProblemsOnly, false);
  EXPECT_EQ(Display.Rows.size(), 4u);
}

// The verdict's room goes to the status line and the table while a list is
// shown, and comes back with the next verdict; 清除 on the page empties it.
TEST_F(CheckTableModelTest, AListTakesTheVerdictsRoomAndClearEmptiesThePage) {
  using core::form::TArrangement;
  EXPECT_EQ(Binding.Arrangements, std::vector<TArrangement>{TArrangement::Verdict});
  CheckFourNames();
  EXPECT_EQ(Binding.Arrangements,
            (std::vector<TArrangement>{TArrangement::Verdict, TArrangement::List}));
  EXPECT_EQ(Model.Arrangement(), core::form::TArrangement::List);
  EXPECT_EQ(Display.Status, core::texts::CheckedStatus(4, 4, false));
  EXPECT_FALSE(Display.Summary.empty());

  Type(TId::CExpected, AbcDigest);
  Type(TId::CEdit, (Folder.Path / "abc.txt").string());
  Model.Click(TId::CVerify);
  EXPECT_EQ(Binding.Arrangements.back(), TArrangement::Verdict);
  EXPECT_EQ(Display.Rows.size(), 4u);  // the table stays, in less room

  // 清除 on another page empties the log only.
  ShowPage(TPage::File);
  Model.Click(TId::ButtonClear);
  EXPECT_EQ(Display.Rows.size(), 4u);
  ShowPage(TPage::Check);
  const int cleared = Display.VerdictsCleared;
  Model.Click(TId::ButtonClear);
  EXPECT_TRUE(View.Entries.empty());
  EXPECT_TRUE(Display.Rows.empty());
  EXPECT_TRUE(Display.Summary.empty());
  EXPECT_TRUE(Display.Status.empty());
  EXPECT_GT(Display.VerdictsCleared, cleared);
}

// A row opened (Enter on it, or a double click) shows in the verdict's room
// with both digests in full, which its narrow column cannot.
TEST_F(CheckTableModelTest, AnOpenedRowShowsItsVerdict) {
  CheckFourNames();
  md5::TDigest bad;
  md5::DigestOfString("abd", bad);
  Binding.Selected = {1};
  EXPECT_TRUE(Key(TKey::Enter, TId::CTable));
  ASSERT_EQ(Display.Verdicts.size(), 1u);
  const core::TVerdict& verdict = Display.Verdicts[0];
  EXPECT_EQ(verdict.Result, core::TCheckResult::Mismatch);
  EXPECT_EQ(verdict.Path, "bad.txt");
  EXPECT_EQ(verdict.Expected, AbcDigest);
  EXPECT_EQ(verdict.Computed, md5::DigestToHex(bad));
  EXPECT_EQ(verdict.FirstDifference, core::FirstDifference(AbcDigest, md5::DigestToHex(bad)));
  EXPECT_EQ(Model.Arrangement(), core::form::TArrangement::Verdict);
  Model.RowActivated(2);
  EXPECT_EQ(Display.Verdicts.back().Result, core::TCheckResult::Missing);
  EXPECT_TRUE(Display.Verdicts.back().Computed.empty());
  EXPECT_EQ(Display.Verdicts.back().Reason, core::texts::NoSuchFile);
  // Nothing selected: Enter is the page's Verify, grey here.
  Binding.Selected.clear();
  EXPECT_TRUE(Key(TKey::Enter, TId::CTable));
  EXPECT_EQ(Display.Verdicts.size(), 2u);
  // Of several rows selected, the topmost, in whatever order they were.
  Binding.Selected = {3, 1, 2};
  EXPECT_TRUE(Key(TKey::Enter, TId::CTable));
  ASSERT_EQ(Display.Verdicts.size(), 3u);
  EXPECT_EQ(Display.Verdicts.back().Path, "bad.txt");
}

// A row of a SHA-256 list opens as a SHA-256 verdict, its kind named.
TEST_F(CheckTableModelTest, AnOpenedRowKeepsItsKind) {
  Folder.Make("abc.txt", "abc");
  const std::string sha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  Binding.Answers[TDialog::OpenList] = Folder.Make("SHA256SUMS", sha256 + "  abc.txt\n");
  ShowPage(TPage::Check);
  Model.Click(TId::CListSelect);
  ASSERT_EQ(Display.Rows.size(), 1u);
  Binding.Selected = {0};
  EXPECT_TRUE(Key(TKey::Enter, TId::CTable));
  ASSERT_EQ(Display.Verdicts.size(), 1u);
  EXPECT_EQ(Display.Verdicts[0].Result, core::TCheckResult::Match);
  EXPECT_EQ(Display.Verdicts[0].Kind, core::TDigestKind::Sha256);
  EXPECT_EQ(Display.Verdicts[0].Computed, sha256);
}

// A malformed line opens as the other rows do: its number and the whole of
// what is wrong with it, which its cell cuts.
TEST_F(CheckTableModelTest, AnOpenedMalformedLineShowsItsNumberAndWholeReason) {
  Folder.Make("abc.txt", "abc");
  Binding.Answers[TDialog::OpenList] =
      Folder.Make("sums.md5", std::string(AbcDigest) + "  abc.txt\n" + AbcDigest + "\tabc.txt\n");
  ShowPage(TPage::Check);
  Model.Click(TId::CListSelect);
  ASSERT_EQ(Display.Rows.size(), 2u);
  ASSERT_EQ(Display.Rows[1].Result, core::TCheckResult::Malformed);
  Binding.Selected = {1};
  EXPECT_TRUE(Key(TKey::Enter, TId::CTable));
  ASSERT_EQ(Display.Verdicts.size(), 1u);
  EXPECT_EQ(Display.Verdicts[0].Result, core::TCheckResult::Malformed);
  EXPECT_EQ(Display.Verdicts[0].Path, core::texts::LineName(2));
  EXPECT_EQ(Display.Verdicts[0].Reason, Display.Rows[1].Reason);
  EXPECT_FALSE(Display.Verdicts[0].Reason.empty());
  EXPECT_EQ(Model.Arrangement(), core::form::TArrangement::Verdict);
}

// Whatever the verdict's room shows, the list's buttons and the table stay
// where they are: a row opened with the pointer on it stays under it.
TEST(CheckPageArrangementTest, ButtonsAndTableStayInEveryArrangement) {
  using core::form::TArrangement;
  for (const TId id : {TId::CListSelect, TId::CStop, TId::CSave, TId::CTable, TId::CProblemsOnly}) {
    const core::form::TRect form = core::form::Control(id).Rect;
    for (const TArrangement arrangement :
         {TArrangement::Verdict, TArrangement::List, TArrangement::Pair}) {
      const std::optional<core::form::TRect> placed = core::form::Placement(id, arrangement);
      ASSERT_TRUE(placed);
      EXPECT_EQ(placed->X, form.X);
      EXPECT_EQ(placed->Y, form.Y) << core::form::Control(id).Name;
      EXPECT_EQ(placed->Width, form.Width);
      EXPECT_EQ(placed->Height, form.Height);
    }
  }
  // Each arrangement's own controls stay inside the verdict's room, above them.
  const int buttons = core::form::Control(TId::CListSelect).Rect.Y;
  for (const TArrangement arrangement :
       {TArrangement::Verdict, TArrangement::List, TArrangement::Pair}) {
    for (const TId id : {TId::CStatus, TId::CVerdict, TId::CDigests}) {
      if (const std::optional<core::form::TRect> placed = core::form::Placement(id, arrangement)) {
        EXPECT_LT(placed->Y + placed->Height, buttons) << core::form::Control(id).Name;
      }
    }
  }
}

// The progress of a list checked goes to the check page's bar only: the file
// page's stays where its own work left it, and takes its progress again after.
TEST_F(CheckTableModelTest, AListsProgressGoesToTheCheckPagesBarOnly) {
  std::vector<TId> bars;
  View.OnDispatch = [&](int) { bars.push_back(Model.ProgressBar()); };
  CheckFourNames();
  ASSERT_FALSE(bars.empty());
  EXPECT_EQ(bars, std::vector<TId>(bars.size(), TId::CProgress));
  EXPECT_EQ(Model.ProgressBar(), TId::ProgressBarCurrent);
  bars.clear();
  ShowPage(TPage::File);
  Type(TId::FEdit, Folder.Make("big.bin", std::string(100000, 'x')));
  Model.Click(TId::FDigest);
  ASSERT_FALSE(bars.empty());
  EXPECT_EQ(bars, std::vector<TId>(bars.size(), TId::ProgressBarCurrent));
}

// 清除 during a check leaves the check its rows and its room; after it, with
// no Verify since, the verdict gets its room back with the emptied table.
TEST_F(CheckTableModelTest, ClearLeavesARunningCheckAloneAndAfterItGivesTheVerdictItsRoom) {
  std::optional<core::form::TArrangement> during;
  View.OnDispatch = [&](int) {
    if (!during) {
      Model.Click(TId::ButtonClear);
      during = Model.Arrangement();
    }
  };
  CheckFourNames();
  ASSERT_TRUE(during);
  EXPECT_EQ(*during, core::form::TArrangement::List);
  EXPECT_EQ(Names(), (std::vector<std::string>{"zed.txt", "bad.txt", "gone.txt", "abc.txt"}));
  EXPECT_EQ(Model.Arrangement(), core::form::TArrangement::List);
  EXPECT_FALSE(Display.Summary.empty());
  View.OnDispatch = {};

  Model.Click(TId::ButtonClear);
  EXPECT_TRUE(Display.Rows.empty());
  EXPECT_EQ(Model.Arrangement(), core::form::TArrangement::Verdict);
  EXPECT_EQ(Binding.Arrangements.back(), core::form::TArrangement::Verdict);
}

// Two files dropped on the page are compared in a verdict room of their own:
// a name above each digest.
TEST_F(CheckTableModelTest, TwoFilesDroppedOnThePageAreComparedInRoomForBoth) {
  const std::string a = Folder.Make("a.txt", "abc");
  const std::string b = Folder.Make("b.txt", "abc");
  ShowPage(TPage::Check);
  Model.Dropped({a, b});
  Model.RunPendingDrop();
  ASSERT_EQ(Display.Verdicts.size(), 1u);
  EXPECT_EQ(Display.Verdicts[0].Result, core::TCheckResult::Match);
  EXPECT_EQ(Display.Verdicts[0].SecondPath, b);
  EXPECT_EQ(Model.Arrangement(), core::form::TArrangement::Pair);
  EXPECT_EQ(Binding.Arrangements.back(), core::form::TArrangement::Pair);
  // A list checked next takes the room it needs.
  CheckFourNames();
  EXPECT_EQ(Model.Arrangement(), core::form::TArrangement::List);
}

// The page's bar is its own: work of the file page leaves it alone.
TEST_F(CheckTableModelTest, TheCheckPagesBarIsBusyOnlyWithThePagesOwnWork) {
  const std::string file = Folder.Make("big.bin", std::string(100000, 'x'));
  std::vector<bool> busy;
  View.OnDispatch = [&](int) { busy.push_back(Model.CheckPageBusy()); };
  Type(TId::FEdit, file);
  Model.Click(TId::FDigest);
  ASSERT_FALSE(busy.empty());
  EXPECT_EQ(busy, std::vector<bool>(busy.size(), false));
  busy.clear();
  ShowPage(TPage::Check);
  md5::TDigest digest;
  md5::DigestOfString(std::string(100000, 'x'), digest);
  Type(TId::CExpected, md5::DigestToHex(digest));
  Type(TId::CEdit, file);
  Model.Click(TId::CVerify);
  ASSERT_FALSE(busy.empty());
  EXPECT_EQ(busy, std::vector<bool>(busy.size(), true));
  EXPECT_FALSE(Model.CheckPageBusy());
}

// Close during a check says why the window is still there.
TEST_F(CheckTableModelTest, CloseDuringACheckSaysTheWindowClosesAfterIt) {
  std::string status;
  View.OnDispatch = [&](int) {
    if (status.empty()) {
      Model.Click(TId::ButtonClose);
      status = Display.Status;
    }
  };
  CheckFourNames();
  EXPECT_EQ(status, core::texts::ClosingStatus);
}

// What is done to a file before Save is looked at: digested on the file page
// (alone, or dropped there with another), verified on the check page against
// its digest, a changed one, with a failing read or under a name that is not
// there, or checked as the one line of a list.
enum class TSaveStep {
  Digest,
  DigestOther,
  DropWithOther,
  VerifyMatch,
  VerifyMismatch,
  VerifyUnreadable,
  VerifyMissing,
  ListMatch,
  ListMismatch,
  ListMissing,
  ClearOnTheFilePage,
  ClearOnTheCheckPage,
};

struct TSaveRow {
  const char* Name;
  std::vector<std::pair<TSaveStep, bool>> Steps;  // each with Save offered after it
};

void PrintTo(const TSaveRow& row, std::ostream* out) {
  *out << row.Name;
}

class FormSaveTest : public FormModelTest, public ::testing::WithParamInterface<TSaveRow> {};

// Save is offered while there is a digest to save: some file digested whose
// latest check did not come out 不一致 or 无法读取.
TEST_P(FormSaveTest, SaveIsOfferedWhileADigestMayBeSaved) {
  const std::string file = Folder.Make("abc.txt", "abc");
  const std::string other = Folder.Make("other.txt", "other");
  const std::string changed = std::string(AbcDigest, 31) + "0";
  EXPECT_FALSE(Model.Enabled(TId::CSave)) << "nothing digested yet";
  for (const auto& [step, offered] : GetParam().Steps) {
    switch (step) {
      case TSaveStep::Digest:
      case TSaveStep::DigestOther:
        ShowPage(TPage::File);
        Type(TId::FEdit, step == TSaveStep::Digest ? file : other);
        Model.Click(TId::FDigest);
        break;
      case TSaveStep::DropWithOther:
        ShowPage(TPage::File);
        Model.Dropped({file, other});
        Model.RunPendingDrop();
        break;
      case TSaveStep::VerifyMatch:
      case TSaveStep::VerifyMismatch:
      case TSaveStep::VerifyUnreadable:
      case TSaveStep::VerifyMissing:
        ShowPage(TPage::Check);
        Type(TId::CExpected, step == TSaveStep::VerifyMismatch ? changed : AbcDigest);
        Type(TId::CEdit,
             step == TSaveStep::VerifyMissing ? (Folder.Path / "gone.txt").string() : file);
        if (step == TSaveStep::VerifyUnreadable) {
          platform::SetReadFunction(
              [](std::int64_t, void*, std::size_t, const platform::DeviceRead&) {
                return platform::ReadFailed;
              });
        }
        Model.Click(TId::CVerify);
        platform::SetReadFunction({});
        break;
      case TSaveStep::ListMatch:
      case TSaveStep::ListMismatch:
      case TSaveStep::ListMissing:
        ShowPage(TPage::Check);
        Binding.Answers[TDialog::OpenList] = Folder.Make(
            "sums.md5", (step == TSaveStep::ListMismatch ? changed : AbcDigest) +
                            (step == TSaveStep::ListMissing ? "  gone.txt\n" : "  abc.txt\n"));
        Model.Click(TId::CListSelect);
        break;
      case TSaveStep::ClearOnTheFilePage:
      case TSaveStep::ClearOnTheCheckPage:
        ShowPage(step == TSaveStep::ClearOnTheFilePage ? TPage::File : TPage::Check);
        Model.Click(TId::ButtonClear);
        break;
    }
    EXPECT_EQ(Model.Enabled(TId::CSave), offered) << static_cast<int>(step);
    EXPECT_EQ(Binding.EnabledShown[TId::CSave], offered) << static_cast<int>(step);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Save, FormSaveTest,
    ::testing::Values(
        TSaveRow{"DigestedOnTheFilePage", {{TSaveStep::Digest, true}}},
        TSaveRow{"OnlyFileMismatched",
                 {{TSaveStep::ListMismatch, false}, {TSaveStep::VerifyMismatch, false}}},
        // Digested again on the file page it stays out; a check of 一致 takes it in.
        TSaveRow{"MismatchedDigestedThenMatched",
                 {{TSaveStep::VerifyMismatch, false},
                  {TSaveStep::Digest, false},
                  {TSaveStep::ListMatch, true}}},
        TSaveRow{"MatchedMismatchedThenMatched",
                 {{TSaveStep::ListMatch, true},
                  {TSaveStep::VerifyMismatch, false},
                  {TSaveStep::VerifyMatch, true}}},
        TSaveRow{"UnreadableAfterADigest",
                 {{TSaveStep::Digest, true},
                  {TSaveStep::VerifyUnreadable, false},
                  {TSaveStep::Digest, false}}},
        TSaveRow{"OneOfTwoLeftOut",
                 {{TSaveStep::DigestOther, true}, {TSaveStep::ListMismatch, true}}},
        TSaveRow{"AnotherFileDroppedBesideALeftOutOne",
                 {{TSaveStep::ListMismatch, false}, {TSaveStep::DropWithOther, true}}},
        // A name that is not there digests nothing.
        TSaveRow{"MissingTellsNothing",
                 {{TSaveStep::VerifyMissing, false},
                  {TSaveStep::ListMissing, false},
                  {TSaveStep::Digest, true},
                  {TSaveStep::ListMissing, true}}},
        // 清除 leaves nothing from before to save, on any page; a check that
        // failed before it still keeps its file out.
        TSaveRow{"ClearedUntilDigestedAgain",
                 {{TSaveStep::Digest, true},
                  {TSaveStep::ClearOnTheFilePage, false},
                  {TSaveStep::DigestOther, true},
                  {TSaveStep::ClearOnTheCheckPage, false},
                  {TSaveStep::ListMatch, true}}},
        TSaveRow{"MismatchedThenClearedThenDigested",
                 {{TSaveStep::DigestOther, true},
                  {TSaveStep::ListMismatch, true},
                  {TSaveStep::ClearOnTheCheckPage, false},
                  {TSaveStep::Digest, false},
                  {TSaveStep::VerifyMatch, true}}}),
    [](const ::testing::TestParamInfo<TSaveRow>& row) { return std::string(row.param.Name); });

TEST_F(FormModelTest, AGreyButtonDoesNothingWhateverPressesIt) {
  ShowPage(TPage::Check);
  Model.Click(TId::CVerify);
  Model.Click(TId::CStop);
  Model.Click(TId::CSave);  // nothing digested yet
  EXPECT_EQ(Effect(), "nothing");
  // Nor does one on a page not shown.
  Model.Click(TId::TSExecute);
  EXPECT_EQ(Effect(), "nothing");
}

// ---------------------------------------------------------------------------
// Drops.

TEST_F(FormModelTest, ADropGoesToThePageItWasDroppedOnInTheOrderOfTheDrops) {
  const std::string a = Folder.Make("a.txt", "abc");
  const std::string b = Folder.Make("b.txt", "abc");
  const std::string list = Folder.Make("sums.md5", std::string(AbcDigest) + "  a.txt\n");
  Model.Dropped({a, b});
  ShowPage(TPage::Check);
  Model.Dropped({list});
  Model.Dropped({b});
  Model.Dropped({});  // nothing to take
  EXPECT_EQ(Binding.DropsPosted, 3);
  // Nothing runs at the drop itself: the dragging program is not held.
  EXPECT_TRUE(View.Entries.empty());
  ShowPage(TPage::File);

  Model.RunPendingDrop();  // onto the file page: both digested
  EXPECT_EQ(View.Entries,
            (std::vector<std::string>{a + "\r\n" + AbcDigest, b + "\r\n" + AbcDigest}));
  View.Entries.clear();
  Model.RunPendingDrop();  // onto the check page: the list is checked
  ASSERT_EQ(Display.Rows.size(), 1u);
  EXPECT_EQ(Display.Rows[0].Result, core::TCheckResult::Match);
  Model.RunPendingDrop();  // onto the check page: the first file is the one to verify
  EXPECT_EQ(Display.Path, b);
  EXPECT_EQ(View.Entries.size(), 1u);  // only the list's summary line
  Model.RunPendingDrop();              // none left
  EXPECT_EQ(View.Entries.size(), 1u);
}

// ---------------------------------------------------------------------------
// The clipboard's digest.

struct TClipboardRow {
  const char* Name;
  std::string Clipboard;
  std::string Typed;  // in 应为 before the page is shown
  std::string Field;  // in 应为 after
  std::string Note;   // under it
  // A digest taken is a hint, drawn in grey; what is wrong a problem, in red.
  core::TNoteKind Kind = core::TNoteKind::Problem;
};

void PrintTo(const TClipboardRow& row, std::ostream* out) {
  *out << row.Name;
}

class ClipboardTest : public FormModelTest, public ::testing::WithParamInterface<TClipboardRow> {};

// Shown, the check page takes a digest the clipboard holds into an empty
// 应为, as typing would take it, and says so under the field.
TEST_P(ClipboardTest, FillsAnEmptyFieldWithADigestOnly) {
  const TClipboardRow& row = GetParam();
  Binding.ClipboardHolds = row.Clipboard;
  Type(TId::CExpected, row.Typed);
  ShowPage(TPage::Check);
  EXPECT_EQ(Binding.Text(TId::CExpected), row.Field);
  EXPECT_EQ(Display.Problem, row.Note);
  if (!row.Note.empty()) {
    EXPECT_EQ(Display.NoteKind, row.Kind);
  }
  EXPECT_TRUE(Binding.Clipboard.empty()) << "nothing is written to the clipboard";
}

const std::string Abc = AbcDigest;
const std::string FilledMd5 = core::texts::FromClipboard(core::KindInfo(core::TDigestKind::Md5));
const std::string AbcSha1 = "a9993e364706816aba3e25717850c26c9cd0d89d";
const std::string AbcSha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
INSTANTIATE_TEST_SUITE_P(
    Clipboard, ClipboardTest,
    ::testing::Values(
        TClipboardRow{"Digest", Abc, "", Abc, FilledMd5, core::TNoteKind::Hint},
        TClipboardRow{"UpperCaseWithBlanks", "  900150983CD24FB0D6963F7D28E17F72\r\n", "",
                      "900150983CD24FB0D6963F7D28E17F72", FilledMd5, core::TNoteKind::Hint},
        TClipboardRow{"Md5sumLine", Abc + "  abc.txt", "", Abc + "  abc.txt", FilledMd5,
                      core::TNoteKind::Hint},
        TClipboardRow{"BsdLine", "MD5 (abc.txt) = " + Abc, "", "MD5 (abc.txt) = " + Abc, FilledMd5,
                      core::TNoteKind::Hint},
        TClipboardRow{"CertUtilLines",
                      "MD5 hash of abc.txt:\r\n90 01 50 98 3c d2 4f b0 d6 96 3f 7d 28 e1 7f "
                      "72\r\nCertUtil: -hashfile command completed successfully.\r\n",
                      "", Abc + "  abc.txt", FilledMd5, core::TNoteKind::Hint},
        TClipboardRow{"Garbage", "see https://example.org/download", "", "", ""},
        TClipboardRow{"Empty", "", "", "", ""},
        // What is wrong with the typed text stays said.
        TClipboardRow{"FieldTypedInto", Abc, "9001", "9001", core::texts::DigestOfNoKind(4)},
        // The digests publishers give besides MD5 fill the field alike, the
        // note naming their kind; one the page does not check is named.
        TClipboardRow{"Sha1", AbcSha1, "", AbcSha1,
                      core::texts::FromClipboard(core::KindInfo(core::TDigestKind::Sha1)),
                      core::TNoteKind::Hint},
        TClipboardRow{"Sha256", AbcSha256, "", AbcSha256,
                      core::texts::FromClipboard(core::KindInfo(core::TDigestKind::Sha256)),
                      core::TNoteKind::Hint},
        TClipboardRow{
            "GetFileHashSha256",
            "\r\nAlgorithm       Hash                                                     "
            "              Path\r\n---------       ----\r\nSHA256          " +
                core::UpperAscii(AbcSha256) + "       C:\\abc.txt\r\n",
            "", AbcSha256 + "  C:\\abc.txt",
            core::texts::FromClipboard(core::KindInfo(core::TDigestKind::Sha256)),
            core::TNoteKind::Hint},
        TClipboardRow{
            "CertUtilChineseSha1",
            "SHA1 的 abc.txt 哈希:\r\n" + AbcSha1 + "\r\nCertUtil: -hashfile 命令成功完成。\r\n",
            "", AbcSha1 + "  abc.txt",
            core::texts::FromClipboard(core::KindInfo(core::TDigestKind::Sha1)),
            core::TNoteKind::Hint},
        TClipboardRow{"Sha224", std::string(56, 'b'), "", "",
                      core::texts::ClipboardKindNotTaken(56, "SHA-224")}),
    [](const ::testing::TestParamInfo<TClipboardRow>& row) { return std::string(row.param.Name); });

// Each text the clipboard holds is offered once: a field the user emptied
// stays empty until something new is copied, which the window being
// activated again then brings in. Other pages take nothing.
TEST_F(FormModelTest, TheClipboardIsOfferedOnceForEachTextAndOnTheCheckPageOnly) {
  Binding.ClipboardHolds = AbcDigest;
  Model.Deactivated(TId::FEdit);
  Model.Activated();
  EXPECT_TRUE(Binding.Text(TId::CExpected).empty());
  ShowPage(TPage::Check);
  EXPECT_EQ(Binding.Text(TId::CExpected), AbcDigest);
  Type(TId::CExpected, "");
  Model.Deactivated(TId::CExpected);
  Model.Activated();
  EXPECT_TRUE(Binding.Text(TId::CExpected).empty());
  const std::string other(32, 'c');
  Binding.ClipboardHolds = other;
  Model.Deactivated(TId::CExpected);
  Model.Activated();
  EXPECT_EQ(Binding.Text(TId::CExpected), other);
  EXPECT_EQ(Display.Problem, FilledMd5);
  EXPECT_EQ(Display.NoteKind, core::TNoteKind::Hint);
  // A file then given is verified against it.
  Type(TId::CEdit, Folder.Make("c.txt", "c"));
  Model.Click(TId::CVerify);
  ASSERT_EQ(Display.Verdicts.size(), 1u);
  EXPECT_EQ(Display.Verdicts[0].Expected, other);
  // What is typed over it is a problem again, in its own colour.
  Type(TId::CExpected, "9001");
  EXPECT_EQ(Display.Problem, core::texts::DigestOfNoKind(4));
  EXPECT_EQ(Display.NoteKind, core::TNoteKind::Problem);
}

// ---------------------------------------------------------------------------
// Names given at start-up.

struct TStartRow {
  const char* Name;
  std::vector<std::string> Files;  // made in the folder, with "abc" in each
  std::vector<std::string> Given;  // names in the folder, or "/" for the folder itself
  TPage Page;                      // the page shown once the names are taken
  std::size_t Entries;             // the file page's entries logged
  std::size_t Failed;              // names the drop's box tells of
  bool Checked;                    // a list was checked
};

void PrintTo(const TStartRow& row, std::ostream* out) {
  *out << row.Name;
}

class StartNamesTest : public FormModelTest, public ::testing::WithParamInterface<TStartRow> {};

// The names are one drop onto the file page, taken from the queue once the
// window runs; a single list's name opens the check page and checks it.
TEST_P(StartNamesTest, AreADropOrAListToCheck) {
  const TStartRow& row = GetParam();
  for (const std::string& file : row.Files) {
    Folder.Make(file, "abc");
  }
  Folder.Make("sums.md5", std::string(AbcDigest) + "  a.txt\n");  // a list, whatever the row
  std::vector<std::string> given;
  for (const std::string& name : row.Given) {
    given.push_back(TFolder::Utf8(name == "/" ? Folder.Path : Folder.In(name)));
  }
  Model.OpenNames(given);
  EXPECT_EQ(Binding.DropsPosted, given.empty() ? 0 : 1);
  EXPECT_TRUE(View.Entries.empty()) << "nothing is read before the window runs";
  Model.RunPendingDrop();
  EXPECT_EQ(Model.Page(), row.Page);
  std::vector<std::string> entries;
  for (const std::string& name : given) {
    const std::filesystem::path path(std::u8string(name.begin(), name.end()));
    if (std::find(row.Files.begin(), row.Files.end(), TFolder::Utf8(path.filename())) !=
            row.Files.end() &&
        !row.Checked) {
      std::ifstream in(path, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), {});
      md5::TDigest digest;
      md5::DigestOfString(bytes, digest);
      entries.push_back(platform::DisplayName(name) + "\r\n" + md5::DigestToHex(digest));
    }
  }
  ASSERT_EQ(entries.size(), row.Entries);
  if (row.Checked) {
    ASSERT_EQ(Display.Rows.size(), 1u);
    EXPECT_EQ(Display.Rows[0].Result, core::TCheckResult::Match);
    ASSERT_EQ(View.Entries.size(), 1u);
    EXPECT_TRUE(View.Entries[0].starts_with(platform::DisplayName(given[0]))) << View.Entries[0];
  } else {
    EXPECT_EQ(View.Entries, entries);
  }
  if (row.Failed == 0) {
    EXPECT_TRUE(View.Failures.empty());
  } else {
    ASSERT_EQ(View.Failures.size(), 1u);
    // Nothing was dropped: the box says the names were opened.
    EXPECT_TRUE(
        View.Failures[0].starts_with(core::texts::OpenFailuresHeading(given.size(), row.Failed)))
        << View.Failures[0];
    EXPECT_TRUE(View.Failures[0].starts_with("打开的 ")) << View.Failures[0];
  }
}

std::vector<TStartRow> StartRows() {
  std::vector<TStartRow> rows = {
      {"None", {}, {}, TPage::File, 0, 0, false},
      {"OneFile", {"a.txt"}, {"a.txt"}, TPage::File, 1, 0, false},
      {"Several",
       {"a.txt", "b.txt", "c.txt"},
       {"c.txt", "a.txt", "b.txt"},
       TPage::File,
       3,
       0,
       false},
      {"AList", {"a.txt"}, {"sums.md5"}, TPage::Check, 0, 0, true},
      // A list among other names is a file like the others.
      {"AListAmongFiles", {"a.txt", "sums.md5"}, {"a.txt", "sums.md5"}, TPage::File, 2, 0, false},
      {"AMissingName", {"a.txt"}, {"a.txt", "gone.txt"}, TPage::File, 1, 1, false},
      {"AFolder", {}, {"/"}, TPage::File, 0, 1, false},
      // Nothing is an option: a name that begins with a dash is a name.
      {"ADashName", {"-n", "--help"}, {"-n", "--help"}, TPage::File, 2, 0, false},
      {"ChineseName", {"报告 2024.txt"}, {"报告 2024.txt"}, TPage::File, 1, 0, false},
  };
#ifndef _WIN32
  // On Linux a name is bytes: one that is not UTF-8 arrives as it is.
  rows.push_back({"NotUtf8", {"caf\xe9.txt"}, {"caf\xe9.txt"}, TPage::File, 1, 0, false});
#endif
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Start, StartNamesTest, ::testing::ValuesIn(StartRows()),
                         [](const ::testing::TestParamInfo<TStartRow>& row) {
                           return std::string(row.param.Name);
                         });

// ---------------------------------------------------------------------------
// Names handed over by other copies started at the same moment, as the
// desktop starts one copy for each file of a selection.

class HandedOverNamesTest : public FormModelTest {
 protected:
  std::string Entry(const std::string& path) {
    return platform::DisplayName(path) + "\r\n" + AbcDigest;
  }
};

TEST_F(HandedOverNamesTest, JoinTheHeldStartupNamesInTheOrderTheyCame) {
  const std::string a = Folder.Make("a.txt", "abc");
  const std::string b = Folder.Make("b.txt", "abc");
  const std::string c = Folder.Make("c.txt", "abc");
  Model.HoldStartupNames({b});
  Model.NamesHandedOver({c});
  Model.NamesHandedOver({a, (Folder.Path / "gone.txt").string()});
  EXPECT_EQ(Binding.DropsPosted, 0) << "the names are held until the start-up ends";
  Model.EndStartup();
  Model.EndStartup();  // once only
  EXPECT_EQ(Binding.DropsPosted, 1);
  Model.RunPendingDrop();
  EXPECT_EQ(Model.Page(), TPage::File);
  EXPECT_EQ(View.Entries, (std::vector<std::string>{Entry(b), Entry(c), Entry(a)}));
  // One summary box for the one drop.
  ASSERT_EQ(View.Failures.size(), 1u);
  EXPECT_TRUE(View.Failures[0].starts_with("打开的 4 项中有 1 项未能验证：\n")) << View.Failures[0];
}

// Names handed over once the window runs are opened, not dropped; a drop
// onto the window says so in its own words.
TEST_F(HandedOverNamesTest, AreReportedAsOpenedAndADropAsDropped) {
  const std::string a = Folder.Make("a.txt", "abc");
  const std::string gone = (Folder.Path / "gone.txt").string();
  Model.HoldStartupNames({});
  Model.EndStartup();
  Model.NamesHandedOver({a, gone});
  Model.RunPendingDrop();
  Model.Dropped({gone, a, a});
  Model.RunPendingDrop();
  ASSERT_EQ(View.Failures.size(), 2u);
  EXPECT_TRUE(View.Failures[0].starts_with("打开的 2 项中有 1 项未能验证：\n")) << View.Failures[0];
  EXPECT_TRUE(View.Failures[1].starts_with("拖放的 3 项中有 1 项未能验证：\n")) << View.Failures[1];
}

TEST_F(HandedOverNamesTest, AreADropOfTheirOwnOnceTheStartupHasEnded) {
  const std::string a = Folder.Make("a.txt", "abc");
  const std::string list = Folder.Make("sums.md5", std::string(AbcDigest) + "  a.txt\n");
  Model.HoldStartupNames({a});
  Model.EndStartup();
  Model.NamesHandedOver({list});
  EXPECT_EQ(Binding.DropsPosted, 2);
  EXPECT_EQ(Model.Page(), TPage::Check) << "a single list opens the check page";
  Model.RunPendingDrop();
  EXPECT_EQ(View.Entries, (std::vector<std::string>{Entry(a)}));
  Model.RunPendingDrop();
  ASSERT_EQ(Display.Rows.size(), 1u);
  EXPECT_EQ(Display.Rows[0].Result, core::TCheckResult::Match);
}

// Whether the held names are a list to check is decided by all of them.
TEST_F(HandedOverNamesTest, MakeAHeldListOneFileAmongOthers) {
  const std::string a = Folder.Make("a.txt", "abc");
  const std::string list = Folder.Make("sums.md5", "abc");
  Model.HoldStartupNames({list});
  Model.NamesHandedOver({a});
  Model.EndStartup();
  Model.RunPendingDrop();
  EXPECT_EQ(Model.Page(), TPage::File);
  EXPECT_EQ(View.Entries, (std::vector<std::string>{Entry(list), Entry(a)}));
  EXPECT_TRUE(Display.Rows.empty());
}

// A start without names of its own, from the Start menu, takes what comes in
// its first moments as its start-up names.
TEST_F(HandedOverNamesTest, MakeTheStartupNamesOfAStartWithNone) {
  Folder.Make("a.txt", "abc");
  const std::string list = Folder.Make("sums.md5", std::string(AbcDigest) + "  a.txt\n");
  Model.HoldStartupNames({});
  Model.NamesHandedOver({list});
  EXPECT_EQ(Model.Page(), TPage::File);
  Model.EndStartup();
  EXPECT_EQ(Model.Page(), TPage::Check);
  Model.RunPendingDrop();
  ASSERT_EQ(Display.Rows.size(), 1u);
  EXPECT_EQ(Display.Rows[0].Result, core::TCheckResult::Match);
}

// ---------------------------------------------------------------------------
// The trial's fields.

TEST(FormFieldTest, TheTrialsFieldsTakeDigitsOnly) {
  for (char32_t c = 0; c < 0x300; ++c) {
    const bool digit = (c >= '0' && c <= '9') || c == 8;
    EXPECT_EQ(core::TFormModel::KeepsCharacter(TId::TTBlockLength, c), digit)
        << static_cast<unsigned>(c);
    EXPECT_EQ(core::TFormModel::KeepsCharacter(TId::TTBlockCount, c), digit)
        << static_cast<unsigned>(c);
    EXPECT_TRUE(core::TFormModel::KeepsCharacter(TId::FEdit, c)) << static_cast<unsigned>(c);
  }
  EXPECT_FALSE(core::TFormModel::KeepsCharacter(TId::TTBlockCount, U'１'));  // full-width one
  EXPECT_TRUE(core::TFormModel::TakesPaste(TId::TTBlockLength, "65536"));
  EXPECT_FALSE(core::TFormModel::TakesPaste(TId::TTBlockLength, "64 KiB"));
  EXPECT_FALSE(core::TFormModel::TakesPaste(TId::TTBlockCount, "-1"));
  EXPECT_TRUE(core::TFormModel::TakesPaste(TId::CExpected, "anything at all"));
}

// ---------------------------------------------------------------------------
// The form.

// Whatever the check page shows, no control lies over another and each lies
// on the page.
TEST(FormTest, NoTwoShownControlsOfTheCheckPageOverlapInAnyArrangement) {
  using core::form::TArrangement;
  using core::form::TRect;
  const TRect page = core::form::Control(TId::Pages).Rect;
  for (const TArrangement arrangement :
       {TArrangement::Verdict, TArrangement::List, TArrangement::Pair}) {
    std::vector<std::pair<TId, TRect>> shown;
    for (const core::form::TControl& control : core::form::Controls) {
      if (control.Parent != core::form::TParent::TabCheck) {
        continue;
      }
      if (const std::optional<TRect> rect = core::form::Placement(control.Id, arrangement)) {
        shown.emplace_back(control.Id, *rect);
      }
    }
    const auto name = [](TId id) { return std::string(core::form::Control(id).Name); };
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const auto& [id, a] = shown[i];
      EXPECT_TRUE(a.X >= 0 && a.Y >= 0 && a.X + a.Width <= page.Width &&
                  a.Y + a.Height <= page.Height)
          << name(id) << " in arrangement " << static_cast<int>(arrangement);
      for (std::size_t j = i + 1; j < shown.size(); ++j) {
        const auto& [other, b] = shown[j];
        const bool apart = a.X + a.Width <= b.X || b.X + b.Width <= a.X || a.Y + a.Height <= b.Y ||
                           b.Y + b.Height <= a.Y;
        EXPECT_TRUE(apart) << name(id) << " and " << name(other) << " in arrangement "
                           << static_cast<int>(arrangement);
      }
    }
  }
}

TEST(FormTest, EveryControlLiesInsideItsParent) {
  using core::form::Control;
  const core::form::TRect pages = Control(TId::Pages).Rect;
  for (const core::form::TControl& control : core::form::Controls) {
    const int width =
        control.Parent == core::form::TParent::Window ? core::form::ClientWidth : pages.Width;
    const int height =
        control.Parent == core::form::TParent::Window ? core::form::ClientHeight : pages.Height;
    EXPECT_GE(control.Rect.X, 0) << control.Name;
    EXPECT_GE(control.Rect.Y, 0) << control.Name;
    EXPECT_LE(control.Rect.X + control.Rect.Width, width) << control.Name;
    EXPECT_LE(control.Rect.Y + control.Rect.Height, height) << control.Name;
  }
}

}  // namespace
