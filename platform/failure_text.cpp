#include "platform/failure_text.h"

#include "platform/absolute_path.h"
#include "platform/display_name.h"

namespace platform {
namespace {

// The bytes of the wide full stop that `text` ends in, 0 for none: the
// ideographic "\u3002" or the full-width "\uff0e" of Chinese and Japanese
// text, after which a sentence needs no other full stop.
std::size_t WideFullStopLength(std::string_view text) {
  for (const std::string_view stop : {"\u3002", "\uff0e"}) {
    if (text.ends_with(stop)) {
      return stop.size();
    }
  }
  return 0;
}

// Long enough for any path a person types or picks; a longer one is cut in the
// middle rather than stretch the message box past the screen.
constexpr std::size_t MessagePathCharacters = 300;

}  // namespace

std::string MessagePath(const std::string& path) {
  return ShortDisplayName(AbsolutePath(path), MessagePathCharacters);
}

std::string WithFullStop(std::string message) {
  if (!message.empty() && WideFullStopLength(message) == 0) {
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
    // A Chinese system ends its texts in a wide full stop, which would stand
    // before the full stop of the sentence round it.
    if (const std::size_t stop = WideFullStopLength(text); stop > 0) {
      text.remove_suffix(stop);
      continue;
    }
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
