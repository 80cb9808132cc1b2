#include "failure_text.h"

namespace platform {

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

}  // namespace platform
