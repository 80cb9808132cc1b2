// The scheduled block routine against the portable one, on the same blocks from
// the same chaining words. The digest tests see the block routine only through
// a few messages, all from the standard start; here a fault in the way the
// scheduled routine works any step shows in the chaining words of the first
// block it changes. Both take their steps from one table, which
// md5_steps_test.cpp checks.
#include "digest/md5_block.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

#ifdef MD5_HAVE_SCHEDULED_BLOCKS

using TChain = std::array<std::uint32_t, 4>;
using TBlockRoutine = void (*)(const std::uint8_t*, std::size_t, std::uint32_t (&)[4]);

// Blocks are taken from an odd address, as DigestUpdate takes them from the
// caller's bytes.
constexpr std::size_t Misalignment = 1;

// Random blocks, with all zero and all one bits among them, where a carry or a
// borrow runs through every bit of a word.
std::vector<std::uint8_t> Blocks(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(Misalignment + 64 * count);
  for (std::uint8_t& byte : bytes) {
    byte = static_cast<std::uint8_t>(random());
  }
  for (std::size_t block = 0; block < count; ++block) {
    std::uint8_t* start = bytes.data() + Misalignment + 64 * block;
    if (block % 16 == 5) {
      std::fill(start, start + 64, std::uint8_t{0x00});
    } else if (block % 16 == 11) {
      std::fill(start, start + 64, std::uint8_t{0xff});
    }
  }
  return bytes;
}

// The standard start, the extremes of every bit, one high bit, and random words.
std::vector<TChain> StartStates() {
  std::vector<TChain> states = {{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476},
                                {0, 0, 0, 0},
                                {0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff},
                                {0x80000000, 0x80000000, 0x80000000, 0x80000000}};
  std::mt19937 random(1321);
  const auto word = [&random] { return static_cast<std::uint32_t>(random()); };
  for (int i = 0; i < 12; ++i) {
    states.push_back({word(), word(), word(), word()});
  }
  return states;
}

TChain ChainAfter(TBlockRoutine routine, const TChain& start, const std::uint8_t* blocks,
                  std::size_t count) {
  std::uint32_t chain[4] = {start[0], start[1], start[2], start[3]};
  routine(blocks, count, chain);
  return {chain[0], chain[1], chain[2], chain[3]};
}

std::string Hex(const TChain& chain) {
  std::ostringstream text;
  text << std::hex << std::setfill('0');
  for (const std::uint32_t word : chain) {
    text << ' ' << std::setw(8) << word;
  }
  return text.str();
}

TEST(DigestBlockRoutineTest, ScheduledMatchesPortableAfterEveryBlock) {
  constexpr std::size_t Count = 256;
  std::uint32_t seed = 0;
  for (const TChain& start : StartStates()) {
    SCOPED_TRACE("from" + Hex(start));
    const std::vector<std::uint8_t> bytes = Blocks(Count, ++seed);
    TChain portable = start;
    TChain scheduled = start;
    for (std::size_t block = 0; block < Count; ++block) {
      const std::uint8_t* at = bytes.data() + Misalignment + 64 * block;
      portable = ChainAfter(md5::block::ProcessBlocksPortable, portable, at, 1);
      scheduled = ChainAfter(md5::block::ProcessBlocksScheduled, scheduled, at, 1);
      // The first block that differs is the one to look at; the rest follow from it.
      ASSERT_EQ(Hex(scheduled), Hex(portable)) << "after block " << block;
    }
  }
}

// Many blocks in one call: the scheduled routine carries the chaining words in
// registers from block to block and adds one of them in early, a path a call
// per block does not take past its first block.
TEST(DigestBlockRoutineTest, ScheduledMatchesPortableOverBlocksInOneCall) {
  std::uint32_t seed = 1000;
  for (const TChain& start : StartStates()) {
    for (const std::size_t count : {0u, 1u, 2u, 7u, 64u}) {
      SCOPED_TRACE(::testing::Message() << count << " blocks from" << Hex(start));
      const std::vector<std::uint8_t> bytes = Blocks(count, ++seed);
      const std::uint8_t* at = bytes.data() + Misalignment;
      const TChain portable = ChainAfter(md5::block::ProcessBlocksPortable, start, at, count);
      EXPECT_EQ(Hex(ChainAfter(md5::block::ProcessBlocksScheduled, start, at, count)),
                Hex(portable));
      if (count == 0) {
        EXPECT_EQ(Hex(portable), Hex(start));
      }
    }
  }
}

#else

TEST(DigestBlockRoutineTest, ScheduledMatchesPortableAfterEveryBlock) {
  GTEST_SKIP() << "no scheduled block routine on this target";
}

#endif

}  // namespace
