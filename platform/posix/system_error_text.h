// The system's texts for its error numbers.
#pragma once

#include <string>

namespace platform {

// The system's text for an errno value, in the user's language where the
// system has it, trimmed to stand at the end of a sentence of ours.
std::string SystemErrorText(int errorNumber);

}  // namespace platform
