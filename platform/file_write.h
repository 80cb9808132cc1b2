// Writing a whole file at once.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// The file could not be written. The message names the file, made absolute,
// and the cause.
class EFWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Makes `path` a regular file holding exactly `bytes`, replacing what it held.
// Throws EFWriteError ("Cannot write file \"...\". <cause>") when it cannot be
// created, written or closed: a list that was cut short must not pass for
// saved.
void WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace platform
