// The save-file dialog, opened on the name saved last time.
#pragma once

#include <windows.h>

#include <string>

namespace win32 {

class TSaveDialog {
 public:
  // Runs the dialog modally over `owner`, opened on the file saved last time.
  // True when the user confirmed a name (an existing file only after agreeing
  // to replace it); FileName then gives its full path.
  bool Execute(HWND owner);

  // The full path confirmed in the last successful run; empty before one.
  const std::wstring& FileName() const { return Confirmed; }

 private:
  // Shows the dialog with `fileName` preselected; on confirm, sets it to the
  // chosen name and returns true.
  static bool Run(HWND owner, std::wstring& fileName);

  std::wstring Confirmed;
};

}  // namespace win32
