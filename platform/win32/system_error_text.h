// The system's texts for its error codes.
#pragma once

#include <string>

namespace platform {

// The system's text for a GetLastError code, in the user's language where the
// system has it, as UTF-8, trimmed to stand at the end of a sentence of ours.
std::string SystemErrorText(unsigned long errorCode);

}  // namespace platform
