#include "win32/check_page.h"

#include <commctrl.h>

#include <algorithm>
#include <string_view>

#include "core/texts.h"
#include "platform/win32/wide_path.h"
#include "win32/md5_test_main.h"

namespace {

enum TColumn { ResultColumn, NameColumn, ReasonColumn };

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

TCheckPage::TCheckPage(TMain& main, core::TCommands& commands)
    : Main(main),
      WindowCommands(commands),
      Check(commands, main, *this),
      FileDialog(std::make_unique<TOpenDialog>()),
      ListDialog(std::make_unique<TOpenDialog>()),
      SaveDialog(std::make_unique<TSaveDialog>()) {}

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
  ListView_SetExtendedListViewStyle(Main.CTable, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  const std::string_view headings[] = {core::texts::ResultHeading, core::texts::NameHeading,
                                       core::texts::ReasonHeading};
  for (int column = 0; column < static_cast<int>(std::size(headings)); ++column) {
    std::wstring heading = platform::Widen(headings[column]);
    LVCOLUMNW entry{};
    entry.mask = LVCF_TEXT | LVCF_SUBITEM;
    entry.pszText = heading.data();
    entry.iSubItem = column;
    SendMessageW(Main.CTable, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                 reinterpret_cast<LPARAM>(&entry));
  }
  Check.FieldsChanged(Field(), PathBytes());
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
  InvalidateRect(Main.CVerdict, nullptr, TRUE);
  InvalidateRect(Main.CDigests, nullptr, TRUE);
}

void TCheckPage::Layout(UINT dpi) {
  const auto scale = [dpi](int pixels) { return MulDiv(pixels, static_cast<int>(dpi), 96); };
  ListView_SetColumnWidth(Main.CTable, ResultColumn, scale(76));
  ListView_SetColumnWidth(Main.CTable, NameColumn, scale(160));
  // The reasons take the rest of the table, less the room of its scroll bar.
  RECT table;
  GetClientRect(Main.CTable, &table);
  const int rest = table.right - scale(76) - scale(160) - GetSystemMetricsForDpi(SM_CXVSCROLL, dpi);
  ListView_SetColumnWidth(Main.CTable, ReasonColumn, std::max(rest, scale(40)));
}

std::string TCheckPage::Field() const {
  return platform::Narrow(WindowText(Main.CExpected));
}

std::string TCheckPage::PathBytes() const {
  return platform::Narrow(WindowText(Main.CEdit));
}

void TCheckPage::ClearVerdict() {
  Verdict.reset();
  SetWindowTextW(Main.CVerdict, L"");
  SetWindowTextW(Main.CDigests, L"");
  InvalidateRect(Main.CVerdict, nullptr, TRUE);
  InvalidateRect(Main.CDigests, nullptr, TRUE);
}

void TCheckPage::FieldsChanged() {
  // A verdict stands for the digest and the file above it; once either
  // changes it would tell of something no longer shown.
  ClearVerdict();
  Check.FieldsChanged(Field(), PathBytes());
}

void TCheckPage::CSelectClick() {
  if (FileDialog->Execute(Main.Handle())) {
    SetWindowTextW(Main.CEdit, FileDialog->FileName().c_str());
    SetFocus(IsWindowEnabled(Main.CVerify) != FALSE ? Main.CVerify : Main.CExpected);
  }
}

void TCheckPage::CVerifyClick() {
  ClearVerdict();
  Check.VerifyClick(Field(), PathBytes());
}

void TCheckPage::CListSelectClick() {
  if (ListDialog->Execute(Main.Handle(), {platform::Widen(core::texts::ListFileFilter),
                                          platform::Widen(core::texts::AllFilesFilter)})) {
    Check.CheckList(platform::Narrow(ListDialog->FileName()));
  }
}

void TCheckPage::CSaveClick() {
  if (SaveDialog->Execute(Main.Handle())) {
    Check.SaveList(platform::Narrow(SaveDialog->FileName()));
  }
}

void TCheckPage::Drop(const std::vector<std::string>& names) {
  Check.Drop(names, Field());
}

void TCheckPage::ShowExpectedProblem(const std::string& problem) {
  SetWindowTextW(Main.CExpectedProblem, platform::Widen(problem).c_str());
}

void TCheckPage::SetVerifyEnabled(bool enabled) {
  EnableWindow(Main.CVerify, enabled ? TRUE : FALSE);
}

void TCheckPage::SetPath(const std::string& path) {
  const std::wstring text = platform::Widen(path);
  if (WindowText(Main.CEdit) != text) {
    SetWindowTextW(Main.CEdit, text.c_str());
  }
}

void TCheckPage::ShowVerdict(const core::TVerdict& verdict) {
  Verdict = verdict;
  // The static's own text is what a screen reader says of it; the drawing
  // shows the mark and the word.
  SetWindowTextW(Main.CVerdict, platform::Widen(core::VerdictDescription(verdict)).c_str());
  const std::string computed = verdict.Computed.empty() ? verdict.Reason : verdict.Computed;
  const std::string digests = std::string(core::texts::ExpectedLabel) + " " + verdict.Expected +
                              "\r\n" + std::string(core::texts::ComputedLabel) + " " + computed;
  SetWindowTextW(Main.CDigests, platform::Widen(digests).c_str());
  InvalidateRect(Main.CVerdict, nullptr, TRUE);
  InvalidateRect(Main.CDigests, nullptr, TRUE);
  UpdateWindow(Main.CVerdict);
  UpdateWindow(Main.CDigests);
}

void TCheckPage::ClearRows() {
  TableRows.clear();
  ListView_SetItemCountEx(Main.CTable, 0, 0);
  SetWindowTextW(Main.CSummary, L"");
}

void TCheckPage::AddRows(std::span<const core::TCheckRow> rows) {
  if (rows.empty()) {
    return;
  }
  TableRows.insert(TableRows.end(), rows.begin(), rows.end());
  // The table holds no rows of its own and asks for the cells it shows.
  ListView_SetItemCountEx(Main.CTable, static_cast<int>(TableRows.size()),
                          LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}

void TCheckPage::ShowSummary(const std::string& summary) {
  SetWindowTextW(Main.CSummary, platform::Widen(summary).c_str());
}

void TCheckPage::SetChecking(bool checking) {
  const HWND focus = GetFocus();
  EnableWindow(Main.CStop, checking ? TRUE : FALSE);
  for (HWND button : {Main.CListSelect, Main.CSave, Main.CSelect}) {
    EnableWindow(button, checking ? FALSE : TRUE);
  }
  if (checking) {
    EnableWindow(Main.CVerify, FALSE);
    SetFocus(Main.CStop);
    return;
  }
  Check.FieldsChanged(Field(), PathBytes());
  // Stop goes grey: the focus goes back to the button that opens a list.
  if (focus == Main.CStop || GetFocus() == nullptr) {
    SetFocus(Main.CListSelect);
  }
}

COLORREF TCheckPage::LabelColour(HWND label) const {
  // The field's problem in the colour of a mismatch, as on the Qt page.
  return label == Main.CExpectedProblem ? ResultColorRef(core::TCheckResult::Mismatch)
                                        : CLR_INVALID;
}

bool TCheckPage::Notify(const NMHDR& header, LRESULT& result) {
  if (header.hwndFrom != Main.CTable) {
    return false;
  }
  if (header.code == LVN_GETDISPINFOW) {
    auto& item = reinterpret_cast<NMLVDISPINFOW&>(const_cast<NMHDR&>(header)).item;
    if ((item.mask & LVIF_TEXT) != 0 && item.iItem >= 0 &&
        static_cast<std::size_t>(item.iItem) < TableRows.size()) {
      const core::TCheckRow& row = TableRows[static_cast<std::size_t>(item.iItem)];
      switch (item.iSubItem) {
        case ResultColumn:
          Cell = ResultText(row.Result);
          break;
        case NameColumn:
          Cell = platform::Widen(row.Name);
          break;
        default:
          Cell = platform::Widen(row.Reason);
          break;
      }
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
        draw.clrText = draw.iSubItem == ResultColumn && row < TableRows.size()
                           ? ResultColorRef(TableRows[row].Result)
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
  if (item.CtlType != ODT_STATIC ||
      (item.hwndItem != Main.CVerdict && item.hwndItem != Main.CDigests)) {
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
  if (item.hwndItem == Main.CVerdict) {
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
  const std::wstring caption = platform::Widen(label) + L" ";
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
