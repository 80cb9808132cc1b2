// The Win32 window's binding of the form model: keys handed to it as the
// message loop would reach the model, and what the model decides shows on the
// real controls; the commands' view; the real dialogs and failure box where
// they are the window's own. The rules themselves are the model's table test
// (tests/core/form_model_test.cpp); most cases here replace the dialogs and
// the failure box.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <commctrl.h>
#include <dlgs.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/check_commands.h"
#include "core/checksum_list.h"
#include "core/expected_digest.h"
#include "core/texts.h"
#include "failing_device.h"
#include "feeding.h"
#include "import_patch.h"
#include "platform/display_name.h"
#include "platform/failure_text.h"
#include "platform/file_stream.h"
#include "platform/win32/system_error_text.h"
#include "platform/win32/wide_path.h"
#include "scoped_tick_source.h"
#include "win32/check_page.h"
#include "win32/md5_test_main.h"
#include "win32/other_copies.h"

namespace {

using core::TDialog;
using core::form::TId;
using win32::TMain;

std::wstring Text(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring LongForm(const std::string& path) {
  return platform::Widen("\\\\?\\" + path);
}

RECT ClientRect(HWND control, HWND parent) {
  RECT rect;
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The dialog or box this thread shows, if any.
HWND ShownDialog() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        wchar_t name[16] = {};
        GetClassNameW(window, name, static_cast<int>(std::size(name)));
        if (std::wstring_view(name) == L"#32770" && IsWindowVisible(window) != FALSE) {
          *reinterpret_cast<HWND*>(data) = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// The real file dialogs, answered as a user would from a timer that runs in
// each dialog's own loop: the next answer is the name confirmed, or nothing
// for a cancel. Notes what each dialog showed when it opened.
class TRealDialogs {
 public:
  struct TVisit {
    std::vector<std::wstring> Choices;  // of the type box
    std::wstring Name;                  // in the name box
    std::wstring Folder;                // the folder shown
  };

  explicit TRealDialogs(std::vector<std::wstring> answers) : Answers(std::move(answers)) {
    Current = this;
    Timer = SetTimer(nullptr, 0, 10, Answer);
  }
  ~TRealDialogs() {
    KillTimer(nullptr, Timer);
    Current = nullptr;
  }
  TRealDialogs(const TRealDialogs&) = delete;
  TRealDialogs& operator=(const TRealDialogs&) = delete;

  std::vector<TVisit> Visits;

 private:
  static void CALLBACK Answer(HWND /*window*/, UINT /*message*/, UINT_PTR /*timer*/,
                              DWORD /*time*/) {
    TRealDialogs& self = *Current;
    const HWND dialog = ShownDialog();
    // One answered is still closing.
    if (dialog == nullptr || dialog == self.Answered) {
      return;
    }
    self.Answered = dialog;
    TVisit visit;
    const HWND types = GetDlgItem(dialog, cmb1);
    for (LRESULT i = 0; i < SendMessageW(types, CB_GETCOUNT, 0, 0); ++i) {
      const auto index = static_cast<WPARAM>(i);
      std::wstring text(static_cast<std::size_t>(SendMessageW(types, CB_GETLBTEXTLEN, index, 0)),
                        L'\0');
      SendMessageW(types, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
      visit.Choices.push_back(text);
    }
    // Wine's name box is an edit; Windows' a combo box with one inside.
    HWND name = GetDlgItem(dialog, edt1);
    if (name == nullptr) {
      name = GetDlgItem(dialog, cmb13);
    }
    visit.Name = Text(name);
    wchar_t folder[MAX_PATH] = {};
    SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder));
    visit.Folder = folder;
    const std::size_t turn = self.Visits.size();
    self.Visits.push_back(visit);
    const std::wstring answer = turn < self.Answers.size() ? self.Answers[turn] : L"";
    if (!answer.empty()) {
      SetWindowTextW(name, answer.c_str());
    }
    PostMessageW(dialog, WM_COMMAND, answer.empty() ? IDCANCEL : IDOK, 0);
  }

  static inline TRealDialogs* Current = nullptr;
  std::vector<std::wstring> Answers;
  HWND Answered = nullptr;
  UINT_PTR Timer = 0;
};

class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    Main.Create(GetModuleHandleW(nullptr));
    Main.Show(SW_SHOW);
    SetForegroundWindow(Main.Handle());
    Main.SetFailureDisplay([this](const std::string& caption, const std::string& text) {
      Captions.push_back(caption);
      Failures.push_back(text);
    });
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    Folder = platform::Narrow(temp) + "md5_window_test_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryW(platform::Widen(Folder).c_str(), nullptr);
  }

  void TearDown() override {
    for (const std::string& file : Files) {
      DeleteFileW(LongForm(file).c_str());
    }
    for (const std::string& folder : Folders) {
      RemoveDirectoryW(LongForm(folder).c_str());
    }
    RemoveDirectoryW(platform::Widen(Folder).c_str());
  }

  std::string MakeFile(const std::string& name, const std::string& content) {
    const std::string path = Folder + "\\" + name;
    // The long form, for names past MAX_PATH.
    const HANDLE file = CreateFileW(LongForm(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    EXPECT_TRUE(
        WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr));
    CloseHandle(file);
    Files.push_back(path);
    return path;
  }

  // A key as the message loop hands it on: to the window's own keys first.
  void Press(UINT key, bool control = false, bool shift = false) {
    BYTE state[256];
    GetKeyboardState(state);
    state[VK_CONTROL] = control ? 0x80 : 0;
    state[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(state);
    MSG message{};
    message.hwnd = GetFocus() != nullptr ? GetFocus() : Main.Handle();
    message.message = WM_KEYDOWN;
    message.wParam = key;
    if (!Main.PreTranslate(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    state[VK_CONTROL] = 0;
    state[VK_SHIFT] = 0;
    SetKeyboardState(state);
  }

  HWND Control(TId id) const { return Main.Control(id); }
  core::TCommands& Commands() { return Main.Model().Commands(); }

  // Answers every dialog with `answers`, noting which were asked for; a
  // dialog with no answer there is cancelled.
  void AnswerDialogs(std::map<TDialog, std::string> answers) {
    Main.SetDialogAnswer([this, answers](TDialog dialog) -> std::optional<std::string> {
      Asked.push_back(dialog);
      const auto found = answers.find(dialog);
      return found == answers.end() ? std::nullopt : std::optional<std::string>(found->second);
    });
  }

  bool QuitPosted() {
    MSG message;
    return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
  }

  TMain Main;
  std::vector<TDialog> Asked;
  std::vector<std::string> Captions;
  std::vector<std::string> Failures;
  std::string Folder;
  std::vector<std::string> Files;
  std::vector<std::string> Folders;
};

TEST_F(MainWindowTest, EntriesAreLinesEndingInCrLfAndAreCounted) {
  Main.LogAdd("first");
  Main.LogAdd("path\r\ndigest");
  Main.LogAdd("");
  Main.LogAdd("last");
  EXPECT_EQ(Main.LogCount(), 5);
  EXPECT_EQ(Text(Control(TId::Display)), L"first\r\npath\r\ndigest\r\n\r\nlast\r\n");
  // The next entry begins on the empty line the last one left, which is no
  // line of the log's.
  EXPECT_EQ(SendMessageW(Control(TId::Display), EM_GETLINECOUNT, 0, 0), 6);
  Main.LogClear();
  EXPECT_EQ(Main.LogCount(), 0);
  EXPECT_EQ(Text(Control(TId::Display)), L"");
  // An empty entry on an empty log is a line of its own.
  Main.LogAdd("");
  Main.LogAdd("next");
  EXPECT_EQ(Main.LogCount(), 2);
  EXPECT_EQ(Text(Control(TId::Display)), L"\r\nnext\r\n");
}

std::wstring ClipboardText() {
  std::wstring text;
  if (OpenClipboard(nullptr) == FALSE) {
    return text;
  }
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void SetClipboardText(const std::wstring& text) {
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(memory), text.c_str(), bytes);
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

TEST_F(MainWindowTest, ACopyOfTheLogToItsEndEndsWithCrLf) {
  enum class TWay { Message, CtrlC, CtrlInsert };
  struct TCase {
    const char* Name;
    int From;
    int To;  // -1 for the end
    TWay Way;
    std::wstring Copied;
  };
  // The log reads "first\r\npath\r\ndigest\r\n": "path" at 7, "digest" at 13.
  const TCase cases[] = {
      {"everything", 0, -1, TWay::Message, L"first\r\npath\r\ndigest\r\n"},
      {"everything, Ctrl+C", 0, -1, TWay::CtrlC, L"first\r\npath\r\ndigest\r\n"},
      {"the last entry, Ctrl+Insert", 7, -1, TWay::CtrlInsert, L"path\r\ndigest\r\n"},
      {"a line inside", 0, 5, TWay::CtrlC, L"first"},
      {"up to the last line's end but one", 13, 18, TWay::Message, L"diges"},
      {"nothing selected", 21, 21, TWay::Message, L"before"},
  };
  Main.LogAdd("first");
  Main.LogAdd("path\r\ndigest");
  const HWND log = Control(TId::Display);
  SetFocus(log);
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Name);
    SetClipboardText(L"before");
    SendMessageW(log, EM_SETSEL, static_cast<WPARAM>(row.From), row.To);
    switch (row.Way) {
      case TWay::Message:
        SendMessageW(log, WM_COPY, 0, 0);
        break;
      case TWay::CtrlC:
        Press('C', true);
        Main.ProcessMessages();
        break;
      case TWay::CtrlInsert:
        Press(VK_INSERT, true);
        Main.ProcessMessages();
        break;
    }
    EXPECT_EQ(ClipboardText(), row.Copied);
    // The line end is the log's own, and the empty line it leaves is not
    // counted.
    EXPECT_EQ(Text(log), L"first\r\npath\r\ndigest\r\n");
    EXPECT_EQ(SendMessageW(log, EM_GETLINECOUNT, 0, 0), 4);
    EXPECT_EQ(Main.LogCount(), 3);
  }
}

// After a long line, each entry begins at the log's left edge, where the
// start of its path and digest are.
TEST_F(MainWindowTest, EachEntryBeginsAtTheLogsLeftEdge) {
  Main.LogAdd(std::string(400, 'x'));
  SendMessageW(Main.Control(TId::Display), WM_HSCROLL, SB_RIGHT, 0);
  const auto firstShown = [this] {
    // The character at the log's top left corner, and where the last
    // entry's last line begins on the screen (the empty line after it is
    // the caret's).
    const HWND log = Main.Control(TId::Display);
    const auto lines = static_cast<WPARAM>(SendMessageW(log, EM_GETLINECOUNT, 0, 0));
    const auto last = static_cast<WPARAM>(SendMessageW(log, EM_LINEINDEX, lines - 2, 0));
    const LRESULT at = SendMessageW(log, EM_POSFROMCHAR, last, 0);
    return static_cast<short>(LOWORD(at));
  };
  ASSERT_LT(firstShown(), 0);  // scrolled to the long line's end
  Main.LogAdd("C:\\short\\path\r\n9e107d9d372bb6826bd81d3542a419d6");
  EXPECT_GE(firstShown(), 0);
}

TEST_F(MainWindowTest, TypedPathAndEnterLogsTheDigest) {
  const std::string content(100000, 'x');
  const std::string path = MakeFile("日本語 file.bin", content);
  SetWindowTextW(Control(TId::FEdit), platform::Widen(path).c_str());
  SetFocus(Control(TId::FEdit));
  Press(VK_RETURN);
  EXPECT_EQ(Text(Control(TId::Display)),
            platform::Widen(platform::DisplayName(path) + "\r\n" +
                            md5_test_support::OpenSslDigest(content) + "\r\n"));
  EXPECT_TRUE(Failures.empty());
}

TEST_F(MainWindowTest, EnterPressesTheFocusedButtonAndBelongsToTheLog) {
  Main.LogAdd("entry");
  SetFocus(Control(TId::Display));
  Press(VK_RETURN);
  EXPECT_EQ(Main.LogCount(), 1) << "Enter in the log ran Verify";
  SetFocus(Control(TId::ButtonClear));
  Press(VK_RETURN);
  EXPECT_EQ(Main.LogCount(), 0);
}

TEST_F(MainWindowTest, EscapeClosesExceptInTheLog) {
  SetFocus(Control(TId::Display));
  Press(VK_ESCAPE);
  EXPECT_FALSE(Commands().CloseRequested());
  // The multi-line edit control's own way of closing on Escape.
  SendMessageW(Control(TId::Display), WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(Control(TId::Display)));
  EXPECT_FALSE(Commands().CloseRequested());
  SetFocus(Control(TId::FEdit));
  Press(VK_ESCAPE);
  EXPECT_TRUE(Commands().CloseRequested());
  EXPECT_TRUE(QuitPosted());
}

TEST_F(MainWindowTest, CloseDuringACommandQuitsAfterIt) {
  bool quitInside = true;
  Commands().Run([&] {
    SendMessageW(Main.Handle(), WM_CLOSE, 0, 0);
    Main.ProcessMessages();
    quitInside = QuitPosted();
    EXPECT_TRUE(IsWindowVisible(Main.Handle()));
  });
  EXPECT_FALSE(quitInside);
  EXPECT_TRUE(QuitPosted());
}

// The window's looks at its queue, counted as they reach the system.
std::atomic<int> QueueLooks{0};
decltype(&PeekMessageW) SystemPeek = nullptr;
BOOL WINAPI CountedPeek(LPMSG message, HWND window, UINT first, UINT last, UINT remove) {
  ++QueueLooks;
  return SystemPeek(message, window, first, last, remove);
}

// Every read of the platform's file stream passes `before` the offset it
// starts at, for the length of a scope.
class TReadWatch {
 public:
  explicit TReadWatch(std::function<void(std::int64_t)> before) {
    platform::SetReadFunction([before = std::move(before)](std::int64_t offset, void* buffer,
                                                           std::size_t count,
                                                           const platform::DeviceRead& device) {
      before(offset);
      return device(buffer, count);
    });
  }
  ~TReadWatch() { platform::SetReadFunction({}); }
  TReadWatch(const TReadWatch&) = delete;
  TReadWatch& operator=(const TReadWatch&) = delete;
};

// A Verify reads a long file in 16 KiB chunks with a dispatch asked for
// before each; the window looks at its queue far less often than that (under
// Wine each look is a round trip to its server), yet a close made while the
// file is read is still taken before the file ends.
TEST_F(MainWindowTest, ALongVerifyLooksAtTheQueueNowAndThenYetTakesACloseMidFile) {
  constexpr std::int64_t size = std::int64_t{32} << 20;
  constexpr std::int64_t chunks = size / 16384;
  const std::string content(static_cast<std::size_t>(size), 'v');
  const std::string path = MakeFile("long.bin", content);
  SetWindowTextW(Control(TId::FEdit), platform::Widen(path).c_str());
  SetFocus(Control(TId::FEdit));

  std::int64_t closeSeenAt = -1;
  bool closePosted = false;
  const TReadWatch watch([&](std::int64_t offset) {
    if (!closePosted && offset >= size / 8) {
      PostMessageW(Main.Handle(), WM_CLOSE, 0, 0);
      closePosted = true;
    } else if (closePosted && closeSeenAt < 0 && Commands().CloseRequested()) {
      closeSeenAt = offset;
    }
  });
  QueueLooks = 0;
  md5_test_support::TImportPatch patch("user32.dll", "PeekMessageW",
                                       reinterpret_cast<void*>(&CountedPeek));
  ASSERT_TRUE(patch.Found()) << "the program imports no PeekMessageW";
  SystemPeek = reinterpret_cast<decltype(&PeekMessageW)>(patch.Original());
  Press(VK_RETURN);

  EXPECT_EQ(Text(Control(TId::Display)),
            platform::Widen(platform::DisplayName(path) + "\r\n" +
                            md5_test_support::OpenSslDigest(content) + "\r\n"));
  EXPECT_TRUE(Failures.empty());
  EXPECT_GE(closeSeenAt, 0) << "the close was taken only after the file was read";
  EXPECT_LT(QueueLooks.load(), chunks / 8) << "the queue was looked at before nearly every chunk";
  EXPECT_TRUE(QuitPosted()) << "the close was lost";
}

// A read that fails part way through a long file is the failure box's, with
// no digest logged, whatever the queue's looks skip.
TEST_F(MainWindowTest, ALongVerifyThatFailsPartWayShowsTheFailureAndNoDigest) {
  constexpr std::int64_t size = std::int64_t{32} << 20;
  const std::string path =
      MakeFile("failing.bin", std::string(static_cast<std::size_t>(size), 'f'));
  SetWindowTextW(Control(TId::FEdit), platform::Widen(path).c_str());
  SetFocus(Control(TId::FEdit));
  {
    const md5_test_support::TFailingDevice device(size / 2 + 1000);
    Press(VK_RETURN);
  }
  EXPECT_EQ(Text(Control(TId::Display)), L"");
  ASSERT_EQ(Failures.size(), 1U);
  // The box's text is the read's failure, with the box's full stop.
  EXPECT_EQ(
      Failures[0].rfind(platform::ReadFailure(path, platform::SystemErrorText(ERROR_IO_DEVICE)), 0),
      0U)
      << Failures[0];
  EXPECT_EQ(Main.LogCount(), 0);
}

TEST_F(MainWindowTest, TabWalksTheVisibleControlsInTheFormsOrder) {
  SetFocus(Control(TId::FEdit));
  const std::vector<HWND> expected = {Control(TId::FSelect),     Control(TId::FDigest),
                                      Control(TId::Display),     Control(TId::ButtonClear),
                                      Control(TId::ButtonClose), Control(TId::FEdit)};
  for (HWND next : expected) {
    Press(VK_TAB);
    EXPECT_EQ(GetFocus(), next);
  }
  Press(VK_TAB, false, true);
  EXPECT_EQ(GetFocus(), Control(TId::ButtonClose));
}

TEST_F(MainWindowTest, PageKeysSwitchPagesAndMoveTheFocusOntoTheNewPage) {
  SetFocus(Control(TId::FEdit));
  Press(VK_TAB, true);
  EXPECT_EQ(SendMessageW(Control(TId::Pages), TCM_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(IsWindowVisible(Control(TId::TSExecute)));
  EXPECT_FALSE(IsWindowVisible(Control(TId::FEdit)));
  EXPECT_EQ(GetFocus(), Control(TId::TSExecute));
  Press(VK_NEXT, true);
  EXPECT_EQ(SendMessageW(Control(TId::Pages), TCM_GETCURSEL, 0, 0), 2);
  Press(VK_NEXT, true);
  EXPECT_EQ(SendMessageW(Control(TId::Pages), TCM_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(GetFocus(), Control(TId::CExpected));
  Press(VK_NEXT, true);
  EXPECT_EQ(SendMessageW(Control(TId::Pages), TCM_GETCURSEL, 0, 0), 0);
  Press(VK_PRIOR, true);
  EXPECT_EQ(SendMessageW(Control(TId::Pages), TCM_GETCURSEL, 0, 0), 3);
  Press(VK_PRIOR, true);
  EXPECT_EQ(SendMessageW(Control(TId::Pages), TCM_GETCURSEL, 0, 0), 2);
  Press(VK_TAB, true, true);
  EXPECT_EQ(SendMessageW(Control(TId::Pages), TCM_GETCURSEL, 0, 0), 1);
}

// Which characters and pastes a field takes is the model's; the field asks it.
TEST_F(MainWindowTest, TrialFieldsDropWhatTheModelRefuses) {
  const HWND length = Control(TId::TTBlockLength);
  SetWindowTextW(length, L"");
  for (wchar_t typed : std::wstring(L"1a2")) {
    SendMessageW(length, WM_CHAR, typed, 0);
  }
  EXPECT_EQ(Text(length), L"12");
  SendMessageW(length, WM_CHAR, VK_BACK, 0);
  EXPECT_EQ(Text(length), L"1");
  for (const auto& [pasted, after] : {std::pair{L"2 KiB", L"1"}, std::pair{L"23", L"123"}}) {
    ASSERT_TRUE(OpenClipboard(Main.Handle()));
    EmptyClipboard();
    const std::size_t size = (std::wcslen(pasted) + 1) * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(memory), pasted, size);
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    const WPARAM end = static_cast<WPARAM>(GetWindowTextLengthW(length));
    SendMessageW(length, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageW(length, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(length), after) << platform::Narrow(pasted);
  }
  SendMessageW(Control(TId::TTBlockCount), EM_SETSEL, 0, -1);
  for (wchar_t typed : std::wstring(L"12345678901234")) {
    SendMessageW(Control(TId::TTBlockCount), WM_CHAR, typed, 0);
  }
  EXPECT_EQ(Text(Control(TId::TTBlockCount)), L"1234567890") << "the form's limit of 10";
}

// The real dialog, confirmed with a file and opened again: it opens on that
// file; the check page's, a dialog of its own, does not.
TEST_F(MainWindowTest, BrowseFillsThePathBoxAndReopensOnTheLastFile) {
  const std::string chosen = MakeFile("chosen.bin", "chosen");
  TRealDialogs dialogs({platform::Widen(chosen), L"", L""});
  SetFocus(Control(TId::FSelect));
  Press(VK_RETURN);
  EXPECT_EQ(platform::Narrow(Text(Control(TId::FEdit))), chosen);
  EXPECT_EQ(GetFocus(), Control(TId::FDigest)) << "the next Enter verifies the chosen file";
  Press(VK_TAB, false, true);
  Press(VK_RETURN);
  Press(VK_PRIOR, true);
  Main.Model().Click(TId::CSelect);
  ASSERT_EQ(dialogs.Visits.size(), 3U);
  EXPECT_EQ(dialogs.Visits[0].Name, L"");
  EXPECT_EQ(dialogs.Visits[1].Folder + L"\\" + dialogs.Visits[1].Name, platform::Widen(chosen));
  EXPECT_EQ(dialogs.Visits[2].Name, L"");
  EXPECT_EQ(platform::Narrow(Text(Control(TId::FEdit))), chosen) << "the second was cancelled";
}

// Builds the shell's drop record: wide names, each ending in a zero, and one
// more zero after the last.
HDROP MakeDrop(const std::vector<std::wstring>& names) {
  std::wstring list;
  for (const std::wstring& name : names) {
    list += name;
    list += L'\0';
  }
  list += L'\0';
  const std::size_t size = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
  const HGLOBAL memory = GlobalAlloc(GHND, size);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::copy(list.begin(), list.end(),
            reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(drop) + sizeof(DROPFILES)));
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

TEST_F(MainWindowTest, DropRunsFromTheQueueWithWholeNames) {
  const std::string first = MakeFile("first.bin", "abc");
  // Far past MAX_PATH: the name must reach the digest whole.
  const std::string folder = Folder + "\\" + std::string(150, 'd');
  ASSERT_TRUE(CreateDirectoryW(LongForm(folder).c_str(), nullptr));
  Folders.push_back(folder);
  const std::string longName = MakeFile(std::string(150, 'd') + "\\第二" + std::string(150, 'f'),
                                        std::string(20000, '\x7f'));
  const std::string missing = Folder + "\\absent.bin";
  SendMessageW(Main.Handle(), WM_DROPFILES,
               reinterpret_cast<WPARAM>(MakeDrop(
                   {platform::Widen(first), platform::Widen(missing), platform::Widen(longName)})),
               0);
  EXPECT_EQ(Main.LogCount(), 0) << "the drop ran before its message was taken from the queue";
  Main.ProcessMessages();
  EXPECT_EQ(platform::Narrow(Text(Control(TId::Display))),
            platform::DisplayName(first) + "\r\n" + md5_test_support::OpenSslDigest("abc") +
                "\r\n" + platform::DisplayName(longName) + "\r\n" +
                md5_test_support::OpenSslDigest(std::string(20000, '\x7f')) + "\r\n");
  ASSERT_EQ(Failures.size(), 1U);
  EXPECT_NE(Failures[0].find("absent.bin"), std::string::npos) << Failures[0];
  EXPECT_EQ(Captions[0], core::texts::ApplicationTitle);
}

// As the copies Explorer starts for a selection hand their names over: those
// that come while the start-up names are gathered join them in one drop,
// those that come later are a drop of their own; data of another kind, or a
// window that is closing, takes nothing.
TEST_F(MainWindowTest, NamesHandedOverJoinTheStartupDropOrAreADropOfTheirOwn) {
  const std::string first = MakeFile("first.bin", "abc");
  const std::string second = MakeFile("第二 file.bin", std::string(70000, 'x'));
  const std::string list =
      MakeFile("sums.md5", md5_test_support::OpenSslDigest("abc") + "  first.bin\n");
  const std::string entries = platform::DisplayName(first) + "\r\n" +
                              md5_test_support::OpenSslDigest("abc") + "\r\n" +
                              platform::DisplayName(second) + "\r\n" +
                              md5_test_support::OpenSslDigest(std::string(70000, 'x')) + "\r\n";
  Main.GatherStartupNames({first}, 200);
  ASSERT_TRUE(win32::HandOverNames({second}, 0));
  COPYDATASTRUCT other{1, 4, const_cast<char*>("abc")};
  EXPECT_EQ(SendMessageW(Main.Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&other)), FALSE);
  EXPECT_EQ(Main.LogCount(), 0) << "the names were opened before the start-up's end";
  for (int i = 0; i < 500 && platform::Narrow(Text(Control(TId::Display))) != entries; ++i) {
    Sleep(20);
    Main.ProcessMessages();
  }
  EXPECT_EQ(platform::Narrow(Text(Control(TId::Display))), entries);
  EXPECT_EQ(Main.Model().Page(), core::form::TPage::File);

  ASSERT_TRUE(win32::HandOverNames({list}, 0));
  EXPECT_EQ(Main.Model().Page(), core::form::TPage::Check);
  Main.ProcessMessages();
  ASSERT_EQ(Main.Model().Table().Size(), 1U);
  EXPECT_EQ(Main.Model().Table().Row(0).Result, core::TCheckResult::Match);

  Main.Model().CloseAsked();
  EXPECT_FALSE(win32::HandOverNames({first}, 0));
  EXPECT_TRUE(QuitPosted());
  EXPECT_TRUE(Failures.empty());
}

// The program itself, started as the desktop starts it, beside this test's
// window, which stands for a copy that runs: the program lies at the top of
// the build, the tests in tests\win32.
PROCESS_INFORMATION StartCopy(const std::vector<std::string>& names) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring program = self;
  for (int up = 0; up < 3; ++up) {
    program.resize(program.find_last_of(L"\\/"));
  }
  program += L"\\md5_test.exe";
  std::wstring command = L"\"" + program + L"\"";
  for (const std::string& name : names) {
    command += L" \"" + platform::Widen(name) + L"\"";
  }
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION copy{};
  if (CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &start, &copy) == FALSE) {
    ADD_FAILURE() << "no copy of " << platform::Narrow(program) << " started: " << GetLastError();
  }
  return copy;
}

struct TProcessWindow {
  DWORD Process;
  HWND Window;
};

BOOL CALLBACK NoteProcessWindow(HWND window, LPARAM found) {
  auto& wanted = *reinterpret_cast<TProcessWindow*>(found);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t name[64] = {};
  GetClassNameW(window, name, static_cast<int>(std::size(name)));
  if (process == wanted.Process && std::wcscmp(name, win32::WindowClass) == 0) {
    wanted.Window = window;
    return FALSE;
  }
  return TRUE;
}

// A copy started from the Start menu while another runs has no names to hand
// over: it opens a window of its own. One started with names hands them to
// the running copy's window and ends.
TEST_F(MainWindowTest, ACopyStartedWithoutNamesOpensItsOwnWindowWhileAnotherRuns) {
  const win32::TRunningMark running;  // this test's window is the copy that runs
  const PROCESS_INFORMATION copy = StartCopy({});
  ASSERT_NE(copy.hProcess, nullptr);
  TProcessWindow found{copy.dwProcessId, nullptr};
  // Answering meanwhile, as a running copy's window would.
  for (int i = 0; i < 1000 && found.Window == nullptr; ++i) {
    Main.ProcessMessages();
    EnumWindows(NoteProcessWindow, reinterpret_cast<LPARAM>(&found));
    if (found.Window == nullptr && WaitForSingleObject(copy.hProcess, 20) == WAIT_OBJECT_0) {
      break;
    }
  }
  EXPECT_NE(found.Window, nullptr) << "the copy ended without a window of its own";
  EXPECT_EQ(Main.LogCount(), 0);
  if (found.Window != nullptr) {
    PostMessageW(found.Window, WM_CLOSE, 0, 0);
  }
  EXPECT_EQ(WaitForSingleObject(copy.hProcess, 20000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(copy.hProcess, &code);
  EXPECT_EQ(code, 0U);
  CloseHandle(copy.hThread);
  CloseHandle(copy.hProcess);

  const std::string file = MakeFile("given.bin", "abc");
  const PROCESS_INFORMATION giver = StartCopy({file});
  ASSERT_NE(giver.hProcess, nullptr);
  for (int i = 0; i < 1000 && WaitForSingleObject(giver.hProcess, 20) != WAIT_OBJECT_0; ++i) {
    Main.ProcessMessages();
  }
  found = {giver.dwProcessId, nullptr};
  EnumWindows(NoteProcessWindow, reinterpret_cast<LPARAM>(&found));
  EXPECT_EQ(found.Window, nullptr);
  GetExitCodeProcess(giver.hProcess, &code);
  EXPECT_EQ(code, 0U);
  CloseHandle(giver.hThread);
  CloseHandle(giver.hProcess);
  // Its names come as the start-up's or a drop of their own, from the queue.
  for (int i = 0; i < 500 && Main.LogCount() == 0; ++i) {
    Sleep(20);
    Main.ProcessMessages();
  }
  EXPECT_EQ(platform::Narrow(Text(Control(TId::Display))),
            platform::DisplayName(file) + "\r\n" + md5_test_support::OpenSslDigest("abc") + "\r\n");
}

TEST_F(MainWindowTest, FailureBoxGetsTheFullStop) {
  SetWindowTextW(Control(TId::FEdit), platform::Widen(Folder + "\\absent.bin").c_str());
  SetFocus(Control(TId::FEdit));
  Press(VK_RETURN);
  ASSERT_EQ(Failures.size(), 1U);
  EXPECT_EQ(Failures[0].back(), '.');
  EXPECT_NE(Failures[0].find("absent.bin"), std::string::npos);
  EXPECT_EQ(Main.LogCount(), 0);
}

// The real box: owned by the window, which has the focus back once it closes.
TEST_F(MainWindowTest, TheFailureBoxIsTheWindowsAndTheFocusComesBack) {
  Main.SetFailureDisplay({});
  struct TBox {
    HWND Owner = nullptr;
    std::wstring Caption;
    std::wstring Text;
  } box;
  static TBox* shown = nullptr;
  shown = &box;
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
    if (const HWND dialog = ShownDialog(); dialog != nullptr && shown->Owner == nullptr) {
      shown->Owner = GetWindow(dialog, GW_OWNER);
      shown->Caption = Text(dialog);
      shown->Text = Text(GetDlgItem(dialog, 0xFFFF));
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }
  });
  SetWindowTextW(Control(TId::FEdit), platform::Widen(Folder + "\\absent.bin").c_str());
  SetFocus(Control(TId::FEdit));
  Press(VK_RETURN);
  KillTimer(nullptr, timer);
  EXPECT_EQ(box.Owner, Main.Handle());
  EXPECT_EQ(platform::Narrow(box.Caption), core::texts::ApplicationTitle);
  EXPECT_NE(box.Text.find(L"absent.bin"), std::wstring::npos) << platform::Narrow(box.Text);
  EXPECT_TRUE(box.Text.ends_with(L'.')) << platform::Narrow(box.Text);
  Main.ProcessMessages();
  EXPECT_EQ(GetFocus(), Control(TId::FEdit));
}

// While the box is open the window takes no input, a drop included: one
// that came then is neither digested behind the box nor a second box on it.
TEST_F(MainWindowTest, ADropWhileTheFailureBoxIsOpenIsIgnored) {
  Main.SetFailureDisplay({});
  struct TBoxes {
    HWND Main = nullptr;
    std::wstring Dropped;
    std::wstring Missing;
    std::map<HWND, int> Ticks;  // each box seen, and how long it has been open
  } boxes{Main.Handle(),
          platform::Widen(MakeFile("dropped.bin", "abc")),
          platform::Widen(Folder + "\\dropped_absent.bin"),
          {}};
  static TBoxes* shown = nullptr;
  shown = &boxes;
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
    const HWND dialog = ShownDialog();
    if (dialog == nullptr) {
      return;
    }
    const int ticks = ++shown->Ticks[dialog];
    if (ticks == 1 && shown->Ticks.size() == 1) {
      // The missing name would open a box of its own, the other be logged.
      PostMessageW(shown->Main, WM_DROPFILES,
                   reinterpret_cast<WPARAM>(MakeDrop({shown->Missing, shown->Dropped})), 0);
    }
    // Left open a while, for the drop to be dispatched in the box's loop.
    if (ticks == 10) {
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }
  });
  SetWindowTextW(Control(TId::FEdit), platform::Widen(Folder + "\\absent.bin").c_str());
  SetFocus(Control(TId::FEdit));
  Press(VK_RETURN);
  Main.ProcessMessages();
  KillTimer(nullptr, timer);
  EXPECT_EQ(boxes.Ticks.size(), 1U) << "a second box opened for the drop";
  EXPECT_EQ(Main.LogCount(), 0);
  EXPECT_EQ(Text(Control(TId::Display)), L"");
}

// The page's texts and its checkbox, which draws its box and caption as the
// labels do, stand on the page's own colour, not on a grey box of their own.
TEST_F(MainWindowTest, LabelsAndCheckBoxesAreDrawnOnThePagesColour) {
  const HDC reference = GetDC(Control(TId::CSummary));
  const LRESULT pageBrush =
      SendMessageW(Main.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(reference),
                   reinterpret_cast<LPARAM>(Control(TId::CSummary)));
  const COLORREF pageColour = GetBkColor(reference);
  ReleaseDC(Control(TId::CSummary), reference);
  ASSERT_NE(pageBrush, 0);
  for (const core::form::TControl& control : core::form::Controls) {
    if ((control.Kind != core::form::TKind::Label && control.Kind != core::form::TKind::CheckBox) ||
        !core::form::PageOf(control.Id)) {
      continue;
    }
    const HWND window = Control(control.Id);
    const HDC context = GetDC(window);
    SetBkColor(context, RGB(1, 2, 3));
    const LRESULT brush =
        SendMessageW(GetParent(window), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(context),
                     reinterpret_cast<LPARAM>(window));
    const COLORREF colour = GetBkColor(context);
    ReleaseDC(window, context);
    EXPECT_EQ(brush, pageBrush) << control.Name;
    EXPECT_EQ(colour, pageColour) << control.Name;
  }
}

TEST_F(MainWindowTest, ControlsAreTheFormsScaledByTheDensity) {
  for (const UINT dpi : {96U, 144U, 192U}) {
    RECT suggested;
    GetWindowRect(Main.Handle(), &suggested);
    SendMessageW(Main.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&suggested));
    ASSERT_EQ(Main.Density(), dpi);
    const auto scale = [dpi](int pixels) { return MulDiv(pixels, static_cast<int>(dpi), 96); };
    const core::form::TControl& close = core::form::Control(TId::ButtonClose);
    const RECT rect = ClientRect(Control(TId::ButtonClose), Main.Handle());
    EXPECT_EQ(rect.left, scale(close.Rect.X)) << dpi;
    EXPECT_EQ(rect.top, scale(close.Rect.Y)) << dpi;
    EXPECT_EQ(rect.right - rect.left, scale(close.Rect.Width)) << dpi;
    EXPECT_EQ(rect.bottom - rect.top, scale(close.Rect.Height)) << dpi;
    // A control on a page keeps its distance from its neighbour on the page.
    const RECT edit = ClientRect(Control(TId::FEdit), Main.Handle());
    const RECT select = ClientRect(Control(TId::FSelect), Main.Handle());
    EXPECT_EQ(select.left - edit.left, scale(240) - scale(64)) << dpi;
  }
}

TEST_F(MainWindowTest, TheWindowIsCentredOnTheScreenNotOnItsWorkArea) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(Main.Handle(), MONITOR_DEFAULTTOPRIMARY), &monitor);
  // The desktop keeps a taskbar's room (run_on_desktop.sh); without it the
  // two centres would be one.
  ASSERT_LT(monitor.rcWork.bottom, monitor.rcMonitor.bottom);
  RECT frame;
  GetWindowRect(Main.Handle(), &frame);
  // Within a pixel: an odd width leaves half a pixel either way.
  EXPECT_LE(
      std::abs((frame.left + frame.right) - (monitor.rcMonitor.left + monitor.rcMonitor.right)), 1);
  EXPECT_LE(
      std::abs((frame.top + frame.bottom) - (monitor.rcMonitor.top + monitor.rcMonitor.bottom)), 1);
}

TEST_F(MainWindowTest, TheLogsFontHoldsTheLogsChineseAndIsFixedPitch) {
  // The list's line and a verdict's: the words and the full-width
  // punctuation the log writes.
  const std::wstring written =
      platform::Widen(core::texts::ListSummary("", core::texts::CheckCounts(1, 2, 3, 4, 5)) +
                      core::texts::VerdictOpening(core::texts::UnreadableWord, "", "") +
                      core::texts::ComputedClause(""));
  for (const UINT dpi : {96U, 144U}) {
    RECT suggested;
    GetWindowRect(Main.Handle(), &suggested);
    SendMessageW(Main.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&suggested));
    const HWND log = Control(TId::Display);
    const HDC context = GetDC(log);
    const HGDIOBJ previous =
        SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(log, WM_GETFONT, 0, 0)));
    std::vector<WORD> glyphs(written.size());
    ASSERT_NE(GetGlyphIndicesW(context, written.c_str(), static_cast<int>(written.size()),
                               glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS),
              GDI_ERROR);
    for (std::size_t i = 0; i < written.size(); ++i) {
      EXPECT_NE(glyphs[i], 0xFFFF)
          << "no glyph for U+" << std::hex << static_cast<unsigned>(written[i]) << std::dec
          << " at " << dpi << " dpi";
    }
    // Digits and names line up: every Latin character as wide as another.
    INT narrow = 0;
    INT wide = 0;
    INT digit = 0;
    GetCharWidth32W(context, L'i', L'i', &narrow);
    GetCharWidth32W(context, L'W', L'W', &wide);
    GetCharWidth32W(context, L'0', L'0', &digit);
    EXPECT_EQ(narrow, wide) << dpi;
    EXPECT_EQ(digit, wide) << dpi;
    SelectObject(context, previous);
    ReleaseDC(log, context);
  }
}

TEST_F(MainWindowTest, OnAFarEastSystemThePathBoxAndTheLogTakeTheirLayout) {
  if (GetSystemMetrics(SM_DBCSENABLED) == 0) {
    GTEST_SKIP() << "not a Far East locale: win32_window_tests_chinese runs this";
  }
  // Wine has no 谷歌拼音输入法: the fields take the layout the window
  // started with, from another the user switched to meanwhile. Wine
  // switches only among the layouts of one language: another input method
  // of the start's.
  const HKL start = GetKeyboardLayout(0);
  const auto other = reinterpret_cast<HKL>((reinterpret_cast<std::uintptr_t>(start) & 0xFFFF) |
                                           std::uintptr_t{0xF0010000});
  struct TCase {
    TId From;
    TId To;
    bool Taken;  // the start's layout made active again
  };
  const TCase cases[] = {
      {TId::FSelect, TId::FEdit, true},     // the path box takes the focus
      {TId::FEdit, TId::FSelect, true},     // and loses it
      {TId::FSelect, TId::FDigest, false},  // buttons leave the layout alone
      {TId::ButtonClear, TId::Display, true}, {TId::Display, TId::ButtonClose, true},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(core::form::Control(row.To).Name);
    SetFocus(Control(row.From));
    ActivateKeyboardLayout(other, 0);
    ASSERT_EQ(GetKeyboardLayout(0), other);
    SetFocus(Control(row.To));
    EXPECT_EQ(GetKeyboardLayout(0), row.Taken ? start : other);
  }
  ActivateKeyboardLayout(start, 0);
}

bool DrawnAsDefault(HWND button) {
  return (GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

TEST_F(MainWindowTest, TheButtonEnterPressesIsDrawnAsTheDefault) {
  SetFocus(Control(TId::FEdit));
  EXPECT_TRUE(DrawnAsDefault(Control(TId::FDigest)));
  SetFocus(Control(TId::ButtonClear));
  EXPECT_TRUE(DrawnAsDefault(Control(TId::ButtonClear)));
  EXPECT_FALSE(DrawnAsDefault(Control(TId::FDigest)));
  SetFocus(Control(TId::Display));
  EXPECT_TRUE(DrawnAsDefault(Control(TId::FDigest)));
  EXPECT_FALSE(DrawnAsDefault(Control(TId::ButtonClear)));
}

BOOL CALLBACK NoteTaskbarWindow(HWND window, LPARAM found) {
  const auto extended = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  const bool unowned = GetWindow(window, GW_OWNER) == nullptr;
  if (IsWindowVisible(window) != FALSE &&
      ((extended & WS_EX_APPWINDOW) != 0 || (unowned && (extended & WS_EX_TOOLWINDOW) == 0))) {
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  }
  return TRUE;
}

// The windows of this thread that the taskbar and Alt+Tab show: the visible
// ones asked to be shown there, and those owned by none that are no tool
// windows.
std::vector<HWND> TaskbarWindows() {
  std::vector<HWND> windows;
  EnumThreadWindows(GetCurrentThreadId(), NoteTaskbarWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

TEST_F(MainWindowTest, TheTaskbarShowsTheApplicationsTitleAndTheWindowsIcon) {
  const std::vector<HWND> shown = TaskbarWindows();
  ASSERT_EQ(shown.size(), 1U);
  const HWND application = shown[0];
  EXPECT_EQ(Text(application), platform::Widen(core::texts::ApplicationTitle));
  EXPECT_EQ(GetWindow(Main.Handle(), GW_OWNER), application);
  EXPECT_EQ(Text(Main.Handle()), platform::Widen(core::texts::Caption));
  for (const int icon : {GCLP_HICON, GCLP_HICONSM}) {
    EXPECT_NE(GetClassLongPtrW(application, icon), 0U) << icon;
    EXPECT_EQ(GetClassLongPtrW(application, icon), GetClassLongPtrW(Main.Handle(), icon)) << icon;
  }
}

// Minimising from the window's box or the taskbar and restoring from either
// take the window with the button, which is never left minimised on the
// desktop by itself; restored, the window is the active one again.
TEST_F(MainWindowTest, MinimiseAndRestoreTakeTheWindowWithTheButton) {
  enum TTarget { Nothing, TheWindow, TheButton };
  const struct {
    const char* Name;
    int Start;
    TTarget Minimise;
    TTarget Restore;
  } cases[] = {
      {"minimise box, then the taskbar", SW_SHOWNORMAL, TheWindow, TheButton},
      {"the taskbar both ways", SW_SHOWNORMAL, TheButton, TheButton},
      {"the taskbar, then a restore sent to the window", SW_SHOWNORMAL, TheButton, TheWindow},
      {"started minimised, then the taskbar", SW_SHOWMINNOACTIVE, Nothing, TheButton},
  };
  for (const auto& c : cases) {
    TMain main;
    main.Create(GetModuleHandleW(nullptr));
    main.Show(c.Start);
    SetForegroundWindow(IsWindowVisible(main.Handle()) != FALSE ? main.Handle()
                                                                : main.ApplicationWindow());
    const auto send = [&](TTarget target, WPARAM command) {
      if (target != Nothing) {
        SendMessageW(target == TheWindow ? main.Handle() : main.ApplicationWindow(), WM_SYSCOMMAND,
                     command, 0);
      }
    };
    send(c.Minimise, SC_MINIMIZE);
    EXPECT_TRUE(IsIconic(main.ApplicationWindow())) << c.Name;
    EXPECT_FALSE(IsWindowVisible(main.Handle())) << c.Name;

    send(c.Restore, SC_RESTORE);
    main.ProcessMessages();
    EXPECT_FALSE(IsIconic(main.ApplicationWindow())) << c.Name;
    EXPECT_TRUE(IsWindowVisible(main.Handle())) << c.Name;
    EXPECT_FALSE(IsIconic(main.Handle())) << c.Name;
    EXPECT_EQ(GetActiveWindow(), main.Handle()) << c.Name;
  }
}

TEST_F(MainWindowTest, CloseOnTheTaskbarButtonEndsTheProgramWithCodeZero) {
  SendMessageW(Main.ApplicationWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(Commands().CloseRequested());
  MSG quit{};
  ASSERT_NE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE), FALSE);
  EXPECT_EQ(quit.wParam, 0U);
}

TEST_F(MainWindowTest, SeparatorsFollowTheRegionalSettings) {
  wchar_t thousands[8] = {};
  wchar_t decimal[8] = {};
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousands, 8);
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);
  ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, L"'"));
  ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, L","));
  SendMessageW(Main.Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
  EXPECT_EQ(Commands().Separators().Thousands, "'");
  EXPECT_EQ(Commands().Separators().Decimal, ",");
  SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousands);
  SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal);
  SendMessageW(Main.Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
  EXPECT_EQ(Commands().Separators().Thousands, platform::Narrow(thousands));
}

// The check page, reached as a user does: the page key from the first page.
class CheckPageTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SetFocus(Control(TId::FEdit));
    Press(VK_PRIOR, true);
    ASSERT_EQ(SendMessageW(Control(TId::Pages), TCM_GETCURSEL, 0, 0), 3);
  }

  win32::TCheckPage& Page() { return Main.CheckPage(); }
  core::TCheckCommands& Check() { return Main.Model().Check(); }

  void Type(HWND field, const std::string& text) {
    SetWindowTextW(field, platform::Widen(text).c_str());
  }

  // One cell of the list's table, as the table itself gives it.
  static std::string Cell(HWND table, int row, int column) {
    wchar_t buffer[1024] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = static_cast<int>(std::size(buffer));
    SendMessageW(table, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&item));
    return platform::Narrow(buffer);
  }

  // Every row of the table: the result's mark and word, and the name.
  std::vector<std::string> TableRows() {
    std::vector<std::string> rows;
    const auto count = static_cast<int>(SendMessageW(Control(TId::CTable), LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
      rows.push_back(Cell(Control(TId::CTable), row, 0) + " " + Cell(Control(TId::CTable), row, 1));
    }
    return rows;
  }

  // The pixels the window draws a control of the page in, row by row.
  std::vector<std::vector<COLORREF>> DrawnPixels(HWND control) {
    RECT area;
    GetClientRect(control, &area);
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, area.right, area.bottom);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_STATIC;
    item.hwndItem = control;
    item.hDC = memory;
    item.rcItem = area;
    SendMessageW(Main.Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
    std::vector<std::vector<COLORREF>> pixels(static_cast<std::size_t>(area.bottom));
    for (int y = 0; y < area.bottom; ++y) {
      for (int x = 0; x < area.right; ++x) {
        pixels[static_cast<std::size_t>(y)].push_back(GetPixel(memory, x, y));
      }
    }
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
  }

  // The colours the window draws a control of the page in.
  std::set<COLORREF> DrawnColours(HWND control) {
    std::set<COLORREF> colours;
    for (const std::vector<COLORREF>& row : DrawnPixels(control)) {
      colours.insert(row.begin(), row.end());
    }
    return colours;
  }

  // The rows of a control of the page in which the window draws `colour`.
  std::vector<int> RowsDrawnIn(HWND control, COLORREF colour) {
    const std::vector<std::vector<COLORREF>> pixels = DrawnPixels(control);
    std::vector<int> rows;
    for (std::size_t y = 0; y < pixels.size(); ++y) {
      if (std::find(pixels[y].begin(), pixels[y].end(), colour) != pixels[y].end()) {
        rows.push_back(static_cast<int>(y));
      }
    }
    return rows;
  }

  // What the tip over the verdict shows, asked of the window as the tip
  // asks for it.
  std::string VerdictTip(UINT_PTR tool = 1) {
    HWND tips = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) {
          wchar_t name[64] = {};
          GetClassNameW(window, name, 64);
          if (std::wcscmp(name, TOOLTIPS_CLASSW) == 0) {
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&tips));
    if (tips == nullptr) {
      return {};
    }
    NMTTDISPINFOW tip{};
    tip.hdr.hwndFrom = tips;
    tip.hdr.code = TTN_GETDISPINFOW;
    tip.hdr.idFrom = tool;
    SendMessageW(Main.Handle(), WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&tip));
    return tip.lpszText != nullptr ? platform::Narrow(tip.lpszText) : std::string();
  }

  // The page brought into an arrangement as a user would: a list checked,
  // a file verified, two files dropped.
  void Arrange(core::form::TArrangement arrangement) {
    switch (arrangement) {
      case core::form::TArrangement::List:
        Check().CheckList(MakeFile("empty.md5", ""));
        break;
      case core::form::TArrangement::Verdict:
        Type(Control(TId::CExpected), md5_test_support::OpenSslDigest("abc"));
        Type(Control(TId::CEdit), Folder + "\\not there.bin");
        Main.Model().Click(TId::CVerify);
        break;
      case core::form::TArrangement::Pair:
        Main.Model().Dropped({MakeFile("one.bin", "one"), MakeFile("two.bin", "two")});
        Main.Model().RunPendingDrop();
        break;
    }
    ASSERT_EQ(Main.Model().Arrangement(), arrangement);
  }

  // The last entry's last line; every entry ends with CR LF.
  static std::string LogLastLine(const std::wstring& log) {
    if (log.size() < 2 || log.compare(log.size() - 2, 2, L"\r\n") != 0) {
      return "(the log does not end with CR LF)";
    }
    const std::wstring lines = log.substr(0, log.size() - 2);
    const std::size_t cut = lines.rfind(L'\n');
    return platform::Narrow(cut == std::wstring::npos ? lines : lines.substr(cut + 1));
  }
};

TEST_F(CheckPageTest, TheFieldsMessageAndVerifyFollowWhatTheFieldsHold) {
  const std::string path = MakeFile("file.bin", "abc");
  const std::string digest = md5_test_support::OpenSslDigest("abc");
  struct TCase {
    const char* Name;
    std::string Field;
    std::string Path;
    bool Verify;
    std::string PathAfter;  // what the path box then holds
  };
  const TCase cases[] = {
      {"blank: no message", "", path, false, path},
      {"not a digest", "12345", path, false, path},
      {"a digest with no path", digest, "", false, ""},
      {"a digest and a path", digest, path, true, path},
      {"a pasted line names the file", digest + "  " + path, "", true, path},
      {"capitals and blanks", " " + std::string(32, 'A') + " ", path, true, path},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Name);
    Type(Control(TId::CEdit), row.Path);
    Type(Control(TId::CExpected), row.Field);
    const bool blank = row.Field.find_first_not_of(' ') == std::string::npos;
    const core::TExpectedDigest parsed = core::ParseExpectedDigest(row.Field);
    EXPECT_EQ(platform::Narrow(Text(Control(TId::CExpectedProblem))),
              blank || parsed.Digest ? "" : parsed.Problem);
    EXPECT_EQ(IsWindowEnabled(Control(TId::CVerify)) != FALSE, row.Verify);
    EXPECT_EQ(platform::Narrow(Text(Control(TId::CEdit))), row.PathAfter);
  }
  // Refused: Enter presses a grey Verify no more than a click does.
  Type(Control(TId::CExpected), "12345");
  SetFocus(Control(TId::CExpected));
  Press(VK_RETURN);
  EXPECT_EQ(Main.LogCount(), 0);
  EXPECT_TRUE(Failures.empty());
  EXPECT_EQ(Text(Control(TId::CVerdict)), L"");
}

// The note that the clipboard's digest was taken tells of no problem: it is
// drawn in the hints' grey, and what is then typed wrong in red again.
TEST_F(CheckPageTest, TheClipboardsNoteIsGreyAndAProblemRed) {
  const std::wstring digest = L"900150983cd24fb0d6963f7d28e17f72";
  Press(VK_PRIOR, true);  // to the trial's page, away from the check page
  ASSERT_TRUE(OpenClipboard(Main.Handle()));
  EmptyClipboard();
  const std::size_t size = (digest.size() + 1) * sizeof(wchar_t);
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(GlobalLock(memory), digest.c_str(), size);
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
  Press(VK_NEXT, true);  // back: the page takes the clipboard's digest
  ASSERT_EQ(SendMessageW(Control(TId::Pages), TCM_GETCURSEL, 0, 0), 3);
  const HWND note = Control(TId::CExpectedProblem);
  EXPECT_EQ(Text(Control(TId::CExpected)), digest);
  EXPECT_EQ(platform::Narrow(Text(note)),
            core::texts::FromClipboard(core::KindInfo(core::TDigestKind::Md5)));
  EXPECT_EQ(Page().LabelColour(note), RGB(0x6d, 0x6d, 0x6d));
  Type(Control(TId::CExpected), "12345");
  EXPECT_FALSE(Text(note).empty());
  const core::TColour red = core::ProblemColour();
  EXPECT_EQ(Page().LabelColour(note), RGB(red.Red, red.Green, red.Blue));
  ASSERT_TRUE(OpenClipboard(Main.Handle()));
  EmptyClipboard();
  CloseClipboard();
}

TEST_F(CheckPageTest, VerifyShowsTheVerdictAgainstTheSystemsDigest) {
  const std::string content(70000, 'v');
  const std::string path = MakeFile("verdict.bin", content);
  const std::string digest = md5_test_support::OpenSslDigest(content);
  std::string wrong = digest;
  wrong[5] = wrong[5] == '0' ? '1' : '0';
  struct TCase {
    const char* Name;
    std::string Expected;
    core::TCheckResult Result;
  };
  for (const TCase& row : {TCase{"match", digest, core::TCheckResult::Match},
                           TCase{"mismatch", wrong, core::TCheckResult::Mismatch}}) {
    SCOPED_TRACE(row.Name);
    Main.LogClear();
    Type(Control(TId::CEdit), path);
    Type(Control(TId::CExpected), row.Expected);
    SetFocus(Control(TId::CExpected));
    Press(VK_RETURN);  // Enter on the page is its Verify
    EXPECT_TRUE(Failures.empty());

    const bool match = row.Result == core::TCheckResult::Match;
    const std::string word(core::ResultWord(row.Result));
    const std::string verdict = platform::Narrow(Text(Control(TId::CVerdict)));
    EXPECT_EQ(verdict.rfind(word + "：", 0), 0U) << verdict;
    EXPECT_NE(verdict.find(digest), std::string::npos) << verdict;
    EXPECT_EQ(verdict.find("自第 6 位起不同") != std::string::npos, !match) << verdict;
    EXPECT_EQ(platform::Narrow(Text(Control(TId::CDigests))),
              "应为 " + row.Expected + "\r\n实际 " + digest);
    // The log has the file's entry and the verdict after it.
    EXPECT_EQ(platform::Narrow(Text(Control(TId::Display)))
                  .find(platform::DisplayName(path) + "\r\n" + digest),
              0U);
    EXPECT_EQ(LogLastLine(Text(Control(TId::Display)))
                  .rfind(std::string(core::ResultMark(row.Result)) + " " + word, 0),
              0U);

    // Drawn in the result's colour; a differing digit on its light ground.
    const std::set<COLORREF> verdictColours = DrawnColours(Control(TId::CVerdict));
    EXPECT_TRUE(verdictColours.contains(win32::ResultColorRef(row.Result)));
    EXPECT_FALSE(verdictColours.contains(
        win32::ResultColorRef(match ? core::TCheckResult::Mismatch : core::TCheckResult::Match)));
    EXPECT_EQ(DrawnColours(Control(TId::CDigests)).contains(win32::MarkedDigitGround), !match);
  }
  // Changing the field takes the verdict away.
  Type(Control(TId::CExpected), digest);
  EXPECT_EQ(Text(Control(TId::CVerdict)), L"");
  EXPECT_EQ(DrawnColours(Control(TId::CVerdict)).size(), 1U) << "the page's ground alone";
}

// Whatever the kind, two digests that part near their end show in the
// verdict's room, at 96 and at 144 dpi: each line, measured in its fonts at
// the window's density, within its static, whole up to SHA-256's 64 digits,
// a longer one cut with the differing digit still drawn on its ground; the
// full digests in the verdict's words and in the tip over it.
TEST_F(CheckPageTest, AVerdictOfEveryKindFitsItsRoomAtEveryDensity) {
  const auto formRect = [](TId id) { return core::form::Control(id).Rect; };
  for (const UINT dpi : {96U, 144U}) {
    RECT suggested;
    GetWindowRect(Main.Handle(), &suggested);
    SendMessageW(Main.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&suggested));
    ASSERT_EQ(Main.Density(), dpi);
    const auto scale = [dpi](int pixels) { return MulDiv(pixels, static_cast<int>(dpi), 96); };
    // The verdict's room in the window, from where the window put the bar.
    const RECT bar = ClientRect(Control(TId::CProgress), Main.Handle());
    const POINT origin{bar.left - scale(formRect(TId::CProgress).X),
                       bar.top - scale(formRect(TId::CProgress).Y)};
    const core::form::TRect heading96 = formRect(TId::CVerdict);
    const core::form::TRect lines96 = formRect(TId::CDigests);
    const RECT room{origin.x + scale(heading96.X), origin.y + scale(heading96.Y),
                    origin.x + scale(lines96.X) + scale(lines96.Width),
                    origin.y + scale(heading96.Y) + scale(heading96.Height)};
    const RECT listButton = ClientRect(Control(TId::CListSelect), Main.Handle());
    for (const core::TDigestKind kind : {core::TDigestKind::Md5, core::TDigestKind::Sha1,
                                         core::TDigestKind::Sha256, core::TDigestKind::Sha512}) {
      const core::TDigestKindInfo& info = core::KindInfo(kind);
      SCOPED_TRACE(std::string(info.Name) + " at " + std::to_string(dpi) + " dpi");
      const std::size_t digits = info.Digits;
      std::string expected;
      for (std::size_t at = 0; at < digits; ++at) {
        expected += "0123456789abcdef"[(at * 7 + at / 16) % 16];
      }
      const std::size_t changed = digits - 4;
      std::string computed = expected;
      computed[changed] = computed[changed] == '0' ? '1' : '0';
      Page().ShowVerdict({core::TCheckResult::Mismatch, "release.iso", expected, computed,
                          static_cast<int>(changed), "", "", kind});

      // Inside the verdict's room, which nothing else gives up.
      const RECT headingRect = ClientRect(Control(TId::CVerdict), Main.Handle());
      const RECT linesRect = ClientRect(Control(TId::CDigests), Main.Handle());
      for (const RECT& rect : {headingRect, linesRect}) {
        EXPECT_GE(rect.left, room.left);
        EXPECT_GE(rect.top, room.top);
        EXPECT_LE(rect.right, room.right + 1);
        EXPECT_LE(rect.bottom, room.bottom + 1);
      }
      RECT overlap;
      EXPECT_FALSE(IntersectRect(&overlap, &headingRect, &linesRect));
      const RECT listButtonNow = ClientRect(Control(TId::CListSelect), Main.Handle());
      EXPECT_TRUE(EqualRect(&listButton, &listButtonNow));

      // Each line measured as drawn: the label and digits in the lines'
      // fonts, the marked digit in its own.
      const HWND lines = Control(TId::CDigests);
      RECT area;
      GetClientRect(lines, &area);
      const HDC dc = GetDC(lines);
      const core::TFittedLines fitted = Page().DigitLines(dc, area);
      const bool wide = kind != core::TDigestKind::Md5;
      const HFONT label = wide ? Page().LabelFont(fitted.Pixels)
                               : reinterpret_cast<HFONT>(SendMessageW(lines, WM_GETFONT, 0, 0));
      const HFONT plain = Page().DigitsFont(fitted.Pixels, false);
      const HFONT bold = Page().DigitsFont(fitted.Pixels, true);
      const auto width = [dc](HFONT font, const std::wstring& text) {
        SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
      };
      for (HFONT font : {label, plain}) {
        SelectObject(dc, font);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        EXPECT_LE(2 * metrics.tmHeight, area.bottom);
      }
      EXPECT_GE(fitted.Pixels, core::SmallestDigitPixels);
      ASSERT_EQ(fitted.Lines.size(), 2U);
      for (std::size_t at = 0; at < 2; ++at) {
        const core::TVerdictLine& line = fitted.Lines[at];
        const std::string& digest = at == 0 ? expected : computed;
        const std::wstring text = platform::Widen(line.Text);
        ASSERT_GE(line.Marked, 0);
        const auto marked = static_cast<std::size_t>(line.Marked);
        ASSERT_LT(marked, text.size());
        EXPECT_EQ(text[marked], static_cast<wchar_t>(digest[changed]));
        if (digits <= 64) {
          EXPECT_EQ(line.Text, digest);
        } else {
          EXPECT_NE(text.find(L'\u2026'), std::wstring::npos);
          EXPECT_EQ(text.substr(0, 4), platform::Widen(digest.substr(0, 4)));
          EXPECT_EQ(text.substr(text.size() - 4), platform::Widen(digest.substr(digits - 4)));
        }
        const int drawn = width(label, platform::Widen(line.Label) + L" ") +
                          width(plain, text.substr(0, marked)) +
                          width(bold, text.substr(marked, 1)) +
                          width(plain, text.substr(marked + 1));
        EXPECT_LE(drawn, area.right) << platform::Narrow(text);
      }
      ReleaseDC(lines, dc);
      for (HFONT font : {plain, bold}) {
        DeleteObject(font);
      }
      if (wide) {
        DeleteObject(label);
      }
      // The differing digit drawn on its ground, on each digest's line.
      const std::vector<int> groundRows = RowsDrawnIn(lines, win32::MarkedDigitGround);
      ASSERT_FALSE(groundRows.empty());
      EXPECT_LT(groundRows.front(), area.bottom / 2);
      EXPECT_GE(groundRows.back(), area.bottom / 2);

      const std::wstring heading = Text(Control(TId::CVerdict));
      for (const std::string& words : {platform::Narrow(heading), VerdictTip()}) {
        EXPECT_NE(words.find(expected), std::string::npos) << words;
        EXPECT_NE(words.find(computed), std::string::npos) << words;
        EXPECT_EQ(words.find(info.Name) != std::string::npos, wide) << words;
      }
    }
  }
}

// What a screen reader hears of a verdict: the verdict's static tells its
// live region changed, and its name then is the verdict in words.
std::vector<std::pair<HWND, std::wstring>>* LiveRegionChanges = nullptr;

void CALLBACK NoteLiveRegionChange(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child,
                                   DWORD, DWORD) {
  if (LiveRegionChanges != nullptr && object == OBJID_CLIENT && child == CHILDID_SELF) {
    std::wstring name(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    name.resize(static_cast<std::size_t>(
        GetWindowTextW(window, name.data(), static_cast<int>(name.size()))));
    LiveRegionChanges->emplace_back(window, name);
  }
}

TEST_F(CheckPageTest, AVerdictIsToldToScreenReadersWhereverTheFocusIs) {
  const std::string path = MakeFile("told.bin", "told");
  const std::string digest = md5_test_support::OpenSslDigest("told");
  std::string wrong = digest;
  wrong[5] = wrong[5] == '0' ? '1' : '0';
  std::vector<std::pair<HWND, std::wstring>> changes;
  LiveRegionChanges = &changes;
  // Out of context: told through this thread's messages, as to a screen
  // reader in a process of its own.
  const HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr,
                      NoteLiveRegionChange, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  const auto verify = [&](const std::string& expected) {
    const std::size_t before = changes.size();
    Type(Control(TId::CEdit), path);
    Type(Control(TId::CExpected), expected);
    SetFocus(Control(TId::CExpected));
    Press(VK_RETURN);
    for (int i = 0; i < 500 && changes.size() == before; ++i) {
      Main.ProcessMessages();
      Sleep(10);
    }
  };
  verify(wrong);
  verify(digest);
  UnhookWinEvent(hook);
  LiveRegionChanges = nullptr;

  ASSERT_EQ(changes.size(), 2U);
  for (const auto& [window, name] : changes) {
    EXPECT_EQ(window, Control(TId::CVerdict));
  }
  const std::string mismatch = platform::Narrow(changes[0].second);
  EXPECT_EQ(mismatch.rfind("不一致：", 0), 0U) << mismatch;
  EXPECT_NE(mismatch.find("自第 6 位起不同"), std::string::npos) << mismatch;
  const std::string match = platform::Narrow(changes[1].second);
  EXPECT_EQ(match.rfind("一致：", 0), 0U) << match;
  EXPECT_EQ(match.find("位起不同"), std::string::npos) << match;
}

TEST_F(CheckPageTest, AFileThatIsNotThereShowsItsVerdictAlone) {
  Type(Control(TId::CEdit), Folder + "\\absent.bin");
  Type(Control(TId::CExpected), std::string(32, '0'));
  SetFocus(Control(TId::CEdit));
  Press(VK_RETURN);
  EXPECT_TRUE(Failures.empty()) << Failures[0];
  EXPECT_EQ(platform::Narrow(Text(Control(TId::CVerdict)))
                .rfind(std::string(core::texts::MissingWord), 0),
            0U);
  EXPECT_EQ(platform::Narrow(Text(Control(TId::CDigests))),
            "应为 " + std::string(32, '0') + "\r\n实际 " + std::string(core::texts::NoSuchFile));
}

// Folder permissions do not hold for root. This runs in an entry of its own
// as an unprivileged user, which makes a folder that user may not list, with
// a file in it, and names the file in MD5_DENIED_FILE
// (run_unprivileged_on_desktop.sh).
TEST_F(CheckPageTest, AFileInAFolderThatMayNotBeListedIsDeniedNotMissing) {
  wchar_t denied[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"MD5_DENIED_FILE", denied, MAX_PATH) == 0) {
    GTEST_SKIP() << "runs in its own entry, as an unprivileged user";
  }
  const std::string path = platform::Narrow(denied);
  const std::string reason = platform::SystemErrorText(ERROR_ACCESS_DENIED);
  Type(Control(TId::CExpected), std::string(32, '0'));
  Type(Control(TId::CEdit), path);
  SetFocus(Control(TId::CEdit));
  Press(VK_RETURN);
  ASSERT_EQ(Failures.size(), 1U);
  EXPECT_NE(Failures[0].find(reason), std::string::npos) << Failures[0];
  const std::string verdict = platform::Narrow(Text(Control(TId::CVerdict)));
  EXPECT_EQ(verdict.rfind(std::string(core::texts::UnreadableWord), 0), 0U) << verdict;

  // Listed, it is a row that could not be read, with the same reason.
  AnswerDialogs(
      {{TDialog::OpenList, MakeFile("denied.md5", std::string(32, '0') + "  " + path + "\n")}});
  Main.Model().Click(TId::CListSelect);
  EXPECT_EQ(TableRows(),
            std::vector<std::string>{std::string(core::texts::UnreadableMark) + " " +
                                     std::string(core::texts::UnreadableWord) + " " + path});
  EXPECT_NE(Cell(Control(TId::CTable), 0, 2).find(reason), std::string::npos)
      << Cell(Control(TId::CTable), 0, 2);
}

TEST_F(CheckPageTest, AListWithAMismatchAndAMissingNameFillsTheTableAndTheSummary) {
  MakeFile("good.bin", "good");
  MakeFile("bad.bin", "bad");
  const std::string list =
      MakeFile("sums.md5", md5_test_support::OpenSslDigest("good") + "  good.bin\n" +
                               md5_test_support::OpenSslDigest("other") + "  bad.bin\n" +
                               md5_test_support::OpenSslDigest("gone") + "  gone.bin\n" +
                               "not a line of a list\n");
  AnswerDialogs({{TDialog::OpenList, list}});
  SetFocus(Control(TId::CListSelect));
  Press(VK_RETURN);
  EXPECT_EQ(Asked, std::vector<TDialog>{TDialog::OpenList});
  EXPECT_TRUE(Failures.empty());
  const auto row = [](core::TCheckResult result, const std::string& name) {
    return std::string(core::ResultMark(result)) + " " + std::string(core::ResultWord(result)) +
           " " + name;
  };
  EXPECT_EQ(TableRows(), (std::vector<std::string>{
                             row(core::TCheckResult::Match, "good.bin"),
                             row(core::TCheckResult::Mismatch, "bad.bin"),
                             row(core::TCheckResult::Missing, "gone.bin"),
                             row(core::TCheckResult::Malformed, "第 4 行"),
                         }));
  EXPECT_EQ(Cell(Control(TId::CTable), 1, 2),
            core::texts::MismatchReason(md5_test_support::OpenSslDigest("other"),
                                        md5_test_support::OpenSslDigest("bad")));
  EXPECT_EQ(Cell(Control(TId::CTable), 2, 2), core::texts::NoSuchFile);
  core::TCheckCounts counts;
  for (const core::TCheckResult result :
       {core::TCheckResult::Match, core::TCheckResult::Mismatch, core::TCheckResult::Missing,
        core::TCheckResult::Malformed}) {
    counts.Add(result);
  }
  EXPECT_EQ(platform::Narrow(Text(Control(TId::CSummary))), core::CountsText(counts));
  // The log, out of sight on this page, has the list's one line.
  EXPECT_EQ(Main.LogCount(), 1);
  EXPECT_EQ(LogLastLine(Text(Control(TId::Display))),
            platform::DisplayName(list) + "：" + core::CountsText(counts));
  EXPECT_EQ(SendMessageW(Control(TId::CProgress), PBM_GETPOS, 0, 0), 100);
  EXPECT_EQ(GetFocus(), Control(TId::CListSelect)) << "Stop went grey with the focus on it";
  EXPECT_FALSE(IsWindowEnabled(Control(TId::CStop)));
}

// The binding of the table's rules: a heading's click, the switch, Ctrl+A and
// Ctrl+C reach the model and what it says shows; a list takes the verdict's
// room, and 清除 on the page gives it back.
TEST_F(CheckPageTest, TheTableSortsFiltersCopiesAndTakesTheVerdictsRoom) {
  const auto top = [this](TId id) {
    RECT rect;
    GetWindowRect(Control(id), &rect);
    return rect.top;
  };
  const LONG tableTop = top(TId::CTable);
  EXPECT_FALSE(IsWindowVisible(Control(TId::CStatus)));
  MakeFile("good.bin", "good");
  MakeFile("bad.bin", "bad");
  AnswerDialogs(
      {{TDialog::OpenList,
        MakeFile("sums.md5", md5_test_support::OpenSslDigest("good") + "  good.bin\n" +
                                 md5_test_support::OpenSslDigest("other") + "  bad.bin\n" +
                                 md5_test_support::OpenSslDigest("gone") + "  gone.bin\n")}});
  Main.Model().Click(TId::CListSelect);
  EXPECT_TRUE(IsWindowVisible(Control(TId::CStatus)));
  EXPECT_FALSE(IsWindowVisible(Control(TId::CVerdict)));
  // The table stays where it is, so that a row opened stays under the pointer.
  EXPECT_EQ(top(TId::CTable), tableTop);
  EXPECT_EQ(platform::Narrow(Text(Control(TId::CStatus))), core::texts::CheckedStatus(3, 3, false));

  const auto names = [this] {
    std::vector<std::string> shown;
    const auto count = static_cast<int>(SendMessageW(Control(TId::CTable), LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
      shown.push_back(Cell(Control(TId::CTable), row, 1));
    }
    return shown;
  };
  using TNames = std::vector<std::string>;
  EXPECT_EQ(names(), (TNames{"good.bin", "bad.bin", "gone.bin"}));
  // The heading of the names, clicked as the list view reports it.
  NMLISTVIEW click{};
  click.hdr.hwndFrom = Control(TId::CTable);
  click.hdr.code = LVN_COLUMNCLICK;
  click.iItem = -1;
  click.iSubItem = 1;
  SendMessageW(Main.Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(names(), (TNames{"bad.bin", "gone.bin", "good.bin"}));
  HDITEMW heading{};
  heading.mask = HDI_FORMAT;
  Header_GetItem(ListView_GetHeader(Control(TId::CTable)), 1, &heading);
  EXPECT_NE(heading.fmt & HDF_SORTUP, 0);

  SendMessageW(Control(TId::CProblemsOnly), BM_CLICK, 0, 0);
  EXPECT_EQ(names(), (TNames{"bad.bin", "gone.bin"}));
  SetFocus(Control(TId::CTable));
  Press('A', true);
  Press('C', true);
  // Taken off the clipboard, which is left empty for the next copy.
  const auto takeCopied = [this] {
    std::wstring copied;
    if (OpenClipboard(Main.Handle()) == FALSE) {
      ADD_FAILURE() << "the clipboard could not be opened";
      return copied;
    }
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
      copied = static_cast<const wchar_t*>(GlobalLock(data));
      GlobalUnlock(data);
    }
    EmptyClipboard();
    CloseClipboard();
    return copied;
  };
  const std::string rows = std::string(core::texts::MismatchWord) + "\tbad.bin\t" +
                           core::texts::MismatchReason(md5_test_support::OpenSslDigest("other"),
                                                       md5_test_support::OpenSslDigest("bad")) +
                           "\r\n" + std::string(core::texts::MissingWord) + "\tgone.bin\t" +
                           std::string(core::texts::NoSuchFile) + "\r\n";
  EXPECT_EQ(platform::Narrow(takeCopied()), rows);
  // Ctrl+Insert is the other copy key, as in every Windows control.
  Press(VK_INSERT, true);
  EXPECT_EQ(platform::Narrow(takeCopied()), rows);
  SendMessageW(Control(TId::CProblemsOnly), BM_CLICK, 0, 0);
  EXPECT_EQ(names().size(), 3U);

  // A row double-clicked shows in the verdict's room.
  NMITEMACTIVATE open{};
  open.hdr.hwndFrom = Control(TId::CTable);
  open.hdr.code = NM_DBLCLK;
  open.iItem = 0;
  SendMessageW(Main.Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&open));
  EXPECT_TRUE(IsWindowVisible(Control(TId::CVerdict)));
  EXPECT_EQ(platform::Narrow(Text(Control(TId::CVerdict))).rfind("不一致：bad.bin", 0), 0U);

  Main.Model().Click(TId::ButtonClear);
  EXPECT_TRUE(names().empty());
  EXPECT_TRUE(Text(Control(TId::CSummary)).empty());
  EXPECT_FALSE(IsWindowVisible(Control(TId::CStatus)));
  EXPECT_TRUE(IsWindowVisible(Control(TId::CVerdict)));
  EXPECT_EQ(top(TId::CTable), tableTop);
}

// Escape in the table leaves its rows unselected, typed or pressed, and the
// window open: the window takes the key before the ListView, and the
// ListView's own handling of it, should it get one, closes nothing. On the
// page's other controls it still closes the window.
TEST_F(CheckPageTest, EscapeInTheTableOnlyLeavesItsRows) {
  MakeFile("good.bin", "good");
  AnswerDialogs(
      {{TDialog::OpenList,
        MakeFile("sums.md5", md5_test_support::OpenSslDigest("good") + "  good.bin\n" +
                                 md5_test_support::OpenSslDigest("gone") + "  gone.bin\n")}});
  Main.Model().Click(TId::CListSelect);
  const HWND table = Control(TId::CTable);
  ASSERT_EQ(ListView_GetItemCount(table), 2);
  SetFocus(table);
  Press('A', true);
  EXPECT_EQ(Page().SelectedRows().size(), 2U);
  Press(VK_ESCAPE);
  EXPECT_TRUE(Page().SelectedRows().empty());
  EXPECT_FALSE(Commands().CloseRequested());

  // As typed, through the message loop.
  ListView_SetItemState(table, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(Page().SelectedRows(), std::vector<std::size_t>{1});
  PostMessageW(table, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  PostMessageW(table, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0010001));
  Main.ProcessMessages();
  EXPECT_TRUE(Page().SelectedRows().empty());
  EXPECT_FALSE(Commands().CloseRequested());
  EXPECT_FALSE(QuitPosted());
  EXPECT_EQ(GetFocus(), table);
  EXPECT_EQ(ListView_GetItemCount(table), 2);

  SendMessageW(table, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  SendMessageW(table, WM_CHAR, 0x1B, 0x00010001);
  SendMessageW(table, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0010001));
  Main.ProcessMessages();
  EXPECT_FALSE(Commands().CloseRequested());
  EXPECT_FALSE(QuitPosted());

  SetFocus(Control(TId::CListSelect));
  Press(VK_ESCAPE);
  EXPECT_TRUE(Commands().CloseRequested());
  EXPECT_TRUE(QuitPosted());
}

// The page's bar shows the page's own work, not the file page's.
TEST_F(CheckPageTest, ThePagesBarIsLeftAloneByTheFilePagesWork) {
  const std::string file = MakeFile("some.bin", std::string(100000, 'x'));
  Commands().FDigestClick(file);
  EXPECT_EQ(SendMessageW(Control(TId::ProgressBarCurrent), PBM_GETPOS, 0, 0), 100);
  EXPECT_EQ(SendMessageW(Control(TId::CProgress), PBM_GETPOS, 0, 0), 0);
  Type(Control(TId::CExpected), md5_test_support::OpenSslDigest(std::string(100000, 'x')));
  Type(Control(TId::CEdit), file);
  Main.Model().Click(TId::CVerify);
  EXPECT_EQ(SendMessageW(Control(TId::CProgress), PBM_GETPOS, 0, 0), 100);
}

// Every text the page can show, at its longest, measured with the window's
// fonts at each density: it fits its control, or the control cuts it with an
// ellipsis and its tip holds it whole.
// The summary's lines as the page draws them in its label, in its font:
// empty where one is wider than the label or they are more than it holds, or
// where a line ends elsewhere than after a comma, which would part a count
// from its word. Joined, they are what the label says.
std::vector<std::wstring> FittedSummaryLines(const win32::TCheckPage& page, HWND label) {
  const HDC dc = GetDC(label);
  const int saved = SaveDC(dc);
  SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
  RECT room;
  GetClientRect(label, &room);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const std::wstring drawn = page.SummaryLines(dc, room.right);
  std::vector<std::wstring> lines;
  bool fits = true;
  for (std::size_t from = 0;;) {
    const std::size_t end = drawn.find(L"\r\n", from);
    lines.push_back(drawn.substr(from, end == std::wstring::npos ? end : end - from));
    SIZE size{};
    GetTextExtentPoint32W(dc, lines.back().c_str(), static_cast<int>(lines.back().size()), &size);
    fits = fits && size.cx <= room.right;
    if (end == std::wstring::npos) {
      break;
    }
    fits = fits && lines.back().ends_with(L'，');
    from = end + 2;
  }
  RestoreDC(dc, saved);
  ReleaseDC(label, dc);
  fits = fits && static_cast<LONG>(lines.size()) * metrics.tmHeight <= room.bottom;
  return fits ? lines : std::vector<std::wstring>{};
}

std::wstring Joined(const std::vector<std::wstring>& lines) {
  std::wstring text;
  for (const std::wstring& line : lines) {
    text += line;
  }
  return text;
}

TEST_F(CheckPageTest, EveryTextOfThePageFitsItsControlOrIsCutAtEveryDensity) {
  constexpr std::size_t most = 999999;
  const std::string summary =
      core::CountsText({most, most, most, most, most}) + core::texts::StoppedRemark();
  const core::TDigestKindInfo& sha512 = core::KindInfo(core::TDigestKind::Sha512);
  const std::string longName = Folder + "\\" + std::string(200, 'n') + ".iso";
  const std::vector<std::string> notes = {
      core::texts::UnusedDropNames(most),
      core::texts::ListNotTaken(longName),
      core::texts::DigestOfNoKind(129),
      core::texts::DigestTooShort(127, sha512),
      core::texts::ExpectedEmpty(),
      core::texts::PastedNameNotFound(longName),
      core::texts::ClipboardKindNotTaken(core::texts::Sha224Digits, "SHA-224"),
      core::texts::FromClipboard(sha512)};
  const auto style = [](HWND control) { return GetWindowLongPtrW(control, GWL_STYLE); };
  // The extent of `text` on `control` in its font, wrapped at its width
  // where `wrapped`.
  const auto extent = [](HWND control, const std::wstring& text, bool wrapped, HFONT font) {
    const HDC dc = GetDC(control);
    const int saved = SaveDC(dc);
    SelectObject(dc, font != nullptr
                         ? font
                         : reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT area;
    GetClientRect(control, &area);
    RECT drawn{0, 0, area.right, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &drawn,
              DT_CALCRECT | DT_NOPREFIX | (wrapped ? DT_WORDBREAK : DT_SINGLELINE));
    RestoreDC(dc, saved);
    ReleaseDC(control, dc);
    return drawn;
  };
  for (const UINT dpi : {96U, 144U}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    RECT suggested;
    GetWindowRect(Main.Handle(), &suggested);
    SendMessageW(Main.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&suggested));
    ASSERT_EQ(Main.Density(), dpi);

    // The summary, wrapped whole in every arrangement: two lines under the
    // status line while a list is shown, two beside the switch else; on the
    // page, clear of the table and the switch.
    const HWND summaryLabel = Control(TId::CSummary);
    RECT room;
    for (const core::form::TArrangement arrangement :
         {core::form::TArrangement::List, core::form::TArrangement::Verdict,
          core::form::TArrangement::Pair}) {
      SCOPED_TRACE(static_cast<int>(arrangement));
      Arrange(arrangement);
      Page().ShowSummary(summary);
      const std::vector<std::wstring> lines = FittedSummaryLines(Page(), summaryLabel);
      EXPECT_EQ(lines.size(), 2U);
      EXPECT_EQ(Joined(lines), platform::Widen(summary));
      EXPECT_EQ(style(summaryLabel) & SS_ELLIPSISMASK, 0);
      EXPECT_TRUE(IsWindowVisible(summaryLabel));
      const RECT placed = ClientRect(summaryLabel, Main.Handle());
      RECT page = ClientRect(Control(TId::Pages), Main.Handle());
      SendMessageW(Control(TId::Pages), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
      RECT within;
      EXPECT_TRUE(IntersectRect(&within, &placed, &page) && EqualRect(&within, &placed));
      for (const TId other : {TId::CTable, TId::CProblemsOnly, TId::CListSelect}) {
        const RECT control = ClientRect(Control(other), Main.Handle());
        RECT overlap;
        EXPECT_FALSE(IntersectRect(&overlap, &placed, &control)) << static_cast<int>(other);
      }
      EXPECT_EQ(VerdictTip(win32::TCheckPage::SummaryTip), summary);
      EXPECT_EQ(platform::Narrow(Text(summaryLabel)), summary);  // what a screen reader hears
    }
    Arrange(core::form::TArrangement::Verdict);

    // Each note under the field: on its line, cut at its end, whole in its tip.
    const HWND note = Control(TId::CExpectedProblem);
    for (const std::string& text : notes) {
      Page().ShowExpectedNote(text, core::TNoteKind::Problem);
      GetClientRect(note, &room);
      const RECT drawn = extent(note, platform::Widen(text), false, nullptr);
      EXPECT_TRUE(drawn.right <= room.right || (style(note) & SS_ELLIPSISMASK) == SS_ENDELLIPSIS)
          << text;
      EXPECT_EQ(VerdictTip(win32::TCheckPage::NoteTip), text);
    }

    // Each verdict's heading whole, in a type that fits its room.
    for (const core::TCheckResult result :
         {core::TCheckResult::Match, core::TCheckResult::Mismatch, core::TCheckResult::Missing,
          core::TCheckResult::Unreadable, core::TCheckResult::Malformed}) {
      for (const core::TDigestKindInfo& kind : core::DigestKinds) {
        const std::string word(core::ResultWord(result));
        SCOPED_TRACE(word + " " + std::string(kind.Name));
        core::TVerdict verdict;
        verdict.Result = result;
        verdict.Kind = kind.Kind;
        verdict.Path =
            result == core::TCheckResult::Malformed ? core::texts::LineName(most) : longName;
        verdict.Expected =
            result == core::TCheckResult::Malformed ? "" : std::string(kind.Digits, 'a');
        verdict.Computed = result == core::TCheckResult::Match ? verdict.Expected : "";
        verdict.Reason = result == core::TCheckResult::Malformed
                             ? core::texts::DigestOfNoKind(129)
                             : "The process cannot access the file because it is being used";
        Arrange(core::form::TArrangement::Verdict);
        Page().ShowVerdict(verdict);
        const HWND heading = Control(TId::CVerdict);
        GetClientRect(heading, &room);
        const HDC dc = GetDC(heading);
        const int pixels = Page().HeadingPixels(dc, room.right);
        ReleaseDC(heading, dc);
        const HFONT font = Page().HeadingFont(pixels);
        const RECT drawn =
            extent(heading, platform::Widen(core::VerdictLooks(verdict).Heading), false, font);
        DeleteObject(font);
        EXPECT_LE(drawn.right, room.right);
        EXPECT_LE(drawn.bottom, room.bottom);
        // What is wrong with a list's line, whole over the lines' room.
        if (result == core::TCheckResult::Malformed) {
          const HWND lines = Control(TId::CDigests);
          RECT area;
          GetClientRect(lines, &area);
          const HDC linesDc = GetDC(lines);
          const core::TFittedLines fitted = Page().DigitLines(linesDc, area);
          ReleaseDC(lines, linesDc);
          const HFONT label = Page().LabelFont(fitted.Pixels);
          const RECT words = extent(lines, platform::Widen(verdict.Reason), true, label);
          DeleteObject(label);
          EXPECT_LE(words.right, area.right);
          EXPECT_LE(words.bottom, area.bottom);
          RECT buttons = ClientRect(Control(TId::CListSelect), Main.Handle());
          EXPECT_LE(ClientRect(lines, Main.Handle()).bottom, buttons.top);
        }
      }
    }
  }
}

// The window as it shows on the screen, into a 24-bit BMP file.
void SaveWindowImage(HWND window, const std::string& path) {
  // At the screen's corner, drawn anew, and the X server given the time to
  // show it.
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  for (int round = 0; round < 10; ++round) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(30);
  }
  RECT area;
  GetWindowRect(window, &area);
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  const HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  SelectObject(memory, previous);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  const int stride = (width * 3 + 3) & ~3;
  std::string pixels(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), '\0');
  GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(),
            reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4d42;
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
  bytes += pixels;
  const HANDLE out = CreateFileW(platform::Widen(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(out);
}

// The window moved to a screen of `dpi`, at the size the system suggests
// there, so that it shows whole.
void Redensify(HWND window, UINT dpi) {
  RECT suggested;
  GetWindowRect(window, &suggested);
  RECT frame{0, 0, MulDiv(core::form::ClientWidth, static_cast<int>(dpi), 96),
             MulDiv(core::form::ClientHeight, static_cast<int>(dpi), 96)};
  AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                           0, dpi);
  suggested.right = suggested.left + frame.right - frame.left;
  suggested.bottom = suggested.top + frame.bottom - frame.top;
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

// A list of thousands of names stopped part way: its summary, four-digit
// counts and the stop's note, shows whole under the status line at each
// density; and the 无法读取 verdict after it, with the summary whole beside
// the switch. With PAGE_SHOTS set (a Windows
// path), the window is saved there at each density.
TEST_F(CheckPageTest, AStoppedListsSummaryShowsWholeAtEveryDensity) {
  std::string lines;
  for (int line = 0; line < 1000; ++line) {
    lines += "not a line of a list\n";
  }
  for (int name = 0; name < 1500; ++name) {
    lines += std::string(32, '0') + "  gone" + std::to_string(name) + ".bin\n";
  }
  const std::string list = MakeFile("MD5SUMS", lines);
  std::uint32_t now = 0;
  bool stopped = false;
  const md5_test_support::ScopedTickSource clock([&] {
    if (!stopped && Page().Rows().size() >= 2100) {
      stopped = true;
      PostMessageW(Control(TId::CStop), BM_CLICK, 0, 0);
    }
    return now += 5;
  });
  Check().CheckList(list);
  ASSERT_TRUE(stopped);
  const HWND summaryLabel = Control(TId::CSummary);
  const std::string summary = platform::Narrow(Text(summaryLabel));
  EXPECT_NE(summary.find("格式错误 1,000"), std::string::npos) << summary;
  EXPECT_NE(summary.find(core::texts::StoppedRemark()), std::string::npos) << summary;
  char shots[MAX_PATH] = {};
  GetEnvironmentVariableA("PAGE_SHOTS", shots, MAX_PATH);
  for (const UINT dpi : {96U, 144U}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    Redensify(Main.Handle(), dpi);
    ASSERT_EQ(Main.Density(), dpi);
    EXPECT_TRUE(IsWindowVisible(summaryLabel));
    EXPECT_EQ(GetWindowLongPtrW(summaryLabel, GWL_STYLE) & SS_ELLIPSISMASK, 0);
    EXPECT_EQ(Joined(FittedSummaryLines(Page(), summaryLabel)), platform::Widen(summary));
    UpdateWindow(Main.Handle());
    if (shots[0] != '\0') {
      SaveWindowImage(Main.Handle(),
                      std::string(shots) + "\\windows_stopped_" + std::to_string(dpi) + ".bmp");
    }
  }
  // The 无法读取 verdict, whole, at each density, and the summary beside
  // the switch, whole too.
  Arrange(core::form::TArrangement::Verdict);
  core::TVerdict unreadable;
  unreadable.Result = core::TCheckResult::Unreadable;
  unreadable.Path = Folder + "\\Locked.bin";
  unreadable.Expected = md5_test_support::OpenSslDigest("locked");
  unreadable.Reason =
      "The process cannot access the file because it is being used by another process";
  for (const UINT dpi : {96U, 144U}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    Redensify(Main.Handle(), dpi);
    Page().ShowVerdict(unreadable);
    const HWND heading = Control(TId::CVerdict);
    RECT room;
    GetClientRect(heading, &room);
    const HDC dc = GetDC(heading);
    const int pixels = Page().HeadingPixels(dc, room.right);
    const HFONT font = Page().HeadingFont(pixels);
    const int saved = SaveDC(dc);
    SelectObject(dc, font);
    const std::wstring text = platform::Widen(core::VerdictLooks(unreadable).Heading);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    RestoreDC(dc, saved);
    DeleteObject(font);
    ReleaseDC(heading, dc);
    EXPECT_LE(size.cx, room.right);
    EXPECT_EQ(platform::Narrow(Text(summaryLabel)), summary);
    EXPECT_TRUE(IsWindowVisible(summaryLabel));
    EXPECT_EQ(GetWindowLongPtrW(summaryLabel, GWL_STYLE) & SS_ELLIPSISMASK, 0);
    EXPECT_EQ(Joined(FittedSummaryLines(Page(), summaryLabel)), platform::Widen(summary));
    UpdateWindow(Main.Handle());
    if (shots[0] != '\0') {
      SaveWindowImage(Main.Handle(),
                      std::string(shots) + "\\windows_unreadable_" + std::to_string(dpi) + ".bmp");
    }
  }
}

// Whatever the verdict's room shows, the list's buttons and the table stay
// where they are: a row opened stays under the pointer.
TEST_F(CheckPageTest, TheButtonsAndTheTableStayInEveryArrangement) {
  std::vector<RECT> first;
  for (const core::form::TArrangement arrangement :
       {core::form::TArrangement::List, core::form::TArrangement::Verdict,
        core::form::TArrangement::Pair}) {
    Arrange(arrangement);
    std::vector<RECT> placed;
    for (const TId id : {TId::CListSelect, TId::CStop, TId::CSave, TId::CTable}) {
      placed.push_back(ClientRect(Control(id), Main.Handle()));
    }
    if (first.empty()) {
      first = placed;
    }
    for (std::size_t at = 0; at < placed.size(); ++at) {
      EXPECT_TRUE(EqualRect(&first[at], &placed[at])) << at;
    }
  }
}

// A list checked moves the page's own bar only: the file page's stays where
// its own work left it.
TEST_F(CheckPageTest, AListCheckedLeavesTheFilePagesBarAlone) {
  const std::string file = MakeFile("some.bin", std::string(100000, 'x'));
  Commands().FDigestClick(file);
  SendMessageW(Control(TId::ProgressBarCurrent), PBM_SETPOS, 40, 0);
  const std::string list = MakeFile(
      "sums.md5", md5_test_support::OpenSslDigest(std::string(100000, 'x')) + "  some.bin\n");
  AnswerDialogs({{TDialog::OpenList, list}});
  SetFocus(Control(TId::CListSelect));
  Press(VK_RETURN);
  EXPECT_EQ(SendMessageW(Control(TId::CProgress), PBM_GETPOS, 0, 0), 100);
  EXPECT_EQ(SendMessageW(Control(TId::ProgressBarCurrent), PBM_GETPOS, 0, 0), 40);
}

// Each button opens its real dialog, with its filters.
TEST_F(CheckPageTest, EachDialogOffersItsFilters) {
  const std::vector<std::wstring> anyFile = {L"Any File (*.*)"};
  const struct {
    TId Button;
    core::form::TPage Page;
    std::vector<std::wstring> Filters;
  } cases[] = {
      {TId::CListSelect,
       core::form::TPage::Check,
       {platform::Widen(core::texts::ListFileFilter), L"所有文件 (*.*)"}},
      {TId::CSelect, core::form::TPage::Check, anyFile},
      {TId::CSave, core::form::TPage::Check, {L"MD5 校验文件 (*.md5)", L"所有文件 (*.*)"}},
      {TId::FSelect, core::form::TPage::File, anyFile},
  };
  Commands().DoCalc(MakeFile("digested.bin", "digested"));  // so that Save is offered
  for (const auto& c : cases) {
    const std::string name(core::form::Control(c.Button).Name);
    TRealDialogs dialogs({});
    Main.Model().PageSelected(c.Page);
    Main.Model().Click(c.Button);
    ASSERT_EQ(dialogs.Visits.size(), 1U) << name;
    EXPECT_EQ(dialogs.Visits[0].Choices, c.Filters) << name;
  }
  EXPECT_TRUE(Failures.empty());
}

// The real open dialog as a user meets it: the choices of its type box, and
// the names it lists under each, the first and then the second.
struct TListDialogAnswer {
  std::vector<std::wstring> Expected[2];  // what each choice should list
  std::vector<std::wstring> Choices;
  std::vector<std::vector<std::wstring>> Listed;
  int Waited = 0;
};
TListDialogAnswer* Answering = nullptr;

BOOL CALLBACK NoteFileList(HWND window, LPARAM found) {
  wchar_t name[32] = {};
  GetClassNameW(window, name, static_cast<int>(std::size(name)));
  if (std::wstring_view(name) == WC_LISTVIEWW) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

std::vector<std::wstring> ListedNames(HWND dialog) {
  HWND list = nullptr;
  EnumChildWindows(dialog, NoteFileList, reinterpret_cast<LPARAM>(&list));
  std::vector<std::wstring> names;
  const auto count = list != nullptr ? SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) : 0;
  for (LRESULT row = 0; row < count; ++row) {
    wchar_t buffer[MAX_PATH] = {};
    LVITEMW item{};
    item.pszText = buffer;
    item.cchTextMax = static_cast<int>(std::size(buffer));
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    names.emplace_back(buffer);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Called from the dialog's own loop every 10 ms: each choice is given up to
// 500 calls to list what it should, then the next is taken, and after the
// last the dialog is cancelled.
void CALLBACK AnswerListDialog(HWND /*window*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
  const HWND dialog = ShownDialog();
  if (dialog == nullptr) {
    return;
  }
  TListDialogAnswer& answer = *Answering;
  const HWND types = GetDlgItem(dialog, cmb1);
  if (answer.Choices.empty()) {
    const LRESULT count = SendMessageW(types, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      const auto index = static_cast<WPARAM>(i);
      std::wstring text(static_cast<std::size_t>(SendMessageW(types, CB_GETLBTEXTLEN, index, 0)),
                        L'\0');
      SendMessageW(types, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
      answer.Choices.push_back(text);
    }
    return;
  }
  const std::vector<std::wstring> listed = ListedNames(dialog);
  const std::size_t choice = answer.Listed.size();
  if (listed != answer.Expected[choice] && ++answer.Waited < 500) {
    return;
  }
  answer.Listed.push_back(listed);
  answer.Waited = 0;
  if (choice == 0 && answer.Choices.size() > 1) {
    // As a choice made in the box: the selection, then its end.
    SendMessageW(types, CB_SETCURSEL, 1, 0);
    for (const int code : {CBN_SELCHANGE, CBN_SELENDOK}) {
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(cmb1, code), reinterpret_cast<LPARAM>(types));
    }
  } else {
    KillTimer(nullptr, timer);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  }
}

// The real dialog for a list, in a folder of lists and other files: its first
// choice lists the names the page takes for lists, in any case; its second
// lists every file, with a dot in its name or without.
TEST_F(CheckPageTest, TheListDialogListsTheListsThenEveryFile) {
  TListDialogAnswer answer;
  std::vector<std::wstring>& lists = answer.Expected[0];
  // Names that differ in case alone are one file here.
  lists = {L"Disk.MD5",     L"MD5SUM",        L"Md5Sums.TXT",
           L"Pool.MD5SUMS", L"image.md5",     L"image.md5sum",
           L"md5sum.txt",   L"md5sums",       L"SHA256SUMS",
           L"Image.SHA1",   L"image.sha256",  L"x.sha384sum",
           L"y.sha512sums", L"sha1sums.txt",  L"SHA512SUM",
           L"CHECKSUM",     L"checksums.txt", L"Fedora-39-x86_64-CHECKSUM"};
  std::sort(lists.begin(), lists.end());
  std::vector<std::wstring>& every = answer.Expected[1];
  every = lists;
  // A publisher's signature beside its list is no list.
  every.insert(every.end(), {L"README", L"image.iso", L"image.md5.bak", L"SHA256SUMS.gpg",
                             L"image.sha256.asc", L"CHECKSUM.txt"});
  std::sort(every.begin(), every.end());
  for (const std::wstring& name : every) {
    MakeFile(platform::Narrow(name), "");
  }
  // With no file confirmed before, the dialog opens in the current folder.
  wchar_t current[MAX_PATH + 1] = {};
  GetCurrentDirectoryW(MAX_PATH + 1, current);
  SetCurrentDirectoryW(platform::Widen(Folder).c_str());
  Answering = &answer;
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, AnswerListDialog);
  Main.Model().Click(TId::CListSelect);
  KillTimer(nullptr, timer);
  Answering = nullptr;
  SetCurrentDirectoryW(current);

  EXPECT_EQ(answer.Choices, (std::vector<std::wstring>{platform::Widen(core::texts::ListFileFilter),
                                                       L"所有文件 (*.*)"}));
  ASSERT_EQ(answer.Listed.size(), 2U);
  EXPECT_EQ(answer.Listed[0], lists);
  EXPECT_EQ(answer.Listed[1], every);
  EXPECT_TRUE(Failures.empty());
}

TEST_F(CheckPageTest, ASavedListIsCheckedBackWhenDroppedOnThePage) {
  const std::string first = MakeFile("first.bin", "one");
  const std::string second = MakeFile("第二.bin", std::string(5000, '2'));
  EXPECT_FALSE(IsWindowEnabled(Control(TId::CSave))) << "nothing digested yet";

  for (const std::string& file : {first, second}) {
    Commands().DoCalc(file);
  }
  ASSERT_TRUE(IsWindowEnabled(Control(TId::CSave)));
  const std::string saved = Folder + "\\saved.md5";
  Files.push_back(saved);
  AnswerDialogs({{TDialog::SaveList, saved}});
  SetFocus(Control(TId::CSave));
  Press(VK_RETURN);
  ASSERT_TRUE(Failures.empty()) << Failures.back();
  const HANDLE file = CreateFileW(platform::Widen(saved).c_str(), GENERIC_READ, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  char bytes[256] = {};
  DWORD got = 0;
  ReadFile(file, bytes, sizeof bytes, &got, nullptr);
  CloseHandle(file);
  EXPECT_EQ(std::string(bytes, got), md5_test_support::OpenSslDigest("one") + "  first.bin\n" +
                                         md5_test_support::OpenSslDigest(std::string(5000, '2')) +
                                         "  第二.bin\n");

  SendMessageW(Main.Handle(), WM_DROPFILES,
               reinterpret_cast<WPARAM>(MakeDrop({platform::Widen(saved)})), 0);
  Main.ProcessMessages();
  const std::string match =
      std::string(core::texts::MatchMark) + " " + std::string(core::texts::MatchWord) + " ";
  EXPECT_EQ(TableRows(), (std::vector<std::string>{match + "first.bin", match + "第二.bin"}));
  EXPECT_TRUE(Failures.empty());
}

// One file named in two spellings is one file: a check that could not read
// it under one keeps it out of the saved list under the other, and the saved
// name is the file system's own spelling, not the one last typed.
TEST_F(CheckPageTest, ASavedListSpellsAFileAsTheFileSystemDoes) {
  const std::string folder = Folder + "\\x64";
  ASSERT_TRUE(CreateDirectoryW(platform::Widen(folder).c_str(), nullptr));
  Folders.push_back(folder);
  const std::string other = MakeFile("other.bin", "other");
  const std::string file = MakeFile("x64\\安装包.exe", "setup");
  const std::string typed = Folder + "\\X64\\安装包.EXE";
  Commands().DoCalc(other);
  Commands().DoCalc(typed);
  const std::string digest = md5_test_support::OpenSslDigest("setup");
  const std::string list = MakeFile("sums.md5", digest + "  x64\\安装包.exe\r\n");
  {
    // Held with no sharing, as another program would: the check cannot read it.
    const HANDLE held = CreateFileW(platform::Widen(file).c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Check().CheckList(list);
    CloseHandle(held);
  }
  ASSERT_EQ(Page().Rows().size(), 1U);
  EXPECT_EQ(Main.Model().Table().Row(0).Result, core::TCheckResult::Unreadable);
  const std::string saved = Folder + "\\saved.md5";
  Files.push_back(saved);
  AnswerDialogs({{TDialog::SaveList, saved}});
  const auto save = [&] {
    SetFocus(Control(TId::CSave));
    Press(VK_RETURN);
    const HANDLE handle = CreateFileW(platform::Widen(saved).c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    char bytes[256] = {};
    DWORD got = 0;
    ReadFile(handle, bytes, sizeof bytes, &got, nullptr);
    CloseHandle(handle);
    return std::string(bytes, got);
  };
  const std::string otherLine = md5_test_support::OpenSslDigest("other") + "  other.bin\n";
  EXPECT_EQ(save(), otherLine);
  Check().VerifyClick(digest, typed);
  EXPECT_EQ(save(), otherLine + digest + "  x64\\安装包.exe\n");
  EXPECT_TRUE(Failures.empty()) << Failures.back();
}

// The files the program opens, by the lowered path CreateFileW is given,
// from every thread.
std::mutex OpensMutex;
std::map<std::wstring, int> Opens;
decltype(&CreateFileW) SystemCreateFile = nullptr;
HANDLE WINAPI CountedCreateFile(LPCWSTR name, DWORD access, DWORD share,
                                LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                HANDLE model) {
  std::wstring key = name;
  if (key.starts_with(LR"(\\?\)")) {
    key.erase(0, 4);
  }
  CharLowerBuffW(key.data(), static_cast<DWORD>(key.size()));
  {
    const std::lock_guard<std::mutex> lock(OpensMutex);
    ++Opens[key];
  }
  return SystemCreateFile(name, access, share, security, disposition, flags, model);
}

// Under Wine each open is a round trip to its server: the reader that looks a
// listed name up opens the file once, reads it, and tells from that handle
// which file it is and how the disk spells it, which the saved list writes.
TEST_F(CheckPageTest, AListedFileIsOpenedOnceAndSavedAsTheDiskSpellsIt) {
  const std::string folder = Folder + "\\x64";
  ASSERT_TRUE(CreateDirectoryW(platform::Widen(folder).c_str(), nullptr));
  Folders.push_back(folder);
  const std::vector<std::string> files = {MakeFile("x64\\App.exe", "app"),
                                          MakeFile("x64\\安装包.exe", "setup")};
  const std::string app = md5_test_support::OpenSslDigest("app");
  const std::string setup = md5_test_support::OpenSslDigest("setup");
  const std::string list =
      MakeFile("sums.md5", app + "  X64\\APP.EXE\r\n" + setup + "  x64\\安装包.EXE\r\n" +
                               md5_test_support::OpenSslDigest("gone") + "  gone.bin\r\n");
  Opens.clear();
  {
    const md5_test_support::TImportPatch patch("kernel32.dll", "CreateFileW",
                                               reinterpret_cast<void*>(&CountedCreateFile));
    ASSERT_TRUE(patch.Found()) << "the program imports no CreateFileW";
    SystemCreateFile = reinterpret_cast<decltype(&CreateFileW)>(patch.Original());
    Check().CheckList(list);
  }
  ASSERT_EQ(Page().Rows().size(), 3U);
  EXPECT_EQ(Main.Model().Table().Row(0).Result, core::TCheckResult::Match);
  EXPECT_EQ(Main.Model().Table().Row(1).Result, core::TCheckResult::Match);
  EXPECT_EQ(Main.Model().Table().Row(2).Result, core::TCheckResult::Missing);
  for (const std::string& file : files) {
    std::wstring key = platform::Widen(file);
    CharLowerBuffW(key.data(), static_cast<DWORD>(key.size()));
    EXPECT_EQ(Opens[key], 1) << file;
  }

  const std::string saved = Folder + "\\saved.md5";
  Files.push_back(saved);
  AnswerDialogs({{TDialog::SaveList, saved}});
  SetFocus(Control(TId::CSave));
  Press(VK_RETURN);
  const HANDLE handle = CreateFileW(platform::Widen(saved).c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  char bytes[256] = {};
  DWORD got = 0;
  ReadFile(handle, bytes, sizeof bytes, &got, nullptr);
  CloseHandle(handle);
  EXPECT_EQ(std::string(bytes, got), app + "  x64\\App.exe\n" + setup + "  x64\\安装包.exe\n");
  EXPECT_TRUE(Failures.empty()) << Failures.back();
}

TEST_F(CheckPageTest, AFileDroppedOnThePageBecomesTheFileToVerify) {
  const std::string path = MakeFile("dropped.bin", "dropped");
  Type(Control(TId::CExpected), md5_test_support::OpenSslDigest("dropped"));
  SendMessageW(Main.Handle(), WM_DROPFILES,
               reinterpret_cast<WPARAM>(MakeDrop({platform::Widen(path)})), 0);
  Main.ProcessMessages();
  EXPECT_EQ(platform::Narrow(Text(Control(TId::CEdit))), path);
  EXPECT_TRUE(IsWindowEnabled(Control(TId::CVerify)));
  EXPECT_EQ(Main.LogCount(), 0) << "a drop on the check page digests nothing by itself";
}

TEST_F(CheckPageTest, StopEndsTheCheckAfterTheNameBeingChecked) {
  Commands().DoCalc(MakeFile("digested.bin", "digested"));  // so that Save comes back
  std::string lines;
  constexpr int Names = 30;
  for (int i = 0; i < Names; ++i) {
    lines += std::string(32, '0') + "  gone" + std::to_string(i) + ".bin\n";
  }
  const std::string list = MakeFile("long.md5", lines);
  // Every tick 50 ms on: the check dispatches before every name. Stop is
  // clicked a few names in, as the user would while the check runs.
  std::uint32_t now = 0;
  int ticks = 0;
  const md5_test_support::ScopedTickSource clock([&] {
    if (++ticks == 8) {
      PostMessageW(Control(TId::CStop), BM_CLICK, 0, 0);
    }
    return now += 50;
  });
  Check().CheckList(list);
  const std::size_t checked = Page().Rows().size();
  EXPECT_GT(checked, 0U);
  EXPECT_LT(checked, static_cast<std::size_t>(Names));
  const std::string summary = platform::Narrow(Text(Control(TId::CSummary)));
  EXPECT_NE(summary.find(std::string(core::texts::StoppedNote)), std::string::npos) << summary;
  EXPECT_FALSE(Check().Checking());
  EXPECT_FALSE(IsWindowEnabled(Control(TId::CStop)));
  EXPECT_TRUE(IsWindowEnabled(Control(TId::CListSelect)));
  EXPECT_TRUE(IsWindowEnabled(Control(TId::CSave)));
}

// A long list's rows reach the table in batches, with a dispatch between
// them: the table counts every row so far, not the batch just added.
TEST_F(CheckPageTest, AListCheckedInBatchesShowsEveryRow) {
  constexpr int Names = 25;
  std::string lines;
  std::vector<std::string> expected;
  for (int i = 0; i < Names; ++i) {
    const std::string name = "gone" + std::to_string(i) + ".bin";
    lines += std::string(32, '0') + "  " + name + "\n";
    expected.push_back(std::string(core::texts::MissingMark) + " " +
                       std::string(core::texts::MissingWord) + " " + name);
  }
  AnswerDialogs({{TDialog::OpenList, MakeFile("batches.md5", lines)}});
  // Every tick 50 ms on: the check hands its rows on before every name.
  std::uint32_t now = 0;
  std::set<LRESULT> counts;
  const md5_test_support::ScopedTickSource clock([&] {
    counts.insert(SendMessageW(Control(TId::CTable), LVM_GETITEMCOUNT, 0, 0));
    return now += 50;
  });
  Main.Model().Click(TId::CListSelect);
  EXPECT_GT(counts.size(), 2U) << "the rows came in one batch";
  EXPECT_EQ(TableRows(), expected);
}

TEST_F(CheckPageTest, TheLogYieldsItsRoomAndTabWalksThePage) {
  EXPECT_FALSE(IsWindowVisible(Control(TId::Display)));
  EXPECT_TRUE(IsWindowVisible(Control(TId::CTable)));
  EXPECT_EQ(GetFocus(), Control(TId::CExpected));
  Commands().DoCalc(MakeFile("digested.bin", "digested"));  // so that Save is offered
  Type(Control(TId::CEdit), "C:\\some.bin");
  Type(Control(TId::CExpected), std::string(32, 'a'));
  const std::vector<HWND> expected = {Control(TId::CEdit),         Control(TId::CSelect),
                                      Control(TId::CVerify),       Control(TId::CListSelect),
                                      Control(TId::CSave),         Control(TId::CTable),
                                      Control(TId::CProblemsOnly), Control(TId::ButtonClear),
                                      Control(TId::ButtonClose),   Control(TId::CExpected)};
  for (HWND next : expected) {
    Press(VK_TAB);
    EXPECT_EQ(GetFocus(), next);
  }
  // Verify grey: Tab passes it by.
  Type(Control(TId::CExpected), "");
  SetFocus(Control(TId::CSelect));
  Press(VK_TAB);
  EXPECT_EQ(GetFocus(), Control(TId::CListSelect));
  // The page key away from it brings the log back.
  Press(VK_NEXT, true);
  EXPECT_TRUE(IsWindowVisible(Control(TId::Display)));
  EXPECT_FALSE(IsWindowVisible(Control(TId::CTable)));
  Press(VK_PRIOR, true);
  SetFocus(Control(TId::CEdit));
  Press(VK_ESCAPE);
  EXPECT_TRUE(Commands().CloseRequested());
}

// The reasons' column takes what the other two leave: a column cut to a few
// pixels would show only dots.
TEST_F(CheckPageTest, TheTablesColumnsFillItsWidthAtEveryDensity) {
  for (const UINT dpi : {96U, 144U, 192U}) {
    RECT suggested;
    GetWindowRect(Main.Handle(), &suggested);
    SendMessageW(Main.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&suggested));
    RECT table;
    GetClientRect(Control(TId::CTable), &table);
    int widths = 0;
    for (WPARAM column = 0; column < 3; ++column) {
      widths += static_cast<int>(SendMessageW(Control(TId::CTable), LVM_GETCOLUMNWIDTH, column, 0));
    }
    EXPECT_LE(widths, table.right) << dpi;
    EXPECT_GE(widths, table.right - GetSystemMetricsForDpi(SM_CXVSCROLL, dpi)) << dpi;
  }
}

TEST_F(CheckPageTest, EnterPressesTheFocusedButtonElseVerify) {
  const std::string path = MakeFile("enter.bin", "enter");
  Type(Control(TId::CEdit), path);
  Type(Control(TId::CExpected), md5_test_support::OpenSslDigest("enter"));
  SetFocus(Control(TId::CExpected));
  EXPECT_TRUE(DrawnAsDefault(Control(TId::CVerify)));
  EXPECT_FALSE(DrawnAsDefault(Control(TId::FDigest)));
  SetFocus(Control(TId::ButtonClear));
  EXPECT_TRUE(DrawnAsDefault(Control(TId::ButtonClear)));
  SetFocus(Control(TId::CTable));
  Press(VK_RETURN);
  EXPECT_EQ(
      platform::Narrow(Text(Control(TId::CVerdict))).rfind(std::string(core::texts::MatchWord), 0),
      0U);
}

}  // namespace
