#include "platform/tick_count.h"

namespace platform {
namespace {

TickSource& CurrentSource() {
  static TickSource source;
  return source;
}

}  // namespace

std::uint32_t GetTickCount() {
  const TickSource& source = CurrentSource();
  return source ? source() : SystemTickCount();
}

void SetTickSource(TickSource source) {
  CurrentSource() = std::move(source);
}

}  // namespace platform
