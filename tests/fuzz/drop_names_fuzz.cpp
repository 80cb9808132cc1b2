// libFuzzer target for the drop's uri-list decoder. The input is a uri-list as
// a dragging program would send it. Properties:
// - no decoded name holds a NUL byte: the system cuts a name at its first NUL,
//   so such a name would open a different file than the one the list named;
// - every decoded name comes back as the same bytes when it is written as a
//   file URL again (each byte but the unreserved ones and '/' percent-escaped,
//   by the encoder below, not Qt's) and that one-line list is decoded.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "window/drop_names.h"

namespace {

QByteArray FileUrl(const std::string& name) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  QByteArray url = "file://";
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                       byte == '~' || byte == '/';
    if (plain) {
      url += c;
    } else {
      url += '%';
      url += Digits[byte >> 4];
      url += Digits[byte & 15];
    }
  }
  return url;
}

[[noreturn]] void Fail(const char* what, const std::string& name) {
  std::fprintf(stderr, "%s:", what);
  for (const char c : name) {
    std::fprintf(stderr, " %02x", static_cast<unsigned char>(c));
  }
  std::fprintf(stderr, "\n");
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray list(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (const std::string& name : LocalFileNamesFromUriList(list)) {
    if (name.find('\0') != std::string::npos) {
      Fail("a decoded name holds a NUL", name);
    }
    const std::vector<std::string> again = LocalFileNamesFromUriList(FileUrl(name) + "\r\n");
    if (again.size() != 1 || again.front() != name) {
      Fail("a decoded name does not come back from its file URL", name);
    }
  }
  return 0;
}
