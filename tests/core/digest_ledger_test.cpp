// The saved list's record on its own, with the files' identities made up: names renamed over
// one another, checks that tell nothing, and what 清除 keeps.
#include "core/digest_ledger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "platform/absolute_path.h"

namespace {

using core::TCheckResult;

// One thing done to the record: a digest of a name holding file `File` (0 for
// a system that tells no identity), a check of a name, or 清除.
struct TStep {
  enum class TKind { Digest, Check, Clear };
  TKind Kind = TKind::Digest;
  const char* Name = "";
  std::uint64_t File = 0;
  TCheckResult Result = TCheckResult::Match;
};

TStep Digest(const char* name, std::uint64_t file) {
  return {TStep::TKind::Digest, name, file};
}
TStep Check(const char* name, TCheckResult result) {
  return {TStep::TKind::Check, name, 0, result};
}
TStep Clear() {
  return {TStep::TKind::Clear};
}

struct TLedgerCase {
  const char* Name;
  std::vector<TStep> Steps;
  // The names listed, in their order, and how many a saved list holds.
  std::vector<const char*> Listed;
  std::size_t Savable;
};

void PrintTo(const TLedgerCase& ledgerCase, std::ostream* out) {
  *out << ledgerCase.Name;
}

class DigestLedgerTest : public ::testing::TestWithParam<TLedgerCase> {};

TEST_P(DigestLedgerTest, ListsEachFileOnceAndLeavesOutWhatFailed) {
  const TLedgerCase& c = GetParam();
  core::TDigestLedger ledger;
  std::size_t told = 0;
  std::size_t last = 0;
  ledger.SetSavableListener([&] {
    ++told;
    EXPECT_NE(ledger.SavableCount(), last) << "told of a count that did not change";
    last = ledger.SavableCount();
  });
  std::uint8_t digests = 0;
  for (const TStep& step : c.Steps) {
    switch (step.Kind) {
      case TStep::TKind::Digest: {
        core::TDigestValue digest;
        digest[0] = ++digests;
        ledger.RecordDigest(step.Name, digest, {7, step.File, step.File != 0});
        break;
      }
      case TStep::TKind::Check:
        ledger.RecordCheck(step.Name, step.Result);
        break;
      case TStep::TKind::Clear:
        ledger.Clear();
        break;
    }
  }
  std::vector<std::string> listed;
  for (const core::TDigestLedger::TDigested& entry : ledger.Digested()) {
    listed.push_back(entry.Path);
  }
  std::vector<std::string> expected;
  for (const char* name : c.Listed) {
    expected.push_back(platform::StoredSpelling(platform::AbsolutePath(name)));
  }
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(ledger.SavableCount(), c.Savable);
  EXPECT_EQ(last, c.Savable);
}

INSTANTIATE_TEST_SUITE_P(
    Ledger, DigestLedgerTest,
    ::testing::Values(
        TLedgerCase{"OneFileUnderTwoNames", {Digest("a.bin", 1), Digest("b.bin", 1)}, {"b.bin"}, 1},
        // The record keeps each folder once: a name is its folder's and its own.
        TLedgerCase{"OneNameInThreeFolders",
                    {Digest("x/a.bin", 1), Digest("y/a.bin", 2), Digest("x/a.bin", 1),
                     Digest("xy/a.bin", 3), Digest("x/ya.bin", 4),
                     Check("y/a.bin", TCheckResult::Mismatch)},
                    {"x/a.bin", "y/a.bin", "xy/a.bin", "x/ya.bin"},
                    3},
        // b.bin was renamed over a.bin: one entry, in a.bin's earlier place.
        TLedgerCase{
            "AFileRenamedOverAnother",
            {Digest("a.bin", 1), Digest("c.bin", 3), Digest("b.bin", 2), Digest("a.bin", 2)},
            {"a.bin", "c.bin"},
            2},
        TLedgerCase{
            "AMismatchLeavesTheFileOutUnderAnyName",
            {Digest("a.bin", 1), Check("a.bin", TCheckResult::Mismatch), Digest("b.bin", 1)},
            {"b.bin"},
            0},
        // A missing file or a malformed line checked no file: the mismatch holds.
        TLedgerCase{
            "MissingAndMalformedTellNothing",
            {Digest("a.bin", 1), Digest("b.bin", 2), Check("a.bin", TCheckResult::Mismatch),
             Check("a.bin", TCheckResult::Missing), Check("a.bin", TCheckResult::Malformed),
             Check("b.bin", TCheckResult::Missing), Check("b.bin", TCheckResult::Malformed)},
            {"a.bin", "b.bin"},
            1},
        TLedgerCase{"AMatchTakesTheFileBackIn",
                    {Digest("a.bin", 1), Check("a.bin", TCheckResult::Unreadable),
                     Digest("b.bin", 1), Check("b.bin", TCheckResult::Match)},
                    {"b.bin"},
                    1},
        // Unread, the name told no file: it is held against the file found there next.
        TLedgerCase{
            "AnUnreadNameHeldAgainstTheFileDigestedByItNext",
            {Check("a.bin", TCheckResult::Unreadable), Digest("a.bin", 1), Digest("b.bin", 1)},
            {"b.bin"},
            0},
        TLedgerCase{"ClearForgetsTheDigestsAndKeepsTheFailures",
                    {Digest("a.bin", 1), Digest("b.bin", 2), Check("a.bin", TCheckResult::Mismatch),
                     Clear(), Digest("a.bin", 1), Digest("c.bin", 3)},
                    {"a.bin", "c.bin"},
                    1},
        // The check's digest came before 清除: the name still stands for its file.
        TLedgerCase{"ACheckEndedAfterClearSpeaksForItsFile",
                    {Digest("a.bin", 1), Clear(), Check("a.bin", TCheckResult::Mismatch),
                     Digest("b.bin", 1)},
                    {"b.bin"},
                    0},
        // A name whose file is listed under another since, or whose entry was
        // made one with another, still stands for the file it held.
        TLedgerCase{"ANameLeftForAnotherStandsForItsFile",
                    {Digest("a.bin", 1), Digest("b.bin", 1), Check("a.bin", TCheckResult::Mismatch),
                     Digest("b.bin", 1)},
                    {"b.bin"},
                    0},
        TLedgerCase{"ANameMergedAwayStandsForItsFile",
                    {Digest("a.bin", 1), Digest("b.bin", 2), Digest("a.bin", 2),
                     Check("b.bin", TCheckResult::Mismatch), Digest("a.bin", 2)},
                    {"a.bin"},
                    0},
        // Digested since where no identity is told: the file it held before
        // is the one a check after 清除 speaks for.
        TLedgerCase{"ANameReadUnidentifiedKeepsItsFileThroughClear",
                    {Digest("a.bin", 1), Digest("a.bin", 0), Clear(),
                     Check("a.bin", TCheckResult::Mismatch), Digest("b.bin", 1)},
                    {"b.bin"},
                    0}),
    [](const auto& param) { return std::string(param.param.Name); });

// 清除 keeps each name's file for the checks still going, and a name
// digested again no longer needs it: once most of a long list's names are
// digested again, each name left still speaks for its file.
TEST(DigestLedgerKeptTest, NamesLeftAfterClearStillSpeakForTheirFiles) {
  constexpr std::uint64_t Names = 300;
  const auto name = [](const char* stem, std::uint64_t file) {
    return std::string(stem) + std::to_string(file) + ".bin";
  };
  const auto identity = [](std::uint64_t file) { return platform::TFileIdentity{7, file, true}; };
  core::TDigestLedger ledger;
  const core::TDigestValue digest;
  for (std::uint64_t file = 1; file <= Names; ++file) {
    ledger.RecordDigest(name("kept/a", file), digest, identity(file));
  }
  ledger.Clear();
  // Two names in three digested again: a third is left kept.
  for (std::uint64_t file = 1; file <= Names; ++file) {
    if (file % 3 != 0) {
      ledger.RecordDigest(name("kept/a", file), digest, identity(file));
    }
  }
  // The checks that ended after 清除 fail the files their names held, which
  // are then left out under any name.
  for (std::uint64_t file = 3; file <= Names; file += 3) {
    ledger.RecordCheck(name("kept/a", file), TCheckResult::Mismatch);
    ledger.RecordDigest(name("kept/b", file), digest, identity(file));
  }
  EXPECT_EQ(ledger.Digested().size(), Names);
  EXPECT_EQ(ledger.SavableCount(), Names - Names / 3);
}

// Files digested again and again, now in their kind and now in another, as
// lists of several kinds checked one after another are: each is listed with
// its latest digest, of its kind and at its size, however often the record
// wrote it anew in its own room or elsewhere and packed its records again.
TEST(DigestLedgerKindsTest, EachFileKeepsItsLatestDigestThroughEveryRewrite) {
  constexpr std::uint64_t Files = 3000;
  std::vector<std::string> names;
  for (std::uint64_t file = 0; file < Files; ++file) {
    names.push_back(platform::AbsolutePath((file % 2 == 0 ? "kinds/f" : "kinds/sub/f") +
                                           std::to_string(file) + ".bin"));
  }
  // Digest bytes that tell the file and the round apart.
  const auto digestOf = [](core::TDigestKind kind, std::uint64_t file, int round) {
    std::vector<std::uint8_t> bytes(core::KindInfo(kind).Bytes);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      bytes[at] = static_cast<std::uint8_t>(file * 31 + at * 7 + static_cast<std::size_t>(round));
    }
    return core::TDigestValue(kind, bytes);
  };
  using core::TDigestKind;
  // Each round digests some of the files in a kind; the last round's kind
  // is each file's.
  struct TRound {
    TDigestKind Kind;
    std::uint64_t Every;  // the files whose number this divides
  };
  const TRound rounds[] = {{TDigestKind::Md5, 1},    {TDigestKind::Md5, 2},
                           {TDigestKind::Sha256, 1}, {TDigestKind::Sha1, 3},
                           {TDigestKind::Sha512, 5}, {TDigestKind::Sha256, 2},
                           {TDigestKind::Md5, 7}};
  core::TDigestLedger ledger;
  std::vector<core::TDigestValue> latest(Files);
  for (int round = 0; round < static_cast<int>(std::size(rounds)); ++round) {
    for (std::uint64_t file = 0; file < Files; file += rounds[round].Every) {
      latest[file] = digestOf(rounds[round].Kind, file, round);
      ledger.RecordDigest(names[file], latest[file], {7, file + 1, true});
    }
  }
  const core::TDigestLedger::TDigestedFiles digested = ledger.Digested();
  ASSERT_EQ(digested.size(), Files);
  std::uint64_t file = 0;
  for (const core::TDigestLedger::TDigested& entry : digested) {
    ASSERT_EQ(entry.Path, platform::StoredSpelling(names[file]));
    ASSERT_EQ(entry.Digest, latest[file]) << entry.Path;
    ASSERT_EQ(entry.Identity, (platform::TFileIdentity{7, file + 1, true}));
    ++file;
  }
  EXPECT_EQ(ledger.SavableCount(), Files);
  EXPECT_EQ(ledger.SavableKinds(),
            (std::vector<TDigestKind>{TDigestKind::Md5, TDigestKind::Sha1, TDigestKind::Sha256,
                                      TDigestKind::Sha512}));
}

}  // namespace
