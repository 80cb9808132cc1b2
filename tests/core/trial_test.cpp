// The time trial: its report, its refusals, its key filter, and what it does
// when the block cannot be had.
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/commands.h"
#include "fake_view.h"
#include "feeding.h"
#include "known_answers.h"
#include "row_name.h"
#include "scoped_tick_source.h"

namespace md5_core_test {
namespace {

const std::string EmptyDigest = "d41d8cd98f00b204e9800998ecf8427e";

// The digest of a trial's message, from OpenSSL.
std::string PatternDigest(int blockLength, int blockCount) {
  return md5_test_support::OpenSslDigest(
      md5_test_support::CountingPattern(blockLength, blockCount));
}

const platform::NumberSeparators Plain{",", "."};

struct TTrialRow {
  std::string Name;
  int BlockLength = 0;
  int BlockCount = 0;
  std::uint32_t StartTick = 0;
  std::uint32_t EndTick = 0;
  platform::NumberSeparators Separators;
  std::vector<std::string> Report;
};

void PrintTo(const TTrialRow& row, std::ostream* out) {
  *out << row.Name;
}

std::vector<TTrialRow> TrialRows() {
  const std::string pageDigest = PatternDigest(65536, 1000);
  return {
      {"NoBlocks",
       1024,
       0,
       100,
       250,
       Plain,
       {"Digesting 0 1,024-byte blocks ...", "   Digest = " + EmptyDigest,
        "   Time   = 0.150 seconds", "   Speed  = n/a"}},
      {"Length0",
       0,
       5,
       0,
       7,
       Plain,
       {"Digesting 5 0-byte blocks ...", "   Digest = " + EmptyDigest, "   Time   = 0.007 seconds",
        "   Speed  = n/a"}},
      {"NegativeFigures",
       -5,
       -3,
       0,
       1,
       Plain,
       {"Digesting 0 0-byte blocks ...", "   Digest = " + EmptyDigest, "   Time   = 0.001 seconds",
        "   Speed  = n/a"}},
      {"NegativeCount",
       256,
       -1,
       0,
       1,
       Plain,
       {"Digesting 0 256-byte blocks ...", "   Digest = " + EmptyDigest,
        "   Time   = 0.001 seconds", "   Speed  = n/a"}},
      // 256 bytes in 3 ms: 85,333.33 bytes per second.
      {"OneBlockOf256",
       256,
       1,
       1000,
       1003,
       Plain,
       {"Digesting 1 256-byte blocks ...", "   Digest = " + PatternDigest(256, 1),
        "   Time   = 0.003 seconds", "   Speed  = 85,333 bytes/second"}},
      {"OneBlockOf1",
       1,
       1,
       0,
       1000,
       Plain,
       {"Digesting 1 1-byte blocks ...", "   Digest = " + PatternDigest(1, 1),
        "   Time   = 1.000 seconds", "   Speed  = 1 bytes/second"}},
      {"TwoBlocksOf300",
       300,
       2,
       5,
       2005,
       Plain,
       {"Digesting 2 300-byte blocks ...", "   Digest = " + PatternDigest(300, 2),
        "   Time   = 2.000 seconds", "   Speed  = 300 bytes/second"}},
      {"TickCountStandsStill",
       65536,
       3,
       77,
       77,
       Plain,
       {"Digesting 3 65,536-byte blocks ...", "   Digest = " + PatternDigest(65536, 3),
        "   Time   = 0.000 seconds", "   Speed  = n/a"}},
      // 1000 bytes in 16 ms, across the wrap of the count.
      {"TickCountWraps",
       1000,
       1,
       4294967290u,
       10,
       Plain,
       {"Digesting 1 1,000-byte blocks ...", "   Digest = " + PatternDigest(1000, 1),
        "   Time   = 0.016 seconds", "   Speed  = 62,500 bytes/second"}},
      // 333,333 and one third bytes per second.
      {"Bytes1000In3ms",
       500,
       2,
       0,
       3,
       Plain,
       {"Digesting 2 500-byte blocks ...", "   Digest = " + PatternDigest(500, 2),
        "   Time   = 0.003 seconds", "   Speed  = 333,333 bytes/second"}},
      // 2.5 rounds away from zero.
      {"Bytes5In2s",
       5,
       1,
       0,
       2000,
       Plain,
       {"Digesting 1 5-byte blocks ...", "   Digest = " + PatternDigest(5, 1),
        "   Time   = 2.000 seconds", "   Speed  = 3 bytes/second"}},
      {"ThePagesFigures",
       65536,
       1000,
       0,
       1234567,
       Plain,
       {"Digesting 1,000 65,536-byte blocks ...", "   Digest = " + pageDigest,
        "   Time   = 1,234.567 seconds", "   Speed  = 53,084 bytes/second"}},
      {"GermanSeparators",
       65536,
       1000,
       0,
       1234567,
       {".", ","},
       {"Digesting 1.000 65.536-byte blocks ...", "   Digest = " + pageDigest,
        "   Time   = 1.234,567 seconds", "   Speed  = 53.084 bytes/second"}},
      {"NoSeparators",
       65536,
       1000,
       0,
       1234567,
       {"", ""},
       {"Digesting 1000 65536-byte blocks ...", "   Digest = " + pageDigest,
        "   Time   = 1234567 seconds", "   Speed  = 53084 bytes/second"}},
  };
}

class TrialReportTest : public ::testing::TestWithParam<TTrialRow> {};

TEST_P(TrialReportTest, ReportsDigestTimeAndSpeed) {
  const TTrialRow& row = GetParam();
  TFakeWindow window;
  window.Commands.SetSeparators(row.Separators);
  const std::vector<std::uint32_t> readings = {row.StartTick, row.EndTick};
  std::size_t next = 0;
  const md5_test_support::ScopedTickSource ticks([&] {
    EXPECT_LT(next, readings.size()) << "the tick count was read more than twice";
    return readings[std::min(next++, readings.size() - 1)];
  });
  window.Commands.TTStartClick(row.BlockLength, row.BlockCount);
  EXPECT_EQ(window.View.Lines, row.Report);
  EXPECT_EQ(next, 2u);
  EXPECT_FALSE(window.View.Busy);
  EXPECT_EQ(window.View.CursorChanges, (std::vector<bool>{true, false}));
}

INSTANTIATE_TEST_SUITE_P(Figures, TrialReportTest, ::testing::ValuesIn(TrialRows()), TRowName());

TEST(Trial, StartsWithASeparatorAndTouchesNeitherBarNorEvents) {
  TFakeWindow window;
  window.Commands.SetSeparators(Plain);
  window.View.LogAdd("before");
  const md5_test_support::ScopedTickSource ticks([] { return 5u; });
  window.Trial("16", "2");
  EXPECT_EQ(window.View.LogCount(), 6);
  ASSERT_GE(window.View.Lines.size(), 3u);
  EXPECT_EQ(window.View.Lines[1], "");
  EXPECT_EQ(window.View.Lines[2], "Digesting 2 16-byte blocks ...");
  EXPECT_TRUE(window.View.Positions.empty());
  EXPECT_EQ(window.View.Dispatches, 0);
  EXPECT_TRUE(window.View.Failures.empty());
}

TEST(Trial, OutOfMemoryEndsAfterTheHeading) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
  TFakeWindow window;
  window.Commands.SetSeparators(Plain);
  window.View.LogAdd("before");
  // Let the process have little more address space than it holds now, so the
  // block of 1 GiB cannot be had.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  ASSERT_GT(pages, 0);
  rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(pages * getpagesize() + (long{256} << 20));
  ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
  window.Commands.Run([&] { window.Commands.TTStartClick(1 << 30, 1); });
  setrlimit(RLIMIT_AS, &saved);
  EXPECT_EQ(window.View.Failures, std::vector<std::string>{"Out of memory"});
  EXPECT_EQ(window.View.Lines,
            (std::vector<std::string>{"before", "", "Digesting 1 1,073,741,824-byte blocks ..."}));
  EXPECT_FALSE(window.View.Busy);
}

TEST(Trial, KeyFilterKeepsDigitsAndBackspace) {
  std::set<int> kept;
  for (int value = 0; value < 256; ++value) {
    char key = static_cast<char>(value);
    core::TCommands::TTKeyPress(key);
    if (key != 0) {
      EXPECT_EQ(key, static_cast<char>(value));  // kept keys pass unchanged
      kept.insert(value);
    }
  }
  EXPECT_EQ(kept, (std::set<int>{8, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57}));
}

struct TRefusalRow {
  std::string Name;
  std::string BlockLength;
  std::string BlockCount;
  std::string Failure;
};

void PrintTo(const TRefusalRow& row, std::ostream* out) {
  *out << row.Name;
}

class TrialRefusalTest : public ::testing::TestWithParam<TRefusalRow> {};

TEST_P(TrialRefusalTest, RefusesBeforeAnythingRuns) {
  const TRefusalRow& row = GetParam();
  TFakeWindow window;
  window.Commands.SetSeparators(Plain);
  window.View.LogAdd("before");
  window.Trial(row.BlockLength, row.BlockCount);
  EXPECT_EQ(window.View.Failures, std::vector<std::string>{row.Failure});
  EXPECT_EQ(window.View.Lines, std::vector<std::string>{"before"});
  EXPECT_TRUE(window.View.CursorChanges.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Figures, TrialRefusalTest,
    ::testing::Values(
        TRefusalRow{"EmptyLength", "", "1000", "请填写块长度 (0 至 2147483647)"},
        TRefusalRow{"EmptyCount", "16", "", "请填写块数 (0 至 2147483647)"},
        TRefusalRow{"LengthBeyond32Bits", "2147483648", "1", "块长度太大 (0 至 2147483647)"},
        TRefusalRow{"CountBeyond32Bits", "1", "9999999999", "块数太大 (0 至 2147483647)"},
        TRefusalRow{"TotalBeyondTheLimit", "65536", "32768",
                    "块长度与块数之积不能超过 2,147,483,647 字节 (现为 65,536 × 32,768)"},
        TRefusalRow{"TheLargestFigures", "2147483647", "2147483647",
                    "块长度与块数之积不能超过 2,147,483,647 字节 (现为 2,147,483,647 × "
                    "2,147,483,647)"}),
    TRowName());

}  // namespace
}  // namespace md5_core_test
