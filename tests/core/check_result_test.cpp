// The verdict as every window draws it: which texts go on which line, which
// digit stands out, and where the reason is when a file was not read.
#include "core/check_result.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/texts.h"

namespace {

using core::TCheckResult;
using core::TVerdict;
using TKind = core::TVerdictLine::TKind;

constexpr const char* Left = "0123456789abcdef0123456789abcdef";
constexpr const char* Right = "0123456f89abcdef0123456789abcdef";

struct TLine {
  TKind Kind;
  std::string Label;
  std::string Text;
  int Marked;
};

struct TLooksCase {
  const char* Name;
  TVerdict Verdict;
  std::vector<TLine> Lines;
};

void PrintTo(const TLooksCase& looksCase, std::ostream* out) {
  *out << looksCase.Name;
}

TVerdict Verdict(TCheckResult result, const char* expected, const char* computed, int marked,
                 const char* reason, const char* second = "") {
  return TVerdict{result, "first.bin", expected, computed, marked, reason, second};
}

const std::string Expected(core::texts::ExpectedLabel);
const std::string Computed(core::texts::ComputedLabel);

class VerdictLooksTest : public ::testing::TestWithParam<TLooksCase> {};

TEST_P(VerdictLooksTest, PutsEachTextOnItsLine) {
  const TLooksCase& looksCase = GetParam();
  const core::TVerdictLooks looks = core::VerdictLooks(looksCase.Verdict);
  EXPECT_EQ(looks.Heading, std::string(core::ResultMark(looksCase.Verdict.Result)) + " " +
                               std::string(core::ResultWord(looksCase.Verdict.Result)));
  const core::TColour colour = core::ResultColour(looksCase.Verdict.Result);
  EXPECT_EQ(looks.Colour.Red, colour.Red);
  EXPECT_EQ(looks.Colour.Green, colour.Green);
  EXPECT_EQ(looks.Colour.Blue, colour.Blue);
  ASSERT_EQ(looks.Lines.size(), looksCase.Lines.size());
  for (std::size_t at = 0; at < looks.Lines.size(); ++at) {
    SCOPED_TRACE("line " + std::to_string(at));
    EXPECT_EQ(looks.Lines[at].Kind, looksCase.Lines[at].Kind);
    EXPECT_EQ(std::string(looks.Lines[at].Label), looksCase.Lines[at].Label);
    EXPECT_EQ(looks.Lines[at].Text, looksCase.Lines[at].Text);
    EXPECT_EQ(looks.Lines[at].Marked, looksCase.Lines[at].Marked);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Verdicts, VerdictLooksTest,
    ::testing::Values(
        TLooksCase{"OneFileMatches",
                   Verdict(TCheckResult::Match, Left, Left, -1, ""),
                   {{TKind::Digits, Expected, Left, -1}, {TKind::Digits, Computed, Left, -1}}},
        TLooksCase{"OneFileDiffers",
                   Verdict(TCheckResult::Mismatch, Left, Right, 7, ""),
                   {{TKind::Digits, Expected, Left, 7}, {TKind::Digits, Computed, Right, 7}}},
        TLooksCase{"OneFileUnread",
                   Verdict(TCheckResult::Unreadable, Left, "", -1, "locked"),
                   {{TKind::Digits, Expected, Left, -1}, {TKind::Reason, Computed, "locked", -1}}},
        TLooksCase{"TwoFilesDiffer",
                   Verdict(TCheckResult::Mismatch, Left, Right, 7, "", "second.bin"),
                   {{TKind::Name, "", "first.bin", -1},
                    {TKind::Digits, "", Left, 7},
                    {TKind::Name, "", "second.bin", -1},
                    {TKind::Digits, "", Right, 7}}},
        // The files are read in turn: the reason is the first one's, and the
        // second was never read.
        TLooksCase{"FirstOfTwoUnread",
                   Verdict(TCheckResult::Missing, "", "", -1, "gone", "second.bin"),
                   {{TKind::Name, "", "first.bin", -1},
                    {TKind::Reason, "", "gone", -1},
                    {TKind::Name, "", "second.bin", -1},
                    {TKind::Reason, "", "", -1}}},
        TLooksCase{"SecondOfTwoUnread",
                   Verdict(TCheckResult::Unreadable, Left, "", -1, "locked", "second.bin"),
                   {{TKind::Name, "", "first.bin", -1},
                    {TKind::Digits, "", Left, -1},
                    {TKind::Name, "", "second.bin", -1},
                    {TKind::Reason, "", "locked", -1}}}),
    [](const ::testing::TestParamInfo<TLooksCase>& row) { return row.param.Name; });

}  // namespace
