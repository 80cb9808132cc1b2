#include "system_error_text.h"

#include <string.h>

#include <filesystem>
#include <system_error>

namespace platform {

std::string TrimErrorText(std::string_view text) {
  while (!text.empty()) {
    const auto last = static_cast<unsigned char>(text.back());
    if (last > ' ' && last != '.' && last != 0x7f) {
      break;
    }
    text.remove_suffix(1);
  }
  return std::string(text);
}

std::string SystemErrorText(int errorNumber) {
  // strerror follows LC_MESSAGES, which the application object takes from the
  // user's environment at start-up.
  char buffer[256];
  const char* text = strerror_r(errorNumber, buffer, sizeof buffer);
  return TrimErrorText(text);
}

std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

}  // namespace platform
