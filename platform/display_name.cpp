#include "platform/display_name.h"

#include <optional>
#include <vector>

#include "platform/utf8.h"

namespace platform {
namespace {

constexpr char HexDigits[] = "0123456789abcdef";

// Windows names cannot hold control characters, and there the backslash
// separates folders: \n, \r and \t would turn up in every path under a
// folder such as "temp" or "new". So the few line breaks a typed path may
// carry are written as \xNN there, and a backslash before n, r or t is plain.
#ifdef _WIN32
constexpr bool LetterEscapes = false;
#else
constexpr bool LetterEscapes = true;
#endif

std::string ByteEscape(unsigned value) {
  return {'\\', 'x', HexDigits[(value >> 4) & 15], HexDigits[value & 15]};
}

int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') {
    return digit - '0';
  }
  if (digit >= 'a' && digit <= 'f') {
    return digit - 'a' + 10;
  }
  return -1;
}

// The value of the `count` lowercase hex digits at the start of `text`; -1
// where there are fewer or another character stands among them.
long HexNumber(std::string_view text, std::size_t count) {
  if (text.size() < count) {
    return -1;
  }
  long value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const int digit = HexValue(text[i]);
    if (digit < 0) {
      return -1;
    }
    value = value * 16 + digit;
  }
  return value;
}

void AppendUtf8(std::string& text, char32_t codePoint) {
  if (codePoint < 0x80) {
    text += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    text += static_cast<char>(0xC0 | (codePoint >> 6));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (codePoint >> 12));
    text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// One escape read from the start of `shown`: the bytes it stands for and how
// many characters it takes; nothing when `shown` starts no escape.
struct TEscape {
  std::string Bytes;
  std::size_t Length = 0;
};

std::optional<TEscape> EscapeAt(std::string_view shown) {
  if (shown.size() < 2 || shown[0] != '\\') {
    return std::nullopt;
  }
  const std::string_view rest = shown.substr(2);
  switch (shown[1]) {
    case '\\':
      return TEscape{"\\", 2};
    case 'n':
    case 'r':
    case 't':
      if (LetterEscapes) {
        return TEscape{std::string(1, shown[1] == 'n' ? '\n' : shown[1] == 'r' ? '\r' : '\t'), 2};
      }
      return std::nullopt;
    case 'x':
      if (const long value = HexNumber(rest, 2); value >= 0) {
        return TEscape{std::string(1, static_cast<char>(value)), 4};
      }
      return std::nullopt;
    case 'u':
      if (const long value = HexNumber(rest, 4); value >= 0) {
        TEscape escape{{}, 6};
        AppendUtf8(escape.Bytes, static_cast<char32_t>(value));
        return escape;
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// One shown character: either a piece of the name or an escape. A backslash
// stands for itself in a plain name, but once anything is escaped, or where a
// backslash in the name would read as a whole escape, every backslash is
// written as \\ too: otherwise a name holding the text "\xe9" and one holding
// the byte 0xE9 would look the same. A backslash that starts no escape, as in
// "\xyz" or "\users", leaves the name plain.
std::vector<std::string> ShownCharacters(std::string_view name) {
  std::vector<std::string> shown;
  bool escaped = false;
  for (std::string_view rest = name; !rest.empty();) {
    char32_t codePoint = 0;
    const std::size_t length = Utf8SequenceAt(rest, codePoint);
    if (length == 0) {
      shown.push_back(ByteEscape(static_cast<unsigned char>(rest[0])));
      escaped = true;
      rest.remove_prefix(1);
      continue;
    }
    if (LetterEscapes && codePoint == '\n') {
      shown.emplace_back("\\n");
    } else if (LetterEscapes && codePoint == '\r') {
      shown.emplace_back("\\r");
    } else if (LetterEscapes && codePoint == '\t') {
      shown.emplace_back("\\t");
    } else if (codePoint < 0x20 || codePoint == 0x7f) {
      shown.push_back(ByteEscape(codePoint));
    } else if ((codePoint >= 0x80 && codePoint < 0xa0) || codePoint == 0x2028 ||
               codePoint == 0x2029) {
      // C1 controls (NEL among them) and the separators break lines in text views.
      std::string escape = "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) {
        escape += HexDigits[(codePoint >> shift) & 15];
      }
      shown.push_back(escape);
    } else {
      if (codePoint == '\\' && EscapeAt(rest)) {
        escaped = true;
      }
      shown.emplace_back(rest.substr(0, length));
      rest.remove_prefix(length);
      continue;
    }
    escaped = true;
    rest.remove_prefix(length);
  }
  if (escaped) {
    for (std::string& character : shown) {
      if (character == "\\") {
        character = "\\\\";
      }
    }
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

std::string UnescapeDisplayName(std::string_view shown) {
  std::string name;
  while (!shown.empty()) {
    if (const std::optional<TEscape> escape = EscapeAt(shown)) {
      name += escape->Bytes;
      shown.remove_prefix(escape->Length);
    } else {  // a backslash that starts no escape stands for itself
      name += shown[0];
      shown.remove_prefix(1);
    }
  }
  return name;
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
