#include "win32/md5_test_main.h"

#include <commctrl.h>
#include <imm.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string_view>
#include <vector>

#include "core/input_method.h"
#include "core/texts.h"
#include "platform/failure_text.h"
#include "platform/win32/wide_path.h"
#include "win32/drop_target.h"
#include "win32/other_copies.h"
#include "win32/resource_ids.h"

namespace win32 {
namespace {

using core::form::TId;
namespace form = core::form;

// Posted for a drop, so that the files are digested from the queue and the
// dragging program is never held meanwhile.
constexpr UINT DropFilesMessage = WM_APP + 1;
// Ends the start-up's gathering of names handed over.
constexpr UINT_PTR StartupTimer = 1;
// How long a command's loop goes without looking at the queue after it
// found it empty: well under what a user notices, a hundred looks a second.
constexpr LONGLONG LookMilliseconds = 10;

constexpr std::size_t Index(TId id) {
  return static_cast<std::size_t>(id);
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

bool Held(int key) {
  return GetKeyState(key) < 0;
}

// The keys the form has rules for; the others are the controls' own.
core::TKey FormKey(WPARAM key) {
  switch (key) {
    case VK_TAB:
      return core::TKey::Tab;
    case VK_RETURN:
      return core::TKey::Enter;
    case VK_ESCAPE:
      return core::TKey::Escape;
    case VK_PRIOR:
      return core::TKey::PageUp;
    case VK_NEXT:
      return core::TKey::PageDown;
    default:
      return core::TKey::Other;
  }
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

// Whether the installed font `font` names has a glyph for every character
// of `text`: GDI draws a missing one as a box, whatever the edit control.
bool HoldsEvery(const LOGFONTW& font, std::wstring_view text) {
  if (!FontInstalled(font.lfFaceName)) {
    return false;
  }
  const HDC screen = GetDC(nullptr);
  const HFONT made = CreateFontIndirectW(&font);
  const HGDIOBJ previous = SelectObject(screen, made);
  std::vector<WORD> glyphs(text.size());
  const bool read = GetGlyphIndicesW(screen, text.data(), static_cast<int>(text.size()),
                                     glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR;
  SelectObject(screen, previous);
  DeleteObject(made);
  ReleaseDC(nullptr, screen);
  return read && std::find(glyphs.begin(), glyphs.end(), 0xFFFF) == glyphs.end();
}

// The log's font: fixed-pitch, so digests and sizes line up, and holding
// the Chinese words and the full-width "：" and "，" the log writes. Consolas
// and Courier New hold no Chinese (Windows draws it from a linked font, Wine
// as boxes): then a fixed-pitch Chinese font, else `fixed` as it is.
LOGFONTW LogFontFor(const LOGFONTW& fixed) {
  const std::wstring written =
      platform::Widen(core::texts::ListSummary("", core::texts::CheckCounts(0, 0, 0, 0, 0)) +
                      core::texts::VerdictOpening("", "", "") + core::texts::ComputedClause(""));
  LOGFONTW font = fixed;
  for (const wchar_t* face :
       {L"Consolas", L"Courier New", L"NSimSun", L"WenQuanYi Micro Hei Mono", L"SimSun"}) {
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), L'\0');
    wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    if (HoldsEvery(font, written)) {
      return font;
    }
  }
  return fixed;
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

// The window class and styles of a control of each kind.
struct TKindClass {
  const wchar_t* Name;
  DWORD Style;
  DWORD Extended = 0;
};

TKindClass ClassOf(form::TKind kind) {
  switch (kind) {
    case form::TKind::Tabs:
      // The tab control never takes the focus, as in the Qt window; the
      // pages switch with Ctrl+Tab and Ctrl+PgDn.
      return {WC_TABCONTROLW, WS_VISIBLE | TCS_FOCUSNEVER};
    case form::TKind::Label:
      return {L"STATIC", SS_LEFT | SS_NOPREFIX};
    case form::TKind::Edit:
      return {L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case form::TKind::Button:
      return {L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON};
    case form::TKind::CheckBox:
      return {L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX};
    case form::TKind::Progress:
      return {PROGRESS_CLASSW, 0};
    case form::TKind::Table:
      // The rows stay with the page, which gives the table the cells it
      // shows: a list of 100,000 names is never copied into the control.
      return {WC_LISTVIEWW, WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS,
              WS_EX_CLIENTEDGE};
    case form::TKind::Log:
      return {L"EDIT",
              WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY |
                  ES_AUTOHSCROLL | ES_AUTOVSCROLL,
              WS_EX_CLIENTEDGE};
  }
  return {L"STATIC", 0};
}

// A control's styles: its kind's and what is its own.
DWORD StyleOf(const form::TControl& control) {
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  if (control.Kind == form::TKind::Label && TCheckPage::DrawsItself(control.Id)) {
    style |= SS_OWNERDRAW;
  } else {
    style |= ClassOf(control.Kind).Style;
  }
  // The status ends with the name being read: a long one is cut in its
  // middle, as the Qt window's is.
  if (control.Id == TId::CStatus) {
    style |= SS_PATHELLIPSIS;
  }
  if (control.Parent == form::TParent::Window) {
    style |= WS_VISIBLE;
  }
  if (!control.Enabled) {
    style |= WS_DISABLED;
  }
  return style;
}

// A field's limit and grey hint, where the form gives them.
void SetFieldHints(HWND field, const form::TControl& control) {
  if (control.MaxLength > 0) {
    SendMessageW(field, EM_SETLIMITTEXT, static_cast<WPARAM>(control.MaxLength), 0);
  }
  if (!control.Placeholder.empty()) {
    const std::wstring hint = platform::Widen(control.Placeholder);
    SendMessageW(field, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(hint.c_str()));
  }
}

// Where a control of the form is kept: on the window, or on the check page.
struct TSlot {
  TId Id;
  HWND TMain::*Window = nullptr;
  HWND TCheckPage::*Page = nullptr;
};

}  // namespace

// Every control's place, in the order of the ids.
struct TMain::TSlots {
  static constexpr TSlot Table[] = {
      {TId::Pages, &TMain::Pages},
      {TId::FLabel, &TMain::FLabel},
      {TId::FEdit, &TMain::FEdit},
      {TId::FSelect, &TMain::FSelect},
      {TId::FDigest, &TMain::FDigest},
      {TId::ProgressBarCurrent, &TMain::ProgressBarCurrent},
      {TId::TSLabel, &TMain::TSLabel},
      {TId::TSExecute, &TMain::TSExecute},
      {TId::TTBlockLengthLabel, &TMain::TTBlockLengthLabel},
      {TId::TTBlockLength, &TMain::TTBlockLength},
      {TId::TTBlockCountLabel, &TMain::TTBlockCountLabel},
      {TId::TTBlockCount, &TMain::TTBlockCount},
      {TId::TTStart, &TMain::TTStart},
      {TId::TTHint, &TMain::TTHint},
      {TId::CExpectedLabel, nullptr, &TCheckPage::CExpectedLabel},
      {TId::CExpected, nullptr, &TCheckPage::CExpected},
      {TId::CExpectedProblem, nullptr, &TCheckPage::CExpectedProblem},
      {TId::CPathLabel, nullptr, &TCheckPage::CPathLabel},
      {TId::CEdit, nullptr, &TCheckPage::CEdit},
      {TId::CSelect, nullptr, &TCheckPage::CSelect},
      {TId::CVerify, nullptr, &TCheckPage::CVerify},
      {TId::CProgress, nullptr, &TCheckPage::CProgress},
      {TId::CStatus, nullptr, &TCheckPage::CStatus},
      {TId::CVerdict, nullptr, &TCheckPage::CVerdict},
      {TId::CDigests, nullptr, &TCheckPage::CDigests},
      {TId::CListSelect, nullptr, &TCheckPage::CListSelect},
      {TId::CStop, nullptr, &TCheckPage::CStop},
      {TId::CSave, nullptr, &TCheckPage::CSave},
      {TId::CTable, nullptr, &TCheckPage::CTable},
      {TId::CProblemsOnly, nullptr, &TCheckPage::CProblemsOnly},
      {TId::CSummary, nullptr, &TCheckPage::CSummary},
      {TId::Display, &TMain::Display},
      {TId::ButtonClear, &TMain::ButtonClear},
      {TId::ButtonClose, &TMain::ButtonClose},
  };

  static constexpr bool InIdOrder() {
    if (std::size(Table) != form::ControlCount) {
      return false;
    }
    for (std::size_t i = 0; i < std::size(Table); ++i) {
      if (Index(Table[i].Id) != i || (Table[i].Window == nullptr) == (Table[i].Page == nullptr)) {
        return false;
      }
    }
    return true;
  }

  template <typename TWindow>
  static auto& Of(TWindow& main, TId id) {
    static_assert(InIdOrder());
    const TSlot& slot = Table[Index(id)];
    return slot.Window != nullptr ? main.*slot.Window : main.Check.*slot.Page;
  }
};

TMain::~TMain() {
  // The application window, a member, goes after the window it owns.
  if (Window != nullptr) {
    DestroyWindow(Window);
  }
  for (HFONT font : {MessageFont, FixedFont, LogFont}) {
    if (font != nullptr) {
      DeleteObject(font);
    }
  }
  if (PageBrush != nullptr) {
    DeleteObject(PageBrush);
  }
}

HWND TMain::Control(TId id) const {
  return TSlots::Of(*this, id);
}

std::optional<TId> TMain::IdOf(HWND control) const {
  if (control != nullptr) {
    for (const form::TControl& entry : form::Controls) {
      if (Control(entry.Id) == control) {
        return entry.Id;
      }
    }
  }
  return std::nullopt;
}

void TMain::Create(HINSTANCE instance) {
  RegisterClasses(instance);
  // The fields' input method gives way to this one as they lose the focus.
  StartLayout = GetKeyboardLayout(0);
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
      form::ClientWidth, form::ClientHeight, Taskbar.Handle(), nullptr, instance, this);
  // On the primary monitor at that monitor's density.
  Place(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));

  CreateControls();
  ApplyFonts();
  Layout();
  ReadPageColour();
  FormModel.Start();
  ReadSeparators();
  AcceptDrops(Window);
}

void TMain::RegisterClasses(HINSTANCE instance) {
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
  Taskbar.Create(windowClass);
}

void TMain::Place(HMONITOR monitor) {
  MONITORINFO area{};
  area.cbSize = sizeof area;
  GetMonitorInfoW(monitor, &area);
  // The whole screen's centre, not the work area's, as the Qt window's: with
  // a taskbar at the foot of the screen, the window stands half its height
  // lower than one centred in the rest.
  const RECT& screen = area.rcMonitor;
  Dpi = GetDpiForWindow(Window);
  RECT frame{0, 0, Scale(form::ClientWidth), Scale(form::ClientHeight)};
  AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(Window, GWL_STYLE)), FALSE,
                           0, Dpi);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  SetWindowPos(Window, nullptr,
               screen.left + std::max(0L, (screen.right - screen.left - width) / 2),
               screen.top + std::max(0L, (screen.bottom - screen.top - height) / 2), width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void TMain::GatherStartupNames(std::vector<std::string> names, UINT milliseconds) {
  FormModel.HoldStartupNames(std::move(names));
  SetTimer(Window, StartupTimer, milliseconds, nullptr);
}

void TMain::Show(int showCommand) {
  if (StartsMinimised(showCommand)) {
    // Only the taskbar button: its restoring shows the window.
    ShowWindow(Taskbar.Handle(), SW_SHOWMINNOACTIVE);
    return;
  }
  // The window first, which takes the start's show command as the first
  // window shown; then the button, the application window's.
  ShowWindow(Window, showCommand);
  ShowWindow(Taskbar.Handle(), SW_SHOWNOACTIVATE);
  UpdateWindow(Window);
  if (const std::optional<TId> focus = FormModel.Focus()) {
    ::SetFocus(Control(*focus));
  }
}

void TMain::CreateControls() {
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(Window, GWLP_HINSTANCE));
  for (const form::TControl& control : form::Controls) {
    const TKindClass kind = ClassOf(control.Kind);
    const std::wstring text = platform::Widen(control.Text);
    HWND created = CreateWindowExW(kind.Extended, kind.Name, text.c_str(), StyleOf(control), 0, 0,
                                   0, 0, Window, nullptr, instance, nullptr);
    TSlots::Of(*this, control.Id) = created;
    SetFieldHints(created, control);
    SetWindowSubclass(created, ControlProc, 0, reinterpret_cast<DWORD_PTR>(this));
  }
  AddPageTabs();
  for (HWND bar : {ProgressBarCurrent, Check.CProgress}) {
    SendMessageW(bar, PBM_SETRANGE32, 0, 100);
  }
  // A log of any length: the edit control's own limit is some 32000 characters.
  SendMessageW(Display, EM_SETLIMITTEXT, 0, 0);
  Check.Created();
}

void TMain::AddPageTabs() {
  for (const form::TPageInfo& page : form::Pages) {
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
}

int TMain::Scale(int pixels) const {
  return MulDiv(pixels, static_cast<int>(Dpi), 96);
}

void TMain::ApplyFonts() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, Dpi);
  LOGFONTW fixed = metrics.lfMessageFont;
  // The check page's digits are fixed-pitch, as the log is, so they line up.
  fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  fixed.lfCharSet = DEFAULT_CHARSET;
  std::fill(std::begin(fixed.lfFaceName), std::end(fixed.lfFaceName), L'\0');
  for (const wchar_t* face : {L"Consolas", L"Courier New"}) {
    if (FontInstalled(face)) {
      wcsncpy(fixed.lfFaceName, face, LF_FACESIZE - 1);
      break;
    }
  }
  for (HFONT font : {MessageFont, FixedFont, LogFont}) {
    if (font != nullptr) {
      DeleteObject(font);
    }
  }
  MessageFont = CreateFontIndirectW(&metrics.lfMessageFont);
  FixedFont = CreateFontIndirectW(&fixed);
  const LOGFONTW log = LogFontFor(fixed);
  LogFont = CreateFontIndirectW(&log);
  for (const form::TControl& control : form::Controls) {
    SendMessageW(Control(control.Id), WM_SETFONT,
                 reinterpret_cast<WPARAM>(control.Id == TId::Display ? LogFont : MessageFont),
                 TRUE);
  }
  Check.ApplyFonts(MessageFont, FixedFont, Dpi);
}

void TMain::Layout() {
  const form::TControl& tabs = form::Control(TId::Pages);
  MoveWindow(Pages, Scale(tabs.Rect.X), Scale(tabs.Rect.Y), Scale(tabs.Rect.Width),
             Scale(tabs.Rect.Height), TRUE);
  // The pages' controls are measured from the tab control's display area.
  RECT page{0, 0, Scale(tabs.Rect.Width), Scale(tabs.Rect.Height)};
  SendMessageW(Pages, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
  for (const form::TControl& control : form::Controls) {
    if (control.Id == TId::Pages) {
      continue;
    }
    // The check page's controls where its arrangement has them; a hidden
    // one keeps its place in the form.
    const form::TRect rect = form::Placement(control.Id, Arrangement).value_or(control.Rect);
    int x = Scale(rect.X);
    int y = Scale(rect.Y);
    if (control.Parent != form::TParent::Window) {
      x += Scale(tabs.Rect.X) + page.left;
      y += Scale(tabs.Rect.Y) + page.top;
    }
    MoveWindow(Control(control.Id), x, y, Scale(rect.Width), Scale(rect.Height), TRUE);
  }
  Check.Layout(Dpi, Arrangement);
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
  for (const form::TControl& control : form::Controls) {
    if (IsOnPageColour(Control(control.Id))) {
      InvalidateRect(Control(control.Id), nullptr, TRUE);
    }
  }
}

bool TMain::IsOnPageColour(HWND control) const {
  const std::optional<TId> id = IdOf(control);
  // A checkbox asks for its colours as a label does, and would stand on a
  // grey box of the dialog colour on a themed, white page.
  if (!id || !form::PageOf(*id)) {
    return false;
  }
  const form::TKind kind = form::Control(*id).Kind;
  return kind == form::TKind::Label || kind == form::TKind::CheckBox;
}

void TMain::SelectInputLayout(bool entering) {
  core::TInputLayouts system;
  system.Default = reinterpret_cast<std::uintptr_t>(StartLayout);
  // A double-byte code page: Chinese, Japanese or Korean.
  system.FarEast = GetSystemMetrics(SM_DBCSENABLED) != 0;
  // Asked each time: the user may add or remove an input method meanwhile.
  std::vector<HKL> layouts(
      static_cast<std::size_t>(std::max(0, GetKeyboardLayoutList(0, nullptr))));
  layouts.resize(static_cast<std::size_t>(
      std::max(0, GetKeyboardLayoutList(static_cast<int>(layouts.size()), layouts.data()))));
  for (const HKL layout : layouts) {
    wchar_t description[256] = {};
    const UINT length = ImmGetDescriptionW(layout, description, std::size(description));
    system.Loaded.push_back({reinterpret_cast<std::uintptr_t>(layout),
                             platform::Narrow(std::wstring_view(description, length))});
  }
  if (const std::optional<std::uintptr_t> chosen = core::LayoutFor(system, entering)) {
    ActivateKeyboardLayout(reinterpret_cast<HKL>(*chosen), 0);
  }
}

void TMain::ReadSeparators() {
  wchar_t thousands[16] = {};
  wchar_t decimal[16] = {};
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, thousands,
                  static_cast<int>(std::size(thousands)));
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, decimal,
                  static_cast<int>(std::size(decimal)));
  FormModel.Commands().SetSeparators(
      platform::SeparatorsFromSettings(platform::Narrow(thousands), platform::Narrow(decimal)));
}

std::string TMain::Text(TId field) const {
  return platform::Narrow(WindowText(Control(field)));
}

void TMain::SetText(TId field, const std::string& text) {
  SetWindowTextW(Control(field), platform::Widen(text).c_str());
}

void TMain::SelectAll(TId field) {
  SendMessageW(Control(field), EM_SETSEL, 0, -1);
}

void TMain::SetFocus(TId control) {
  // A focus set on a control of the hidden window would make it active before
  // it is shown; Show gives the control the focus.
  if (IsWindowVisible(Window) != FALSE) {
    ::SetFocus(Control(control));
  }
}

void TMain::SetEnabled(TId control, bool enabled) {
  EnableWindow(Control(control), enabled ? TRUE : FALSE);
}

void TMain::ShowPage(core::form::TPage page, bool logShown) {
  TabCtrl_SetCurSel(Pages, static_cast<int>(page));
  for (const form::TControl& control : form::Controls) {
    if (const std::optional<core::form::TPage> owner = form::PageOf(control.Id)) {
      const bool shown = *owner == page && form::Placement(control.Id, Arrangement).has_value();
      ShowWindow(Control(control.Id), shown ? SW_SHOWNA : SW_HIDE);
    }
  }
  ShowWindow(Display, logShown ? SW_SHOWNA : SW_HIDE);
}

void TMain::ShowDefaultButton(TId button) {
  for (const form::TControl& control : form::Controls) {
    if (control.Kind == form::TKind::Button) {
      const auto style =
          static_cast<WPARAM>(control.Id == button ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
      SendMessageW(Control(control.Id), BM_SETSTYLE, style, TRUE);
    }
  }
}

std::optional<std::string> TMain::ChooseFile(core::TDialog dialog) {
  if (DialogAnswer) {
    return DialogAnswer(dialog);
  }
  bool chosen = false;
  std::wstring file;
  switch (dialog) {
    case core::TDialog::OpenFile:
      chosen = FileDialog.Execute(Window);
      file = FileDialog.FileName();
      break;
    case core::TDialog::CheckFile:
      chosen = CheckFileDialog.Execute(Window);
      file = CheckFileDialog.FileName();
      break;
    case core::TDialog::OpenList:
      chosen = ListDialog.Execute(Window, {platform::Widen(core::texts::ListFileFilter),
                                           platform::Widen(core::texts::AllFilesFilter)});
      file = ListDialog.FileName();
      break;
    case core::TDialog::SaveList:
      chosen = SaveDialog.Execute(Window, Model().Check().SaveKinds());
      file = SaveDialog.FileName();
      break;
  }
  return chosen ? std::optional<std::string>(platform::Narrow(file)) : std::nullopt;
}

void TMain::SetCaption(TId button, const std::string& caption) {
  SetWindowTextW(Control(button), platform::Widen(caption).c_str());
}

void TMain::ArrangeCheckPage(form::TArrangement arrangement) {
  Arrangement = arrangement;
  if (Window == nullptr) {
    return;
  }
  Layout();
  if (FormModel.Page() == form::TPage::Check) {
    ShowPage(form::TPage::Check, false);
  }
}

void TMain::CopyToClipboard(const std::string& text) {
  const std::wstring wide = WithCrLf(platform::Widen(text));
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  if (OpenClipboard(Window) == FALSE) {
    return;
  }
  EmptyClipboard();
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes); memory != nullptr) {
    if (void* chars = GlobalLock(memory); chars != nullptr) {
      std::memcpy(chars, wide.c_str(), bytes);
      GlobalUnlock(memory);
      if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) {
        GlobalFree(memory);
      }
    } else {
      GlobalFree(memory);
    }
  }
  CloseClipboard();
}

std::string TMain::ClipboardText() const {
  std::wstring text;
  if (OpenClipboard(Window) == FALSE) {
    return {};
  }
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return platform::Narrow(text);
}

void TMain::PostDrop() {
  PostMessageW(Window, DropFilesMessage, 0, 0);
}

bool TMain::PreTranslate(const MSG& message) {
  if (message.message != WM_KEYDOWN || Window == nullptr ||
      (message.hwnd != Window && IsChild(Window, message.hwnd) == FALSE)) {
    return false;
  }
  core::TKeyPress key{FormKey(message.wParam), Held(VK_CONTROL), Held(VK_SHIFT)};
  // Ctrl+C and Ctrl+Insert copy; only the table leaves the key to the model.
  if (key.Control && !Held(VK_MENU) && (message.wParam == 'C' || message.wParam == VK_INSERT)) {
    key.Key = core::TKey::Copy;
  }
  return key.Key != core::TKey::Other && FormModel.KeyDown(key, IdOf(GetFocus()));
}

void TMain::LogAdd(const std::string& entry) {
  // Every entry ends with its line break, the last one too, as a memo's
  // lines do: the next entry begins on the empty line the last one left, and
  // the text copied or read from the log ends as each of its lines does.
  std::wstring text = WithCrLf(platform::Widen(entry));
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), L'\n')) + 1;
  text += L"\r\n";
  const int end = GetWindowTextLengthW(Display);
  SendMessageW(Display, EM_SETSEL, static_cast<WPARAM>(end), end);
  SendMessageW(Display, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  // Each entry begins at the left edge, whatever long line came before.
  SendMessageW(Display, WM_HSCROLL, SB_LEFT, 0);
  LogLines += lines;
}

void TMain::CopyLog() {
  DWORD from = 0;
  DWORD to = 0;
  SendMessageW(Display, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  const std::wstring text = WindowText(Display);
  if (from >= to || to > text.size()) {
    return;
  }
  CopyToClipboard(platform::Narrow(text.substr(from, to - from)));
}

void TMain::LogClear() {
  SetWindowTextW(Display, L"");
  LogLines = 0;
}

void TMain::SetPosition(int position) {
  // Each page's bar shows that page's own work only.
  SendMessageW(Control(FormModel.ProgressBar()), PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void TMain::ProcessMessages() {
  // A command reading a file asks for a dispatch before each 16 KiB chunk,
  // tens of thousands of times a second, and under Wine each look at an
  // empty queue is a round trip to its server that costs more than the
  // chunk's read. So while a command runs, a look that found nothing is not
  // made again for a few milliseconds: Stop, a close or a drop is still
  // taken within them, and the bar painted as often as a screen shows it.
  // Outside a command every call looks: a caller that has just posted a
  // message finds it dispatched.
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  if (LookInterval == 0) {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    LookInterval = std::max<LONGLONG>(1, frequency.QuadPart / 1000 * LookMilliseconds);
  }
  if (Running > 0 && LastEmptyLook != 0 && now.QuadPart - LastEmptyLook < LookInterval) {
    return;
  }
  bool dispatched = false;
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
    if (message.message == WM_QUIT) {
      // For the main loop, which ends the program.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    dispatched = true;
    if (!PreTranslate(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  // Input comes in runs (a key's down, its character and its up; a drag):
  // after a dispatch the next call looks again at once.
  if (dispatched) {
    LastEmptyLook = 0;
  } else {
    QueryPerformanceCounter(&now);
    LastEmptyLook = now.QuadPart;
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
  Running = std::max(0, Running + (busy ? 1 : -1));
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
  const std::string text = platform::WithFullStop(message);
  if (FailureBox) {
    FailureBox(std::string(core::texts::ApplicationTitle), text);
    return;
  }
  MessageBoxW(Window, platform::Widen(text).c_str(),
              platform::Widen(core::texts::ApplicationTitle).c_str(), MB_ICONERROR | MB_OK);
}

void TMain::Quit() {
  PostQuitMessage(0);
}

void TMain::OnDropFiles(HDROP drop) {
  // Disabled while a box or dialog it owns is open: the window takes no
  // input then, and a drop digested behind the box, or one that opens a box
  // of its own on top, would be input all the same.
  if (IsWindowEnabled(Window) == FALSE) {
    DragFinish(drop);
    return;
  }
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
  FormModel.Dropped(std::move(names));
}

bool TMain::OnCopyData(const COPYDATASTRUCT& data) {
  std::optional<std::vector<std::string>> names = HandedOverNames(data);
  if (!names || FormModel.Commands().CloseRequested()) {
    return false;
  }
  FormModel.NamesHandedOver(std::move(*names));
  // A selection opened after the start: the window comes forward with it.
  if (IsIconic(Taskbar.Handle()) != FALSE) {
    ShowWindow(Taskbar.Handle(), SW_RESTORE);
  }
  SetForegroundWindow(GetLastActivePopup(Window));
  return true;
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

LRESULT TMain::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // Kept first: WM_NCDESTROY clears Window, and its default handling needs it.
  const HWND window = Window;
  const std::optional<LRESULT> result = Dispatch(message, wParam, lParam);
  return result ? *result : DefWindowProcW(window, message, wParam, lParam);
}

std::optional<LRESULT> TMain::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SYSCOMMAND:
      return OnSysCommand(wParam, lParam);
    case WM_COMMAND:
      return OnCommand(HIWORD(wParam), reinterpret_cast<HWND>(lParam));
    case WM_NOTIFY:
      return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_DRAWITEM:
      return OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_ACTIVATE:
      return OnActivate(LOWORD(wParam));
    case WM_CTLCOLORSTATIC:
      return OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_THEMECHANGED:
    case WM_SYSCOLORCHANGE:
      ReadPageColour();
      return std::nullopt;
    case WM_SETCURSOR:
      return OnSetCursor();
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wParam));
      return 0;
    case DropFilesMessage:
      FormModel.RunPendingDrop();
      return 0;
    case WM_COPYDATA:
      return OnCopyData(*reinterpret_cast<const COPYDATASTRUCT*>(lParam)) ? TRUE : FALSE;
    case WM_TIMER:
      return OnTimer(wParam);
    case WM_SETTINGCHANGE:
      OnSettingChange(wParam);
      return std::nullopt;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_CLOSE:
      // The window stays until the outermost command has returned; the main
      // loop then ends.
      FormModel.CloseAsked();
      return 0;
    case WM_NCDESTROY:
      OnNcDestroy();
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> TMain::OnSysCommand(WPARAM command, LPARAM lParam) {
  // The application window minimises and restores in the window's stead:
  // it has the taskbar button, and the window, owned by it, minimised
  // alone would lie on the desktop with no button to bring it back.
  const WPARAM kind = command & 0xFFF0;
  if (kind == SC_MINIMIZE || (kind == SC_RESTORE && IsIconic(Taskbar.Handle()) != FALSE)) {
    SendMessageW(Taskbar.Handle(), WM_SYSCOMMAND, kind, lParam);
    return 0;
  }
  return std::nullopt;
}

std::optional<LRESULT> TMain::OnCommand(UINT code, HWND control) {
  const std::optional<TId> id = IdOf(control);
  if (!id) {
    return std::nullopt;
  }
  if (code == BN_CLICKED && form::Control(*id).Kind == form::TKind::CheckBox) {
    FormModel.Toggled(*id, SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED);
    return 0;
  }
  if (code == BN_CLICKED) {
    FormModel.Click(*id);
    return 0;
  }
  if (code == EN_CHANGE) {
    FormModel.FieldChanged(*id);
    return 0;
  }
  return std::nullopt;
}

std::optional<LRESULT> TMain::OnNotify(const NMHDR& header) {
  if (header.hwndFrom == Pages && header.code == TCN_SELCHANGE) {
    const int page = TabCtrl_GetCurSel(Pages);
    if (page >= 0 && page < static_cast<int>(form::PageCount)) {
      FormModel.PageSelected(static_cast<core::form::TPage>(page));
    }
    return 0;
  }
  if (header.hwndFrom == Check.CTable && header.code == LVN_COLUMNCLICK) {
    const int column = reinterpret_cast<const NMLISTVIEW*>(&header)->iSubItem;
    if (column >= 0 && column < static_cast<int>(core::CheckColumnCount)) {
      FormModel.HeadingClicked(static_cast<core::TCheckColumn>(column));
    }
    return 0;
  }
  if (header.hwndFrom == Check.CTable && header.code == NM_DBLCLK) {
    if (const int row = reinterpret_cast<const NMITEMACTIVATE*>(&header)->iItem; row >= 0) {
      FormModel.RowActivated(static_cast<std::size_t>(row));
    }
    return 0;
  }
  if (LRESULT result = 0; Check.Notify(header, result)) {
    return result;
  }
  return std::nullopt;
}

std::optional<LRESULT> TMain::OnDrawItem(const DRAWITEMSTRUCT& item) {
  if (Check.DrawItem(item, PageBrush)) {
    return TRUE;
  }
  return std::nullopt;
}

LRESULT TMain::OnActivate(UINT state) {
  // Not the default, which gives the focus to the window itself: the
  // model puts it back on a control.
  if (state == WA_INACTIVE) {
    FormModel.Deactivated(IdOf(GetFocus()));
  } else {
    FormModel.Activated();
  }
  return 0;
}

std::optional<LRESULT> TMain::OnCtlColorStatic(HDC context, HWND label) {
  if (!IsOnPageColour(label) || PageBrush == nullptr) {
    return std::nullopt;
  }
  SetBkColor(context, PageColour);
  if (const COLORREF colour = Check.LabelColour(label); colour != CLR_INVALID) {
    SetTextColor(context, colour);
  }
  return reinterpret_cast<LRESULT>(PageBrush);
}

std::optional<LRESULT> TMain::OnSetCursor() {
  if (Busy) {
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    return TRUE;
  }
  return std::nullopt;
}

std::optional<LRESULT> TMain::OnTimer(WPARAM timer) {
  if (timer != StartupTimer) {
    return std::nullopt;
  }
  KillTimer(Window, StartupTimer);
  FormModel.EndStartup();
  return 0;
}

void TMain::OnSettingChange(WPARAM setting) {
  ReadSeparators();
  if (setting == SPI_SETNONCLIENTMETRICS) {
    ApplyFonts();
    Layout();
  }
}

void TMain::OnDpiChanged(UINT dpi, const RECT& suggested) {
  Dpi = dpi;
  SetWindowPos(Window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ApplyFonts();
  Layout();
  ReadPageColour();
}

void TMain::OnNcDestroy() {
  SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
  Window = nullptr;
}

LRESULT CALLBACK TMain::ControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR /*id*/, DWORD_PTR data) {
  return reinterpret_cast<TMain*>(data)->HandleControl(control, message, wParam, lParam);
}

LRESULT TMain::HandleControl(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  const std::optional<TId> id = IdOf(control);
  const form::TKind kind = id ? form::Control(*id).Kind : form::TKind::Label;
  const bool edit = kind == form::TKind::Edit || kind == form::TKind::Log;
  switch (message) {
    case WM_CLOSE:
      // A control is never closed on its own: a multi-line edit control sends
      // this on Escape, and the default would destroy it.
      return 0;
    case WM_SETFOCUS:
      if (id) {
        FormModel.FocusChanged(*id);
      }
      if (id && core::AsksForInputMethod(*id)) {
        SelectInputLayout(true);
      }
      break;
    case WM_KILLFOCUS:
      if (id && core::AsksForInputMethod(*id)) {
        SelectInputLayout(false);
      }
      break;
    case WM_KEYDOWN:
      // Ctrl+A selects the whole text; the multi-line edit control has no
      // such key of its own.
      if (edit && wParam == 'A' && Held(VK_CONTROL) && !Held(VK_MENU)) {
        SendMessageW(control, EM_SETSEL, 0, -1);
        return 0;
      }
      // The control's own Ctrl+Insert copies past WM_COPY, so both keys
      // are the log's copy here.
      if (kind == form::TKind::Log && (wParam == 'C' || wParam == VK_INSERT) && Held(VK_CONTROL) &&
          !Held(VK_MENU) && !Held(VK_SHIFT)) {
        CopyLog();
        return 0;
      }
      // Nor has the table: Ctrl+A selects every row, for Ctrl+C.
      if (kind == form::TKind::Table && wParam == 'A' && Held(VK_CONTROL) && !Held(VK_MENU)) {
        ListView_SetItemState(control, -1, LVIS_SELECTED, LVIS_SELECTED);
        return 0;
      }
      break;
    case WM_CHAR:
      if (edit && wParam == 1) {
        return 0;  // the Ctrl+A character, already used by the key
      }
      if (kind == form::TKind::Log && wParam == 3) {
        return 0;  // the Ctrl+C character, likewise
      }
      // The control characters of the edit control's shortcuts (copy, paste,
      // undo) come as characters too, but were never typed.
      if (kind == form::TKind::Edit && (wParam >= 0x20 || wParam == VK_BACK) &&
          !core::TFormModel::KeepsCharacter(*id, static_cast<char32_t>(wParam))) {
        return 0;
      }
      break;
    case WM_COPY:
      // The menu's Copy.
      if (kind == form::TKind::Log) {
        CopyLog();
        return 0;
      }
      break;
    case WM_PASTE:
      if (kind == form::TKind::Edit) {
        if (!core::TFormModel::TakesPaste(*id, ClipboardText())) {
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

}  // namespace win32
