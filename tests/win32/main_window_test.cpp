// The Win32 window as its commands see it, with the keys handed to it as the
// message loop would: no display is drawn on, the failure box and the
// open-file dialog are replaced.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/texts.h"
#include "feeding.h"
#include "platform/display_name.h"
#include "platform/win32/wide_path.h"
#include "win32/form_layout.h"
#include "win32/md5_test_main.h"

namespace {

// Confirms the name it is given, and notes what it was opened on.
class TFakeDialog : public TOpenDialog {
 public:
  explicit TFakeDialog(std::wstring answer, std::vector<std::wstring>& openedOn)
      : Answer(std::move(answer)), OpenedOn(openedOn) {}

 protected:
  bool Run(HWND /*owner*/, std::wstring& fileName) override {
    OpenedOn.push_back(fileName);
    fileName = Answer;
    return true;
  }

 private:
  std::wstring Answer;
  std::vector<std::wstring>& OpenedOn;
};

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

class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    Main.Create(GetModuleHandleW(nullptr));
    Main.Show(SW_SHOW);
    SetForegroundWindow(Main.Handle());
    Main.SetFailureDisplay(
        [this](HWND owner, const std::wstring& caption, const std::wstring& text) {
          EXPECT_EQ(owner, Main.Handle());
          Captions.push_back(caption);
          Failures.push_back(platform::Narrow(text));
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

  bool QuitPosted() {
    MSG message;
    return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
  }

  TMain Main;
  std::vector<std::wstring> Captions;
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
  EXPECT_EQ(Text(Main.Display), L"first\r\npath\r\ndigest\r\n\r\nlast");
  Main.LogClear();
  EXPECT_EQ(Main.LogCount(), 0);
  EXPECT_EQ(Text(Main.Display), L"");
  // An empty entry on an empty log is a line of its own.
  Main.LogAdd("");
  Main.LogAdd("next");
  EXPECT_EQ(Main.LogCount(), 2);
  EXPECT_EQ(Text(Main.Display), L"\r\nnext");
}

TEST_F(MainWindowTest, TypedPathAndEnterLogsTheDigest) {
  const std::string content(100000, 'x');
  const std::string path = MakeFile("日本語 file.bin", content);
  SetWindowTextW(Main.FEdit, platform::Widen(path).c_str());
  SetFocus(Main.FEdit);
  Press(VK_RETURN);
  EXPECT_EQ(Text(Main.Display), platform::Widen(platform::DisplayName(path) + "\r\n" +
                                                md5_test_support::OpenSslDigest(content)));
  EXPECT_TRUE(Failures.empty());
}

TEST_F(MainWindowTest, EnterPressesTheFocusedButtonAndBelongsToTheLog) {
  Main.LogAdd("entry");
  SetFocus(Main.Display);
  Press(VK_RETURN);
  EXPECT_EQ(Main.LogCount(), 1) << "Enter in the log ran Verify";
  SetFocus(Main.ButtonClear);
  Press(VK_RETURN);
  EXPECT_EQ(Main.LogCount(), 0);
}

TEST_F(MainWindowTest, EscapeClosesExceptInTheLog) {
  SetFocus(Main.Display);
  Press(VK_ESCAPE);
  EXPECT_FALSE(Main.Command().CloseRequested());
  // The multi-line edit control's own way of closing on Escape.
  SendMessageW(Main.Display, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(Main.Display));
  EXPECT_FALSE(Main.Command().CloseRequested());
  SetFocus(Main.FEdit);
  Press(VK_ESCAPE);
  EXPECT_TRUE(Main.Command().CloseRequested());
  EXPECT_TRUE(QuitPosted());
}

TEST_F(MainWindowTest, CloseDuringACommandQuitsAfterIt) {
  bool quitInside = true;
  Main.Command().Run([&] {
    SendMessageW(Main.Handle(), WM_CLOSE, 0, 0);
    Main.ProcessMessages();
    quitInside = QuitPosted();
    EXPECT_TRUE(IsWindowVisible(Main.Handle()));
  });
  EXPECT_FALSE(quitInside);
  EXPECT_TRUE(QuitPosted());
}

TEST_F(MainWindowTest, TabWalksTheVisibleControlsInTheFormsOrder) {
  SetFocus(Main.FEdit);
  const std::vector<HWND> expected = {Main.FSelect,     Main.FDigest,     Main.Display,
                                      Main.ButtonClear, Main.ButtonClose, Main.FEdit};
  for (HWND next : expected) {
    Press(VK_TAB);
    EXPECT_EQ(GetFocus(), next);
  }
  Press(VK_TAB, false, true);
  EXPECT_EQ(GetFocus(), Main.ButtonClose);
}

TEST_F(MainWindowTest, PageKeysSwitchPagesAndMoveTheFocusOntoTheNewPage) {
  SetFocus(Main.FEdit);
  Press(VK_TAB, true);
  EXPECT_EQ(SendMessageW(Main.Pages, TCM_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(IsWindowVisible(Main.TSExecute));
  EXPECT_FALSE(IsWindowVisible(Main.FEdit));
  EXPECT_EQ(GetFocus(), Main.TSExecute);
  Press(VK_NEXT, true);
  EXPECT_EQ(SendMessageW(Main.Pages, TCM_GETCURSEL, 0, 0), 2);
  Press(VK_NEXT, true);
  EXPECT_EQ(SendMessageW(Main.Pages, TCM_GETCURSEL, 0, 0), 0);
  Press(VK_PRIOR, true);
  EXPECT_EQ(SendMessageW(Main.Pages, TCM_GETCURSEL, 0, 0), 2);
  Press(VK_TAB, true, true);
  EXPECT_EQ(SendMessageW(Main.Pages, TCM_GETCURSEL, 0, 0), 1);
}

TEST_F(MainWindowTest, TrialFieldsTakeDigitsOnly) {
  SetWindowTextW(Main.TTBlockLength, L"");
  for (wchar_t typed : std::wstring(L"1a2 -3.\x4e2d"
                                    L"4")) {
    SendMessageW(Main.TTBlockLength, WM_CHAR, typed, 0);
  }
  EXPECT_EQ(Text(Main.TTBlockLength), L"1234");
  SendMessageW(Main.TTBlockLength, WM_CHAR, VK_BACK, 0);
  EXPECT_EQ(Text(Main.TTBlockLength), L"123");
  SendMessageW(Main.TTBlockCount, EM_SETSEL, 0, -1);
  for (wchar_t typed : std::wstring(L"12345678901234")) {
    SendMessageW(Main.TTBlockCount, WM_CHAR, typed, 0);
  }
  EXPECT_EQ(Text(Main.TTBlockCount), L"1234567890") << "the form's limit of 10";
}

TEST_F(MainWindowTest, BrowseFillsThePathBoxAndReopensOnTheLastFile) {
  std::vector<std::wstring> openedOn;
  Main.SetOpenDialog(std::make_unique<TFakeDialog>(L"C:\\data\\chosen.bin", openedOn));
  SetFocus(Main.FSelect);
  Press(VK_RETURN);
  EXPECT_EQ(Text(Main.FEdit), L"C:\\data\\chosen.bin");
  EXPECT_EQ(GetFocus(), Main.FDigest) << "the next Enter verifies the chosen file";
  Press(VK_TAB, false, true);
  Press(VK_RETURN);
  ASSERT_EQ(openedOn.size(), 2U);
  EXPECT_EQ(openedOn[0], L"");
  EXPECT_EQ(openedOn[1], L"C:\\data\\chosen.bin");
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
  EXPECT_EQ(platform::Narrow(Text(Main.Display)),
            platform::DisplayName(first) + "\r\n" + md5_test_support::OpenSslDigest("abc") +
                "\r\n" + platform::DisplayName(longName) + "\r\n" +
                md5_test_support::OpenSslDigest(std::string(20000, '\x7f')));
  ASSERT_EQ(Failures.size(), 1U);
  EXPECT_NE(Failures[0].find("absent.bin"), std::string::npos) << Failures[0];
  EXPECT_EQ(Captions[0], platform::Widen(core::texts::ApplicationTitle));
}

TEST_F(MainWindowTest, FailureBoxGetsTheFullStop) {
  SetWindowTextW(Main.FEdit, platform::Widen(Folder + "\\absent.bin").c_str());
  SetFocus(Main.FEdit);
  Press(VK_RETURN);
  ASSERT_EQ(Failures.size(), 1U);
  EXPECT_EQ(Failures[0].back(), '.');
  EXPECT_NE(Failures[0].find("absent.bin"), std::string::npos);
  EXPECT_EQ(Main.LogCount(), 0);
}

TEST_F(MainWindowTest, ControlsAreTheFormsScaledByTheDensity) {
  for (const UINT dpi : {96U, 144U, 192U}) {
    RECT suggested;
    GetWindowRect(Main.Handle(), &suggested);
    SendMessageW(Main.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&suggested));
    ASSERT_EQ(Main.Density(), dpi);
    const auto scale = [dpi](int pixels) { return MulDiv(pixels, static_cast<int>(dpi), 96); };
    const form::TControl& close = form::Controls[std::size(form::Controls) - 1];
    const RECT rect = ClientRect(Main.ButtonClose, Main.Handle());
    EXPECT_EQ(rect.left, scale(close.Rect.X)) << dpi;
    EXPECT_EQ(rect.top, scale(close.Rect.Y)) << dpi;
    EXPECT_EQ(rect.right - rect.left, scale(close.Rect.Width)) << dpi;
    EXPECT_EQ(rect.bottom - rect.top, scale(close.Rect.Height)) << dpi;
    // A control on a page keeps its distance from its neighbour on the page.
    const RECT edit = ClientRect(Main.FEdit, Main.Handle());
    const RECT select = ClientRect(Main.FSelect, Main.Handle());
    EXPECT_EQ(select.left - edit.left, scale(240) - scale(64)) << dpi;
  }
}

bool DrawnAsDefault(HWND button) {
  return (GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

TEST_F(MainWindowTest, TheButtonEnterPressesIsDrawnAsTheDefault) {
  SetFocus(Main.FEdit);
  EXPECT_TRUE(DrawnAsDefault(Main.FDigest));
  SetFocus(Main.ButtonClear);
  EXPECT_TRUE(DrawnAsDefault(Main.ButtonClear));
  EXPECT_FALSE(DrawnAsDefault(Main.FDigest));
  SetFocus(Main.Display);
  EXPECT_TRUE(DrawnAsDefault(Main.FDigest));
  EXPECT_FALSE(DrawnAsDefault(Main.ButtonClear));
}

TEST_F(MainWindowTest, SeparatorsFollowTheRegionalSettings) {
  wchar_t thousands[8] = {};
  wchar_t decimal[8] = {};
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousands, 8);
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);
  ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, L"'"));
  ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, L","));
  SendMessageW(Main.Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
  EXPECT_EQ(Main.Command().Separators().Thousands, "'");
  EXPECT_EQ(Main.Command().Separators().Decimal, ",");
  SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousands);
  SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal);
  SendMessageW(Main.Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
  EXPECT_EQ(Main.Command().Separators().Thousands, platform::Narrow(thousands));
}

}  // namespace
