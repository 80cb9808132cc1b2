// The block routine at its plainest: each step is its row of the table in
// md5_steps.h (message word, shift and constant) put through its round's
// function, with nothing arranged for speed.
#include "digest/md5_block.h"
#include "digest/md5_steps.h"

namespace md5::block {
namespace {

constexpr std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  return (x & y) | (~x & z);
}
constexpr std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  return (x & z) | (y & ~z);
}
constexpr std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  return x ^ y ^ z;
}
constexpr std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  return y ^ (x | ~z);
}

inline void FF(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
               std::uint8_t s, std::uint32_t ac) {
  a += F(b, c, d) + x + ac;
  RotateLeft(a, s);
  a += b;
}
inline void GG(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
               std::uint8_t s, std::uint32_t ac) {
  a += G(b, c, d) + x + ac;
  RotateLeft(a, s);
  a += b;
}
inline void HH(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
               std::uint8_t s, std::uint32_t ac) {
  a += H(b, c, d) + x + ac;
  RotateLeft(a, s);
  a += b;
}
inline void II(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
               std::uint8_t s, std::uint32_t ac) {
  a += I(b, c, d) + x + ac;
  RotateLeft(a, s);
  a += b;
}

// Step I: its row of the table through the function of its round.
template <std::size_t I>
inline void Step(std::uint32_t& wordA, std::uint32_t& wordB, std::uint32_t& wordC,
                 std::uint32_t& wordD, const std::uint32_t (&x)[16]) {
  constexpr TStep step = Steps[I];
  auto [a, b, c, d] = InRoles<I>(wordA, wordB, wordC, wordD);
  if constexpr (RoundOf(I) == 0) {
    FF(a, b, c, d, x[step.Word], step.Shift, step.Constant);
  } else if constexpr (RoundOf(I) == 1) {
    GG(a, b, c, d, x[step.Word], step.Shift, step.Constant);
  } else if constexpr (RoundOf(I) == 2) {
    HH(a, b, c, d, x[step.Word], step.Shift, step.Constant);
  } else {
    II(a, b, c, d, x[step.Word], step.Shift, step.Constant);
  }
}

// One whole 64-byte block into the chaining words.
void ProcessBlock(const std::uint8_t* block, std::uint32_t (&chain)[4]) {
  std::uint32_t x[16];
  LoadBlock(block, x);

  std::uint32_t wordA = chain[0];
  std::uint32_t wordB = chain[1];
  std::uint32_t wordC = chain[2];
  std::uint32_t wordD = chain[3];

  RunSteps<0, 64>([&]<std::size_t I>() { Step<I>(wordA, wordB, wordC, wordD, x); });

  chain[0] += wordA;
  chain[1] += wordB;
  chain[2] += wordC;
  chain[3] += wordD;
}

}  // namespace

void ProcessBlocksPortable(const std::uint8_t* blocks, std::size_t count,
                           std::uint32_t (&chain)[4]) {
  for (; count > 0; --count, blocks += 64) {
    ProcessBlock(blocks, chain);
  }
}

}  // namespace md5::block
