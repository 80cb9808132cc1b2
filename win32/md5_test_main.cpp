#include "win32/md5_test_main.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <string_view>

#include "core/texts.h"
#include "platform/failure_text.h"
#include "platform/win32/wide_path.h"
#include "win32/form_layout.h"
#include "win32/resource_ids.h"

namespace {

constexpr wchar_t WindowClass[] = L"MarluneMD5Main";
constexpr wchar_t ApplicationClass[] = L"MarluneMD5Application";
// Posted by a drop, so that the files are digested from the queue and the
// dragging program is never held meanwhile.
constexpr UINT DropFilesMessage = WM_APP + 1;
// Posted by the application window when it takes the focus, so that the
// window takes it over once the activation has ended.
constexpr UINT HandOverMessage = WM_APP + 2;

// Where each control of the form is kept.
struct TMember {
  std::string_view Name;
  HWND TMain::*Field;
};
constexpr TMember Members[] = {
    {"Pages", &TMain::Pages},
    {"FLabel", &TMain::FLabel},
    {"FEdit", &TMain::FEdit},
    {"FSelect", &TMain::FSelect},
    {"FDigest", &TMain::FDigest},
    {"ProgressBarCurrent", &TMain::ProgressBarCurrent},
    {"TSLabel", &TMain::TSLabel},
    {"TSExecute", &TMain::TSExecute},
    {"TTBlockLengthLabel", &TMain::TTBlockLengthLabel},
    {"TTBlockLength", &TMain::TTBlockLength},
    {"TTBlockCountLabel", &TMain::TTBlockCountLabel},
    {"TTBlockCount", &TMain::TTBlockCount},
    {"TTStart", &TMain::TTStart},
    {"TTHint", &TMain::TTHint},
    {"CExpectedLabel", &TMain::CExpectedLabel},
    {"CExpected", &TMain::CExpected},
    {"CExpectedProblem", &TMain::CExpectedProblem},
    {"CPathLabel", &TMain::CPathLabel},
    {"CEdit", &TMain::CEdit},
    {"CSelect", &TMain::CSelect},
    {"CVerify", &TMain::CVerify},
    {"CProgress", &TMain::CProgress},
    {"CVerdict", &TMain::CVerdict},
    {"CDigests", &TMain::CDigests},
    {"CListSelect", &TMain::CListSelect},
    {"CStop", &TMain::CStop},
    {"CSave", &TMain::CSave},
    {"CTable", &TMain::CTable},
    {"CSummary", &TMain::CSummary},
    {"Display", &TMain::Display},
    {"ButtonClear", &TMain::ButtonClear},
    {"ButtonClose", &TMain::ButtonClose},
};

bool TakesFocus(form::TKind kind) {
  return kind == form::TKind::Edit || kind == form::TKind::Button || kind == form::TKind::Log ||
         kind == form::TKind::Table;
}

// The check page's verdict and digests are drawn by the window: a mark and a
// word in large coloured letters, and a digit marked in the digests.
bool DrawnByTheWindow(std::string_view name) {
  return name == "CVerdict" || name == "CDigests";
}

int PageIndex(form::TParent parent) {
  for (std::size_t i = 0; i < std::size(form::Pages); ++i) {
    if (form::Pages[i].Parent == parent) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The log's lines end in CR LF, as the edit control shows them.
std::wstring WithCrLf(std::wstring_view text) {
  std::wstring lines;
  lines.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) {
      lines += L'\r';
    }
    lines += text[i];
  }
  return lines;
}

// The form's word joiners keep Qt from breaking a line inside a word; GDI
// draws them as boxes and breaks Chinese text between any two characters.
std::wstring WithoutWordJoiners(std::wstring text) {
  std::erase(text, L'\u2060');
  return text;
}

bool KeyDown(int key) {
  return GetKeyState(key) < 0;
}

int CALLBACK NoteFont(const LOGFONTW* /*font*/, const TEXTMETRICW* /*metrics*/, DWORD /*type*/,
                      LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool FontInstalled(const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
  bool found = false;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &wanted, NoteFont, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Whether the program is to start minimised: SW_SHOWDEFAULT leaves it to the
// one who started it.
bool StartsMinimised(int showCommand) {
  if (showCommand == SW_SHOWDEFAULT) {
    STARTUPINFOW start{};
    GetStartupInfoW(&start);
    if ((start.dwFlags & STARTF_USESHOWWINDOW) != 0) {
      showCommand = start.wShowWindow;
    }
  }
  return showCommand == SW_MINIMIZE || showCommand == SW_SHOWMINIMIZED ||
         showCommand == SW_SHOWMINNOACTIVE || showCommand == SW_FORCEMINIMIZE;
}

}  // namespace

TMain::TMain()
    : Check(std::make_unique<TCheckPage>(*this, Commands)),
      Dialog(std::make_unique<TOpenDialog>()) {
  OpenDlg = Dialog.get();
}

TMain::~TMain() {
  for (HWND window : {Window, Application}) {
    if (window != nullptr) {
      DestroyWindow(window);
    }
  }
  for (HFONT font : {MessageFont, FixedFont}) {
    if (font != nullptr) {
      DeleteObject(font);
    }
  }
  if (PageBrush != nullptr) {
    DeleteObject(PageBrush);
  }
}

void TMain::Create(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = WindowClass;
  windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(MD5_ICON_MAIN),
                                                    IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                    GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
  windowClass.hIconSm = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(MD5_ICON_MAIN), IMAGE_ICON,
                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  RegisterClassExW(&windowClass);
  // The taskbar and Alt+Tab show the application window's icon: the same.
  windowClass.lpfnWndProc = ApplicationProc;
  windowClass.lpszClassName = ApplicationClass;
  RegisterClassExW(&windowClass);

  // On the primary monitor at that monitor's density.
  const HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO area{};
  area.cbSize = sizeof area;
  GetMonitorInfoW(monitor, &area);
  const RECT& work = area.rcWork;

  // No size and just off the screens: it is there for its button alone.
  // Wine maps a window on a screen to a window of the X display, which would
  // stand beside the program's own as a window of one pixel.
  const std::wstring title = platform::Widen(core::texts::ApplicationTitle);
  Application = CreateWindowExW(
      0, ApplicationClass, title.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
      GetSystemMetrics(SM_XVIRTUALSCREEN) - 1, GetSystemMetrics(SM_YVIRTUALSCREEN) - 1, 0, 0,
      nullptr, nullptr, instance, this);
  // Fixed size: no maximise box and no sizing border, as the form was laid
  // out for one size. A pop-up with a caption looks as an overlapped window
  // does, and Wine makes an owned one a dialog on the X display: X window
  // managers, giving the focus back once a box over the window has closed,
  // pass over a normal window that is kept off the taskbar, as Wine keeps
  // every owned one.
  const std::wstring caption = platform::Widen(core::texts::Caption);
  Window = CreateWindowExW(
      0, WindowClass, caption.c_str(),
      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
      form::ClientWidth, form::ClientHeight, Application, nullptr, instance, this);
  Dpi = GetDpiForWindow(Window);
  RECT frame{0, 0, Scale(form::ClientWidth), Scale(form::ClientHeight)};
  AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(Window, GWL_STYLE)), FALSE,
                           0, Dpi);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  SetWindowPos(Window, nullptr, work.left + std::max(0L, (work.right - work.left - width) / 2),
               work.top + std::max(0L, (work.bottom - work.top - height) / 2), width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);

  CreateControls();
  ApplyFonts();
  Layout();
  ReadPageColour();
  ShowPage(0);
  ReadSeparators();
  DragAcceptFiles(Window, TRUE);
}

void TMain::Show(int showCommand) {
  if (StartsMinimised(showCommand)) {
    // Only the taskbar button: its restoring shows the window.
    ShowWindow(Application, SW_SHOWMINNOACTIVE);
    return;
  }
  // The window first, which takes the start's show command as the first
  // window shown; then the button, the application window's.
  ShowWindow(Window, showCommand);
  ShowWindow(Application, SW_SHOWNOACTIVATE);
  UpdateWindow(Window);
  SetFocus(FEdit);
}

void TMain::CreateControls() {
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(Window, GWLP_HINSTANCE));
  for (const form::TControl& control : form::Controls) {
    const wchar_t* windowClass = L"STATIC";
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    DWORD extended = 0;
    switch (control.Kind) {
      case form::TKind::Tabs:
        windowClass = WC_TABCONTROLW;
        // The tab control never takes the focus, as in the Qt window; the
        // pages switch with Ctrl+Tab and Ctrl+PgDn.
        style |= WS_VISIBLE | TCS_FOCUSNEVER;
        break;
      case form::TKind::Label:
        style |= static_cast<DWORD>(DrawnByTheWindow(control.Name) ? SS_OWNERDRAW
                                                                   : SS_LEFT | SS_NOPREFIX);
        break;
      case form::TKind::Edit:
        windowClass = L"EDIT";
        style |= WS_TABSTOP | ES_AUTOHSCROLL;
        extended = WS_EX_CLIENTEDGE;
        break;
      case form::TKind::Button:
        windowClass = L"BUTTON";
        style |= WS_TABSTOP |
                 static_cast<DWORD>(control.Name == "FDigest" ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        break;
      case form::TKind::Progress:
        windowClass = PROGRESS_CLASSW;
        break;
      case form::TKind::Table:
        // The rows stay with the page, which gives the table the cells it
        // shows: a list of 100,000 names is never copied into the control.
        windowClass = WC_LISTVIEWW;
        style |= WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
        extended = WS_EX_CLIENTEDGE;
        break;
      case form::TKind::Log:
        windowClass = L"EDIT";
        style |= WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY |
                 ES_AUTOHSCROLL | ES_AUTOVSCROLL;
        extended = WS_EX_CLIENTEDGE;
        break;
    }
    if (control.Parent == form::TParent::Window) {
      style |= WS_VISIBLE;
    }
    if (!control.Enabled) {
      style |= WS_DISABLED;
    }
    const std::wstring text = WithoutWordJoiners(platform::Widen(control.Text));
    HWND created = CreateWindowExW(extended, windowClass, text.c_str(), style, 0, 0, 0, 0, Window,
                                   nullptr, instance, nullptr);
    Controls.push_back(created);
    for (const TMember& member : Members) {
      if (member.Name == control.Name) {
        this->*member.Field = created;
      }
    }
    if (control.MaxLength > 0) {
      SendMessageW(created, EM_SETLIMITTEXT, static_cast<WPARAM>(control.MaxLength), 0);
    }
    if (!control.Placeholder.empty()) {
      const std::wstring hint = platform::Widen(control.Placeholder);
      SendMessageW(created, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(hint.c_str()));
    }
    SetWindowSubclass(created, ControlProc, 0, reinterpret_cast<DWORD_PTR>(this));
  }
  for (const form::TPage& page : form::Pages) {
    std::wstring title = platform::Widen(page.Title);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = title.data();
    SendMessageW(Pages, TCM_INSERTITEMW, static_cast<WPARAM>(TabCtrl_GetItemCount(Pages)),
                 reinterpret_cast<LPARAM>(&item));
  }
  // The log lies over the tab control: the tab control is drawn beneath every
  // other control and leaves them out of its painting.
  SetWindowPos(Pages, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  for (HWND bar : {ProgressBarCurrent, CProgress}) {
    SendMessageW(bar, PBM_SETRANGE32, 0, 100);
  }
  // A log of any length: the edit control's own limit is some 32000 characters.
  SendMessageW(Display, EM_SETLIMITTEXT, 0, 0);
  Check->Created();
}

int TMain::Scale(int pixels) const {
  return MulDiv(pixels, static_cast<int>(Dpi), 96);
}

void TMain::ApplyFonts() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, Dpi);
  LOGFONTW fixed = metrics.lfMessageFont;
  // The log stays fixed-pitch, so digests and sizes line up.
  fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  fixed.lfCharSet = DEFAULT_CHARSET;
  std::fill(std::begin(fixed.lfFaceName), std::end(fixed.lfFaceName), L'\0');
  for (const wchar_t* face : {L"Consolas", L"Courier New"}) {
    if (FontInstalled(face)) {
      wcsncpy(fixed.lfFaceName, face, LF_FACESIZE - 1);
      break;
    }
  }
  for (HFONT font : {MessageFont, FixedFont}) {
    if (font != nullptr) {
      DeleteObject(font);
    }
  }
  MessageFont = CreateFontIndirectW(&metrics.lfMessageFont);
  FixedFont = CreateFontIndirectW(&fixed);
  for (HWND control : Controls) {
    SendMessageW(control, WM_SETFONT,
                 reinterpret_cast<WPARAM>(control == Display ? FixedFont : MessageFont), TRUE);
  }
  Check->ApplyFonts(MessageFont, FixedFont, Dpi);
}

void TMain::Layout() {
  const form::TControl& tabs = form::Controls[0];
  MoveWindow(Pages, Scale(tabs.Rect.X), Scale(tabs.Rect.Y), Scale(tabs.Rect.Width),
             Scale(tabs.Rect.Height), TRUE);
  // The pages' controls are measured from the tab control's display area.
  RECT page{0, 0, Scale(tabs.Rect.Width), Scale(tabs.Rect.Height)};
  SendMessageW(Pages, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
  for (std::size_t i = 1; i < std::size(form::Controls); ++i) {
    const form::TControl& control = form::Controls[i];
    int x = Scale(control.Rect.X);
    int y = Scale(control.Rect.Y);
    if (control.Parent != form::TParent::Window) {
      x += Scale(tabs.Rect.X) + page.left;
      y += Scale(tabs.Rect.Y) + page.top;
    }
    MoveWindow(Controls[i], x, y, Scale(control.Rect.Width), Scale(control.Rect.Height), TRUE);
  }
  Check->Layout(Dpi);
}

void TMain::ReadPageColour() {
  // The tab control drawn alone into a bitmap, its page sampled at the
  // middle: the page is one flat colour, themed or not.
  RECT tabs;
  GetClientRect(Pages, &tabs);
  RECT page = tabs;
  SendMessageW(Pages, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
  const HDC screen = GetDC(Pages);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap =
      CreateCompatibleBitmap(screen, std::max(1L, tabs.right), std::max(1L, tabs.bottom));
  const HGDIOBJ previous = SelectObject(memory, bitmap);
  FillRect(memory, &tabs, GetSysColorBrush(COLOR_BTNFACE));
  SendMessageW(Pages, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory),
               PRF_CLIENT | PRF_ERASEBKGND);
  COLORREF colour = GetPixel(memory, (page.left + page.right) / 2, (page.top + page.bottom) / 2);
  if (colour == CLR_INVALID) {
    colour = GetSysColor(COLOR_BTNFACE);
  }
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(Pages, screen);
  if (PageBrush != nullptr) {
    DeleteObject(PageBrush);
  }
  PageColour = colour;
  PageBrush = CreateSolidBrush(colour);
  for (std::size_t i = 0; i < std::size(form::Controls); ++i) {
    if (IsPageLabel(Controls[i])) {
      InvalidateRect(Controls[i], nullptr, TRUE);
    }
  }
}

bool TMain::IsPageLabel(HWND control) const {
  for (std::size_t i = 0; i < Controls.size(); ++i) {
    if (Controls[i] == control) {
      return form::Controls[i].Kind == form::TKind::Label &&
             form::Controls[i].Parent != form::TParent::Window;
    }
  }
  return false;
}

void TMain::ReadSeparators() {
  wchar_t thousands[16] = {};
  wchar_t decimal[16] = {};
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, thousands,
                  static_cast<int>(std::size(thousands)));
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, decimal,
                  static_cast<int>(std::size(decimal)));
  Commands.SetSeparators(
      platform::SeparatorsFromSettings(platform::Narrow(thousands), platform::Narrow(decimal)));
}

bool TMain::IsVisibleControl(HWND control) const {
  return control != nullptr && IsWindowVisible(control) != FALSE;
}

bool TMain::OnCheckPage() const {
  return CurrentPage == PageIndex(form::TParent::TabCheck);
}

void TMain::ShowPage(int page) {
  const HWND focus = GetFocus();
  CurrentPage = page;
  TabCtrl_SetCurSel(Pages, page);
  HWND first = nullptr;
  bool focusHidden = false;
  for (std::size_t i = 0; i < std::size(form::Controls); ++i) {
    const int owner = PageIndex(form::Controls[i].Parent);
    if (owner < 0) {
      continue;
    }
    const bool shown = owner == page;
    if (!shown && Controls[i] == focus) {
      focusHidden = true;
    }
    if (shown && first == nullptr && TakesFocus(form::Controls[i].Kind)) {
      first = Controls[i];
    }
    ShowWindow(Controls[i], shown ? SW_SHOWNA : SW_HIDE);
  }
  // The log lies over the lower part of every page but the check page, which
  // needs that room for its table; it records all the same.
  ShowWindow(Display, OnCheckPage() ? SW_HIDE : SW_SHOWNA);
  focusHidden = focusHidden || (OnCheckPage() && focus == Display);
  ShowDefaultButton(GetFocus());
  if (focusHidden && first != nullptr) {
    SetFocus(first);
  }
}

void TMain::StepPage(int by) {
  const int count = static_cast<int>(std::size(form::Pages));
  ShowPage((CurrentPage + by + count) % count);
}

void TMain::StepFocus(bool forward) {
  std::vector<HWND> chain;
  for (std::size_t i = 0; i < std::size(form::Controls); ++i) {
    if (TakesFocus(form::Controls[i].Kind) && IsVisibleControl(Controls[i]) &&
        IsWindowEnabled(Controls[i]) != FALSE) {
      chain.push_back(Controls[i]);
    }
  }
  if (chain.empty()) {
    return;
  }
  const auto at = std::find(chain.begin(), chain.end(), GetFocus());
  std::size_t next = 0;
  if (at != chain.end()) {
    const auto index = static_cast<std::size_t>(at - chain.begin());
    next = forward ? (index + 1) % chain.size() : (index + chain.size() - 1) % chain.size();
  } else if (!forward) {
    next = chain.size() - 1;
  }
  SetFocus(chain[next]);
  // A field reached with Tab has its text selected, as in every dialog; the
  // log keeps its own selection.
  if (chain[next] == FEdit || chain[next] == TTBlockLength || chain[next] == TTBlockCount ||
      chain[next] == CExpected || chain[next] == CEdit) {
    SendMessageW(chain[next], EM_SETSEL, 0, -1);
  }
}

bool TMain::IsButton(HWND control) const {
  for (std::size_t i = 0; i < Controls.size(); ++i) {
    if (Controls[i] == control) {
      return form::Controls[i].Kind == form::TKind::Button;
    }
  }
  return false;
}

HWND TMain::VerifyButton() const {
  return OnCheckPage() ? CVerify : FDigest;
}

void TMain::ShowDefaultButton(HWND focus) {
  const HWND chosen = IsButton(focus) ? focus : VerifyButton();
  for (std::size_t i = 0; i < Controls.size(); ++i) {
    if (form::Controls[i].Kind == form::TKind::Button) {
      const auto style =
          static_cast<WPARAM>(Controls[i] == chosen ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
      SendMessageW(Controls[i], BM_SETSTYLE, style, TRUE);
    }
  }
}

void TMain::PressButton(HWND button) {
  // A grey button does nothing, whichever key would press it.
  if (button == nullptr || IsWindowEnabled(button) == FALSE) {
    return;
  }
  if (button == FSelect) {
    Commands.Run([this] { FSelectClick(); });
  } else if (button == FDigest) {
    Commands.Run([this] { FDigestClick(); });
  } else if (button == TSExecute) {
    Commands.Run([this] { TSExecuteClick(); });
  } else if (button == TTStart) {
    Commands.Run([this] { TTStartFromFields(); });
  } else if (button == CSelect) {
    Commands.Run([this] { Check->CSelectClick(); });
  } else if (button == CVerify) {
    Commands.Run([this] { Check->CVerifyClick(); });
  } else if (button == CListSelect) {
    Commands.Run([this] { Check->CListSelectClick(); });
  } else if (button == CStop) {
    Commands.Run([this] { Check->CStopClick(); });
  } else if (button == CSave) {
    Commands.Run([this] { Check->CSaveClick(); });
  } else if (button == ButtonClear) {
    Commands.Run([this] { ButtonClearClick(); });
  } else if (button == ButtonClose) {
    Commands.Run([this] { ButtonCloseClick(); });
  }
}

bool TMain::PreTranslate(const MSG& message) {
  if (message.message != WM_KEYDOWN || Window == nullptr ||
      (message.hwnd != Window && IsChild(Window, message.hwnd) == FALSE)) {
    return false;
  }
  const bool control = KeyDown(VK_CONTROL);
  const bool shift = KeyDown(VK_SHIFT);
  const HWND focus = GetFocus();
  switch (message.wParam) {
    case VK_TAB:
      if (control) {
        StepPage(shift ? -1 : 1);
      } else {
        StepFocus(!shift);
      }
      return true;
    case VK_NEXT:
    case VK_PRIOR:
      if (!control) {
        return false;
      }
      StepPage(message.wParam == VK_NEXT ? 1 : -1);
      return true;
    case VK_RETURN:
      // Enter presses the focused button, else the page's Verify; in the
      // trial's fields it starts the trial. In the log the key is the log's.
      if (focus == Display) {
        return false;
      }
      if (focus == TTBlockLength || focus == TTBlockCount) {
        PressButton(TTStart);
      } else if (IsButton(focus)) {
        PressButton(focus);
      } else {
        PressButton(VerifyButton());
      }
      return true;
    case VK_ESCAPE:
      // Escape presses Close, except in the log. The log never sees it: a
      // multi-line edit control asks its parent to close on Escape.
      if (focus != Display) {
        PressButton(ButtonClose);
      }
      return true;
    default:
      return false;
  }
}

void TMain::FSelectClick() {
  if (OpenDlg->Execute(Window)) {
    SetWindowTextW(FEdit, OpenDlg->FileName().c_str());
    // The next Enter verifies the chosen file.
    SetFocus(FDigest);
  }
}

void TMain::FDigestClick() {
  Commands.FDigestClick(platform::Narrow(WindowText(FEdit)));
}

void TMain::TTStartFromFields() {
  Commands.TTStartFromFields(platform::Narrow(WindowText(TTBlockLength)),
                             platform::Narrow(WindowText(TTBlockCount)));
}

void TMain::LogAdd(const std::string& entry) {
  std::wstring text = WithCrLf(platform::Widen(entry));
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), L'\n')) + 1;
  if (LogLines > 0) {
    text.insert(0, L"\r\n");
  }
  const int end = GetWindowTextLengthW(Display);
  SendMessageW(Display, EM_SETSEL, static_cast<WPARAM>(end), end);
  SendMessageW(Display, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  LogLines += lines;
}

void TMain::LogClear() {
  SetWindowTextW(Display, L"");
  LogLines = 0;
}

void TMain::SetPosition(int position) {
  for (HWND bar : {ProgressBarCurrent, CProgress}) {
    SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
  }
}

void TMain::ProcessMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
    if (message.message == WM_QUIT) {
      // For the main loop, which ends the program.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (!PreTranslate(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

int TMain::MainLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!PreTranslate(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return static_cast<int>(message.wParam);
}

void TMain::SetBusyCursor(bool busy) {
  Busy = busy;
  if (busy) {
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    return;
  }
  // Whatever is under the pointer sets its own cursor again.
  POINT pointer;
  GetCursorPos(&pointer);
  const HWND under = WindowFromPoint(pointer);
  if (under != nullptr && (under == Window || IsChild(Window, under) != FALSE)) {
    const auto hit = SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(pointer.x, pointer.y));
    SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                 MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
  } else {
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  }
}

void TMain::ShowFailure(const std::string& message) {
  const std::wstring text = platform::Widen(platform::WithFullStop(message));
  const std::wstring title = platform::Widen(core::texts::ApplicationTitle);
  if (FailureBox) {
    FailureBox(Window, title, text);
  } else {
    MessageBoxW(Window, text.c_str(), title.c_str(), MB_ICONERROR | MB_OK);
  }
}

void TMain::Quit() {
  PostQuitMessage(0);
}

void TMain::SetOpenDialog(std::unique_ptr<TOpenDialog> dialog) {
  Dialog = std::move(dialog);
  OpenDlg = Dialog.get();
}

void TMain::OnDropFiles(HDROP drop) {
  std::vector<std::string> names;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // Asked for its length first: a name is never cut short.
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    std::wstring name(length + 1, L'\0');
    name.resize(DragQueryFileW(drop, i, name.data(), length + 1));
    names.push_back(platform::Narrow(name));
  }
  DragFinish(drop);
  if (!names.empty()) {
    PendingDrops.push_back({std::move(names), OnCheckPage()});
    PostMessageW(Window, DropFilesMessage, 0, 0);
  }
}

void TMain::RunDrops() {
  if (PendingDrops.empty()) {
    return;
  }
  const TDrop drop = std::move(PendingDrops.front());
  PendingDrops.pop_front();
  if (drop.OnCheckPage) {
    Commands.Run([&] { Check->Drop(drop.Names); });
  } else {
    Commands.Run([&] { dragdropfile(drop.Names); });
  }
}

LRESULT CALLBACK TMain::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* main = static_cast<TMain*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    main->Window = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(main));
  }
  auto* main = reinterpret_cast<TMain*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (main == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return main->Handle(message, wParam, lParam);
}

LRESULT CALLBACK TMain::ApplicationProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* main = static_cast<TMain*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    main->Application = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(main));
  }
  auto* main = reinterpret_cast<TMain*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (main == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return main->HandleApplication(message, wParam, lParam);
}

LRESULT TMain::HandleApplication(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND application = Application;
  switch (message) {
    case WM_SIZE:
      // Restored from the taskbar: the window comes back with it. Minimised,
      // the system hides it and shows it again itself, but not one that was
      // never shown, as when the program started minimised.
      if (wParam == SIZE_RESTORED && Window != nullptr && IsWindowVisible(Window) == FALSE) {
        ShowWindow(Window, SW_SHOWNOACTIVATE);
        UpdateWindow(Window);
      }
      break;
    case WM_SETFOCUS:
      // Activated itself, from the taskbar or Alt+Tab, it has nothing to type
      // into: the window or the box it shows takes over.
      PostMessageW(Application, HandOverMessage, 0, 0);
      return 0;
    case HandOverMessage:
      if (Window != nullptr && IsIconic(Application) == FALSE && GetFocus() == Application) {
        SetActiveWindow(GetLastActivePopup(Window));
      }
      return 0;
    case WM_CLOSE:
      // Close on the taskbar button's menu is the window's close box.
      if (Window != nullptr) {
        SendMessageW(Window, WM_CLOSE, 0, 0);
      }
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(Application, GWLP_USERDATA, 0);
      Application = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(application, message, wParam, lParam);
}

LRESULT TMain::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = Window;
  switch (message) {
    case WM_SYSCOMMAND:
      // The application window minimises and restores in the window's stead:
      // it has the taskbar button, and the window, owned by it, minimised
      // alone would lie on the desktop with no button to bring it back.
      if ((wParam & 0xFFF0) == SC_MINIMIZE ||
          ((wParam & 0xFFF0) == SC_RESTORE && IsIconic(Application) != FALSE)) {
        SendMessageW(Application, WM_SYSCOMMAND, wParam & 0xFFF0, lParam);
        return 0;
      }
      break;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
        PressButton(reinterpret_cast<HWND>(lParam));
        return 0;
      }
      if (HIWORD(wParam) == EN_CHANGE && (reinterpret_cast<HWND>(lParam) == CExpected ||
                                          reinterpret_cast<HWND>(lParam) == CEdit)) {
        Commands.Run([this] { Check->FieldsChanged(); });
        return 0;
      }
      break;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->hwndFrom == Pages && header->code == TCN_SELCHANGE) {
        ShowPage(TabCtrl_GetCurSel(Pages));
        return 0;
      }
      LRESULT result = 0;
      if (Check->Notify(*header, result)) {
        return result;
      }
      break;
    }
    case WM_DRAWITEM:
      if (Check->DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), PageBrush)) {
        return TRUE;
      }
      break;
    case WM_ACTIVATE:
      // The focus comes back to the control that had it, as in a dialog.
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(Window, focus) != FALSE) {
          LastFocus = focus;
        }
      } else if (LastFocus != nullptr && IsWindowVisible(LastFocus) && IsWindowEnabled(LastFocus)) {
        SetFocus(LastFocus);
      } else {
        SetFocus(OnCheckPage() ? CExpected : FEdit);
      }
      return 0;
    case WM_CTLCOLORSTATIC:
      if (IsPageLabel(reinterpret_cast<HWND>(lParam)) && PageBrush != nullptr) {
        SetBkColor(reinterpret_cast<HDC>(wParam), PageColour);
        if (const COLORREF colour = Check->LabelColour(reinterpret_cast<HWND>(lParam));
            colour != CLR_INVALID) {
          SetTextColor(reinterpret_cast<HDC>(wParam), colour);
        }
        return reinterpret_cast<LRESULT>(PageBrush);
      }
      break;
    case WM_THEMECHANGED:
    case WM_SYSCOLORCHANGE:
      ReadPageColour();
      break;
    case WM_SETCURSOR:
      if (Busy) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wParam));
      return 0;
    case DropFilesMessage:
      RunDrops();
      return 0;
    case WM_SETTINGCHANGE:
      ReadSeparators();
      if (wParam == SPI_SETNONCLIENTMETRICS) {
        ApplyFonts();
        Layout();
      }
      break;
    case WM_DPICHANGED: {
      Dpi = HIWORD(wParam);
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(Window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      ApplyFonts();
      Layout();
      ReadPageColour();
      return 0;
    }
    case WM_CLOSE:
      // The window stays until the outermost command has returned; the main
      // loop then ends.
      Commands.RequestClose();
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

LRESULT CALLBACK TMain::ControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR /*id*/, DWORD_PTR data) {
  return reinterpret_cast<TMain*>(data)->HandleControl(control, message, wParam, lParam);
}

LRESULT TMain::HandleControl(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool field = control == TTBlockLength || control == TTBlockCount;
  const bool edit =
      field || control == FEdit || control == Display || control == CExpected || control == CEdit;
  switch (message) {
    case WM_CLOSE:
      // A control is never closed on its own: a multi-line edit control sends
      // this on Escape, and the default would destroy it.
      return 0;
    case WM_SETFOCUS:
      ShowDefaultButton(control);
      break;
    case WM_KEYDOWN:
      // Ctrl+A selects the whole text; the multi-line edit control has no
      // such key of its own.
      if (edit && wParam == 'A' && KeyDown(VK_CONTROL) && !KeyDown(VK_MENU)) {
        SendMessageW(control, EM_SETSEL, 0, -1);
        return 0;
      }
      break;
    case WM_CHAR:
      if (edit && wParam == 1) {
        return 0;  // the Ctrl+A character, already used by the key
      }
      if (field) {
        // The filter is about the characters typed: the control characters
        // of shortcuts (copy, paste, undo) keep their meaning.
        if (wParam < 0x20 && wParam != 8) {
          break;
        }
        char key = wParam < 0x80 ? static_cast<char>(wParam) : '\0';
        core::TCommands::TTKeyPress(key);
        if (key == '\0') {
          return 0;
        }
      }
      break;
    case WM_PASTE:
      if (field) {
        // Pasted text must be digits too.
        std::wstring text;
        if (OpenClipboard(Window) != FALSE) {
          if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
            if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
              text = chars;
              GlobalUnlock(data);
            }
          }
          CloseClipboard();
        }
        if (!std::all_of(text.begin(), text.end(),
                         [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
          MessageBeep(MB_OK);
          return 0;
        }
      }
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(control, ControlProc, 0);
      break;
    default:
      break;
  }
  return DefSubclassProc(control, message, wParam, lParam);
}
