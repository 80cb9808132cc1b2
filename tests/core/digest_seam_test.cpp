// The digest-kind seam: each kind's stream digest against known answers fed
// in pieces of any size and, for the system's SHA engines, against another
// implementation; the value's text and equality, and the list names each
// kind's table gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <ostream>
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

struct KindAnswer {
  TDigestKind Kind;
  const KnownAnswer* Answer;
};

void PrintTo(const KindAnswer& answer, std::ostream* out) {
  *out << core::KindInfo(answer.Kind).Tag << ' ' << answer.Answer->Name;
}

// MD5's vectors and the SHA family's, each SHA vector's kind told by its
// digest's length.
std::vector<KindAnswer> EveryKindsAnswers() {
  std::vector<KindAnswer> answers;
  for (const KnownAnswer& answer : md5_test_support::KnownAnswers()) {
    answers.push_back({TDigestKind::Md5, &answer});
  }
  for (const KnownAnswer& answer : md5_test_support::ShaKnownAnswers()) {
    const core::TDigestKindInfo* kind = core::KindOfDigits(answer.Digest.size());
    if (kind == nullptr) {
      throw std::runtime_error("sha_vectors.txt: no kind has " + answer.Digest);
    }
    answers.push_back({kind->Kind, &answer});
  }
  return answers;
}

class StreamDigestTest : public ::testing::TestWithParam<KindAnswer> {};

TEST_P(StreamDigestTest, GivesTheKnownAnswerInPiecesOfAnySize) {
  const TDigestKind kind = GetParam().Kind;
  const KnownAnswer& answer = *GetParam().Answer;
  std::mt19937 random(static_cast<std::uint32_t>(answer.Message.size()));
  for (int round = 0; round < 4; ++round) {
    const auto digest = core::MakeStreamDigest(kind);
    ASSERT_EQ(digest->Kind(), kind);
    // Round 0 takes the message whole; the others in pieces up to two of the
    // largest blocks (SHA-512's 128 bytes) and a bit, empty ones among them.
    for (std::size_t at = 0; at < answer.Message.size() || round == 0;) {
      const std::size_t piece =
          round == 0 ? answer.Message.size()
                     : std::min<std::size_t>(random() % 300, answer.Message.size() - at);
      digest->Update(answer.Message.data() + at, piece);
      at += piece;
      if (round == 0) {
        break;
      }
    }
    const TDigestValue value = digest->Finish();
    EXPECT_EQ(value.Kind(), kind);
    EXPECT_EQ(value.Size(), core::KindInfo(kind).Bytes);
    EXPECT_EQ(value.Hex(), answer.Digest) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(KnownAnswers, StreamDigestTest, ::testing::ValuesIn(EveryKindsAnswers()),
                         [](const auto& param) {
                           return std::string(core::KindInfo(param.param.Kind).Tag) + "_" +
                                  param.param.Answer->Name;
                         });

// The system's SHA engines against another implementation's digests of
// pseudo-random messages (sha_reference.py, run by the build: Python's own
// engines), so that CNG, run under Wine, is held to the same as libcrypto.
struct ReferenceDigest {
  TDigestKind Kind;
  std::size_t Length;
  std::string Digest;
};

void PrintTo(const ReferenceDigest& reference, std::ostream* out) {
  *out << core::KindInfo(reference.Kind).Tag << ' ' << reference.Length;
}

std::vector<ReferenceDigest> ReferenceDigests() {
  std::ifstream file(MD5_SHA_REFERENCE);
  if (!file) {
    throw std::runtime_error("cannot read " MD5_SHA_REFERENCE);
  }
  std::vector<ReferenceDigest> references;
  std::string tag;
  ReferenceDigest reference;
  while (file >> tag >> reference.Length >> reference.Digest) {
    const core::TDigestKindInfo* kind = core::KindOfTag(tag);
    if (kind == nullptr || kind->Digits != reference.Digest.size()) {
      throw std::runtime_error("sha_reference.txt: a line of " + tag + " is malformed");
    }
    reference.Kind = kind->Kind;
    references.push_back(reference);
  }
  return references;
}

// Message N of sha_reference.py: N bytes of splitmix64 seeded with N, each
// output little-endian.
std::string ReferenceMessage(std::size_t length) {
  std::uint64_t state = length;
  std::string message;
  message.reserve(length + 8);
  while (message.size() < length) {
    state += 0x9E3779B97F4A7C15u;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    z ^= z >> 31;
    for (int i = 0; i < 8; ++i) {
      message += static_cast<char>(z >> (8 * i));
    }
  }
  message.resize(length);
  return message;
}

std::string DigestInPieces(TDigestKind kind, const std::string& message, std::mt19937_64& random,
                           std::size_t maxPiece) {
  const auto digest = core::MakeStreamDigest(kind);
  for (std::size_t at = 0; at < message.size();) {
    const std::size_t piece = std::min<std::size_t>(random() % (maxPiece + 1), message.size() - at);
    digest->Update(message.data() + at, piece);
    at += piece;
  }
  return digest->Finish().Hex();
}

class StreamDigestReferenceTest : public ::testing::TestWithParam<ReferenceDigest> {};

TEST_P(StreamDigestReferenceTest, AgreesFedWholeByteByByteAndInRandomPieces) {
  const ReferenceDigest& reference = GetParam();
  const std::string message = ReferenceMessage(reference.Length);
  std::mt19937_64 whole(0);
  EXPECT_EQ(DigestInPieces(reference.Kind, message, whole, message.size()), reference.Digest)
      << "whole";
  for (const std::size_t maxPiece :
       {std::size_t{1}, std::size_t{3}, std::size_t{200}, std::size_t{20000}, std::size_t{70000}}) {
    std::mt19937_64 random(reference.Length * 31 + maxPiece);
    EXPECT_EQ(DigestInPieces(reference.Kind, message, random, maxPiece), reference.Digest)
        << "pieces up to " << maxPiece;
  }
}

INSTANTIATE_TEST_SUITE_P(Python, StreamDigestReferenceTest, ::testing::ValuesIn(ReferenceDigests()),
                         [](const auto& param) {
                           return std::string(core::KindInfo(param.param.Kind).Tag) + "_" +
                                  std::to_string(param.param.Length);
                         });

// A kind added to the table without vectors would pass the tests above
// untested.
TEST(StreamDigestCoverageTest, EveryKindHasKnownAnswersAndEveryShaKindReferenceDigests) {
  const std::vector<KindAnswer> answers = EveryKindsAnswers();
  const std::vector<ReferenceDigest> references = ReferenceDigests();
  for (const core::TDigestKindInfo& kind : core::DigestKinds) {
    EXPECT_TRUE(std::ranges::any_of(answers, [&](const auto& a) { return a.Kind == kind.Kind; }))
        << kind.Name;
    if (kind.Kind != TDigestKind::Md5) {
      EXPECT_TRUE(std::ranges::any_of(references, [&](const auto& r) {
        return r.Kind == kind.Kind;
      })) << kind.Name;
    }
  }
}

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
