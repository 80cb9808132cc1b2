// The system's millisecond tick count, as an unsigned 32-bit number that wraps.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

using TickSource = std::function<std::uint32_t()>;

// Milliseconds since some fixed moment, modulo 2^32. Differences of two
// readings taken modulo 2^32 give the time between them, across a wrap too.
std::uint32_t GetTickCount();

// Replaces where GetTickCount reads from, so tests can set the count. An empty
// source restores the system's count.
void SetTickSource(TickSource source);

// The system's own count, whatever the source.
std::uint32_t SystemTickCount();

}  // namespace platform
