// Hexadecimal digits as digests and percent escapes write them.
#pragma once

#include <cstddef>
#include <string_view>

namespace core {

// The value of a hexadecimal digit in either case; -1 for any other character.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// How many hexadecimal digits `text` starts with.
constexpr std::size_t LeadingHexDigits(std::string_view text) {
  std::size_t count = 0;
  while (count < text.size() && HexDigitValue(text[count]) >= 0) {
    ++count;
  }
  return count;
}

}  // namespace core
