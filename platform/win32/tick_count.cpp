#include "platform/tick_count.h"

#include <windows.h>

namespace platform {

std::uint32_t SystemTickCount() {
  return ::GetTickCount();  // milliseconds since start-up, wrapping after 49.7 days
}

}  // namespace platform
