#include "win32/open_dialog.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

namespace {

// Room for a name of any length the system takes: the dialog gives no way to
// ask for the length first, and a cut name would open some other file.
constexpr DWORD NameCapacity = 32768;

}  // namespace

bool TOpenDialog::Execute(HWND owner) {
  std::wstring fileName = Confirmed;
  if (!Run(owner, fileName)) {
    return false;
  }
  Confirmed = fileName;
  return true;
}

bool TOpenDialog::Run(HWND owner, std::wstring& fileName) {
  std::vector<wchar_t> buffer(NameCapacity, L'\0');
  fileName.copy(buffer.data(), std::min<std::size_t>(fileName.size(), NameCapacity - 1));
  // Pairs of text and pattern, the list ending in an empty pair.
  static constexpr wchar_t Filter[] = L"Any File (*.*)\0*.*\0";
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = Filter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = NameCapacity;
  dialog.Flags =
      OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_NOCHANGEDIR;
  if (GetOpenFileNameW(&dialog) == 0) {
    return false;
  }
  fileName = buffer.data();
  return true;
}
