// How much of a file is read and digested at a time: a constant that the
// file command, the chunk digester and the tests share, apart from the
// digester's threads.
#pragma once

#include <cstdint>

namespace core {

// A file is read and digested this many bytes at a time, with a dispatch
// before every read but the last.
inline constexpr std::int64_t ChunkSize = 16384;

}  // namespace core
