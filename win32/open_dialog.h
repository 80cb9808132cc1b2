// The open-file dialog behind a small seam, so tests need not drive a real one.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class TOpenDialog {
 public:
  virtual ~TOpenDialog() = default;

  // Runs the dialog modally over `owner`, opened on the file confirmed last
  // time, with `filters` in its type box, the first chosen. Each is shown as
  // given and ends in the patterns it matches, in brackets (see
  // core/texts.h). True when the user confirmed an existing file; FileName
  // then gives its full path.
  bool Execute(HWND owner, const std::vector<std::wstring>& filters = {L"Any File (*.*)"});

  // The full path confirmed in the last successful run; empty before one.
  const std::wstring& FileName() const { return Confirmed; }

 protected:
  // Shows the dialog with `filters` and `fileName` preselected; on confirm,
  // sets it to the chosen file and returns true.
  virtual bool Run(HWND owner, const std::vector<std::wstring>& filters, std::wstring& fileName);

 private:
  std::wstring Confirmed;
};
