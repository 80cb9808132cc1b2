#include "core/checksum_list.h"

#include <stdexcept>
#include <utility>

#include "core/hex_digit.h"

namespace core {
namespace {

constexpr std::size_t DigestDigits = 32;
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view HexDigits = "0123456789abcdef";

// md5sum takes a space or a tab wherever it skips blanks.
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

constexpr auto HexValue = HexDigitValue;

std::size_t LeadingHexDigits(std::string_view text) {
  std::size_t count = 0;
  while (count < text.size() && HexValue(text[count]) >= 0) {
    ++count;
  }
  return count;
}

std::string ByteText(unsigned char byte) {
  return {'0', 'x', HexDigits[byte >> 4], HexDigits[byte & 15]};
}

// The length of the well-formed UTF-8 sequence of two to four bytes at the
// start of `text`, or 0.
std::size_t MultiByteSequenceAt(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
    high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xBF)) {
      return 0;
    }
  }
  return length;
}

// The character at the start of `text` as a message shows it: quoted when it
// can be seen, named when it is blank, by its code otherwise, so that a stray
// control character or a byte that is not UTF-8 never reaches the screen raw.
std::string ShownCharacter(std::string_view text) {
  const auto byte = static_cast<unsigned char>(text[0]);
  if (byte > 0x20 && byte < 0x7F) {
    return "“" + std::string(1, text[0]) + "”";
  }
  if (byte == ' ') {
    return "空格";
  }
  if (byte == '\t') {
    return "制表符";
  }
  if (byte < 0x80) {
    return "控制字符 " + ByteText(byte);
  }
  if (const std::size_t length = MultiByteSequenceAt(text); length > 0) {
    return "“" + std::string(text.substr(0, length)) + "”";
  }
  return "字节 " + ByteText(byte);
}

// The 1-based position of the character starting at `offset`, counting the
// characters of a UTF-8 text rather than its bytes.
std::size_t CharacterPosition(std::string_view text, std::size_t offset) {
  std::size_t position = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++position;
    }
  }
  return position;
}

std::string NameTooLongText() {
  return "文件名太长（超过 " + std::to_string(MaxNameLength) + " 字节）";
}

std::string NulByteText() {
  return "含有空字节 (NUL)";
}

// Why `field` is not a digest of exactly 32 hexadecimal digits, or "".
std::string DigestProblem(std::string_view field) {
  const std::size_t digits = LeadingHexDigits(field);
  if (digits < field.size()) {
    return "摘要的第 " + std::to_string(CharacterPosition(field, digits)) +
           " 个字符不是十六进制数字：" + ShownCharacter(field.substr(digits));
  }
  if (digits == 0) {
    return "缺少摘要";
  }
  if (digits < DigestDigits) {
    return "摘要只有 " + std::to_string(digits) + " 位十六进制数字，MD5 摘要应为 32 位";
  }
  if (digits > DigestDigits) {
    return "摘要有 " + std::to_string(digits) + " 位十六进制数字，MD5 摘要应为 32 位";
  }
  return {};
}

// `field` holds exactly 32 hexadecimal digits.
md5::TDigest DigestOf(std::string_view field) {
  md5::TDigest digest{};
  for (std::size_t i = 0; i < digest.size(); ++i) {
    digest[i] = static_cast<std::uint8_t>(HexValue(field[2 * i]) * 16 + HexValue(field[2 * i + 1]));
  }
  return digest;
}

// One line of a list, or the reason it is none.
struct TLine {
  std::optional<TChecksumEntry> Entry;
  std::string Problem;
};

TLine Refused(std::string problem) {
  return {std::nullopt, std::move(problem)};
}

// md5sum's escapes: a name behind the line's leading backslash has its
// backslashes, line feeds and carriage returns written as \\, \n and \r, and
// no other escape. Gives what is wrong, or "".
std::string Unescape(std::string_view written, std::string& name) {
  name.clear();
  name.reserve(written.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] != '\\') {
      name += written[i];
      continue;
    }
    if (++i == written.size()) {
      return "文件名以单独的反斜杠结尾（转义的行中反斜杠应写作 \\\\）";
    }
    switch (written[i]) {
      case '\\':
        name += '\\';
        break;
      case 'n':
        name += '\n';
        break;
      case 'r':
        name += '\r';
        break;
      default:
        return "文件名中的转义无效：反斜杠后是" + ShownCharacter(written.substr(i)) +
               "，只能是 \\、n 或 r";
    }
  }
  return {};
}

TLine Entry(std::string_view writtenName, bool escaped, std::string_view digest, TEntryForm form) {
  if (writtenName.empty()) {
    return Refused("文件名为空");
  }
  TChecksumEntry entry;
  if (escaped) {
    if (std::string problem = Unescape(writtenName, entry.Name); !problem.empty()) {
      return Refused(std::move(problem));
    }
  } else {
    entry.Name = writtenName;
  }
  if (entry.Name.size() > MaxNameLength) {
    return Refused(NameTooLongText());
  }
  entry.Digest = DigestOf(digest);
  entry.Form = form;
  return {std::move(entry), {}};
}

// `MD5 (name) = digest`, from behind "MD5". As md5sum does, the name ends at
// the last ')' of the line, so a name may hold parentheses itself.
TLine TagLine(std::string_view rest, bool escaped) {
  if (rest.starts_with(' ')) {
    rest.remove_prefix(1);
  }
  if (!rest.starts_with('(')) {
    return Refused("“MD5”后应为“ (文件名) = 摘要”");
  }
  rest.remove_prefix(1);
  const std::size_t close = rest.rfind(')');
  if (close == std::string_view::npos) {
    return Refused("缺少文件名后的“)”");
  }
  const std::string_view name = rest.substr(0, close);
  std::size_t i = close + 1;
  while (i < rest.size() && IsBlank(rest[i])) {
    ++i;
  }
  if (i == rest.size() || rest[i] != '=') {
    return Refused("文件名后的“)”之后应为“= 摘要”");
  }
  ++i;
  while (i < rest.size() && IsBlank(rest[i])) {
    ++i;
  }
  const std::string_view digest = rest.substr(i);
  if (std::string problem = DigestProblem(digest); !problem.empty()) {
    return Refused(std::move(problem));
  }
  return Entry(name, escaped, digest, TEntryForm::Tag);
}

// A line without its line end, and not blank.
TLine ParseLine(std::string_view line) {
  if (line.size() > MaxLineLength) {
    return Refused("行太长（超过 64 KiB），不像校验清单中的一行");
  }
  if (line.find('\0') != std::string_view::npos) {
    return Refused("行中" + NulByteText());
  }
  std::size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) {
    ++start;
  }
  std::string_view rest = line.substr(start);
  const bool escaped = rest.starts_with('\\');
  if (escaped) {
    rest.remove_prefix(1);
  }
  if (rest.starts_with("MD5")) {
    return TagLine(rest.substr(3), escaped);
  }

  std::size_t fieldEnd = 0;
  while (fieldEnd < rest.size() && !IsBlank(rest[fieldEnd])) {
    ++fieldEnd;
  }
  const std::string_view digest = rest.substr(0, fieldEnd);
  const std::size_t digits = LeadingHexDigits(digest);
  if (digits == 0) {
    return Refused("无法识别：行应以 32 位十六进制的 MD5 摘要或“MD5 (”开头");
  }
  // A digest and a name run together (a name may start with hexadecimal
  // letters), or a blank that is not followed by the second character of the
  // separator: that includes the single blank of BSD's `md5 -r`, which md5sum
  // takes only in a list of that form alone.
  const std::string_view separatorProblem =
      "摘要后应为两个空格（文本方式）或一个空格加“*”（二进制方式），再接文件名";
  if (digits >= DigestDigits && digest.size() > digits) {
    return Refused(std::string(separatorProblem));
  }
  if (std::string problem = DigestProblem(digest); !problem.empty()) {
    return Refused(std::move(problem));
  }
  if (fieldEnd + 1 >= rest.size() || (rest[fieldEnd + 1] != ' ' && rest[fieldEnd + 1] != '*')) {
    return Refused(std::string(separatorProblem));
  }
  const TEntryForm form = rest[fieldEnd + 1] == '*' ? TEntryForm::Binary : TEntryForm::Text;
  return Entry(rest.substr(fieldEnd + 2), escaped, digest, form);
}

bool IsBlankLine(std::string_view line) {
  for (const char c : line) {
    if (!IsBlank(c)) {
      return false;
    }
  }
  return true;
}

// What a pasted digest may carry around it: ASCII white space, the line end
// of a copied line, and the no-break space, the ideographic space and the
// byte-order mark that web pages and input methods leave behind.
constexpr std::string_view FieldBlanks[] = {" ",  "\t",       "\n",           "\r",          "\v",
                                            "\f", "\xC2\xA0", "\xE3\x80\x80", "\xEF\xBB\xBF"};

std::string_view TrimmedField(std::string_view field) {
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (const std::string_view blank : FieldBlanks) {
      if (field.starts_with(blank)) {
        field.remove_prefix(blank.size());
        trimmed = true;
      }
      if (field.ends_with(blank)) {
        field.remove_suffix(blank.size());
        trimmed = true;
      }
    }
  }
  return field;
}

}  // namespace

TChecksumList ParseChecksumList(std::string_view bytes) {
  TChecksumList list;
  if (bytes.starts_with(ByteOrderMark)) {
    bytes.remove_prefix(ByteOrderMark.size());
  }
  std::size_t lineNumber = 0;
  while (!bytes.empty()) {
    ++lineNumber;
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    // md5sum drops one carriage return before the line feed, and one at the
    // end of a last line without a line feed.
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    if (line.starts_with('#') || IsBlankLine(line)) {
      continue;
    }
    TLine parsed = ParseLine(line);
    if (parsed.Entry) {
      parsed.Entry->LineNumber = lineNumber;
      list.Entries.push_back(std::move(*parsed.Entry));
    } else {
      list.Errors.push_back(
          {lineNumber, "第 " + std::to_string(lineNumber) + " 行：" + parsed.Problem});
    }
  }
  return list;
}

namespace {

bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    if (static_cast<unsigned char>(text[0]) < 0x80) {
      text.remove_prefix(1);
      continue;
    }
    const std::size_t length = MultiByteSequenceAt(text);
    if (length == 0) {
      return false;
    }
    text.remove_prefix(length);
  }
  return true;
}

}  // namespace

std::string ListTextAsUtf8(std::string_view bytes, const TCodePageDecoder& fromCodePage) {
  if (bytes.starts_with(ByteOrderMark) || IsUtf8(bytes)) {
    return std::string(bytes);
  }
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 2);
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view line = bytes.substr(0, end);
    text += IsUtf8(line) ? std::string(line) : fromCodePage(line);
    if (end == std::string_view::npos) {
      break;
    }
    text += '\n';
    bytes.remove_prefix(end + 1);
  }
  return text;
}

std::string WriteChecksumList(std::span<const TChecksumEntry> entries, TPathStyle style) {
  const std::string_view escapedBy = style == TPathStyle::Windows ? "\n\r" : "\\\n\r";
  std::string bytes;
  for (const TChecksumEntry& entry : entries) {
    const std::string_view name = entry.Name;
    if (name.empty()) {
      throw std::invalid_argument("无法写入校验清单：文件名为空");
    }
    if (name.find('\0') != std::string_view::npos) {
      throw std::invalid_argument("无法写入校验清单：文件名" + NulByteText());
    }
    if (name.size() > MaxNameLength) {
      throw std::invalid_argument("无法写入校验清单：" + NameTooLongText());
    }
    const bool escaped = name.find_first_of(escapedBy) != std::string_view::npos;
    if (escaped) {
      bytes += '\\';
    }
    bytes += md5::DigestToHex(entry.Digest);
    bytes += "  ";
    if (!escaped) {
      bytes += name;
    } else {
      for (const char c : name) {
        if (c == '\\') {
          bytes += "\\\\";
        } else if (c == '\n') {
          bytes += "\\n";
        } else if (c == '\r') {
          bytes += "\\r";
        } else {
          bytes += c;
        }
      }
    }
    bytes += '\n';
  }
  return bytes;
}

TExpectedDigest ParseExpectedDigest(std::string_view field) {
  field = TrimmedField(field);
  if (field.empty()) {
    return {std::nullopt, {}, "应为的摘要为空：请填写 32 位十六进制数字"};
  }
  if (field.find('\n') != std::string_view::npos) {
    return {std::nullopt, {}, "应为的摘要只能是一行：请只粘贴校验清单中的一行"};
  }
  // Blanks inside, an escape mark or a tag make it a pasted line; else the
  // field is the digest alone.
  if (field.find_first_of(" \t") == std::string_view::npos && !field.starts_with('\\') &&
      !field.starts_with("MD5")) {
    if (std::string problem = DigestProblem(field); !problem.empty()) {
      return {std::nullopt, {}, std::move(problem)};
    }
    return {DigestOf(field), {}, {}};
  }
  TLine line = ParseLine(field);
  if (!line.Entry) {
    return {std::nullopt, {}, std::move(line.Problem)};
  }
  return {line.Entry->Digest, std::move(line.Entry->Name), {}};
}

}  // namespace core
