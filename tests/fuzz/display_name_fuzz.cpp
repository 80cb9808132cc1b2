// libFuzzer target for the escaper of shown file names. The input is a file
// name's bytes. Properties, in both systems' styles: the shown name is one
// line (no CR, LF, NEL, U+2028 or U+2029 in it), holds no character that is
// drawn as nothing or turns the text round (the bidirectional controls, the
// zero-width characters, the byte-order mark), and is valid UTF-8 (the
// widgets would otherwise replace bytes and two names could look alike), and
// so is the shortened form used by message boxes. In the POSIX style
// unescaping gives back the name's bytes exactly, so no two names are shown
// alike; in the Windows style the shown name holds every backslash of the
// name, single, and each escape adds one '<' of its own.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/display_name.h"
#include "platform/utf8.h"

namespace {

void CheckOneLine(const std::string& shown, std::string_view name) {
  std::string_view rest = shown;
  while (!rest.empty()) {
    char32_t codePoint = 0;
    const std::size_t length = platform::Utf8SequenceAt(rest, codePoint);
    const bool breaksLine = codePoint == '\n' || codePoint == '\r' || codePoint == 0x85 ||
                            codePoint == 0x2028 || codePoint == 0x2029;
    const bool hidden = codePoint == 0x061c || (codePoint >= 0x200b && codePoint <= 0x200f) ||
                        (codePoint >= 0x202a && codePoint <= 0x202e) || codePoint == 0x2060 ||
                        (codePoint >= 0x2066 && codePoint <= 0x2069) || codePoint == 0xfeff;
    if (length == 0 || breaksLine || hidden) {
      std::fprintf(stderr, "%s in the shown name of %zu bytes at %zu\n",
                   length == 0  ? "not UTF-8"
                   : breaksLine ? "a line break"
                                : "a hidden character",
                   name.size(), shown.size() - rest.size());
      std::abort();
    }
    rest.remove_prefix(length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  using platform::TNameStyle;
  const std::string shown = platform::DisplayName(name, TNameStyle::Posix);
  CheckOneLine(shown, name);
  if (platform::UnescapeDisplayName(shown) != name) {
    std::fprintf(stderr, "the shown name of %zu bytes does not give them back\n", name.size());
    std::abort();
  }
  CheckOneLine(platform::ShortDisplayName(name, 1 + size % 64, TNameStyle::Posix), name);

  const std::string windows = platform::DisplayName(name, TNameStyle::Windows);
  CheckOneLine(windows, name);
  const auto count = [](std::string_view text, std::string_view what) {
    std::size_t found = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos;
         at = text.find(what, at + 1)) {
      ++found;
    }
    return found;
  };
  if (count(windows, "\\") != count(name, "\\")) {
    std::fprintf(stderr, "the Windows form of %zu bytes changes its backslashes\n", name.size());
    std::abort();
  }
  // An escape adds exactly one '<', and nothing else does.
  const auto escapes = [&](std::string_view text) {
    return count(text, "<U+") + count(text, "<0x");
  };
  if (count(windows, "<") - count(name, "<") != escapes(windows) - escapes(name)) {
    std::fprintf(stderr, "the Windows form of %zu bytes has an escape of another form\n",
                 name.size());
    std::abort();
  }
  CheckOneLine(platform::ShortDisplayName(name, 1 + size % 64, TNameStyle::Windows), name);
  return 0;
}
