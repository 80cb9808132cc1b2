// The step table that both block routines run. Comparing the routines cannot
// find a wrong row, as both take the same one; the known answers find it but
// not where it is. Here each value is derived anew, so a failure names the row.
#include "digest/md5_steps.h"
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

using md5::block::RoundOf;
using md5::block::Steps;

// floor(2^32 * |sin(i + 1)|), with i + 1 in radians. No product lies within
// 0.01 of a whole number, far beyond the error of a double's sine at these
// magnitudes, so the floor does not depend on how the library rounds.
TEST(DigestStepTableTest, ConstantsAreTheScaledSines) {
  for (std::size_t i = 0; i < Steps.size(); ++i) {
    const double scaled = std::ldexp(std::fabs(std::sin(static_cast<double>(i + 1))), 32);
    EXPECT_EQ(Steps[i].Constant, static_cast<std::uint32_t>(std::floor(scaled))) << "step " << i;
  }
}

// Each round takes the 16 message words once each, stepping through them from
// its own start by its own stride (mod 16): a word written twice, or two rows
// with their words swapped, breaks the progression.
TEST(DigestStepTableTest, EachRoundStepsThroughEveryWord) {
  struct TProgression {
    std::size_t Start, Stride;
  };
  constexpr TProgression Rounds[4] = {{0, 1}, {1, 5}, {5, 3}, {0, 7}};
  for (std::size_t i = 0; i < Steps.size(); ++i) {
    const TProgression& round = Rounds[RoundOf(i)];
    EXPECT_EQ(Steps[i].Word, (round.Start + round.Stride * (i % 16)) % 16) << "step " << i;
  }
}

// Within a round the shifts repeat every four steps: a wrong shift in any row
// breaks its column.
TEST(DigestStepTableTest, ShiftsRepeatEveryFourStepsOfARound) {
  for (std::size_t i = 0; i < Steps.size(); ++i) {
    const std::size_t first = 16 * RoundOf(i) + i % 4;
    EXPECT_EQ(Steps[i].Shift, Steps[first].Shift) << "step " << i << " against step " << first;
  }
}

}  // namespace
