// ASCII case and blanks, written once for the rules that compare or trim
// names and fields by bytes: nothing here knows a locale or any other script.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace core {

// The blanks that a box or a pasted line may carry round its text.
inline constexpr std::string_view AsciiWhiteSpace = " \t\r\n";

// md5sum takes a space or a tab wherever it skips blanks.
constexpr bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

constexpr char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return LowerAscii(c); });
  return lower;
}

inline std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return UpperAscii(c); });
  return upper;
}

constexpr bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

constexpr bool StartsWithNoCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && EqualNoCase(text.substr(0, start.size()), start);
}

constexpr std::string_view TrimmedFront(std::string_view text, std::string_view blanks) {
  const std::size_t first = text.find_first_not_of(blanks);
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

constexpr std::string_view TrimmedBack(std::string_view text, std::string_view blanks) {
  const std::size_t last = text.find_last_not_of(blanks);
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

constexpr std::string_view Trimmed(std::string_view text,
                                   std::string_view blanks = AsciiWhiteSpace) {
  return TrimmedBack(TrimmedFront(text, blanks), blanks);
}

}  // namespace core
