// Random messages against OpenSSL's MD5, at the sizes where the engine's
// bookkeeping changes: block and padding boundaries, the file chunk size, and
// past 2^32 bits, where the bit count needs its high word.
#include <gtest/gtest.h>
#include "digest/md5.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "feeding.h"

namespace {

using md5_test_support::OpenSslDigest;

std::string RandomMessage(std::size_t length, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::string message(length, '\0');
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    const std::uint64_t word = random();
    std::memcpy(&message[i], &word, 8);
  }
  for (; i < length; ++i) {
    message[i] = static_cast<char>(random());
  }
  return message;
}

class OpenSslSizeTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(OpenSslSizeTest, AgreesFedWholeByteByByteAndInRandomPieces) {
  const std::size_t length = GetParam();
  const std::string message = RandomMessage(length, length + 1);
  const std::string expected = OpenSslDigest(message);

  EXPECT_EQ(md5_test_support::DigestWhole(message), expected);
  EXPECT_EQ(md5_test_support::DigestByteByByte(message), expected);
  for (const std::size_t maxPiece : {3u, 64u, 200u, 20000u}) {
    SCOPED_TRACE(::testing::Message() << "pieces up to " << maxPiece);
    std::mt19937_64 random(length * 31 + maxPiece);
    EXPECT_EQ(md5_test_support::DigestInRandomPieces(message, random, maxPiece), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, OpenSslSizeTest,
                         ::testing::Values(0, 1, 2, 3, 4, 5, 31, 55, 56, 57, 63, 64, 65, 119, 120,
                                           127, 128, 129, 191, 192, 193, 1000, 4096, 16383, 16384,
                                           16385, 32767, 32768, 32769, 100000));

// A single call of more than 2^29 bytes (2^32 bits) adds length >> 29 to the
// high word of the count; many smaller calls reach it by carries.
TEST(OpenSslLargeTest, PastTwoToThe32BitsInOneCallAndInMany) {
  const std::size_t length = (std::size_t{1} << 29) + 1000;
  const std::string message = RandomMessage(length, 29);
  const std::string expected = OpenSslDigest(message);

  md5::TDigestContext context;
  md5::DigestInit(context);
  md5::DigestUpdate(context, message.data(), static_cast<std::uint32_t>(length));
  EXPECT_EQ(context.BitCount[0], std::uint32_t{1000 * 8});
  EXPECT_EQ(context.BitCount[1], 1u);
  md5::TDigest digest;
  md5::DigestFinal(context, digest);
  EXPECT_EQ(md5::DigestToHex(digest), expected);

  EXPECT_EQ(md5_test_support::DigestByteByByte(message), expected);
  std::mt19937_64 random(7);
  EXPECT_EQ(md5_test_support::DigestInRandomPieces(message, random, 70000), expected);
}

}  // namespace
