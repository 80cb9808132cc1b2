// The expected-digest field and what the clipboard offers it.
#include "core/expected_digest.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/ascii_text.h"
#include "core/checksum_list.h"
#include "core/hex_digit.h"
#include "core/texts.h"

namespace core {
namespace {

constexpr auto HexValue = HexDigitValue;

// The field reads a digest of any kind, told by its length or named by a
// tag; the longest is as long as a digest in groups may be.
constexpr std::size_t MostDigits = 2 * MaxDigestBytes;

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

// A digest written in groups with blanks between them, as people and
// certutil write it ("b1946ac9 2492d234 ..." or "b1 94 6a c9 ..."): hex digits
// and blanks only, a kind's digits in all (`kind`'s, where a label named it).
std::optional<TDigestValue> GroupedDigest(std::string_view text,
                                          const TDigestKindInfo* kind = nullptr) {
  std::string digits;
  for (const char c : text) {
    if (IsBlank(c)) {
      continue;
    }
    if (HexValue(c) < 0 || digits.size() == MostDigits) {
      return std::nullopt;
    }
    digits += c;
  }
  const TDigestKindInfo* found = KindOfDigits(digits.size());
  if (found == nullptr || (kind != nullptr && found != kind)) {
    return std::nullopt;
  }
  return DigestOfDigits(digits, found->Kind);
}

// The kind a tool's word names: its tag ("SHA256", as Get-FileHash and
// certutil name it) or its name ("SHA-256"), in capitals or not, with what
// follows it.
const TDigestKindInfo* KindNamedAt(std::string_view line, std::string_view& rest) {
  for (const TDigestKindInfo& kind : DigestKinds) {
    for (const std::string_view word : {kind.Tag, kind.Name}) {
      if (StartsWithNoCase(line, word)) {
        rest = line.substr(word.size());
        return &kind;
      }
    }
  }
  return nullptr;
}

// A line of a tool's output without the blanks round it, nor the carriage
// return of a CR LF line end.
std::string_view WithoutBlanks(std::string_view text) {
  return TrimmedBack(TrimmedFront(text, " \t"), " \t\r");
}

// "SHA256: digest", "MD5：digest", as download pages print it.
std::optional<TDigestValue> LabelledDigest(std::string_view line) {
  std::string_view rest;
  const TDigestKindInfo* kind = KindNamedAt(line, rest);
  if (kind == nullptr) {
    return std::nullopt;
  }
  for (const std::string_view colon : {std::string_view(":"), texts::FullWidthColon}) {
    if (rest.starts_with(colon)) {
      return GroupedDigest(WithoutBlanks(rest.substr(colon.size())), kind);
    }
  }
  return std::nullopt;
}

// A row of PowerShell's Get-FileHash table: the algorithm ("SHA256", its
// default, or "MD5"...), blanks, the digest in capitals, blanks, the file's
// path.
std::optional<TExpectedDigest> FileHashRow(std::string_view line) {
  std::string_view rest;
  const TDigestKindInfo* kind = KindNamedAt(line, rest);
  if (kind == nullptr || rest.empty() || !IsBlank(rest[0])) {
    return std::nullopt;
  }
  rest = WithoutBlanks(rest);
  const std::size_t digits = kind->Digits;
  if (LeadingHexDigits(rest) != digits || (rest.size() > digits && !IsBlank(rest[digits]))) {
    return std::nullopt;
  }
  return TExpectedDigest{
      DigestOfDigits(rest, kind->Kind), std::string(WithoutBlanks(rest.substr(digits))), {}};
}

// certutil -hashfile's first line names the file: "SHA256 hash of NAME:"
// and, on a Chinese Windows, "SHA256 的 NAME 哈希:".
std::optional<std::string> CertUtilHeading(std::string_view line) {
  std::string_view rest;
  if (KindNamedAt(line, rest) == nullptr) {
    return std::nullopt;
  }
  for (const std::string_view colon : {std::string_view(":"), texts::FullWidthColon}) {
    if (!rest.ends_with(colon)) {
      continue;
    }
    const std::string_view body = rest.substr(0, rest.size() - colon.size());
    constexpr std::string_view English = " hash of ";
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
  if (const std::optional<TDigestValue> digest = GroupedDigest(field)) {
    return {digest, {}, {}};
  }
  // Digits in groups that come to no kind's: say how many there are in all.
  if (field.find_first_not_of("0123456789abcdefABCDEF \t") == std::string_view::npos) {
    const auto digits = static_cast<std::size_t>(
        std::count_if(field.begin(), field.end(), [](char c) { return HexValue(c) >= 0; }));
    return {std::nullopt, {}, texts::DigestOfNoKind(digits)};
  }
  if (const std::optional<TDigestValue> digest = LabelledDigest(field)) {
    return {digest, {}, {}};
  }
  if (std::optional<TExpectedDigest> row = FileHashRow(field)) {
    return std::move(*row);
  }
  // Blanks inside, an escape mark or a tag make it a pasted line; else the
  // field is the digest alone.
  std::string_view afterWord;
  if (field.find_first_of(" \t") == std::string_view::npos && !field.starts_with('\\') &&
      KindNamedAt(field, afterWord) == nullptr) {
    if (std::string problem = AnyKindDigestProblem(field); !problem.empty()) {
      return {std::nullopt, {}, std::move(problem)};
    }
    return {DigestOfDigits(field, KindOfDigits(field.size())->Kind), {}, {}};
  }
  TChecksumLine line = ParseChecksumLine(field);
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
      field = expected.Digest->Hex();
      if (!expected.Name.empty()) {
        field += "  " + expected.Name;
      }
    }
    return {std::move(field), texts::FromClipboard(KindInfo(expected.Digest->Kind())),
            TNoteKind::Hint};
  }
  // A digest of a kind the page does not check, copied from the same
  // download page: said, so that the user knows why nothing was filled in.
  std::string digits;
  for (const char c : trimmed) {
    if (!IsBlank(c) && c != '\r' && c != '\n') {
      digits += c;
    }
  }
  const bool hex = !digits.empty() && std::all_of(digits.begin(), digits.end(),
                                                  [](char c) { return HexDigitValue(c) >= 0; });
  if (hex && digits.size() == texts::Sha224Digits) {
    return {{}, texts::ClipboardKindNotTaken(digits.size(), "SHA-224")};
  }
  return {};
}

TExpectedDigest ParseExpectedDigest(std::string_view field) {
  field = TrimmedField(field);
  if (field.empty()) {
    return {std::nullopt, {}, texts::ExpectedEmpty()};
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
