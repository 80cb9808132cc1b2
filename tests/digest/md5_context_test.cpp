// The context record as the routines leave it: start state, counts, wiping.
#include <gtest/gtest.h>
#include "digest/md5.h"

#include <cstring>
#include <ostream>
#include <string>

#include "feeding.h"

namespace {

md5::TDigestContext Garbage() {
  md5::TDigestContext context;
  std::memset(&context, 0xa5, sizeof context);
  return context;
}

bool SameBytes(const md5::TDigestContext& a, const md5::TDigestContext& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(DigestContextTest, InitSetsChainWordsAndClearsCountAndBuffer) {
  md5::TDigestContext context = Garbage();
  md5::DigestInit(context);
  EXPECT_EQ(context.ChainWords[0], 0x67452301u);
  EXPECT_EQ(context.ChainWords[1], 0xefcdab89u);
  EXPECT_EQ(context.ChainWords[2], 0x98badcfeu);
  EXPECT_EQ(context.ChainWords[3], 0x10325476u);
  EXPECT_EQ(context.BitCount[0], 0u);
  EXPECT_EQ(context.BitCount[1], 0u);
  for (const std::uint8_t byte : context.BlockBuffer) {
    EXPECT_EQ(byte, 0);
  }
}

TEST(DigestContextTest, ZeroLengthUpdateChangesNoByteAndReadsNothing) {
  const std::string message(200, 'x');
  // Fresh, with a block begun, with a block just completed, and several blocks in.
  for (const std::size_t before : {0u, 13u, 64u, 191u}) {
    SCOPED_TRACE(::testing::Message() << before << " bytes absorbed");
    md5::TDigestContext context = Garbage();
    md5::DigestInit(context);
    md5::DigestUpdate(context, message.data(), static_cast<std::uint32_t>(before));
    const md5::TDigestContext snapshot = context;
    md5::DigestUpdate(context, nullptr, 0);
    md5::DigestUpdate(context, message.data(), 0);
    EXPECT_TRUE(SameBytes(context, snapshot));
  }
}

TEST(DigestContextTest, CountsBitsAndKeepsTheTailInTheBuffer) {
  md5::TDigestContext context;
  md5::DigestInit(context);
  std::string message(64, 'a');
  message += "tail!?";
  md5::DigestUpdate(context, message.data(), 70);
  EXPECT_EQ(context.BitCount[0], 70u * 8);
  EXPECT_EQ(context.BitCount[1], 0u);
  // 70 bytes: one block processed, 6 waiting at the start of the buffer.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(context.BlockBuffer), 6),
            message.substr(64, 6));
}

// The bit count set to 63 bytes into a block, just below a multiple of 2^32
// bits, then two updates of one byte: the first makes the low word wrap to 0
// and carry into the high word, the second counts on from there.
struct TBitCountCarry {
  const char* Name;
  std::uint32_t High;  // the high word before; the low word is 0xfffffff8
  std::uint32_t HighAfterFirst;
};

void PrintTo(const TBitCountCarry& carry, std::ostream* out) {
  *out << carry.Name;
}

class DigestContextBitCountTest : public ::testing::TestWithParam<TBitCountCarry> {};

TEST_P(DigestContextBitCountTest, CarriesFromTheLowWordIntoTheHighWord) {
  const TBitCountCarry& carry = GetParam();
  md5::TDigestContext context;
  md5::DigestInit(context);
  context.BitCount[0] = 0xfffffff8u;
  context.BitCount[1] = carry.High;
  const std::uint8_t byte = 0x5a;

  md5::DigestUpdate(context, &byte, 1);
  EXPECT_EQ(context.BitCount[0], 0u);
  EXPECT_EQ(context.BitCount[1], carry.HighAfterFirst);
  EXPECT_EQ(context.BlockBuffer[63], 0x5a);

  // From there the count goes on in both words.
  md5::DigestUpdate(context, &byte, 1);
  EXPECT_EQ(context.BitCount[0], 8u);
  EXPECT_EQ(context.BitCount[1], carry.HighAfterFirst);
}

INSTANTIATE_TEST_SUITE_P(Counts, DigestContextBitCountTest,
                         ::testing::Values(TBitCountCarry{"IntoTheHighWord", 0, 1},
                                           // Past 2^64 bits the count starts again from 0: the
                                           // length appended is the message's modulo 2^64.
                                           TBitCountCarry{"WrapsModulo2To64", 0xffffffffu, 0}),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST(DigestContextTest, FinalWipesTheWholeContext) {
  md5::TDigestContext zero;
  std::memset(&zero, 0, sizeof zero);
  for (const std::size_t length : {0u, 5u, 55u, 56u, 64u, 100u}) {
    SCOPED_TRACE(::testing::Message() << length << " bytes");
    md5::TDigestContext context = Garbage();
    md5::DigestInit(context);
    const std::string message(length, 'q');
    md5::DigestUpdate(context, message.data(), static_cast<std::uint32_t>(length));
    md5::TDigest digest;
    md5::DigestFinal(context, digest);
    EXPECT_TRUE(SameBytes(context, zero));
    EXPECT_EQ(md5::DigestToHex(digest), md5_test_support::OpenSslDigest(message));
  }
}

TEST(DigestContextTest, ReusedAfterInitGivesTheSameDigest) {
  md5::TDigestContext context;
  md5::TDigest first;
  md5::TDigest second;
  for (md5::TDigest* digest : {&first, &second}) {
    md5::DigestInit(context);
    md5::DigestUpdate(context, "abc", 3);
    md5::DigestFinal(context, *digest);
  }
  EXPECT_EQ(md5::DigestToHex(first), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(first, second);
}

}  // namespace
