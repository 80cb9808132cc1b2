#include "platform/win32/wide_path.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cwctype>

namespace platform {

std::wstring Widen(std::string_view text) {
  if (text.empty()) {
    return {};
  }
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Narrow(std::wstring_view text) {
  if (text.empty()) {
    return {};
  }
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

std::wstring FullPath(const std::wstring& path) {
  if (path.empty()) {
    return {};
  }
  // The length needed can change between two calls when another thread
  // changes the current folder: try until the buffer fits.
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) {
      return {};
    }
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length);
  }
}

std::wstring SystemPath(const std::string& path) {
  const std::wstring wide = Widen(path);
  if (wide.size() < MAX_PATH || wide.rfind(LR"(\\?\)", 0) == 0) {
    return wide;
  }
  const std::wstring full = FullPath(wide);
  if (full.size() < MAX_PATH) {
    return full.empty() ? wide : full;
  }
  if (full.rfind(LR"(\\.\)", 0) == 0) {
    return full;  // the device namespace has no long form
  }
  if (full.rfind(LR"(\\)", 0) == 0) {
    return LR"(\\?\UNC\)" + full.substr(2);
  }
  return LR"(\\?\)" + full;
}

namespace {

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

bool StartsWithDrive(std::wstring_view path) {
  return path.size() >= 2 && std::iswalpha(path[0]) && path[1] == L':';
}

std::wstring Upper(std::wstring_view text) {
  std::wstring upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
  return upper;
}

}  // namespace

bool NamesDevice(const std::wstring& path) {
  if (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
      (path[2] == L'.' || path[2] == L'?') && IsSeparator(path[3])) {
    if (path[2] == L'.') {
      return true;  // \\.\NUL, \\.\pipe\..., \\.\PhysicalDrive0
    }
    const std::wstring_view rest = std::wstring_view(path).substr(4);
    return !StartsWithDrive(rest) && Upper(rest.substr(0, 4)) != L"UNC\\";
  }

  // The reserved names hold in every folder, with any extension and with
  // trailing blanks, dots or a colon: "C:\data\nul.txt" is the null device.
  std::wstring_view name = path;
  const std::size_t slash = name.find_last_of(L"\\/");
  if (slash != std::wstring_view::npos) {
    name.remove_prefix(slash + 1);
  } else if (StartsWithDrive(name)) {
    name.remove_prefix(2);
  }
  name = name.substr(0, name.find_first_of(L".:"));
  while (!name.empty() && name.back() == L' ') {
    name.remove_suffix(1);
  }
  const std::wstring upper = Upper(name);
  static constexpr std::array<const wchar_t*, 6> Plain = {L"CON", L"PRN",    L"AUX",
                                                          L"NUL", L"CONIN$", L"CONOUT$"};
  if (std::find(Plain.begin(), Plain.end(), upper) != Plain.end()) {
    return true;
  }
  // COM1 to COM9 and LPT1 to LPT9, the superscript digits one to three too.
  if (upper.size() == 4 && (upper.rfind(L"COM", 0) == 0 || upper.rfind(L"LPT", 0) == 0)) {
    const wchar_t digit = upper[3];
    return (digit >= L'1' && digit <= L'9') || digit == L'\u00b9' || digit == L'\u00b2' ||
           digit == L'\u00b3';
  }
  return false;
}

}  // namespace platform
