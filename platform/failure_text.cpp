#include "platform/failure_text.h"

#include "platform/absolute_path.h"
#include "platform/display_name.h"

namespace platform {
namespace {

// Long enough for any path a person types or picks; a longer one is cut in the
// middle rather than stretch the message box past the screen.
constexpr std::size_t MessagePathCharacters = 300;

}  // namespace

std::string MessagePath(const std::string& path) {
  return ShortDisplayName(AbsolutePath(path), MessagePathCharacters);
}

std::string WithFullStop(std::string message) {
  if (!message.empty()) {
    const auto last = static_cast<unsigned char>(message.back());
    // In UTF-8 every byte of a multi-byte character is 0x80 or above, so the
    // last byte alone tells a single-byte character.
    if (last < 0x01 || last > 0x2e) {
      message += '.';
    }
  }
  return message;
}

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

std::string OpenFailure(const std::string& path, const std::string& cause) {
  return "Cannot open file \"" + MessagePath(path) + "\". " + cause;
}

std::string ReadFailure(const std::string& path, const std::string& cause) {
  return "Cannot read file \"" + MessagePath(path) + "\". " + cause;
}

std::string WriteFailure(const std::string& path, const std::string& cause) {
  return "Cannot write file \"" + MessagePath(path) + "\". " + cause;
}

}  // namespace platform
