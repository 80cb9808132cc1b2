#include "platform/utf8.h"

namespace platform {

std::size_t Utf8SequenceAt(std::string_view text, char32_t& codePoint) {
  if (text.empty()) {
    return 0;
  }
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t value = 0;
  if (lead < 0x80) {
    length = 1;
    value = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1Fu;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0Fu;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07u;
  } else {
    return 0;  // a continuation byte or a byte UTF-8 never uses
  }
  if (text.size() < length) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) != 0x80) {
      return 0;
    }
    value = (value << 6) | (byte & 0x3Fu);
  }
  constexpr char32_t SmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < SmallestOfLength[length] || (value >= 0xD800 && value <= 0xDFFF) ||
      value > 0x10FFFF) {
    return 0;
  }
  codePoint = value;
  return length;
}

void AppendUtf8(std::string& text, char32_t codePoint) {
  if (codePoint < 0x80) {
    text += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    text += static_cast<char>(0xC0 | (codePoint >> 6));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {  // an unpaired surrogate too
    text += static_cast<char>(0xE0 | (codePoint >> 12));
    text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (codePoint >> 18));
    text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

std::string Utf8OfUtf16(std::u16string_view text) {
  std::string narrow;
  narrow.reserve(text.size() + text.size() / 2);
  for (std::size_t at = 0; at < text.size(); ++at) {
    char32_t value = text[at];
    if (value >= 0xd800 && value < 0xdc00 && at + 1 < text.size() && text[at + 1] >= 0xdc00 &&
        text[at + 1] < 0xe000) {
      value = 0x10000 + ((value - 0xd800) << 10) + (text[at + 1] - 0xdc00);
      ++at;
    }
    AppendUtf8(narrow, value);
  }
  return narrow;
}

}  // namespace platform
