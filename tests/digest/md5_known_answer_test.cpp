// Every known-answer vector, fed in each of the ways a caller may feed it.
#include <gtest/gtest.h>
#include "digest/md5.h"

#include "feeding.h"
#include "known_answers.h"

namespace {

using md5_test_support::KnownAnswer;
using md5_test_support::KnownAnswers;

class KnownAnswerTest : public ::testing::TestWithParam<KnownAnswer> {};

TEST_P(KnownAnswerTest, WholeAndAsString) {
  const KnownAnswer& answer = GetParam();
  EXPECT_EQ(md5_test_support::DigestWhole(answer.Message), answer.Digest);

  md5::TDigest digest;
  md5::DigestOfString(answer.Message, digest);
  EXPECT_EQ(md5::DigestToHex(digest), answer.Digest);
}

TEST_P(KnownAnswerTest, ByteByByteAndInRandomPieces) {
  const KnownAnswer& answer = GetParam();
  EXPECT_EQ(md5_test_support::DigestByteByByte(answer.Message), answer.Digest);
  for (const std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937_64 random(seed);
    EXPECT_EQ(md5_test_support::DigestInRandomPieces(answer.Message, random, 150), answer.Digest);
  }
}

TEST_P(KnownAnswerTest, FromMisalignedAddresses) {
  const KnownAnswer& answer = GetParam();
  for (std::size_t offset = 1; offset < 8; ++offset) {
    SCOPED_TRACE(::testing::Message() << "offset " << offset);
    EXPECT_EQ(md5_test_support::DigestMisaligned(answer.Message, offset), answer.Digest);
  }
}

INSTANTIATE_TEST_SUITE_P(Vectors, KnownAnswerTest, ::testing::ValuesIn(KnownAnswers()),
                         [](const auto& param) { return param.param.Name; });

// The counting-pattern vectors, each block handed over in an update of its own
// from the same memory.
TEST(KnownAnswerPatternTest, FedOneBlockPerUpdate) {
  for (const KnownAnswer& answer : KnownAnswers()) {
    if (answer.BlockLength < 0) {
      continue;
    }
    SCOPED_TRACE(answer.Name);
    const std::string block =
        answer.Message.substr(0, static_cast<std::size_t>(answer.BlockLength));
    md5::TDigestContext context;
    md5::DigestInit(context);
    for (int i = 0; i < answer.BlockCount; ++i) {
      md5::DigestUpdate(context, block.data(), static_cast<std::uint32_t>(block.size()));
    }
    md5::TDigest digest;
    md5::DigestFinal(context, digest);
    EXPECT_EQ(md5::DigestToHex(digest), answer.Digest);
  }
}

TEST(DigestToHexTest, TwoLowercaseDigitsPerByteInOrder) {
  const md5::TDigest digest = {0x00, 0x0a, 0xf0, 0xff, 0x01, 0x10, 0x9b, 0xc3,
                               0x7e, 0x5d, 0x42, 0x29, 0xb8, 0xe6, 0x34, 0xad};
  EXPECT_EQ(md5::DigestToHex(digest), "000af0ff01109bc37e5d4229b8e634ad");
}

TEST(DigestOfStringTest, DigestsPastAZeroByte) {
  md5::TDigest withZero;
  md5::TDigest cutAtZero;
  md5::DigestOfString(std::string_view("a\0b", 3), withZero);
  md5::DigestOfString("a", cutAtZero);
  EXPECT_EQ(md5::DigestToHex(withZero),
            md5_test_support::OpenSslDigest(std::string_view("a\0b", 3)));
  EXPECT_NE(withZero, cutAtZero);
}

}  // namespace
