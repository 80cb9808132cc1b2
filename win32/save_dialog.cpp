#include "win32/save_dialog.h"

#include "core/texts.h"
#include "platform/display_name.h"
#include "platform/file_write.h"
#include "platform/win32/wide_path.h"
#include "win32/open_dialog.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

namespace win32 {
namespace {

// Room for a name of any length the system takes, as in the open dialog.
constexpr DWORD NameCapacity = 32768;

}  // namespace

bool TSaveDialog::Execute(HWND owner) {
  std::wstring fileName = Confirmed;
  if (!Run(owner, fileName)) {
    return false;
  }
  Confirmed = fileName;
  return true;
}

bool TSaveDialog::Run(HWND owner, std::wstring& fileName) {
  // The name md5sum's lists are usually given, in the current folder.
  const std::wstring offered = fileName.empty() ? L"checksums.md5" : fileName;
  std::vector<wchar_t> buffer(NameCapacity, L'\0');
  offered.copy(buffer.data(), std::min<std::size_t>(offered.size(), NameCapacity - 1));
  const std::wstring filters = FilterPairs({platform::Widen(core::texts::SavedListFilter),
                                            platform::Widen(core::texts::AllFilesFilter)});
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filters.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = NameCapacity;
  // A name typed without an ending gets ".md5": dropped later, the page then
  // takes it for a list.
  dialog.lpstrDefExt = L"md5";
  // The system's own question names the link that was chosen; ours names
  // the file that the save replaces.
  dialog.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_NOCHANGEDIR;
  for (;;) {
    if (GetSaveFileNameW(&dialog) == 0) {
      return false;
    }
    const std::wstring chosen = buffer.data();
    if (GetFileAttributesW(platform::SystemPath(platform::Narrow(chosen)).c_str()) ==
        INVALID_FILE_ATTRIBUTES) {
      fileName = chosen;
      return true;
    }
    const std::string question = core::texts::ReplaceListQuestion(
        platform::DisplayName(platform::WriteTarget(platform::Narrow(chosen))));
    if (MessageBoxW(owner, platform::Widen(question).c_str(),
                    platform::Widen(core::texts::ApplicationTitle).c_str(),
                    MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES) {
      fileName = chosen;
      return true;
    }
  }
}

}  // namespace win32
