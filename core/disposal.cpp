// Freeing beside the window.
#include "core/disposal.h"

#include <system_error>
#include <thread>
#include <utility>

namespace core {

void FreeBeside(std::shared_ptr<void> garbage) {
  // Static, since a local jthread would join in its destructor and hold the caller until
  // everything was freed.
  static std::jthread disposal;
  try {
    disposal = std::jthread([garbage = std::move(garbage)]() mutable { garbage.reset(); });
  } catch (const std::system_error&) {
    garbage.reset();
  }
}

}  // namespace core
