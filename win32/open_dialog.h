// The open-file dialog behind a small seam, so tests need not drive a real one.
#pragma once

#include <windows.h>

#include <string>

class TOpenDialog {
 public:
  virtual ~TOpenDialog() = default;

  // Runs the dialog modally over `owner`, opened on the file confirmed last
  // time. True when the user confirmed an existing file; FileName then gives
  // its full path.
  bool Execute(HWND owner);

  // The full path confirmed in the last successful run; empty before one.
  const std::wstring& FileName() const { return Confirmed; }

 protected:
  // Shows the dialog with `fileName` preselected; on confirm, sets it to the
  // chosen file and returns true.
  virtual bool Run(HWND owner, std::wstring& fileName);

 private:
  std::wstring Confirmed;
};
