#include "tick_count.h"

#include <time.h>

namespace platform {
namespace {

std::uint32_t MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const auto milliseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                            static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(milliseconds);  // wraps, as the count is meant to
}

TickSource& CurrentSource() {
  static TickSource source;
  return source;
}

}  // namespace

std::uint32_t GetTickCount() {
  const TickSource& source = CurrentSource();
  return source ? source() : MonotonicMilliseconds();
}

void SetTickSource(TickSource source) {
  CurrentSource() = std::move(source);
}

}  // namespace platform
