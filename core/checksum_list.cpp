#include "core/checksum_list.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/hex_digit.h"
#include "core/texts.h"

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
    return texts::Quoted(text.substr(0, 1));
  }
  if (byte == ' ') {
    return std::string(texts::SpaceName);
  }
  if (byte == '\t') {
    return std::string(texts::TabName);
  }
  if (byte < 0x80) {
    return texts::ControlCharacterName(ByteText(byte));
  }
  if (const std::size_t length = MultiByteSequenceAt(text); length > 0) {
    return texts::Quoted(text.substr(0, length));
  }
  return texts::ByteName(ByteText(byte));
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

// Why `field` is not a digest of exactly 32 hexadecimal digits, or "".
std::string DigestProblem(std::string_view field) {
  const std::size_t digits = LeadingHexDigits(field);
  if (digits < field.size()) {
    return texts::NotAHexDigit(CharacterPosition(field, digits),
                               ShownCharacter(field.substr(digits)));
  }
  if (digits == 0) {
    return std::string(texts::NoDigest);
  }
  if (digits < DigestDigits) {
    return texts::DigestTooShort(digits);
  }
  if (digits > DigestDigits) {
    return texts::DigestTooLong(digits);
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
      return std::string(texts::LoneBackslash);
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
        return texts::InvalidEscape(ShownCharacter(written.substr(i)));
    }
  }
  return {};
}

TLine Entry(std::string_view writtenName, bool escaped, std::string_view digest, TEntryForm form) {
  if (writtenName.empty()) {
    return Refused(std::string(texts::EmptyName));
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
    return Refused(texts::NameTooLong(MaxNameLength));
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
    return Refused(std::string(texts::TagWithoutName));
  }
  rest.remove_prefix(1);
  const std::size_t close = rest.rfind(')');
  if (close == std::string_view::npos) {
    return Refused(std::string(texts::TagWithoutClose));
  }
  const std::string_view name = rest.substr(0, close);
  std::size_t i = close + 1;
  while (i < rest.size() && IsBlank(rest[i])) {
    ++i;
  }
  if (i == rest.size() || rest[i] != '=') {
    return Refused(std::string(texts::TagWithoutDigest));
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
    return Refused(std::string(texts::LineTooLong));
  }
  if (line.find('\0') != std::string_view::npos) {
    return Refused(texts::LineHoldsNul());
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
    return Refused(std::string(texts::LineNotRecognised));
  }
  // A digest and a name run together (a name may start with hexadecimal
  // letters), or a blank that is not followed by the second character of the
  // separator: that includes the single blank of BSD's `md5 -r`, which md5sum
  // takes only in a list of that form alone.
  if (digits >= DigestDigits && digest.size() > digits) {
    return Refused(std::string(texts::BadSeparator));
  }
  if (std::string problem = DigestProblem(digest); !problem.empty()) {
    return Refused(std::move(problem));
  }
  if (fieldEnd + 1 >= rest.size() || (rest[fieldEnd + 1] != ' ' && rest[fieldEnd + 1] != '*')) {
    return Refused(std::string(texts::BadSeparator));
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
      list.Errors.push_back({lineNumber, texts::LineProblem(lineNumber, parsed.Problem)});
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

std::string UnlistableReason(std::string_view name) {
  if (name.empty()) {
    return std::string(texts::EmptyName);
  }
  if (name.find('\0') != std::string_view::npos) {
    return texts::NameHoldsNul();
  }
  if (name.size() > MaxNameLength) {
    return texts::NameTooLong(MaxNameLength);
  }
  return {};
}

std::string WriteChecksumList(std::span<const TChecksumEntry> entries, TPathStyle style) {
  const std::string_view escapedBy = style == TPathStyle::Windows ? "\n\r" : "\\\n\r";
  std::string bytes;
  for (const TChecksumEntry& entry : entries) {
    const std::string_view name = entry.Name;
    if (const std::string reason = UnlistableReason(name); !reason.empty()) {
      throw std::invalid_argument(texts::CannotWriteList(reason));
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

namespace {

// A digest written in groups with blanks between them, as people and
// certutil write it ("b1946ac9 2492d234 ..." or "b1 94 6a c9 ..."): hex digits
// and blanks only, 32 digits in all.
std::optional<md5::TDigest> GroupedDigest(std::string_view text) {
  std::string digits;
  for (const char c : text) {
    if (IsBlank(c)) {
      continue;
    }
    if (HexValue(c) < 0 || digits.size() == DigestDigits) {
      return std::nullopt;
    }
    digits += c;
  }
  if (digits.size() != DigestDigits) {
    return std::nullopt;
  }
  return DigestOf(digits);
}

std::string_view WithoutBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// "MD5: digest", as some download pages print it.
std::optional<md5::TDigest> LabelledDigest(std::string_view line) {
  for (const std::string_view word : {"MD5", "md5"}) {
    if (!line.starts_with(word)) {
      continue;
    }
    for (const std::string_view colon : {std::string_view(":"), texts::FullWidthColon}) {
      if (line.substr(word.size()).starts_with(colon)) {
        return GroupedDigest(WithoutBlanks(line.substr(word.size() + colon.size())));
      }
    }
  }
  return std::nullopt;
}

// A row of PowerShell's Get-FileHash table: "MD5", blanks, the digest in
// capitals, blanks, the file's path.
std::optional<TExpectedDigest> FileHashRow(std::string_view line) {
  if (!line.starts_with("MD5") || line.size() < 4 || !IsBlank(line[3])) {
    return std::nullopt;
  }
  const std::string_view rest = WithoutBlanks(line.substr(3));
  if (LeadingHexDigits(rest) != DigestDigits ||
      (rest.size() > DigestDigits && !IsBlank(rest[DigestDigits]))) {
    return std::nullopt;
  }
  return TExpectedDigest{DigestOf(rest), std::string(WithoutBlanks(rest.substr(DigestDigits))), {}};
}

// certutil -hashfile's first line names the file: "MD5 hash of NAME:" and,
// on a Chinese Windows, "MD5 的 NAME 哈希:".
std::optional<std::string> CertUtilHeading(std::string_view line) {
  for (const std::string_view colon : {std::string_view(":"), texts::FullWidthColon}) {
    if (!line.ends_with(colon)) {
      continue;
    }
    const std::string_view body = line.substr(0, line.size() - colon.size());
    constexpr std::string_view English = "MD5 hash of ";
    if (body.starts_with(English)) {
      return std::string(body.substr(English.size()));
    }
    const std::string_view start = texts::CertUtilChineseStart;
    const std::string_view end = texts::CertUtilChineseEnd;
    if (body.size() > start.size() + end.size() && body.starts_with(start) && body.ends_with(end)) {
      return std::string(body.substr(start.size(), body.size() - start.size() - end.size()));
    }
  }
  return std::nullopt;
}

// Lines the Windows tools print round the one that holds the digest:
// certutil's closing line, and Get-FileHash's heading and its rule.
bool IsToolNoise(std::string_view line) {
  if (line.starts_with("CertUtil:")) {
    return true;
  }
  if (line.starts_with("Algorithm") && line.find("Hash") != std::string_view::npos) {
    return true;
  }
  return line.find_first_not_of("- \t") == std::string_view::npos;
}

TExpectedDigest ParseExpectedLine(std::string_view field) {
  if (const std::optional<md5::TDigest> digest = GroupedDigest(field)) {
    return {digest, {}, {}};
  }
  // Digits in groups that do not come to 32: say how many there are in all.
  if (field.find_first_not_of("0123456789abcdefABCDEF \t") == std::string_view::npos) {
    const auto digits = static_cast<std::size_t>(
        std::count_if(field.begin(), field.end(), [](char c) { return HexValue(c) >= 0; }));
    return {std::nullopt,
            {},
            digits < DigestDigits ? texts::DigestTooShort(digits) : texts::DigestTooLong(digits)};
  }
  if (const std::optional<md5::TDigest> digest = LabelledDigest(field)) {
    return {digest, {}, {}};
  }
  if (std::optional<TExpectedDigest> row = FileHashRow(field)) {
    return std::move(*row);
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

}  // namespace

TClipboardDigest ClipboardDigest(std::string_view text) {
  const TExpectedDigest expected = ParseExpectedDigest(text);
  const std::string_view trimmed = TrimmedField(text);
  if (expected.Digest) {
    // One line goes in as it is, so that a line of a list names its file as
    // a paste does; a tool's several lines as the digest and its name.
    std::string field(trimmed);
    if (trimmed.find('\n') != std::string_view::npos) {
      field = md5::DigestToHex(*expected.Digest);
      if (!expected.Name.empty()) {
        field += "  " + expected.Name;
      }
    }
    return {std::move(field), std::string(texts::FromClipboard)};
  }
  // Another algorithm's digest, copied from the same download page: said, so
  // that the user knows why nothing was filled in.
  std::string digits;
  for (const char c : trimmed) {
    if (!IsBlank(c) && c != '\r' && c != '\n') {
      digits += c;
    }
  }
  const bool hex = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
    return HexDigitValue(c) >= 0;
  });
  if (hex) {
    for (const auto& [count, name] : {std::pair<std::size_t, std::string_view>{40, "SHA-1"},
                                      {64, "SHA-256"},
                                      {128, "SHA-512"}}) {
      if (digits.size() == count) {
        return {{}, texts::ClipboardNotMd5(count, name)};
      }
    }
  }
  return {};
}

TExpectedDigest ParseExpectedDigest(std::string_view field) {
  field = TrimmedField(field);
  if (field.empty()) {
    return {std::nullopt, {}, std::string(texts::ExpectedEmpty)};
  }
  if (field.find('\n') == std::string_view::npos) {
    return ParseExpectedLine(field);
  }
  // Several lines: what a Windows tool printed, its digest on one of them.
  std::string name;
  std::vector<std::string_view> lines;
  for (std::string_view rest = field; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = WithoutBlanks(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.empty() || IsToolNoise(line)) {
      continue;
    }
    if (std::optional<std::string> heading = CertUtilHeading(line)) {
      name = std::move(*heading);
      continue;
    }
    lines.push_back(line);
  }
  if (lines.size() != 1) {
    return {std::nullopt, {}, std::string(texts::ExpectedNotOneLine)};
  }
  TExpectedDigest expected = ParseExpectedLine(lines.front());
  if (expected.Digest && expected.Name.empty()) {
    expected.Name = std::move(name);
  }
  return expected;
}

}  // namespace core
