// The window's check page on Win32: one file against an expected digest, a
// checksum list checked name by name, and this run's digests saved as a list.
// A view of core::TCheckCommands on the page's controls, which the window
// makes with all the others from the form's table.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/check_commands.h"
#include "win32/open_dialog.h"
#include "win32/save_dialog.h"

class TMain;

// The colour of a result on the page, as in the Qt window. Never alone: the
// mark and the word say the same.
COLORREF ResultColorRef(core::TCheckResult result);
// The ground of the first digit where the expected and computed digests part.
inline constexpr COLORREF MarkedDigitGround = RGB(0xff, 0xd5, 0x4f);

class TCheckPage : public core::TCheckView {
 public:
  TCheckPage(TMain& main, core::TCommands& commands);
  ~TCheckPage() override;
  TCheckPage(const TCheckPage&) = delete;
  TCheckPage& operator=(const TCheckPage&) = delete;

  // Once the window has made the controls: the table's columns, and Verify
  // refused until the fields hold a digest and a path.
  void Created();
  // The verdict's and the marked digit's fonts, for the window's fonts at its
  // density. The two fonts stay the window's.
  void ApplyFonts(HFONT message, HFONT fixed, UINT dpi);
  // The table's columns, once the table has its size at that density.
  void Layout(UINT dpi);

  // The page's commands (core::TCheckCommands has what each does).
  void CSelectClick();
  void CVerifyClick();
  void CListSelectClick();
  void CStopClick() { Check.StopClick(); }
  void CSaveClick();
  // The expected-digest field or the path box changed.
  void FieldsChanged();
  void CheckList(const std::string& listPath) { Check.CheckList(listPath); }
  void Drop(const std::vector<std::string>& names);
  core::TCheckCommands& Commands() { return Check; }
  const std::vector<core::TCheckRow>& Rows() const { return TableRows; }

  // The page's part of the window's messages: the table's cells and the
  // colour of its results (WM_NOTIFY), and the verdict and the digests drawn
  // on `page`, the page's ground (WM_DRAWITEM). True when the message was the
  // page's; `result` then holds the answer.
  bool Notify(const NMHDR& header, LRESULT& result);
  bool DrawItem(const DRAWITEMSTRUCT& item, HBRUSH page);
  // The colour of a label's text; CLR_INVALID where the label has none of
  // its own.
  COLORREF LabelColour(HWND label) const;

  // Replace the dialogs (tests).
  void SetOpenDialog(std::unique_ptr<TOpenDialog> dialog) { FileDialog = std::move(dialog); }
  void SetListDialog(std::unique_ptr<TOpenDialog> dialog) { ListDialog = std::move(dialog); }
  void SetSaveDialog(std::unique_ptr<TSaveDialog> dialog) { SaveDialog = std::move(dialog); }

  // The view of the page's commands.
  void ShowExpectedProblem(const std::string& problem) override;
  void SetVerifyEnabled(bool enabled) override;
  void SetPath(const std::string& path) override;
  void ShowVerdict(const core::TVerdict& verdict) override;
  void ClearRows() override;
  void AddRows(std::span<const core::TCheckRow> rows) override;
  void ShowSummary(const std::string& summary) override;
  void SetChecking(bool checking) override;

 private:
  std::string Field() const;
  std::string PathBytes() const;
  void ClearVerdict();
  void DrawDigests(HDC dc, const RECT& area) const;
  // One line of the digests: the label, then the digits with the one at
  // `marked` standing out, or `reason` where there are no digits.
  void DrawDigestLine(HDC dc, RECT line, std::string_view label, const std::string& hex, int marked,
                      const std::string& reason) const;
  void DeleteFonts();

  TMain& Main;
  core::TCommands& WindowCommands;
  core::TCheckCommands Check;
  std::vector<core::TCheckRow> TableRows;
  // The verdict shown; none while the fields are being changed.
  std::optional<core::TVerdict> Verdict;
  // The text of the cell the table asked for last: it reads it after the
  // answer.
  std::wstring Cell;
  HFONT MessageFont = nullptr;
  HFONT FixedFont = nullptr;
  HFONT VerdictFont = nullptr;  // ours
  HFONT MarkFont = nullptr;     // ours
  std::unique_ptr<TOpenDialog> FileDialog;
  std::unique_ptr<TOpenDialog> ListDialog;
  std::unique_ptr<TSaveDialog> SaveDialog;
};
