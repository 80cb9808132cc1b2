// The save-file dialog behind a small seam, so tests need not drive a real one.
#pragma once

#include <windows.h>

#include <string>

class TSaveDialog {
 public:
  virtual ~TSaveDialog() = default;

  // Runs the dialog modally over `owner`, opened on the file saved last time.
  // True when the user confirmed a name (an existing file only after agreeing
  // to replace it); FileName then gives its full path.
  bool Execute(HWND owner);

  // The full path confirmed in the last successful run; empty before one.
  const std::wstring& FileName() const { return Confirmed; }

 protected:
  // Shows the dialog with `fileName` preselected; on confirm, sets it to the
  // chosen name and returns true.
  virtual bool Run(HWND owner, std::wstring& fileName);

 private:
  std::wstring Confirmed;
};
