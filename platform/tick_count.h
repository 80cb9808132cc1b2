// The system's millisecond tick count, as an unsigned 32-bit number that wraps.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

using TickSource = std::function<std::uint32_t()>;

// Milliseconds of the monotonic clock, modulo 2^32. Differences of two readings
// taken modulo 2^32 give the time between them, across a wrap too.
std::uint32_t GetTickCount();

// Replaces where GetTickCount reads from, so tests can set the count. An empty
// source restores the clock.
void SetTickSource(TickSource source);

// Sets a source for the length of a scope, then restores the clock.
class ScopedTickSource {
 public:
  explicit ScopedTickSource(TickSource source) { SetTickSource(std::move(source)); }
  ~ScopedTickSource() { SetTickSource({}); }
  ScopedTickSource(const ScopedTickSource&) = delete;
  ScopedTickSource& operator=(const ScopedTickSource&) = delete;
};

}  // namespace platform
