// The digest-kind seam: each kind's stream digest against known answers fed
// in pieces of any size, the value's text and equality, and the list names
// each kind's table gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/check_commands.h"
#include "core/checksum_list.h"
#include "core/digest_kind.h"
#include "core/digest_value.h"
#include "core/stream_digest.h"
#include "known_answers.h"

namespace {

using core::TDigestKind;
using core::TDigestValue;
using md5_test_support::KnownAnswer;

// The known answers are MD5's.
class StreamDigestTest : public ::testing::TestWithParam<KnownAnswer> {};

TEST_P(StreamDigestTest, GivesTheKnownAnswerInPiecesOfAnySize) {
  const KnownAnswer& answer = GetParam();
  std::mt19937 random(static_cast<std::uint32_t>(answer.Message.size()));
  for (int round = 0; round < 4; ++round) {
    const auto digest = core::MakeStreamDigest(TDigestKind::Md5);
    ASSERT_EQ(digest->Kind(), TDigestKind::Md5);
    // Round 0 takes the message whole; the others in pieces up to two
    // blocks and a bit, empty ones among them.
    for (std::size_t at = 0; at < answer.Message.size() || round == 0;) {
      const std::size_t piece =
          round == 0 ? answer.Message.size()
                     : std::min<std::size_t>(random() % 140, answer.Message.size() - at);
      digest->Update(answer.Message.data() + at, piece);
      at += piece;
      if (round == 0) {
        break;
      }
    }
    const TDigestValue value = digest->Finish();
    EXPECT_EQ(value.Kind(), TDigestKind::Md5);
    EXPECT_EQ(value.Size(), core::KindInfo(TDigestKind::Md5).Bytes);
    EXPECT_EQ(value.Hex(), answer.Digest) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(KnownAnswers, StreamDigestTest,
                         ::testing::ValuesIn(md5_test_support::KnownAnswers()),
                         [](const auto& param) { return param.param.Name; });

TEST(DigestValueTest, SpellsItsBytesAndTellsEveryByteApart) {
  const std::string digits = "00017f80ff0123456789abcdefedcba9";
  const TDigestValue value =
      core::DigestOfDigits("00017F80FF0123456789ABCDEFEDCBA9", TDigestKind::Md5);
  EXPECT_EQ(value.Hex(), digits);
  EXPECT_EQ(value, core::DigestOfDigits(digits, TDigestKind::Md5));
  for (std::size_t i = 0; i < value.Size(); ++i) {
    TDigestValue changed = value;
    changed[i] ^= 0x10;
    EXPECT_NE(changed, value) << "byte " << i;
    EXPECT_EQ(core::FirstDifference(changed.Hex(), value.Hex()), static_cast<int>(2 * i));
  }
}

TEST(DigestValueTest, TakesOnlyItsKindsSize) {
  for (const core::TDigestKindInfo& kind : core::DigestKinds) {
    const std::vector<std::uint8_t> right(kind.Bytes, 0xab);
    std::string hex;
    for (std::size_t i = 0; i < kind.Bytes; ++i) {
      hex += "ab";
    }
    EXPECT_EQ(TDigestValue(kind.Kind, right).Hex(), hex) << kind.Name;
    const std::vector<std::uint8_t> shorter(kind.Bytes - 1);
    const std::vector<std::uint8_t> longer(kind.Bytes + 1);
    EXPECT_THROW(TDigestValue(kind.Kind, shorter), std::length_error) << kind.Name;
    EXPECT_THROW(TDigestValue(kind.Kind, longer), std::length_error) << kind.Name;
  }
}

// A list is known by its kind's names, in any case, and by nothing else.
TEST(DigestKindTest, ListsAreKnownByTheirKindsNames) {
  for (const core::TDigestKindInfo& kind : core::DigestKinds) {
    for (const std::string_view whole : kind.ListNames) {
      std::string upper(whole);
      std::ranges::transform(upper, upper.begin(), [](char c) {
        return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      });
      EXPECT_TRUE(core::TCheckCommands::IsChecksumListName("dir/" + upper, core::TPathStyle::Posix))
          << upper;
      EXPECT_FALSE(core::TCheckCommands::IsChecksumListName("x" + std::string(whole),
                                                            core::TPathStyle::Posix))
          << whole;
    }
    for (const std::string_view ending : kind.ListEndings) {
      EXPECT_TRUE(core::TCheckCommands::IsChecksumListName("a" + std::string(ending),
                                                           core::TPathStyle::Posix))
          << ending;
      EXPECT_FALSE(core::TCheckCommands::IsChecksumListName(std::string(ending) + ".txt",
                                                            core::TPathStyle::Posix))
          << ending;
    }
  }
}

}  // namespace
