// Paths as messages show them.
#pragma once

#include <string>

namespace platform {

// The path made absolute against the current folder, for messages: a relative
// path alone does not tell the user which file was meant.
std::string AbsolutePath(const std::string& path);

}  // namespace platform
