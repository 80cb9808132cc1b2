// Checksum lists read and written as md5sum does.
#include "core/checksum_list.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <utility>

#include "core/ascii_text.h"
#include "core/hex_digit.h"
#include "core/texts.h"
#include "platform/utf8.h"

namespace core {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view HexDigits = "0123456789abcdef";

constexpr auto HexValue = HexDigitValue;
constexpr std::string_view ListBlanks = " \t";

std::string ByteText(unsigned char byte) {
  return {'0', 'x', HexDigits[byte >> 4], HexDigits[byte & 15]};
}

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t Utf8LengthAt(std::string_view text) {
  char32_t codePoint = 0;
  return platform::Utf8SequenceAt(text, codePoint);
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
  if (const std::size_t length = Utf8LengthAt(text); length > 0) {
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

TChecksumLine Refused(std::string problem) {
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

TChecksumLine Entry(std::string_view writtenName, bool escaped, std::string_view digest,
                    TDigestKind kind, TEntryForm form) {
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
  entry.Digest = DigestOfDigits(digest, kind);
  entry.Form = form;
  return {std::move(entry), {}};
}

// `SHA256 (name) = digest`, from behind the kind's tag. As md5sum does, the
// name ends at the last ')' of the line, so a name may hold parentheses
// itself.
TChecksumLine TagLine(std::string_view rest, bool escaped, const TDigestKindInfo& kind) {
  if (rest.starts_with(' ')) {
    rest.remove_prefix(1);
  }
  if (!rest.starts_with('(')) {
    return Refused(texts::TagWithoutName(kind));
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
  if (std::string problem = DigestProblem(digest, kind.Kind); !problem.empty()) {
    return Refused(std::move(problem));
  }
  return Entry(name, escaped, digest, kind.Kind, TEntryForm::Tag);
}

// The kind whose tag the line starts with: the tag, then the blank or the
// bracket before the name.
const TDigestKindInfo* TagOfLine(std::string_view rest) {
  for (const TDigestKindInfo& kind : DigestKinds) {
    if (rest.starts_with(kind.Tag) && rest.size() > kind.Tag.size() &&
        (rest[kind.Tag.size()] == ' ' || rest[kind.Tag.size()] == '(')) {
      return &kind;
    }
  }
  return nullptr;
}

// The fewest digits of any kind: a run of at least that many, with no blank
// after it, is a digest run into its name.
constexpr std::size_t FewestDigits() {
  std::size_t fewest = MaxDigestBytes * 2;
  for (const TDigestKindInfo& kind : DigestKinds) {
    fewest = std::min(fewest, kind.Digits);
  }
  return fewest;
}

// Why the digits of a line's digest, all hexadecimal, are no kind's.
std::string NoKindsLength(std::string_view digest) {
  if (digest.empty()) {
    return std::string(texts::NoDigest);
  }
  return texts::DigestOfNoKind(digest.size());
}

// The pieced-together PGP message around a signed list: its lines, their
// dash escapes undone, go to the reader; its headers and the signature do
// not.
constexpr std::string_view SignedStart = "-----BEGIN PGP SIGNED MESSAGE-----";
constexpr std::string_view SignatureStart = "-----BEGIN PGP SIGNATURE-----";
constexpr std::string_view SignatureEnd = "-----END PGP SIGNATURE-----";

}  // namespace

std::string DigestProblem(std::string_view field, TDigestKind kind) {
  const TDigestKindInfo& info = KindInfo(kind);
  const std::size_t digits = LeadingHexDigits(field);
  if (digits < field.size()) {
    return texts::NotAHexDigit(CharacterPosition(field, digits),
                               ShownCharacter(field.substr(digits)));
  }
  if (digits == 0) {
    return std::string(texts::NoDigest);
  }
  if (digits < info.Digits) {
    return texts::DigestTooShort(digits, info);
  }
  if (digits > info.Digits) {
    return texts::DigestTooLong(digits, info);
  }
  return {};
}

std::string AnyKindDigestProblem(std::string_view field) {
  const std::size_t digits = LeadingHexDigits(field);
  if (digits < field.size()) {
    return texts::NotAHexDigit(CharacterPosition(field, digits),
                               ShownCharacter(field.substr(digits)));
  }
  return KindOfDigits(digits) != nullptr ? std::string() : NoKindsLength(field);
}

TDigestValue DigestOfDigits(std::string_view field, TDigestKind kind) {
  const std::size_t size = KindInfo(kind).Bytes;
  std::array<std::uint8_t, MaxDigestBytes> bytes{};
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<std::uint8_t>(HexValue(field[2 * i]) * 16 + HexValue(field[2 * i + 1]));
  }
  return TDigestValue(kind, std::span(bytes).first(size));
}

TChecksumLine ParseChecksumLine(std::string_view line, TLineForm& form) {
  if (line.size() > MaxLineLength) {
    return Refused(std::string(texts::LineTooLong));
  }
  if (line.find('\0') != std::string_view::npos) {
    return Refused(texts::LineHoldsNul());
  }
  std::string_view rest = TrimmedFront(line, ListBlanks);
  const bool escaped = rest.starts_with('\\');
  if (escaped) {
    rest.remove_prefix(1);
  }
  if (const TDigestKindInfo* tag = TagOfLine(rest)) {
    return TagLine(rest.substr(tag->Tag.size()), escaped, *tag);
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
  // letters).
  if (digits >= FewestDigits() && digest.size() > digits) {
    return Refused(std::string(texts::BadSeparator));
  }
  if (std::string problem = AnyKindDigestProblem(digest); !problem.empty()) {
    return Refused(std::move(problem));
  }
  const TDigestKind kind = KindOfDigits(digits)->Kind;
  if (fieldEnd == rest.size()) {
    return Refused(std::string(texts::BadSeparator));
  }
  // md5sum's rule for BSD's `md5 -r` form, `digest name` with one blank: the
  // first line that is not tagged decides which form the list is in. In a
  // list of the one-blank form a name may start with a blank or a '*'; in a
  // list of md5sum's own form a line of one blank is refused, so that a name
  // with a leading blank cannot pass for another.
  const std::string_view afterBlank = rest.substr(fieldEnd + 1);
  const bool reversed =
      afterBlank.size() == 1 || (!afterBlank.starts_with(' ') && !afterBlank.starts_with('*'));
  if (reversed || form == TLineForm::Reversed) {
    if (form == TLineForm::Standard) {
      return Refused(std::string(texts::BadSeparator));
    }
    form = TLineForm::Reversed;
    return Entry(afterBlank, escaped, digest, kind, TEntryForm::Reversed);
  }
  form = TLineForm::Standard;
  const TEntryForm entryForm = afterBlank[0] == '*' ? TEntryForm::Binary : TEntryForm::Text;
  return Entry(afterBlank.substr(1), escaped, digest, kind, entryForm);
}

TChecksumLine ParseChecksumLine(std::string_view line) {
  TLineForm form = TLineForm::Unknown;
  return ParseChecksumLine(line, form);
}

TChecksumList ParseChecksumList(std::string_view bytes) {
  TChecksumList list;
  if (bytes.starts_with(ByteOrderMark)) {
    bytes.remove_prefix(ByteOrderMark.size());
  }
  TLineForm form = TLineForm::Unknown;
  // Where the lines stand in a signed list: its armour headers, up to the
  // first empty line; its text; its signature.
  enum class TPart { Text, Headers, SignedText, Signature } part = TPart::Text;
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
    switch (part) {
      case TPart::Text:
        if (line == SignedStart) {
          part = TPart::Headers;
          list.Signed = true;
          continue;
        }
        break;
      case TPart::Headers:
        if (TrimmedFront(line, ListBlanks).empty()) {
          part = TPart::SignedText;
        }
        continue;
      case TPart::SignedText:
        if (line == SignatureStart) {
          part = TPart::Signature;
          continue;
        }
        // The signed text's own lines that start with a dash are written
        // behind "- ".
        if (line.starts_with("- ")) {
          line.remove_prefix(2);
        }
        break;
      case TPart::Signature:
        if (line == SignatureEnd) {
          part = TPart::Text;
        }
        continue;
    }
    if (line.starts_with('#') || TrimmedFront(line, ListBlanks).empty()) {
      continue;
    }
    TChecksumLine parsed = ParseChecksumLine(line, form);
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
    const std::size_t length = Utf8LengthAt(text);
    if (length == 0) {
      return false;
    }
    text.remove_prefix(length);
  }
  return true;
}

}  // namespace

std::optional<std::string> ListText(std::string list) {
  // Taken whole, as it came: a list may be as large as the memory allows.
  const bool little = list.starts_with("\xFF\xFE");
  if (!little && !list.starts_with("\xFE\xFF")) {
    if (list.find('\0') != std::string::npos) {
      return std::nullopt;
    }
    return list;
  }
  const std::string_view bytes = std::string_view(list).substr(2);
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    units[i] = static_cast<char16_t>(little ? first | second << 8 : first << 8 | second);
  }
  if (bytes.size() % 2 != 0) {
    units += u'\ufffd';  // cut short: say so where the list ends
  }
  return std::string(ByteOrderMark) + platform::Utf8OfUtf16(units);
}

bool LooksLikeAList(std::string_view text) {
  constexpr std::size_t Judged = std::size_t{1} << 20;
  if (text.size() <= Judged) {
    return true;
  }
  // The whole lines of the first megabyte, read as the list is.
  const std::size_t end = text.substr(0, Judged).rfind('\n');
  const TChecksumList head =
      ParseChecksumList(text.substr(0, end == std::string_view::npos ? Judged : end + 1));
  return head.Errors.size() <= head.Entries.size();
}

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
    bytes += entry.Digest.Hex();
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

}  // namespace core
