// What a path box's text names: a quoted path, a file:// URL, or the text itself.
#include "core/path_box.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "core/ascii_text.h"
#include "core/hex_digit.h"
#include "platform/file_exists.h"

namespace core {
namespace {

constexpr std::string_view Scheme = "file://";
constexpr std::string_view LocalHost = "localhost";

constexpr auto HexValue = HexDigitValue;

// "%41" is "A"; a '%' that starts no escape stands for itself, as browsers
// and file managers take it.
std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '%' && at + 2 < text.size() && HexValue(text[at + 1]) >= 0 &&
        HexValue(text[at + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(text[at + 1]) * 16 + HexValue(text[at + 2]));
      at += 2;
    } else {
      decoded += text[at];
    }
  }
  return decoded;
}

}  // namespace

std::string FileNameFromUri(std::string_view uri, TPathStyle style) {
  if (!StartsWithNoCase(uri, Scheme)) {
    return {};
  }
  std::string_view rest = uri.substr(Scheme.size());
  if (StartsWithNoCase(rest, LocalHost) &&
      (rest.size() == LocalHost.size() || rest[LocalHost.size()] == '/')) {
    rest.remove_prefix(LocalHost.size());
  }
  std::string name;
  if (style == TPathStyle::Posix) {
    if (!rest.starts_with('/')) {
      return {};  // a file on another host is not ours to open
    }
    name = PercentDecoded(rest);
  } else {
    // "/C:/a" is drive C; a host before the first '/' is a share's server.
    std::string decoded = PercentDecoded(rest);
    if (decoded.size() >= 3 && decoded[0] == '/' && decoded[2] == ':' &&
        std::isalpha(static_cast<unsigned char>(decoded[1]))) {
      name = decoded.substr(1);
    } else if (!decoded.empty() && decoded[0] != '/') {
      name = "//" + decoded;
    } else {
      return {};
    }
    std::replace(name.begin(), name.end(), '/', '\\');
  }
  if (name.find('\0') != std::string::npos) {
    return {};
  }
  return name;
}

std::string_view PathBoxText(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

std::string PathInBox(std::string_view text, TPathStyle style, const TPathExists& exists) {
  text = PathBoxText(text);
  const std::string whole(text);
  const std::string_view trimmed = Trimmed(text);
  std::string inner;
  if (trimmed.size() >= 2 && trimmed.front() == '"' && trimmed.back() == '"' &&
      trimmed.substr(1, trimmed.size() - 2).find('"') == std::string_view::npos) {
    inner = std::string(trimmed.substr(1, trimmed.size() - 2));
  } else {
    inner = FileNameFromUri(trimmed, style);
  }
  if (inner.empty() || exists(whole)) {
    return whole;
  }
  return inner;
}

bool NamesSomething(const std::string& path) {
  try {
    return platform::ProbeFile(path) != platform::TFileKind::Missing;
  } catch (const std::exception&) {
    return true;
  }
}

std::string PathInBox(std::string_view text, TPathStyle style) {
  return PathInBox(text, style, NamesSomething);
}

}  // namespace core
