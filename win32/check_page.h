// The window's check page on Win32: its controls and their drawing. What the
// page's keys, clicks and enabled states mean is the form model's; the page
// draws what its commands report: the verdict and the digests, the table of a
// checked list and its summary.
#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/check_display.h"
#include "core/check_result.h"
#include "core/form.h"

namespace win32 {

// The colour of a result on the page, as in the Qt window. Never alone: the
// mark and the word say the same.
COLORREF ResultColorRef(core::TCheckResult result);
// The ground of the first digit where the expected and computed digests part.
inline constexpr COLORREF MarkedDigitGround =
    RGB(core::MarkedDigitGround.Red, core::MarkedDigitGround.Green, core::MarkedDigitGround.Blue);

class TCheckPage : public core::TCheckDisplay {
 public:
  TCheckPage() = default;
  ~TCheckPage() override;
  TCheckPage(const TCheckPage&) = delete;
  TCheckPage& operator=(const TCheckPage&) = delete;

  // The page's controls, which the window makes from the form with its own.
  HWND CExpectedLabel = nullptr;
  HWND CExpected = nullptr;
  HWND CExpectedProblem = nullptr;
  HWND CPathLabel = nullptr;
  HWND CEdit = nullptr;
  HWND CSelect = nullptr;
  HWND CVerify = nullptr;
  HWND CProgress = nullptr;
  HWND CStatus = nullptr;
  HWND CVerdict = nullptr;
  HWND CDigests = nullptr;
  HWND CListSelect = nullptr;
  HWND CStop = nullptr;
  HWND CSave = nullptr;
  HWND CTable = nullptr;
  HWND CProblemsOnly = nullptr;
  HWND CSummary = nullptr;

  // Once the controls are made: the table's columns.
  void Created();
  // The verdict's and the marked digit's fonts, for the window's fonts at its
  // density. The two fonts stay the window's.
  void ApplyFonts(HFONT message, HFONT fixed, UINT dpi);
  // The table's columns, once the table has its size at that density, and
  // the verdict's heading and lines where core has them in the verdict's
  // room, while the page is in that arrangement.
  void Layout(UINT dpi, core::form::TArrangement arrangement);
  // The labels the page draws itself: the verdict, a mark and a word in large
  // coloured letters, the digests with a digit marked, and the summary on its
  // lines broken after a comma.
  static bool DrawsItself(core::form::TId label) {
    return label == core::form::TId::CVerdict || label == core::form::TId::CDigests ||
           label == core::form::TId::CSummary;
  }
  // The summary as it is drawn `width` wide on `dc`, in the font selected:
  // on one line where it fits; else on two, broken after the last comma at
  // which the first fits, so that no count is parted from its word (else the
  // last blank).
  std::wstring SummaryLines(HDC dc, int width) const;

  // The digests' lines as drawn in `area` on `dc`: the type's size in
  // pixels at 96 dpi (the window's own fixed-pitch one for MD5), and each
  // line, a digest cut where it must be.
  core::TFittedLines DigitLines(HDC dc, const RECT& area) const;
  // The type the verdict's heading is drawn in on `dc`, in pixels at 96 dpi:
  // its own where it fits `width`, else the largest that does, down to
  // SmallestHeadingPixels.
  int HeadingPixels(HDC dc, int width) const;
  static constexpr int SmallestHeadingPixels = 12;
  // The heading's font, `pixels` high at 96 dpi; the caller's to delete.
  HFONT HeadingFont(int pixels) const;
  // A fixed-pitch font as the window's, `pixels` high at 96 dpi; the
  // caller's to delete.
  HFONT DigitsFont(int pixels, bool marked) const;
  // The window's message font, `pixels` high at 96 dpi, for the labels of a
  // wide verdict's lines: the fixed-pitch font may have no Chinese. The
  // caller's to delete.
  HFONT LabelFont(int pixels) const;

  // The rows the table shows, in its order.
  std::vector<core::TCheckRow> Rows() const;
  // The table's selected rows, as places among those shown.
  std::vector<std::size_t> SelectedRows() const;
  void ClearSelectedRows();

  // The page's part of the window's messages: the table's cells and the
  // colour of its results (WM_NOTIFY), and the verdict and the digests drawn
  // on `page`, the page's ground (WM_DRAWITEM). True when the message was the
  // page's; `result` then holds the answer.
  bool Notify(const NMHDR& header, LRESULT& result);
  // The tips' tools besides the verdict's (1): the summary's and the note's,
  // each showing its label's whole text.
  static constexpr UINT_PTR SummaryTip = 2;
  static constexpr UINT_PTR NoteTip = 3;
  bool DrawItem(const DRAWITEMSTRUCT& item, HBRUSH page);
  // The colour of a label's text; CLR_INVALID where the label has none of
  // its own.
  COLORREF LabelColour(HWND label) const;

  // What the page's commands draw.
  void ShowExpectedNote(const std::string& note, core::TNoteKind kind) override;
  void SetPath(const std::string& path) override;
  void ShowVerdict(const core::TVerdict& verdict) override;
  // Empties the verdict and the digests.
  void ClearVerdict() override;
  void ShowRows(const core::TCheckTable& table, core::TRowsChange change) override;
  void ShowSummary(const std::string& summary) override;
  void ShowStatus(const std::string& status) override;

 private:
  void DrawDigests(HDC dc, const RECT& area) const;
  void DrawSummary(HDC dc, RECT area) const;
  // One line beside the verdict: its label, then a name, a reason, or the
  // digits with the marked one standing out.
  // In the fonts given: the label's, the digits', the marked digit's.
  void DrawDigestLine(HDC dc, RECT line, const core::TVerdictLine& text, HFONT caption,
                      HFONT digits, HFONT mark) const;
  // A font as `like`, `pixels` high at 96 dpi; the caller's to delete.
  HFONT Sized(HFONT like, int pixels) const;
  // The verdict's heading and lines moved where core splits its room.
  void PlaceVerdict() const;
  // The summary wrapped where its room has two lines, else cut at its end.
  void FitSummary() const;
  void DeleteFonts();

  // The form model's table, which the control asks for the cells it shows.
  const core::TCheckTable* Table = nullptr;
  std::size_t Shown = 0;
  // The verdict shown; none while the fields are being changed.
  std::optional<core::TVerdict> Verdict;
  core::TNoteKind NoteKind = core::TNoteKind::Problem;  // of the line under the field
  // How core has the verdict drawn, while there is one.
  core::TVerdictLooks Looks;
  // The text of the cell the table asked for last: it reads it after the
  // answer.
  std::wstring Cell;
  HFONT MessageFont = nullptr;
  HFONT FixedFont = nullptr;
  HFONT VerdictFont = nullptr;      // ours
  HFONT WideVerdictFont = nullptr;  // ours: over a wide verdict's lines
  HFONT MarkFont = nullptr;         // ours
  HWND Tips = nullptr;              // the verdict's full text under the pointer

  std::wstring Tip;  // what the tips show, while they show it
  UINT Dpi = 96;
  core::form::TArrangement Arrangement = core::form::TArrangement::Verdict;
};

}  // namespace win32
