#include "win32/check_page.h"

#include <commctrl.h>

#include <algorithm>
#include <string_view>

#include "core/texts.h"
#include "platform/win32/wide_path.h"

namespace win32 {
namespace {

constexpr int ResultColumn = static_cast<int>(core::TCheckColumn::Result);
constexpr int NameColumn = static_cast<int>(core::TCheckColumn::Name);
constexpr int ReasonColumn = static_cast<int>(core::TCheckColumn::Reason);

// The mark and the word of a result, "✔ 一致".
std::wstring ResultText(core::TCheckResult result) {
  return platform::Widen(core::ResultMark(result)) + L" " +
         platform::Widen(core::ResultWord(result));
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
  const core::TColour colour = core::ResultColour(result);
  return RGB(colour.Red, colour.Green, colour.Blue);
}

TCheckPage::~TCheckPage() {
  DeleteFonts();
}

void TCheckPage::DeleteFonts() {
  for (HFONT font : {VerdictFont, MarkFont}) {
    if (font != nullptr) {
      DeleteObject(font);
    }
  }
  VerdictFont = nullptr;
  MarkFont = nullptr;
}

void TCheckPage::Created() {
  ListView_SetExtendedListViewStyle(CTable, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  const std::string_view headings[] = {core::texts::ResultHeading, core::texts::NameHeading,
                                       core::texts::ReasonHeading};
  for (int column = 0; column < static_cast<int>(std::size(headings)); ++column) {
    std::wstring heading = platform::Widen(headings[column]);
    LVCOLUMNW entry{};
    entry.mask = LVCF_TEXT | LVCF_SUBITEM;
    entry.pszText = heading.data();
    entry.iSubItem = column;
    SendMessageW(CTable, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                 reinterpret_cast<LPARAM>(&entry));
  }
}

void TCheckPage::ApplyFonts(HFONT message, HFONT fixed, UINT dpi) {
  MessageFont = message;
  FixedFont = fixed;
  DeleteFonts();
  LOGFONTW font{};
  GetObjectW(message, sizeof font, &font);
  // Large enough to read at a glance, as the Qt window's 24 pixels.
  font.lfHeight = -MulDiv(24, static_cast<int>(dpi), 96);
  font.lfWidth = 0;
  font.lfWeight = FW_BOLD;
  VerdictFont = CreateFontIndirectW(&font);
  GetObjectW(fixed, sizeof font, &font);
  font.lfWeight = FW_BOLD;
  font.lfUnderline = TRUE;
  MarkFont = CreateFontIndirectW(&font);
  InvalidateRect(CVerdict, nullptr, TRUE);
  InvalidateRect(CDigests, nullptr, TRUE);
}

void TCheckPage::Layout(UINT dpi) {
  const auto scale = [dpi](int pixels) { return MulDiv(pixels, static_cast<int>(dpi), 96); };
  ListView_SetColumnWidth(CTable, ResultColumn, scale(76));
  ListView_SetColumnWidth(CTable, NameColumn, scale(160));
  // The reasons take the rest of the table, less the room of its scroll bar.
  RECT table;
  GetClientRect(CTable, &table);
  const int rest = table.right - scale(76) - scale(160) - GetSystemMetricsForDpi(SM_CXVSCROLL, dpi);
  ListView_SetColumnWidth(CTable, ReasonColumn, std::max(rest, scale(40)));
}

void TCheckPage::ClearVerdict() {
  Verdict.reset();
  SetWindowTextW(CVerdict, L"");
  SetWindowTextW(CDigests, L"");
  InvalidateRect(CVerdict, nullptr, TRUE);
  InvalidateRect(CDigests, nullptr, TRUE);
}

void TCheckPage::ShowExpectedProblem(const std::string& problem) {
  SetWindowTextW(CExpectedProblem, platform::Widen(problem).c_str());
}

void TCheckPage::SetPath(const std::string& path) {
  const std::wstring text = platform::Widen(path);
  if (WindowText(CEdit) != text) {
    SetWindowTextW(CEdit, text.c_str());
  }
}

void TCheckPage::ShowVerdict(const core::TVerdict& verdict) {
  Verdict = verdict;
  // The static's own text is what a screen reader says of it; the drawing
  // shows the mark and the word. The text's own name change is spoken of the
  // focus only; a live region's change is spoken wherever the focus is.
  SetWindowTextW(CVerdict, platform::Widen(core::VerdictDescription(verdict)).c_str());
  NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, CVerdict, OBJID_CLIENT, CHILDID_SELF);
  const std::string computed = verdict.Computed.empty() ? verdict.Reason : verdict.Computed;
  const std::string digests =
      !verdict.SecondPath.empty()
          ? core::VerdictDescription(verdict)
          : std::string(core::texts::ExpectedLabel) + " " + verdict.Expected + "\r\n" +
                std::string(core::texts::ComputedLabel) + " " + computed;
  SetWindowTextW(CDigests, platform::Widen(digests).c_str());
  InvalidateRect(CVerdict, nullptr, TRUE);
  InvalidateRect(CDigests, nullptr, TRUE);
  UpdateWindow(CVerdict);
  UpdateWindow(CDigests);
}

void TCheckPage::ShowRows(const core::TCheckTable& table, core::TRowsChange change) {
  // The table holds no rows of its own and asks for the cells it shows. Rows
  // appended in a batch only grow its count; anything else redraws it.
  const bool appended = change == core::TRowsChange::Appended && Table == &table &&
                        table.Size() >= Shown;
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
}

void TCheckPage::ShowStatus(const std::string& status) {
  SetWindowTextW(CStatus, platform::Widen(status).c_str());
}

COLORREF TCheckPage::LabelColour(HWND label) const {
  // The field's problem in the colour of a mismatch, as on the Qt page.
  return label == CExpectedProblem ? ResultColorRef(core::TCheckResult::Mismatch) : CLR_INVALID;
}

bool TCheckPage::Notify(const NMHDR& header, LRESULT& result) {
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
        draw.clrText = draw.iSubItem == ResultColumn && Table != nullptr && row < Shown
                           ? ResultColorRef(Table->Row(row).Result)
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

bool TCheckPage::DrawItem(const DRAWITEMSTRUCT& item, HBRUSH page) {
  if (item.CtlType != ODT_STATIC || (item.hwndItem != CVerdict && item.hwndItem != CDigests)) {
    return false;
  }
  const HDC dc = item.hDC;
  RECT area = item.rcItem;
  FillRect(dc, &area, page != nullptr ? page : GetSysColorBrush(COLOR_BTNFACE));
  if (!Verdict) {
    return true;
  }
  const int saved = SaveDC(dc);
  SetBkMode(dc, TRANSPARENT);
  if (item.hwndItem == CVerdict) {
    SelectObject(dc, VerdictFont);
    SetTextColor(dc, ResultColorRef(Verdict->Result));
    const std::wstring text = ResultText(Verdict->Result);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  } else {
    DrawDigests(dc, area);
  }
  RestoreDC(dc, saved);
  return true;
}

void TCheckPage::DrawDigests(HDC dc, const RECT& area) const {
  if (!Verdict->SecondPath.empty()) {
    // Two files: each name above its digest, or above why it was not read.
    const int quarter = (area.bottom - area.top) / 4;
    const bool firstRead = !Verdict->Expected.empty();
    const std::pair<const std::string*, const std::string*> files[] = {
        {&Verdict->Path, &Verdict->Expected}, {&Verdict->SecondPath, &Verdict->Computed}};
    RECT line = area;
    for (std::size_t file = 0; file < std::size(files); ++file) {
      line.bottom = line.top + quarter;
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SelectObject(dc, MessageFont);
      const std::wstring name = platform::Widen(*files[file].first);
      DrawTextW(dc, name.c_str(), static_cast<int>(name.size()), &line,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_PATH_ELLIPSIS);
      line.top = line.bottom;
      line.bottom = line.top + quarter;
      const bool read = file == 0 || firstRead;
      DrawDigestLine(dc, line, {}, *files[file].second, Verdict->FirstDifference,
                     read ? Verdict->Reason : std::string());
      line.top = line.bottom;
    }
    return;
  }
  const int half = (area.bottom - area.top) / 2;
  RECT line = area;
  line.bottom = area.top + half;
  DrawDigestLine(dc, line, core::texts::ExpectedLabel, Verdict->Expected, Verdict->FirstDifference,
                 {});
  line.top = line.bottom;
  line.bottom = area.bottom;
  DrawDigestLine(dc, line, core::texts::ComputedLabel, Verdict->Computed, Verdict->FirstDifference,
                 Verdict->Reason);
}

void TCheckPage::DrawDigestLine(HDC dc, RECT line, std::string_view label, const std::string& hex,
                                int marked, const std::string& reason) const {
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SelectObject(dc, MessageFont);
  const std::wstring caption = label.empty() ? std::wstring() : platform::Widen(label) + L" ";
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &line,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  line.left += TextWidth(dc, caption);
  if (hex.empty()) {
    const std::wstring text = platform::Widen(reason);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &line,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    return;
  }
  // Three runs: before the marked digit, the digit, after it. The digit is
  // bold and underlined on a light ground, so it stands out without colour.
  const std::wstring digits = platform::Widen(hex);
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
    SelectObject(dc, mark ? MarkFont : FixedFont);
    SetBkMode(dc, mark ? OPAQUE : TRANSPARENT);
    SetBkColor(dc, MarkedDigitGround);
    RECT piece = line;
    DrawTextW(dc, runs[run].data(), static_cast<int>(runs[run].size()), &piece,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    line.left += TextWidth(dc, runs[run]);
  }
  SetBkMode(dc, TRANSPARENT);
}

}  // namespace win32
