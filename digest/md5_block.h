// The engine's block routines: whole 64-byte blocks into the chaining words.
// Internal to the engine and its tests; callers use md5.h.
//
// Both routines take `count` blocks in a row from `blocks` and leave A, B, C,
// D in `chain` as if the blocks had been absorbed one by one. md5.cpp chooses
// which of them DigestUpdate runs.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// The scheduled routine is written for GCC and Clang on x86-64 (it relies on
// their inline assembly to hold the order of its operations).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MD5_HAVE_SCHEDULED_BLOCKS 1
#endif

namespace md5::block {

// The one way a word is read from message bytes: low-order byte first,
// assembled from bytes, so that it is independent of the host's byte order and
// of the source's alignment. GCC and Clang turn it into a single 32-bit load
// on little-endian hosts.
inline std::uint32_t LoadWord(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

// The 16 message words of one block.
inline void LoadBlock(const std::uint8_t* block, std::uint32_t (&x)[16]) {
  for (std::size_t i = 0; i < 16; ++i) {
    x[i] = LoadWord(block + 4 * i);
  }
}

// Only the shift amounts of the 64 steps (4 to 23) reach this.
inline void RotateLeft(std::uint32_t& word, std::uint8_t count) {
  word = std::rotl(word, count);
}

// The steps as the table in md5_steps.h gives them, each through its round's
// function and nothing more; the reference the other is tested against, and
// the routine everywhere the scheduled one is not built.
void ProcessBlocksPortable(const std::uint8_t* blocks, std::size_t count,
                           std::uint32_t (&chain)[4]);

#ifdef MD5_HAVE_SCHEDULED_BLOCKS
// The same steps, arranged for the latency of one x86-64 core.
void ProcessBlocksScheduled(const std::uint8_t* blocks, std::size_t count,
                            std::uint32_t (&chain)[4]);
#endif

}  // namespace md5::block
