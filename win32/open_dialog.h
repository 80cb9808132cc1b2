// The open-file dialog, opened on the file confirmed last time.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace win32 {

// The filters as the system's dialogs take them: pairs of the text shown and
// the patterns in its brackets, each ending in a null, the list in another.
std::wstring FilterPairs(const std::vector<std::wstring>& filters);

class TOpenDialog {
 public:
  // Runs the dialog modally over `owner`, opened on the file confirmed last
  // time, with `filters` in its type box, the first chosen. Each is shown as
  // given and ends in the patterns it matches, in brackets (see
  // core/texts.h). True when the user confirmed an existing file; FileName
  // then gives its full path.
  bool Execute(HWND owner, const std::vector<std::wstring>& filters = {L"Any File (*.*)"});

  // The full path confirmed in the last successful run; empty before one.
  const std::wstring& FileName() const { return Confirmed; }

 private:
  // Shows the dialog with `filters` and `fileName` preselected; on confirm,
  // sets it to the chosen file and returns true.
  static bool Run(HWND owner, const std::vector<std::wstring>& filters, std::wstring& fileName);

  std::wstring Confirmed;
};

}  // namespace win32
