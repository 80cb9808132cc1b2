#include "platform/win32/wide_path.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cwctype>

#include "platform/utf8.h"

namespace platform {

// Windows names are UTF-16 that need not be well formed: an unpaired
// surrogate is a valid name there. It travels as its three-byte form (ED A0 80
// for U+D800), so such a file keeps its name on the way through the core and
// back, and the shown name can say what it holds.
std::wstring Widen(std::string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t value = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead < 0x80) {
      length = 1;
      value = lead;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
      length = 2;
      value = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      length = 3;
      value = lead & 0x0f;
      low = lead == 0xe0 ? 0xa0 : 0x80;  // no overlong forms; surrogates are taken
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      length = 4;
      value = lead & 0x07;
      low = lead == 0xf0 ? 0x90 : 0x80;
      high = lead == 0xf4 ? 0x8f : 0xbf;
    }
    bool valid = length != 0 && at + length <= text.size();
    for (std::size_t i = 1; valid && i < length; ++i) {
      const auto byte = static_cast<unsigned char>(text[at + i]);
      valid = byte >= (i == 1 ? low : 0x80) && byte <= (i == 1 ? high : 0xbf);
      value = (value << 6) | (byte & 0x3f);
    }
    if (!valid) {
      wide += L'\ufffd';
      ++at;
      continue;
    }
    if (value >= 0x10000) {
      value -= 0x10000;
      wide += static_cast<wchar_t>(0xd800 + (value >> 10));
      wide += static_cast<wchar_t>(0xdc00 + (value & 0x3ff));
    } else {
      wide += static_cast<wchar_t>(value);
    }
    at += length;
  }
  return wide;
}

std::string Narrow(std::wstring_view text) {
  // The same rule as a UTF-16 list's: pairs become their character, and an
  // unpaired surrogate keeps its three-byte form, so that Widen gives the
  // name back as the system has it.
  return Utf8OfUtf16(std::u16string(text.begin(), text.end()));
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
