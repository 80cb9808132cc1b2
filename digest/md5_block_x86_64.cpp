// The block routine for x86-64: the steps of the portable one, arranged for
// the latency of one core rather than for reading. MD5 is one long chain: each
// step needs the word the step before produced, so the time per block is the
// sum of the operations between the newest word b and the next, and all else
// runs beside it. The arrangement keeps that path at 4 operations for G and H
// steps and 5 for F and I steps (288 cycles a block), where the portable steps
// give the compiler room to make it longer. Measured on Zen 3, with GCC 12 and
// Clang 14. Built where md5_block.h says it can be.
#include "digest/md5_block.h"
#include "digest/md5_steps.h"

#ifdef MD5_HAVE_SCHEDULED_BLOCKS

namespace md5::block {
namespace {

// The compiler must take the word as changed here, so the sum built so far
// stays as it is. Without it Clang moves the early terms back behind the late
// one (a fifth slower), and either compiler may fold three terms into one lea,
// which takes 2 cycles on Zen where the single add on the chain takes 1.
inline void Settle(std::uint32_t& word) {
  asm("" : "+r"(word));
}

// Every step first adds the message word and constant to a, which has waited
// since four steps ago; only then does it look at b.
inline void FF(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
               std::uint8_t s, std::uint32_t ac) {
  a += x + ac;
  Settle(a);
  // F with b taken once: the bits of c where b is set, else those of d.
  a += ((c ^ d) & b) ^ d;
  RotateLeft(a, s);
  a += b;
}

inline void GG(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
               std::uint8_t s, std::uint32_t ac) {
  a += x + ac;
  // G's two terms share no bit, so their | is a +, and the term without b is
  // added before b is ready.
  a += ~d & c;
  Settle(a);
  a += d & b;
  RotateLeft(a, s);
  a += b;
}

inline void HH(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
               std::uint8_t s, std::uint32_t ac) {
  a += x + ac;
  Settle(a);
  std::uint32_t cd = c ^ d;
  Settle(cd);  // keeps b the last operand of the xor
  a += cd ^ b;
  RotateLeft(a, s);
  a += b;
}

inline void II(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
               std::uint8_t s, std::uint32_t ac) {
  a += x + ac;
  Settle(a);
  std::uint32_t notD = ~d;
  Settle(notD);  // keeps the not off the chain
  a += c ^ (b | notD);
  RotateLeft(a, s);
  a += b;
}

// The last step of a block, with b's chaining value added in. The sum
// c + chainB is ready early, so the next block does not wait one more cycle
// for b.
inline void LastII(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                   std::uint32_t x, std::uint8_t s, std::uint32_t ac, std::uint32_t chainB) {
  std::uint32_t base = b + chainB;
  Settle(base);
  a += x + ac;
  Settle(a);
  std::uint32_t notD = ~d;
  Settle(notD);
  a += c ^ (b | notD);
  RotateLeft(a, s);
  a += base;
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

// The last step of a block is an I step that writes B: LastII, which adds in
// B's chaining value.
constexpr std::size_t Last = Steps.size() - 1;
static_assert(RoundOf(Last) == 3 && RolesOf(Last).A == 1);

}  // namespace

// The chaining words stay in registers from one block to the next.
void ProcessBlocksScheduled(const std::uint8_t* blocks, std::size_t count,
                            std::uint32_t (&chain)[4]) {
  std::uint32_t wordA = chain[0];
  std::uint32_t wordB = chain[1];
  std::uint32_t wordC = chain[2];
  std::uint32_t wordD = chain[3];

  for (; count > 0; --count, blocks += 64) {
    std::uint32_t x[16];
    LoadBlock(blocks, x);
    const std::uint32_t chainA = wordA;
    const std::uint32_t chainB = wordB;
    const std::uint32_t chainC = wordC;
    const std::uint32_t chainD = wordD;

    RunSteps<0, Last>([&]<std::size_t I>() { Step<I>(wordA, wordB, wordC, wordD, x); });
    auto [a, b, c, d] = InRoles<Last>(wordA, wordB, wordC, wordD);
    constexpr TStep last = Steps[Last];
    LastII(a, b, c, d, x[last.Word], last.Shift, last.Constant, chainB);

    wordA += chainA;
    wordC += chainC;
    wordD += chainD;
  }

  chain[0] = wordA;
  chain[1] = wordB;
  chain[2] = wordC;
  chain[3] = wordD;
}

}  // namespace md5::block

#endif
