// The save-file dialog, opened on the name saved last time.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/digest_kind.h"

namespace win32 {

class TSaveDialog {
 public:
  // Runs the dialog modally over `owner`, opened on the file saved last time,
  // offering a list of each of `kinds` (the first chosen). True when the user
  // confirmed a name (an existing file only after agreeing to replace it);
  // FileName then gives its full path.
  bool Execute(HWND owner, const std::vector<core::TDigestKind>& kinds = {});

  // The full path confirmed in the last successful run; empty before one.
  const std::wstring& FileName() const { return Confirmed; }

 private:
  // Shows the dialog with `fileName` preselected; on confirm, sets it to the
  // chosen name and returns true.
  static bool Run(HWND owner, std::wstring& fileName, const std::vector<core::TDigestKind>& kinds);

  std::wstring Confirmed;
};

}  // namespace win32
