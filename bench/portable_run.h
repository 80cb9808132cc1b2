// The portable engine's run, from the shared object that keeps it apart from
// the default engine (both define the same md5:: routines).
#pragma once

#include <cstddef>
#include <cstdint>

#include "timing.h"

#if defined(__GNUC__) || defined(__clang__)
#define MD5_BENCH_EXPORT __attribute__((visibility("default")))
#else
#define MD5_BENCH_EXPORT
#endif

namespace md5_bench {

// Digests `total` bytes handed over as `chunkSize`-byte updates of `chunk`.
MD5_BENCH_EXPORT TMeasurement PortableRun(const std::uint8_t* chunk, std::size_t chunkSize,
                                          std::size_t total);

}  // namespace md5_bench
