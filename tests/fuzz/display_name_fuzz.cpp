// libFuzzer target for the escaper of shown file names. The input is a file
// name's bytes. Properties: the shown name is one line (no CR, LF, NEL, U+2028
// or U+2029 in it) and valid UTF-8 (the widgets would otherwise replace bytes
// and two names could look alike); unescaping it gives back the name's bytes
// exactly, so no two names are shown alike; and the shortened form used by
// message boxes is one line of UTF-8 too.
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
    if (length == 0 || breaksLine) {
      std::fprintf(stderr, "%s in the shown name of %zu bytes at %zu\n",
                   length == 0 ? "not UTF-8" : "a line break", name.size(),
                   shown.size() - rest.size());
      std::abort();
    }
    rest.remove_prefix(length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const std::string shown = platform::DisplayName(name);
  CheckOneLine(shown, name);
  if (platform::UnescapeDisplayName(shown) != name) {
    std::fprintf(stderr, "the shown name of %zu bytes does not give them back\n", name.size());
    std::abort();
  }
  CheckOneLine(platform::ShortDisplayName(name, 1 + size % 64), name);
  return 0;
}
