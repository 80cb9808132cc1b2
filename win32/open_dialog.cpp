#include "win32/open_dialog.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

namespace win32 {
namespace {

// Room for a name of any length the system takes: the dialog gives no way to
// ask for the length first, and a cut name would open some other file.
constexpr DWORD NameCapacity = 32768;

}  // namespace

std::wstring FilterPairs(const std::vector<std::wstring>& filters) {
  std::wstring pairs;
  for (const std::wstring& filter : filters) {
    const std::size_t open = filter.rfind(L'(');
    const bool bracketed = open != std::wstring::npos && filter.ends_with(L')');
    pairs += filter + L'\0';
    pairs += (bracketed ? filter.substr(open + 1, filter.size() - open - 2) : filter) + L'\0';
  }
  return pairs + L'\0';
}

bool TOpenDialog::Execute(HWND owner, const std::vector<std::wstring>& filters) {
  std::wstring fileName = Confirmed;
  if (!Run(owner, filters, fileName)) {
    return false;
  }
  Confirmed = fileName;
  return true;
}

bool TOpenDialog::Run(HWND owner, const std::vector<std::wstring>& filters,
                      std::wstring& fileName) {
  std::vector<wchar_t> buffer(NameCapacity, L'\0');
  fileName.copy(buffer.data(), std::min<std::size_t>(fileName.size(), NameCapacity - 1));
  const std::wstring pairs = FilterPairs(filters);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = pairs.c_str();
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

}  // namespace win32
