// Names as the wide-character API takes them.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// UTF-8 to UTF-16 and back. An unpaired surrogate, which a Windows name may
// hold, goes both ways in its three-byte form; other bytes that are no UTF-8
// become U+FFFD.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

// The path made absolute (GetFullPathNameW: "/" and ".." resolved against the
// current folder); empty when the system cannot resolve it.
std::wstring FullPath(const std::wstring& path);

// The path as CreateFileW and GetFileAttributesW take it: absolute, and past
// MAX_PATH characters in the "\\?\" form, which has no length limit but is
// taken literally, so it is made only from a full path.
std::wstring SystemPath(const std::string& path);

// Whether the name's last part names a device of the system in every folder
// (CON, NUL, COM1, "nul.txt" and so on), or the path is in the device
// namespace ("\\.\", or "\\?\" with no drive or share after it).
bool NamesDevice(const std::wstring& path);

}  // namespace platform
