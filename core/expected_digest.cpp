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

// The field reads digests of the lists' kind.
constexpr const TDigestKindInfo& FieldKind = KindInfo(ListKind);
constexpr std::size_t DigestDigits = FieldKind.Digits;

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
// and blanks only, the kind's digits in all.
std::optional<TDigestValue> GroupedDigest(std::string_view text) {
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
  return DigestOfDigits(digits, ListKind);
}

// A line of a tool's output without the blanks round it, nor the carriage
// return of a CR LF line end.
std::string_view WithoutBlanks(std::string_view text) {
  return TrimmedBack(TrimmedFront(text, " \t"), " \t\r");
}

// "MD5: digest", as some download pages print it.
std::optional<TDigestValue> LabelledDigest(std::string_view line) {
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
  return TExpectedDigest{
      DigestOfDigits(rest, ListKind), std::string(WithoutBlanks(rest.substr(DigestDigits))), {}};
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
  if (const std::optional<TDigestValue> digest = GroupedDigest(field)) {
    return {digest, {}, {}};
  }
  // Digits in groups that do not come to the kind's: say how many there are
  // in all.
  if (field.find_first_not_of("0123456789abcdefABCDEF \t") == std::string_view::npos) {
    const auto digits = static_cast<std::size_t>(
        std::count_if(field.begin(), field.end(), [](char c) { return HexValue(c) >= 0; }));
    return {std::nullopt,
            {},
            digits < DigestDigits ? texts::DigestTooShort(digits, FieldKind)
                                  : texts::DigestTooLong(digits, FieldKind)};
  }
  if (const std::optional<TDigestValue> digest = LabelledDigest(field)) {
    return {digest, {}, {}};
  }
  if (std::optional<TExpectedDigest> row = FileHashRow(field)) {
    return std::move(*row);
  }
  // Blanks inside, an escape mark or a tag make it a pasted line; else the
  // field is the digest alone.
  if (field.find_first_of(" \t") == std::string_view::npos && !field.starts_with('\\') &&
      !field.starts_with("MD5")) {
    if (std::string problem = DigestProblem(field, ListKind); !problem.empty()) {
      return {std::nullopt, {}, std::move(problem)};
    }
    return {DigestOfDigits(field, ListKind), {}, {}};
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
    return {std::move(field), std::string(texts::FromClipboard), TNoteKind::Hint};
  }
  // Another algorithm's digest, copied from the same download page: said, so
  // that the user knows why nothing was filled in.
  std::string digits;
  for (const char c : trimmed) {
    if (!IsBlank(c) && c != '\r' && c != '\n') {
      digits += c;
    }
  }
  const bool hex = !digits.empty() && std::all_of(digits.begin(), digits.end(),
                                                  [](char c) { return HexDigitValue(c) >= 0; });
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
    return {std::nullopt, {}, texts::ExpectedEmpty(FieldKind)};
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
