// One timed run of a digest over the benchmark's input, shared by the default
// engine, the portable engine and OpenSSL so that each is measured alike.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <x86intrin.h>
#define MD5_BENCH_HAS_TSC 1
#endif

namespace md5_bench {

struct TMeasurement {
  double Seconds = 0;
  // Time-stamp counter ticks over the run; 0 where the counter is not read.
  double Ticks = 0;
  // The digest of the whole run, so the engines' results can be compared.
  std::string Digest;
};

constexpr bool HasTimeStampCounter() {
#ifdef MD5_BENCH_HAS_TSC
  return true;
#else
  return false;
#endif
}

inline std::uint64_t ReadTicks() {
#ifdef MD5_BENCH_HAS_TSC
  return __rdtsc();
#else
  return 0;
#endif
}

// Times `run`, which digests the input and returns the digest text.
template <class Run>
TMeasurement Measure(Run run) {
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t startTicks = ReadTicks();
  TMeasurement measurement;
  measurement.Digest = run();
  measurement.Ticks = static_cast<double>(ReadTicks() - startTicks);
  measurement.Seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return measurement;
}

}  // namespace md5_bench
