// The text of a failure as the message box shows it.
#pragma once

#include <string>

namespace platform {

// Appends a full stop unless the message is empty or already ends in a
// single-byte character from 0x01 to 0x2E (control characters, the blank and
// the ASCII punctuation up to the full stop). A message ending in a letter, a
// digit or a multi-byte character gets one.
std::string WithFullStop(std::string message);

}  // namespace platform
