#include "platform/posix/system_error_text.h"

#include <string.h>

#include "platform/failure_text.h"

namespace platform {

std::string SystemErrorText(int errorNumber) {
  // strerror follows LC_MESSAGES, which the application object takes from the
  // user's environment at start-up.
  char buffer[256];
  const char* text = strerror_r(errorNumber, buffer, sizeof buffer);
  return TrimErrorText(text);
}

}  // namespace platform
