// The texts of failures.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Appends a full stop unless the message is empty or already ends in a
// single-byte character from 0x01 to 0x2E (control characters, the blank and
// the ASCII punctuation up to the full stop) or in a wide full stop ("。" or
// "．"). A message ending in a letter, a digit or any other multi-byte
// character gets one.
std::string WithFullStop(std::string message);

// Cuts trailing blanks, control characters and full stops, the ASCII one and
// the wide ones ("。", "．"), so that a system's text can stand at the end of
// a sentence of ours.
std::string TrimErrorText(std::string_view text);

// A path as failure texts show it: absolute, escaped, and with the middle cut
// out of a very long one.
std::string MessagePath(const std::string& path);

// The failures on a file: the file made absolute, and the cause.
std::string OpenFailure(const std::string& path, const std::string& cause);
std::string ReadFailure(const std::string& path, const std::string& cause);
std::string WriteFailure(const std::string& path, const std::string& cause);

}  // namespace platform
