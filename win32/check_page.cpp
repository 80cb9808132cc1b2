#include "win32/check_page.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/win32/wide_path.h"

namespace win32 {
namespace {

COLORREF ColorRef(core::TColour colour) {
  return RGB(colour.Red, colour.Green, colour.Blue);
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

int TextWidth(HDC dc, std::wstring_view text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

}  // namespace

COLORREF ResultColorRef(core::TCheckResult result) {
  return ColorRef(core::ResultColour(result));
}

TCheckPage::~TCheckPage() {
  DeleteFonts();
}

void TCheckPage::DeleteFonts() {
  for (HFONT font : {VerdictFont, WideVerdictFont, MarkFont}) {
    if (font != nullptr) {
      DeleteObject(font);
    }
  }
  VerdictFont = nullptr;
  WideVerdictFont = nullptr;
  MarkFont = nullptr;
}

void TCheckPage::Created() {
  ListView_SetExtendedListViewStyle(CTable, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  for (int column = 0; column < static_cast<int>(core::CheckColumnCount); ++column) {
    std::wstring heading =
        platform::Widen(core::CheckColumns[static_cast<std::size_t>(column)].Heading);
    LVCOLUMNW entry{};
    entry.mask = LVCF_TEXT | LVCF_SUBITEM;
    entry.pszText = heading.data();
    entry.iSubItem = column;
    SendMessageW(CTable, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                 reinterpret_cast<LPARAM>(&entry));
  }
  // The verdict's full text under the pointer, digests that do not fit in
  // full among it. The statics let the mouse through to the window, so the
  // tool is the window's area of the verdict, asked for its text when shown.
  const HWND window = GetParent(CVerdict);
  Tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window,
                         nullptr, nullptr, nullptr);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = window;
  tool.uId = 1;
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(Tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  // The summary and the note under the field, whole, where they are cut.
  for (const UINT_PTR id : {SummaryTip, NoteTip}) {
    tool.uId = id;
    SendMessageW(Tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  // The note has one line: what does not fit it ends in an ellipsis.
  SetWindowLongPtrW(CExpectedProblem, GWL_STYLE,
                    GetWindowLongPtrW(CExpectedProblem, GWL_STYLE) | SS_ENDELLIPSIS);
}

void TCheckPage::ApplyFonts(HFONT message, HFONT fixed, UINT dpi) {
  MessageFont = message;
  FixedFont = fixed;
  DeleteFonts();
  LOGFONTW font{};
  GetObjectW(message, sizeof font, &font);
  font.lfHeight = -MulDiv(core::VerdictPixels, static_cast<int>(dpi), 96);
  font.lfWidth = 0;
  font.lfWeight = FW_BOLD;
  VerdictFont = CreateFontIndirectW(&font);
  font.lfHeight = -MulDiv(core::WideVerdictPixels, static_cast<int>(dpi), 96);
  WideVerdictFont = CreateFontIndirectW(&font);
  GetObjectW(fixed, sizeof font, &font);
  font.lfWeight = FW_BOLD;
  font.lfUnderline = TRUE;
  MarkFont = CreateFontIndirectW(&font);
  Dpi = dpi;
  InvalidateRect(CVerdict, nullptr, TRUE);
  InvalidateRect(CDigests, nullptr, TRUE);
}

void TCheckPage::Layout(UINT dpi, core::form::TArrangement arrangement) {
  Dpi = dpi;
  Arrangement = arrangement;
  PlaceVerdict();
  FitSummary();
  const HWND window = GetParent(CSummary);
  for (const auto& [id, label] : {std::pair{SummaryTip, CSummary}, {NoteTip, CExpectedProblem}}) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window;
    tool.uId = id;
    GetWindowRect(label, &tool.rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&tool.rect), 2);
    SendMessageW(Tips, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  const auto scale = [dpi](int pixels) { return MulDiv(pixels, static_cast<int>(dpi), 96); };
  // The last column takes the rest of the table, less the room of its scroll
  // bar, and never less than its own width.
  RECT table;
  GetClientRect(CTable, &table);
  int rest = table.right - GetSystemMetricsForDpi(SM_CXVSCROLL, dpi);
  constexpr int last = static_cast<int>(core::CheckColumnCount) - 1;
  for (int column = 0; column < last; ++column) {
    const int width = scale(core::CheckColumns[static_cast<std::size_t>(column)].Width);
    ListView_SetColumnWidth(CTable, column, width);
    rest -= width;
  }
  ListView_SetColumnWidth(CTable, last, std::max(rest, scale(core::CheckColumns[last].Width)));
}

void TCheckPage::FitSummary() const {
  // On its two lines where its room has two (under the status line while a
  // list is shown, beside the switch else), else cut on its one line with an
  // ellipsis. Drawn anew either way: its lines stand elsewhere in each room.
  const HDC dc = GetDC(CSummary);
  const int saved = SaveDC(dc);
  SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(CSummary, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  RestoreDC(dc, saved);
  ReleaseDC(CSummary, dc);
  RECT room;
  GetClientRect(CSummary, &room);
  const LONG_PTR style = GetWindowLongPtrW(CSummary, GWL_STYLE);
  const LONG_PTR fitted = room.bottom - room.top >= 2 * metrics.tmHeight
                              ? style & ~static_cast<LONG_PTR>(SS_ENDELLIPSIS)
                              : style | SS_ENDELLIPSIS;
  if (fitted != style) {
    SetWindowLongPtrW(CSummary, GWL_STYLE, fitted);
  }
  InvalidateRect(CSummary, nullptr, TRUE);
}

void TCheckPage::PlaceVerdict() const {
  if (!Verdict || Arrangement != core::form::TArrangement::Verdict) {
    return;
  }
  const auto scale = [this](int pixels) { return MulDiv(pixels, static_cast<int>(Dpi), 96); };
  // The page's origin in the window, from a control that stays where the form
  // has it, as the window placed it.
  const HWND window = GetParent(CVerdict);
  const core::form::TRect bar = core::form::Control(core::form::TId::CProgress).Rect;
  RECT placed;
  GetWindowRect(CProgress, &placed);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&placed), 2);
  const POINT origin{placed.left - scale(bar.X), placed.top - scale(bar.Y)};
  const core::TVerdictSplit split = core::VerdictSplit(Looks);
  RECT room{};
  const std::pair<HWND, core::form::TRect> places[] = {{CVerdict, split.Heading},
                                                       {CDigests, split.Lines}};
  for (const auto& [control, rect] : places) {
    const RECT area{origin.x + scale(rect.X), origin.y + scale(rect.Y),
                    origin.x + scale(rect.X) + scale(rect.Width),
                    origin.y + scale(rect.Y) + scale(rect.Height)};
    MoveWindow(control, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    UnionRect(&room, &room, &area);
  }
  if (Tips != nullptr) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window;
    tool.uId = 1;
    tool.rect = room;
    SendMessageW(Tips, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void TCheckPage::ClearVerdict() {
  Verdict.reset();
  SetWindowTextW(CVerdict, L"");
  SetWindowTextW(CDigests, L"");
  InvalidateRect(CVerdict, nullptr, TRUE);
  InvalidateRect(CDigests, nullptr, TRUE);
}

void TCheckPage::ShowExpectedNote(const std::string& note, core::TNoteKind kind) {
  NoteKind = kind;
  SetWindowTextW(CExpectedProblem, platform::Widen(note).c_str());
  // The colour changes with the kind even where the text stays the same.
  InvalidateRect(CExpectedProblem, nullptr, TRUE);
}

void TCheckPage::SetPath(const std::string& path) {
  const std::wstring text = platform::Widen(path);
  if (WindowText(CEdit) != text) {
    SetWindowTextW(CEdit, text.c_str());
  }
}

void TCheckPage::ShowVerdict(const core::TVerdict& verdict) {
  Verdict = verdict;
  Looks = core::VerdictLooks(verdict);
  PlaceVerdict();
  // The static's own text is what a screen reader says of it; the drawing
  // shows the mark and the word. The text's own name change is spoken of the
  // focus only; a live region's change is spoken wherever the focus is.
  SetWindowTextW(CVerdict, platform::Widen(core::VerdictDescription(verdict)).c_str());
  NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, CVerdict, OBJID_CLIENT, CHILDID_SELF);
  // The digests' own text: two files as a screen reader hears them, one
  // file's lines as drawn.
  std::string digests = core::VerdictDescription(verdict);
  if (verdict.SecondPath.empty()) {
    digests.clear();
    for (const core::TVerdictLine& line : Looks.Lines) {
      digests += (digests.empty() ? "" : "\r\n") + std::string(line.Label) + " " + line.Text;
    }
  }
  SetWindowTextW(CDigests, platform::Widen(digests).c_str());
  InvalidateRect(CVerdict, nullptr, TRUE);
  InvalidateRect(CDigests, nullptr, TRUE);
  UpdateWindow(CVerdict);
  UpdateWindow(CDigests);
}

void TCheckPage::ShowRows(const core::TCheckTable& table, core::TRowsChange change) {
  // The table holds no rows of its own and asks for the cells it shows. Rows
  // appended in a batch only grow its count; anything else redraws it.
  const bool appended =
      change == core::TRowsChange::Appended && Table == &table && table.Size() >= Shown;
  Table = &table;
  Shown = table.Size();
  if (appended) {
    ListView_SetItemCountEx(CTable, static_cast<int>(Shown),
                            LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
  } else {
    ListView_SetItemState(CTable, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemCountEx(CTable, static_cast<int>(Shown), 0);
    InvalidateRect(CTable, nullptr, TRUE);
  }
  // The heading sorted by shows which way.
  const HWND header = ListView_GetHeader(CTable);
  const std::optional<core::TCheckSort> sort = table.Sort();
  for (int column = 0; column < static_cast<int>(core::CheckColumnCount); ++column) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    Header_GetItem(header, column, &item);
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (sort && static_cast<int>(sort->Column) == column) {
      item.fmt |= sort->Descending ? HDF_SORTDOWN : HDF_SORTUP;
    }
    Header_SetItem(header, column, &item);
  }
}

std::vector<core::TCheckRow> TCheckPage::Rows() const {
  std::vector<core::TCheckRow> rows;
  for (std::size_t row = 0; Table != nullptr && row < Shown; ++row) {
    rows.push_back(Table->Row(row));
  }
  return rows;
}

std::vector<std::size_t> TCheckPage::SelectedRows() const {
  std::vector<std::size_t> rows;
  for (int row = ListView_GetNextItem(CTable, -1, LVNI_SELECTED); row >= 0;
       row = ListView_GetNextItem(CTable, row, LVNI_SELECTED)) {
    rows.push_back(static_cast<std::size_t>(row));
  }
  return rows;
}

void TCheckPage::ClearSelectedRows() {
  ListView_SetItemState(CTable, -1, 0, LVIS_SELECTED);
}

void TCheckPage::ShowSummary(const std::string& summary) {
  SetWindowTextW(CSummary, platform::Widen(summary).c_str());
  InvalidateRect(CSummary, nullptr, TRUE);
}

void TCheckPage::ShowStatus(const std::string& status) {
  SetWindowTextW(CStatus, platform::Widen(status).c_str());
}

COLORREF TCheckPage::LabelColour(HWND label) const {
  return label == CExpectedProblem ? ColorRef(core::NoteColour(NoteKind)) : CLR_INVALID;
}

bool TCheckPage::Notify(const NMHDR& header, LRESULT& result) {
  if (Tips != nullptr && header.hwndFrom == Tips && header.code == TTN_GETDISPINFOW) {
    // The verdict's words while it shows on the page; nothing on the others.
    // The summary and the note their own texts, whole.
    auto& tip = reinterpret_cast<NMTTDISPINFOW&>(const_cast<NMHDR&>(header));
    const HWND label = header.idFrom == SummaryTip ? CSummary
                       : header.idFrom == NoteTip  ? CExpectedProblem
                                                   : nullptr;
    if (label != nullptr) {
      Tip = IsWindowVisible(label) != FALSE ? WindowText(label) : std::wstring();
    } else {
      Tip = Verdict && IsWindowVisible(CVerdict) != FALSE
                ? platform::Widen(core::VerdictDescription(*Verdict))
                : std::wstring();
    }
    // Wrapped, not one line across the screen.
    SendMessageW(Tips, TTM_SETMAXTIPWIDTH, 0, MulDiv(400, static_cast<int>(Dpi), 96));
    tip.lpszText = Tip.data();
    result = 0;
    return true;
  }
  if (header.hwndFrom != CTable) {
    return false;
  }
  if (header.code == LVN_GETDISPINFOW) {
    auto& item = reinterpret_cast<NMLVDISPINFOW&>(const_cast<NMHDR&>(header)).item;
    if ((item.mask & LVIF_TEXT) != 0 && item.iItem >= 0 && Table != nullptr &&
        static_cast<std::size_t>(item.iItem) < Shown && item.iSubItem >= 0 &&
        item.iSubItem < static_cast<int>(core::CheckColumnCount)) {
      Cell = platform::Widen(Table->Cell(static_cast<std::size_t>(item.iItem),
                                         static_cast<core::TCheckColumn>(item.iSubItem)));
      item.pszText = Cell.data();
    }
    result = 0;
    return true;
  }
  if (header.code == NM_CUSTOMDRAW) {
    auto& draw = reinterpret_cast<NMLVCUSTOMDRAW&>(const_cast<NMHDR&>(header));
    switch (draw.nmcd.dwDrawStage) {
      case CDDS_PREPAINT:
        result = CDRF_NOTIFYITEMDRAW;
        return true;
      case CDDS_ITEMPREPAINT:
        result = CDRF_NOTIFYSUBITEMDRAW;
        return true;
      case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        const auto row = static_cast<std::size_t>(draw.nmcd.dwItemSpec);
        const bool coloured =
            draw.iSubItem >= 0 && draw.iSubItem < static_cast<int>(core::CheckColumnCount) &&
            core::CheckColumns[static_cast<std::size_t>(draw.iSubItem)].ResultColoured;
        draw.clrText = coloured && Table != nullptr && row < Shown
                           ? ResultColorRef(Table->Result(row))
                           : GetSysColor(COLOR_WINDOWTEXT);
        result = CDRF_NEWFONT;
        return true;
      }
      default:
        result = CDRF_DODEFAULT;
        return true;
    }
  }
  return false;
}

std::wstring TCheckPage::SummaryLines(HDC dc, int width) const {
  const std::wstring text = WindowText(CSummary);
  if (TextWidth(dc, text) <= width) {
    return text;
  }
  for (const wchar_t gap : {L'，', L' '}) {
    for (std::size_t at = text.size() - 1; at > 0; --at) {
      if (text[at] == gap && TextWidth(dc, std::wstring_view(text).substr(0, at + 1)) <= width) {
        return text.substr(0, at + 1) + L"\r\n" + text.substr(at + 1);
      }
    }
  }
  return text;
}

void TCheckPage::DrawSummary(HDC dc, RECT area) const {
  SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(CSummary, WM_GETFONT, 0, 0)));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  if ((GetWindowLongPtrW(CSummary, GWL_STYLE) & SS_ELLIPSISMASK) == SS_ENDELLIPSIS) {
    const std::wstring text = WindowText(CSummary);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    return;
  }
  const std::wstring lines = SummaryLines(dc, area.right - area.left);
  // Beside the switch its lines stand level with it, one or two; under the
  // status line they begin at the top of their room.
  if (Arrangement != core::form::TArrangement::List) {
    RECT drawn = area;
    DrawTextW(dc, lines.c_str(), static_cast<int>(lines.size()), &drawn,
              DT_LEFT | DT_NOPREFIX | DT_CALCRECT);
    area.top += std::max(0L, ((area.bottom - area.top) - (drawn.bottom - drawn.top)) / 2);
  }
  DrawTextW(dc, lines.c_str(), static_cast<int>(lines.size()), &area, DT_LEFT | DT_NOPREFIX);
}

bool TCheckPage::DrawItem(const DRAWITEMSTRUCT& item, HBRUSH page) {
  if (item.CtlType != ODT_STATIC ||
      (item.hwndItem != CVerdict && item.hwndItem != CDigests && item.hwndItem != CSummary)) {
    return false;
  }
  const HDC dc = item.hDC;
  RECT area = item.rcItem;
  FillRect(dc, &area, page != nullptr ? page : GetSysColorBrush(COLOR_BTNFACE));
  if (item.hwndItem == CSummary) {
    const int saved = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    DrawSummary(dc, area);
    RestoreDC(dc, saved);
    return true;
  }
  if (!Verdict) {
    return true;
  }
  const int saved = SaveDC(dc);
  SetBkMode(dc, TRANSPARENT);
  if (item.hwndItem == CVerdict) {
    // In the verdict's type where it fits the room's width, else in the
    // largest that does: a glyph cut off would read as another.
    const int pixels = HeadingPixels(dc, area.right - area.left);
    const HFONT own = Looks.Wide ? WideVerdictFont : VerdictFont;
    const HFONT font = pixels == Looks.HeadingPixels ? own : HeadingFont(pixels);
    SelectObject(dc, font);
    SetTextColor(dc, ColorRef(Looks.Colour));
    const std::wstring text = platform::Widen(Looks.Heading);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, own);
    if (font != own) {
      DeleteObject(font);
    }
  } else {
    DrawDigests(dc, area);
  }
  RestoreDC(dc, saved);
  return true;
}

int TCheckPage::HeadingPixels(HDC dc, int width) const {
  const std::wstring text = platform::Widen(Looks.Heading);
  int pixels = Looks.HeadingPixels;
  for (; pixels > SmallestHeadingPixels; --pixels) {
    const HFONT font = HeadingFont(pixels);
    const int saved = SaveDC(dc);
    SelectObject(dc, font);
    const int drawn = TextWidth(dc, text);
    RestoreDC(dc, saved);
    DeleteObject(font);
    if (drawn <= width) {
      break;
    }
  }
  return pixels;
}

HFONT TCheckPage::HeadingFont(int pixels) const {
  return Sized(Looks.Wide ? WideVerdictFont : VerdictFont, pixels);
}

HFONT TCheckPage::DigitsFont(int pixels, bool marked) const {
  return Sized(marked ? MarkFont : FixedFont, pixels);
}

HFONT TCheckPage::LabelFont(int pixels) const {
  return Sized(MessageFont, pixels);
}

HFONT TCheckPage::Sized(HFONT like, int pixels) const {
  LOGFONTW font{};
  GetObjectW(like, sizeof font, &font);
  font.lfHeight = -MulDiv(pixels, static_cast<int>(Dpi), 96);
  font.lfWidth = 0;
  return CreateFontIndirectW(&font);
}

core::TFittedLines TCheckPage::DigitLines(HDC dc, const RECT& area) const {
  LOGFONTW fixed{};
  GetObjectW(FixedFont, sizeof fixed, &fixed);
  // The window's own size, as MD5's lines beside the heading are drawn in.
  const int own = MulDiv(std::abs(fixed.lfHeight), 96, static_cast<int>(Dpi));
  if (!Looks.Wide) {
    return {own, Looks.Lines};
  }
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  const auto count = static_cast<int>(Looks.Lines.size());
  const auto fits = [&](int pixels, const core::TVerdictLine& line) {
    // The label, the digits and the marked one in their fonts, as drawn.
    const HFONT label = LabelFont(pixels);
    const HFONT digits = DigitsFont(pixels, false);
    const HFONT mark = DigitsFont(pixels, true);
    const int saved = SaveDC(dc);
    SelectObject(dc, label);
    if (line.Kind == core::TVerdictLine::TKind::Words) {
      // Wrapped over the lines' room, as drawn.
      const std::wstring words = platform::Widen(line.Text);
      RECT drawn{0, 0, width, 0};
      DrawTextW(dc, words.c_str(), static_cast<int>(words.size()), &drawn,
                DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      RestoreDC(dc, saved);
      for (HFONT font : {label, digits, mark}) {
        DeleteObject(font);
      }
      return drawn.right <= width && drawn.bottom <= height;
    }
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    int high = metrics.tmHeight;
    int drawn = TextWidth(dc, platform::Widen(line.Label) + L" ");
    SelectObject(dc, digits);
    GetTextMetricsW(dc, &metrics);
    high = std::max(high, static_cast<int>(metrics.tmHeight));
    const std::wstring text = platform::Widen(line.Text);
    const auto at = static_cast<std::size_t>(line.Marked);
    if (line.Marked >= 0 && at < text.size()) {
      drawn += TextWidth(dc, std::wstring_view(text).substr(0, at)) +
               TextWidth(dc, std::wstring_view(text).substr(at + 1));
      SelectObject(dc, mark);
      drawn += TextWidth(dc, std::wstring_view(text).substr(at, 1));
    } else {
      drawn += TextWidth(dc, text);
    }
    RestoreDC(dc, saved);
    for (HFONT font : {label, digits, mark}) {
      DeleteObject(font);
    }
    return drawn <= width && high * count <= height;
  };
  return core::FitVerdictLines(Looks.Lines, own, core::SmallestDigitPixels, fits);
}

void TCheckPage::DrawDigests(HDC dc, const RECT& area) const {
  // Lines of one height, top to bottom; what does not divide is left below.
  const int count = static_cast<int>(Looks.Lines.size());
  const int height = count > 0 ? (area.bottom - area.top) / count : 0;
  const core::TFittedLines fitted = DigitLines(dc, area);
  // A wide verdict's lines in a size of their own, the label too, so that
  // both fit the line's height.
  const HFONT label = Looks.Wide ? LabelFont(fitted.Pixels) : MessageFont;
  const HFONT digits = Looks.Wide ? DigitsFont(fitted.Pixels, false) : FixedFont;
  const HFONT mark = Looks.Wide ? DigitsFont(fitted.Pixels, true) : MarkFont;
  RECT line = area;
  for (int at = 0; at < count; ++at) {
    line.top = area.top + at * height;
    line.bottom = line.top + height;
    DrawDigestLine(dc, line, fitted.Lines[static_cast<std::size_t>(at)], label, digits, mark);
  }
  if (Looks.Wide) {
    SelectObject(dc, MessageFont);
    for (HFONT font : {label, digits, mark}) {
      DeleteObject(font);
    }
  }
}

void TCheckPage::DrawDigestLine(HDC dc, RECT line, const core::TVerdictLine& text, HFONT caption,
                                HFONT digitsFont, HFONT markFont) const {
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SelectObject(dc, caption);
  const std::wstring label =
      text.Label.empty() ? std::wstring() : platform::Widen(text.Label) + L" ";
  DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &line,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  line.left += TextWidth(dc, label);
  if (text.Kind == core::TVerdictLine::TKind::Words) {
    const std::wstring words = platform::Widen(text.Text);
    DrawTextW(dc, words.c_str(), static_cast<int>(words.size()), &line,
              DT_LEFT | DT_WORDBREAK | DT_END_ELLIPSIS | DT_EDITCONTROL | DT_NOPREFIX);
    return;
  }
  if (text.Kind != core::TVerdictLine::TKind::Digits) {
    const std::wstring words = platform::Widen(text.Text);
    const UINT cut =
        text.Kind == core::TVerdictLine::TKind::Name ? DT_PATH_ELLIPSIS : DT_END_ELLIPSIS;
    DrawTextW(dc, words.c_str(), static_cast<int>(words.size()), &line,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | cut);
    return;
  }
  const int marked = text.Marked;
  // Three runs: before the marked digit, the digit, after it. The digit is
  // bold and underlined on a light ground, so it stands out without colour.
  // A cut digest's ellipsis is one character, as core counts them.
  const std::wstring digits = platform::Widen(text.Text);
  const std::size_t at =
      marked >= 0 ? std::min(static_cast<std::size_t>(marked), digits.size()) : digits.size();
  const std::wstring_view runs[] = {
      std::wstring_view(digits).substr(0, at),
      std::wstring_view(digits).substr(at, at < digits.size() ? 1 : 0),
      std::wstring_view(digits).substr(std::min(at + 1, digits.size()))};
  for (std::size_t run = 0; run < std::size(runs); ++run) {
    if (runs[run].empty()) {
      continue;
    }
    const bool mark = run == 1;
    SelectObject(dc, mark ? markFont : digitsFont);
    SetBkMode(dc, mark ? OPAQUE : TRANSPARENT);
    SetBkColor(dc, ColorRef(core::MarkedDigitGround));
    RECT piece = line;
    DrawTextW(dc, runs[run].data(), static_cast<int>(runs[run].size()), &piece,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    line.left += TextWidth(dc, runs[run]);
  }
  SetBkMode(dc, TRANSPARENT);
}

}  // namespace win32
