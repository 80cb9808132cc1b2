#include "platform/display_name.h"

#include <optional>
#include <vector>

#include "platform/utf8.h"

namespace platform {
namespace {

constexpr char HexDigits[] = "0123456789abcdef";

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
      return TEscape{std::string(1, shown[1] == 'n' ? '\n' : shown[1] == 'r' ? '\r' : '\t'), 2};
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
    case 'U':
      if (const long value = HexNumber(rest, 8); value >= 0x10000 && value <= 0x10FFFF) {
        TEscape escape{{}, 10};
        AppendUtf8(escape.Bytes, static_cast<char32_t>(value));
        return escape;
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// A character beyond the Basic Multilingual Plane takes the eight-digit form,
// as in C and Python.
std::string CharacterEscape(char32_t codePoint) {
  const bool wide = codePoint >= 0x10000;
  std::string escape = wide ? "\\U" : "\\u";
  for (int shift = wide ? 28 : 12; shift >= 0; shift -= 4) {
    escape += HexDigits[(codePoint >> shift) & 15];
  }
  return escape;
}

constexpr char UpperHexDigits[] = "0123456789ABCDEF";

// The Windows forms of an escape, "<U+202E>" and "<0xE9>": '<' and '>' are
// never part of a Windows name, so no folder can look like one, as a folder
// named "ud800" would look like "\ud800".
std::string WindowsCharacterEscape(char32_t codePoint) {
  std::string escape = "<U+";
  int shift = 12;
  while (shift < 20 && (codePoint >> (shift + 4)) != 0) {
    shift += 4;
  }
  for (; shift >= 0; shift -= 4) {
    escape += UpperHexDigits[(codePoint >> shift) & 15];
  }
  return escape + '>';
}

std::string WindowsByteEscape(unsigned value) {
  return {'<', '0', 'x', UpperHexDigits[(value >> 4) & 15], UpperHexDigits[value & 15], '>'};
}

// C1 controls (NEL among them) and the separators break lines in text views.
bool BreaksLines(char32_t codePoint) {
  return (codePoint >= 0x80 && codePoint < 0xa0) || codePoint == 0x2028 || codePoint == 0x2029;
}

// Unicode's format characters (category Cf) are drawn as nothing, or turn the
// text around them: "rtl\u202etxt.exe" would show as "rtlexe.txt", and
// "zw\u200bsp.txt" as "zwsp.txt". Every one of them is escaped, the few that
// some scripts draw (the Arabic number signs) too: a name holding one is rare,
// and a name that looks like another is worse.
bool IsFormatCharacter(char32_t codePoint) {
  struct TRange {
    char32_t First;
    char32_t Last;
  };
  static constexpr TRange Format[] = {
      {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
      {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
      {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
      {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
      {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
      {0xE0020, 0xE007F},
  };
  for (const TRange& range : Format) {
    if (codePoint < range.First) {
      return false;
    }
    if (codePoint <= range.Last) {
      return true;
    }
  }
  return false;
}

bool EscapedAsCharacter(char32_t codePoint) {
  return BreaksLines(codePoint) || IsFormatCharacter(codePoint);
}

// The unpaired surrogate at the start of `rest`, in the three-byte form a
// Windows name carries it in; 0 where there is none.
char32_t SurrogateAt(std::string_view rest) {
  if (rest.size() < 3 || static_cast<unsigned char>(rest[0]) != 0xed) {
    return 0;
  }
  const auto second = static_cast<unsigned char>(rest[1]);
  const auto third = static_cast<unsigned char>(rest[2]);
  if (second < 0xa0 || second > 0xbf || third < 0x80 || third > 0xbf) {
    return 0;
  }
  return 0xd000 | static_cast<char32_t>((second & 0x3f) << 6) | (third & 0x3f);
}

// One shown character: either a piece of the name or an escape. A backslash
// stands for itself in a plain name, but once anything is escaped, or where a
// backslash in the name would read as a whole escape, every backslash is
// written as \\ too: otherwise a name holding the text "\xe9" and one holding
// the byte 0xE9 would look the same. A backslash that starts no escape, as in
// "\xyz" or "\users", leaves the name plain.
std::vector<std::string> PosixCharacters(std::string_view name) {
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
    if (codePoint == '\n') {
      shown.emplace_back("\\n");
    } else if (codePoint == '\r') {
      shown.emplace_back("\\r");
    } else if (codePoint == '\t') {
      shown.emplace_back("\\t");
    } else if (codePoint < 0x20 || codePoint == 0x7f) {
      shown.push_back(ByteEscape(codePoint));
    } else if (EscapedAsCharacter(codePoint)) {
      shown.push_back(CharacterEscape(codePoint));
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

// On Windows nothing that a name can hold is escaped but what cannot be seen,
// and backslashes stay single: a folder named "x64", "new" or "u1234" is a
// folder, not the start of an escape.
std::vector<std::string> WindowsCharacters(std::string_view name) {
  std::vector<std::string> shown;
  for (std::string_view rest = name; !rest.empty();) {
    char32_t codePoint = 0;
    std::size_t length = Utf8SequenceAt(rest, codePoint);
    if (length == 0) {
      if (const char32_t surrogate = SurrogateAt(rest)) {
        shown.push_back(WindowsCharacterEscape(surrogate));
        length = 3;
      } else {
        shown.push_back(WindowsByteEscape(static_cast<unsigned char>(rest[0])));
        length = 1;
      }
    } else if (codePoint < 0x20 || codePoint == 0x7f || EscapedAsCharacter(codePoint)) {
      shown.push_back(WindowsCharacterEscape(codePoint));
    } else {
      shown.emplace_back(rest.substr(0, length));
    }
    rest.remove_prefix(length);
  }
  return shown;
}

std::vector<std::string> ShownCharacters(std::string_view name, TNameStyle style) {
  return style == TNameStyle::Windows ? WindowsCharacters(name) : PosixCharacters(name);
}

}  // namespace

std::string DisplayName(std::string_view name, TNameStyle style) {
  std::string text;
  for (const std::string& character : ShownCharacters(name, style)) {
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

std::string ShortDisplayName(std::string_view name, std::size_t maxCharacters, TNameStyle style) {
  const std::vector<std::string> shown = ShownCharacters(name, style);
  if (shown.size() <= maxCharacters) {
    return DisplayName(name, style);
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
