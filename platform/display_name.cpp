#include "platform/display_name.h"

#include <vector>

#include "platform/utf8.h"

namespace platform {
namespace {

constexpr char HexDigits[] = "0123456789abcdef";

// One shown character: either a piece of the name or an escape.
std::vector<std::string> ShownCharacters(std::string_view name) {
  std::vector<std::string> shown;
  while (!name.empty()) {
    char32_t codePoint = 0;
    const std::size_t length = Utf8SequenceAt(name, codePoint);
    if (length == 0) {
      const auto byte = static_cast<unsigned char>(name[0]);
      shown.push_back({'\\', 'x', HexDigits[byte >> 4], HexDigits[byte & 15]});
      name.remove_prefix(1);
      continue;
    }
    if (codePoint == '\n') {
      shown.emplace_back("\\n");
    } else if (codePoint == '\r') {
      shown.emplace_back("\\r");
    } else if (codePoint == '\t') {
      shown.emplace_back("\\t");
    } else if (codePoint < 0x20 || codePoint == 0x7f) {
      shown.push_back({'\\', 'x', HexDigits[codePoint >> 4], HexDigits[codePoint & 15]});
    } else if ((codePoint >= 0x80 && codePoint < 0xa0) || codePoint == 0x2028 ||
               codePoint == 0x2029) {
      // C1 controls (NEL among them) and the separators break lines in text views.
      std::string escape = "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) {
        escape += HexDigits[(codePoint >> shift) & 15];
      }
      shown.push_back(escape);
    } else {
      shown.emplace_back(name.substr(0, length));
    }
    name.remove_prefix(length);
  }
  return shown;
}

}  // namespace

std::string DisplayName(std::string_view name) {
  std::string text;
  for (const std::string& character : ShownCharacters(name)) {
    text += character;
  }
  return text;
}

std::string ShortDisplayName(std::string_view name, std::size_t maxCharacters) {
  const std::vector<std::string> shown = ShownCharacters(name);
  if (shown.size() <= maxCharacters) {
    return DisplayName(name);
  }
  const std::size_t head = maxCharacters / 2;
  const std::size_t tail = maxCharacters - head - 1;
  std::string text;
  for (std::size_t i = 0; i < head; ++i) {
    text += shown[i];
  }
  text += "…";
  for (std::size_t i = shown.size() - tail; i < shown.size(); ++i) {
    text += shown[i];
  }
  return text;
}

}  // namespace platform
