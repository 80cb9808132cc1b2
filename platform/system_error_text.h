// Texts for the failures the platform raises.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The system's text for an errno value, in the user's language where the
// system has it, with trailing blanks, control characters and full stops cut,
// so that it can stand at the end of a sentence of ours.
std::string SystemErrorText(int errorNumber);

// Cuts trailing blanks, control characters and full stops.
std::string TrimErrorText(std::string_view text);

// The path made absolute against the current folder, for messages: a relative
// path alone does not tell the user which file was meant.
std::string AbsolutePath(const std::string& path);

}  // namespace platform
