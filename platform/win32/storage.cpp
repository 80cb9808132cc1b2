#include "platform/storage.h"

#include <windows.h>
#include <winioctl.h>

#include "platform/win32/wide_path.h"

namespace platform {

bool IncursSeekPenalty(const std::string& path) {
  const std::wstring full = FullPath(Widen(path));
  if (full.empty()) {
    return false;
  }
  std::wstring volume(full.size() + 2, L'\0');
  if (!GetVolumePathNameW(full.c_str(), volume.data(), static_cast<DWORD>(volume.size()))) {
    return false;
  }
  volume.resize(wcslen(volume.c_str()));
  // "C:\" is opened as the device "\\.\C:"; a share or a folder mounted
  // elsewhere has no drive letter to ask, and counts as fast.
  if (volume.size() != 3 || volume[1] != L':') {
    return false;
  }
  const std::wstring device = LR"(\\.\)" + volume.substr(0, 2);
  // No access rights are needed to ask a device for its properties.
  const HANDLE handle = CreateFileW(device.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return false;
  }
  STORAGE_PROPERTY_QUERY query{};
  query.PropertyId = StorageDeviceSeekPenaltyProperty;
  query.QueryType = PropertyStandardQuery;
  DEVICE_SEEK_PENALTY_DESCRIPTOR penalty{};
  DWORD returned = 0;
  const BOOL answered = DeviceIoControl(handle, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query,
                                        &penalty, sizeof penalty, &returned, nullptr);
  CloseHandle(handle);
  return answered != FALSE && returned >= sizeof penalty && penalty.IncursSeekPenalty != FALSE;
}

}  // namespace platform
