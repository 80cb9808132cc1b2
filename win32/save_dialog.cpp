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

bool TSaveDialog::Execute(HWND owner, const std::vector<core::TDigestKind>& kinds) {
  std::wstring fileName = Confirmed;
  if (!Run(owner, fileName,
           kinds.empty() ? std::vector<core::TDigestKind>{core::TDigestKind::Md5} : kinds)) {
    return false;
  }
  Confirmed = fileName;
  return true;
}

bool TSaveDialog::Run(HWND owner, std::wstring& fileName,
                      const std::vector<core::TDigestKind>& kinds) {
  // The ending of the kind offered first, without its dot.
  const std::wstring suffix = platform::Widen(core::SavedListSuffix(core::KindInfo(kinds.front())));
  // The name the tools' lists are usually given, in the current folder.
  const std::wstring offered = fileName.empty() ? L"checksums." + suffix : fileName;
  std::vector<wchar_t> buffer(NameCapacity, L'\0');
  offered.copy(buffer.data(), std::min<std::size_t>(offered.size(), NameCapacity - 1));
  // One choice for each kind the page holds digests of.
  std::vector<std::wstring> choices;
  for (const core::TDigestKind kind : kinds) {
    choices.push_back(platform::Widen(core::texts::SavedListFilter(core::KindInfo(kind))));
  }
  choices.push_back(platform::Widen(core::texts::AllFilesFilter));
  const std::wstring filters = FilterPairs(choices);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filters.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = NameCapacity;
  // A name typed without an ending gets the chosen kind's ("md5"): dropped
  // later, the page then takes it for a list. The dialog takes the ending
  // of the choice made (a name typed with SHA-256 chosen gets "sha256");
  // this one stands for the first.
  dialog.lpstrDefExt = suffix.c_str();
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
