#include "platform/win32/open_file.h"

#include <cstdint>
#include <cstring>

namespace platform {

TFileIdentity IdentityOf(HANDLE handle) {
  // FileIdInfo asks the volume once, where GetFileInformationByHandle
  // gathers times, sizes and links besides, each a cost under Wine. A
  // 128-bit number (ReFS) is folded into 64 bits.
  FILE_ID_INFO id{};
  if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    static_assert(sizeof id.FileId.Identifier == sizeof low + sizeof high);
    std::memcpy(&low, id.FileId.Identifier, sizeof low);
    std::memcpy(&high, id.FileId.Identifier + sizeof low, sizeof high);
    const std::uint64_t index = low ^ (high * 0x9E3779B97F4A7C15u);
    if (index != 0) {
      return {id.VolumeSerialNumber, index, true};
    }
  }
  // Before Windows 8, or a file system that gives no number through
  // FileIdInfo; one that numbers no files gives 0 here too. A volume
  // answers one way or the other for all its files, so its files' identities
  // stay alike.
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information) ||
      (information.nFileIndexHigh == 0 && information.nFileIndexLow == 0)) {
    return {};
  }
  return {information.dwVolumeSerialNumber,
          (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow, true};
}

std::optional<std::wstring> SpellingOf(HANDLE handle, const std::wstring& full) {
  std::wstring stored(32768, L'\0');
  const DWORD length = GetFinalPathNameByHandleW(
      handle, stored.data(), static_cast<DWORD>(stored.size()), FILE_NAME_NORMALIZED);
  if (length == 0 || length >= stored.size()) {
    return std::nullopt;
  }
  stored.resize(length);
  if (stored.starts_with(LR"(\\?\UNC\)")) {
    stored = L"\\" + stored.substr(7);
  } else if (stored.starts_with(LR"(\\?\)")) {
    stored = stored.substr(4);
  }
  if (stored.size() != full.size() ||
      CompareStringOrdinal(stored.data(), static_cast<int>(stored.size()), full.data(),
                           static_cast<int>(full.size()), TRUE) != CSTR_EQUAL) {
    return std::nullopt;
  }
  return stored;
}

}  // namespace platform
