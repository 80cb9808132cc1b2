// The 64 steps of the MD5 block function, which both block routines run.
// Internal to the engine and its tests; callers use md5.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>

namespace md5::block {

struct TStep {
  std::uint8_t Word;       // the message word added, 0 to 15
  std::uint8_t Shift;      // bits the sum is rotated left, 4 to 23
  std::uint32_t Constant;  // added with the word
};

// The one place a step's values are written: a row per step, in the order
// the steps run, with its message word, shift and constant side by side, as a
// step written out on a line of its own would show them. So a step is read
// and checked on its row; the routines hold no values of their own and say
// only how a step combines those of its row. The constant of step i (from 0)
// is floor(2^32 * |sin(i + 1)|), and each round takes the block's 16 words
// once each. The routines read a row only as a constant (Steps[I], with I a
// template argument from RunSteps), so its values reach the code as
// immediates and the table itself is not in the program.
inline constexpr std::array<TStep, 64> Steps = {{
    // F: steps 0 to 15
    {0, 7, 0xd76aa478},
    {1, 12, 0xe8c7b756},
    {2, 17, 0x242070db},
    {3, 22, 0xc1bdceee},
    {4, 7, 0xf57c0faf},
    {5, 12, 0x4787c62a},
    {6, 17, 0xa8304613},
    {7, 22, 0xfd469501},
    {8, 7, 0x698098d8},
    {9, 12, 0x8b44f7af},
    {10, 17, 0xffff5bb1},
    {11, 22, 0x895cd7be},
    {12, 7, 0x6b901122},
    {13, 12, 0xfd987193},
    {14, 17, 0xa679438e},
    {15, 22, 0x49b40821},
    // G: steps 16 to 31
    {1, 5, 0xf61e2562},
    {6, 9, 0xc040b340},
    {11, 14, 0x265e5a51},
    {0, 20, 0xe9b6c7aa},
    {5, 5, 0xd62f105d},
    {10, 9, 0x02441453},
    {15, 14, 0xd8a1e681},
    {4, 20, 0xe7d3fbc8},
    {9, 5, 0x21e1cde6},
    {14, 9, 0xc33707d6},
    {3, 14, 0xf4d50d87},
    {8, 20, 0x455a14ed},
    {13, 5, 0xa9e3e905},
    {2, 9, 0xfcefa3f8},
    {7, 14, 0x676f02d9},
    {12, 20, 0x8d2a4c8a},
    // H: steps 32 to 47
    {5, 4, 0xfffa3942},
    {8, 11, 0x8771f681},
    {11, 16, 0x6d9d6122},
    {14, 23, 0xfde5380c},
    {1, 4, 0xa4beea44},
    {4, 11, 0x4bdecfa9},
    {7, 16, 0xf6bb4b60},
    {10, 23, 0xbebfbc70},
    {13, 4, 0x289b7ec6},
    {0, 11, 0xeaa127fa},
    {3, 16, 0xd4ef3085},
    {6, 23, 0x04881d05},
    {9, 4, 0xd9d4d039},
    {12, 11, 0xe6db99e5},
    {15, 16, 0x1fa27cf8},
    {2, 23, 0xc4ac5665},
    // I: steps 48 to 63
    {0, 6, 0xf4292244},
    {7, 10, 0x432aff97},
    {14, 15, 0xab9423a7},
    {5, 21, 0xfc93a039},
    {12, 6, 0x655b59c3},
    {3, 10, 0x8f0ccc92},
    {10, 15, 0xffeff47d},
    {1, 21, 0x85845dd1},
    {8, 6, 0x6fa87e4f},
    {15, 10, 0xfe2ce6e0},
    {6, 15, 0xa3014314},
    {13, 21, 0x4e0811a1},
    {4, 6, 0xf7537e82},
    {11, 10, 0xbd3af235},
    {2, 15, 0x2ad7d2bb},
    {9, 21, 0xeb86d391},
}};

// The round of a step: 0 for F, 1 for G, 2 for H, 3 for I, 16 steps each.
constexpr std::size_t RoundOf(std::size_t step) {
  return step / 16;
}

// Which chaining word (0 to 3 for A to D) plays each role in a step. The word
// a step writes is the next step's b, so the roles move on by one each step:
// step 0 writes A, step 1 D, step 2 C, step 3 B, and so again.
struct TRoles {
  std::size_t A, B, C, D;
};
constexpr TRoles RolesOf(std::size_t step) {
  const std::size_t a = (4 - step % 4) % 4;
  return {a, (a + 1) % 4, (a + 2) % 4, (a + 3) % 4};
}

// The chaining words A, B, C, D as step I's a, b, c and d. The words stay
// the routine's own variables, and each step takes them by reference: kept in
// an array, or in a tuple that every step shares, GCC moves them through
// memory or vector registers around the block loop, and the scheduled routine
// no longer runs as it was arranged.
template <std::size_t I>
inline std::tuple<std::uint32_t&, std::uint32_t&, std::uint32_t&, std::uint32_t&> InRoles(
    std::uint32_t& wordA, std::uint32_t& wordB, std::uint32_t& wordC, std::uint32_t& wordD) {
  const std::tuple<std::uint32_t&, std::uint32_t&, std::uint32_t&, std::uint32_t&> words{
      wordA, wordB, wordC, wordD};
  constexpr TRoles role = RolesOf(I);
  return {std::get<role.A>(words), std::get<role.B>(words), std::get<role.C>(words),
          std::get<role.D>(words)};
}

// Calls run.template operator()<I>() for I from First up to Last (not
// included), in order. Each step is then code of its own in which its number,
// and so its row, is a constant: the compiler emits the steps straight, with
// the row's values in the instructions, as if each step were written out.
template <std::size_t First, std::size_t Last, typename TRun>
inline void RunSteps(TRun&& run) {
  const auto each = [&]<std::size_t... I>(std::index_sequence<I...>) {
    (run.template operator()<First + I>(), ...);
  };
  each(std::make_index_sequence<Last - First>{});
}

}  // namespace md5::block
