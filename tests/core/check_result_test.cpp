// The verdict as every window draws it: which texts go on which line, which
// digit stands out, and where the reason is when a file was not read.
#include "core/check_result.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/check_commands.h"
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

// Every count the page and the log show is grouped by one rule, the status
// line's: a list's tally, a saved list's line, what a drop left out.
TEST(CountsTest, AreGroupedAlikeWhereverTheyShow) {
  EXPECT_EQ(core::CountsText({123456, 1234, 0, 999, 1000}),
            "一致 123,456，不一致 1,234，缺失 0，无法读取 999，格式错误 1,000");
  EXPECT_EQ(core::texts::CheckedStatus(125661, 126852, false), "已校验 125,661 / 126,852 项");
  EXPECT_EQ(core::texts::SavedList(125661, 1234, "sums.md5", 1000, 2000),
            "已保存 125,661 项摘要到 sums.md5，略去 1,234 项（最近一次校验为不一致或无法读取），"
            "略去 1,000 项（文件名不能写入校验清单），另有 2,000 项的摘要不是 MD5，未写入");
  EXPECT_NE(core::texts::UnusedDropNames(1234).find("其余 1,234 项"), std::string::npos);
}

// A malformed line opened from the table: its number in the heading and what
// is wrong with it whole, in the room two files take, which the page keeps
// for the verdict in every arrangement.
TEST(MalformedVerdictTest, NamesItsLineAndHoldsItsWholeReasonInTheVerdictsRoom) {
  const std::string reason(core::texts::BadSeparator);
  const TVerdict verdict{TCheckResult::Malformed, core::texts::LineName(3), "", "", -1, reason, ""};
  const core::TVerdictLooks looks = core::VerdictLooks(verdict);
  EXPECT_EQ(looks.Heading, core::ResultText(TCheckResult::Malformed) + "（第 3 行）");
  ASSERT_EQ(looks.Lines.size(), 1U);
  EXPECT_EQ(looks.Lines[0].Kind, TKind::Words);
  EXPECT_EQ(looks.Lines[0].Text, reason);
  EXPECT_EQ(core::VerdictDescription(verdict), "格式错误：第 3 行。" + reason);

  using core::form::TArrangement;
  using core::form::TId;
  const core::TVerdictSplit split = core::VerdictSplit(looks);
  const core::form::TRect pair = *core::form::Placement(TId::CVerdict, TArrangement::Pair);
  const core::form::TRect digests = core::form::Control(TId::CDigests).Rect;
  EXPECT_EQ(split.Heading.Y, pair.Y);
  EXPECT_EQ(split.Lines.Y + split.Lines.Height, pair.Y + pair.Height);
  EXPECT_EQ(split.Lines.X + split.Lines.Width, digests.X + digests.Width);
  EXPECT_LE(split.Heading.Y + split.Heading.Height, split.Lines.Y);
  // Below the room the list's buttons stand, in every arrangement.
  EXPECT_LT(pair.Y + pair.Height, core::form::Control(TId::CListSelect).Rect.Y);
}

// A digest of `digits` digits, and the same with one digit changed.
std::string Digits(std::size_t digits) {
  std::string hex;
  for (std::size_t at = 0; at < digits; ++at) {
    hex += "0123456789abcdef"[(at * 7 + at / 16) % 16];
  }
  return hex;
}
std::string Changed(std::string hex, std::size_t at) {
  hex[at] = hex[at] == '0' ? '1' : '0';
  return hex;
}

// The characters of a shown digest: a digit each, or the whole ellipsis.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> characters;
  const std::string cut(core::texts::LeftOutDigits);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t size = text.compare(at, cut.size(), cut) == 0 ? cut.size() : 1;
    characters.push_back(text.substr(at, size));
    at += size;
  }
  return characters;
}

class VerdictOfKindTest : public ::testing::TestWithParam<core::TDigestKind> {};

// MD5's verdict is the one the page always had; any other names its kind,
// and its digests, longer than the form's lines beside the heading hold,
// take the room's width under a smaller heading.
TEST_P(VerdictOfKindTest, NamesItsKindAndHoldsBothDigestsInFull) {
  const core::TDigestKindInfo& kind = core::KindInfo(GetParam());
  const bool md5 = kind.Kind == core::TDigestKind::Md5;
  const std::string expected = Digits(kind.Digits);
  const std::string computed = Changed(expected, kind.Digits - 3);
  const TVerdict verdict{TCheckResult::Mismatch,
                         "file.iso",
                         expected,
                         computed,
                         core::FirstDifference(expected, computed),
                         "",
                         "",
                         kind.Kind};

  const core::TVerdictLooks looks = core::VerdictLooks(verdict);
  const std::string heading = core::ResultText(TCheckResult::Mismatch);
  EXPECT_EQ(looks.Heading, md5 ? heading : heading + "（" + std::string(kind.Name) + "）");
  EXPECT_EQ(looks.Wide, !md5);
  EXPECT_EQ(looks.HeadingPixels, md5 ? core::VerdictPixels : core::WideVerdictPixels);
  ASSERT_EQ(looks.Lines.size(), 2U);
  EXPECT_EQ(looks.Lines[0].Text, expected);
  EXPECT_EQ(looks.Lines[1].Text, computed);
  EXPECT_EQ(looks.Lines[1].Marked, static_cast<int>(kind.Digits) - 3);

  const std::string description = core::VerdictDescription(verdict);
  EXPECT_EQ(description.find(std::string(kind.Name) + " " + Expected + " " + expected) !=
                std::string::npos,
            !md5)
      << description;
  EXPECT_EQ(description.rfind(std::string(core::texts::MismatchWord) + "：file.iso。" +
                                  (md5 ? "" : std::string(kind.Name) + " ") + Expected + " " +
                                  expected + "，" + Computed + " " + computed,
                              0),
            0U)
      << description;

  // The split stays inside the form's room, and MD5's is the form's.
  const core::TVerdictSplit split = core::VerdictSplit(looks);
  const core::form::TRect heading96 = core::form::Control(core::form::TId::CVerdict).Rect;
  const core::form::TRect lines96 = core::form::Control(core::form::TId::CDigests).Rect;
  const auto inside = [&](const core::form::TRect& rect) {
    return rect.X >= heading96.X && rect.Y >= heading96.Y &&
           rect.X + rect.Width <= lines96.X + lines96.Width &&
           rect.Y + rect.Height <= heading96.Y + heading96.Height;
  };
  EXPECT_TRUE(inside(split.Heading));
  EXPECT_TRUE(inside(split.Lines));
  EXPECT_TRUE(split.Heading.Y + split.Heading.Height <= split.Lines.Y ||
              split.Heading.X + split.Heading.Width <= split.Lines.X);
  if (md5) {
    EXPECT_EQ(split.Lines.X, lines96.X);
    EXPECT_EQ(split.Lines.Width, lines96.Width);
  } else {
    EXPECT_EQ(split.Lines.Width, lines96.X + lines96.Width - heading96.X);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, VerdictOfKindTest,
                         ::testing::Values(core::TDigestKind::Md5, core::TDigestKind::Sha1,
                                           core::TDigestKind::Sha256, core::TDigestKind::Sha512),
                         [](const ::testing::TestParamInfo<core::TDigestKind>& row) {
                           std::string name(core::KindInfo(row.param).Tag);
                           return name;
                         });

// However few the columns and wherever the digests part, the shown digits
// are the digest's own in order, its first and last among them, and the
// marked one is the digit where they part.
TEST(ShownDigitsTest, CutsToItsColumnsAndKeepsTheMarkedDigit) {
  const std::string hex = Digits(128);
  for (const std::size_t columns : {5U, 20U, 41U, 64U, 127U}) {
    for (int marked = -1; marked < 128; ++marked) {
      SCOPED_TRACE("columns " + std::to_string(columns) + ", marked " + std::to_string(marked));
      const core::TShownDigits shown = core::ShownDigits(hex, marked, columns);
      const std::vector<std::string> characters = Characters(shown.Text);
      ASSERT_EQ(characters.size(), columns);
      EXPECT_EQ(characters.front(), hex.substr(0, 1));
      EXPECT_EQ(characters.back(), hex.substr(127));
      if (marked < 0) {
        EXPECT_EQ(shown.Marked, -1);
      } else {
        ASSERT_GE(shown.Marked, 0);
        ASSERT_LT(shown.Marked, static_cast<int>(columns));
        EXPECT_EQ(characters[static_cast<std::size_t>(shown.Marked)],
                  hex.substr(static_cast<std::size_t>(marked), 1));
        // The digit's neighbours are its own: no cut beside it moved it.
        const std::size_t at = static_cast<std::size_t>(shown.Marked);
        if (at > 0 && characters[at - 1].size() == 1) {
          EXPECT_EQ(characters[at - 1], hex.substr(static_cast<std::size_t>(marked) - 1, 1));
        }
      }
      // What is shown is the digest's digits in order, with gaps.
      std::size_t from = 0;
      for (const std::string& character : characters) {
        if (character.size() == 1) {
          const std::size_t found = hex.find(character, from);
          ASSERT_NE(found, std::string::npos);
          from = found + 1;
        }
      }
    }
  }
  EXPECT_EQ(core::ShownDigits(hex, 100, 128).Text, hex);
  EXPECT_EQ(core::ShownDigits(hex, 100, 128).Marked, 100);
}

// The lines take the largest type at which both fit whole; where none
// does, the smallest, and both digests cut alike to what fits.
TEST(FitVerdictLinesTest, ChoosesTheLargestTypeThatFitsThenCuts) {
  // A fixed-pitch font whose characters are 0.6 of its size wide, a room of
  // 377 pixels, a label of two columns.
  const auto fits = [](int pixels, const core::TVerdictLine& line) {
    return (Characters(line.Text).size() + 3) * static_cast<std::size_t>(pixels) * 6 <= 3770;
  };
  struct TCase {
    std::size_t Digits;
    int Pixels;
    std::size_t Columns;
  };
  for (const TCase& row : {TCase{32, 12, 32}, TCase{40, 12, 40}, TCase{64, 9, 64}, TCase{96, 9, 66},
                           TCase{128, 9, 66}}) {
    SCOPED_TRACE(row.Digits);
    const std::string expected = Digits(row.Digits);
    const std::string computed = Changed(expected, row.Digits - 2);
    const std::vector<core::TVerdictLine> lines{
        {TKind::Digits, core::texts::ExpectedLabel, expected, static_cast<int>(row.Digits) - 2},
        {TKind::Digits, core::texts::ComputedLabel, computed, static_cast<int>(row.Digits) - 2}};
    const core::TFittedLines fitted = core::FitVerdictLines(lines, 12, 9, fits);
    EXPECT_EQ(fitted.Pixels, row.Pixels);
    ASSERT_EQ(fitted.Lines.size(), 2U);
    for (std::size_t at = 0; at < 2; ++at) {
      const std::vector<std::string> characters = Characters(fitted.Lines[at].Text);
      EXPECT_EQ(characters.size(), row.Columns);
      EXPECT_EQ(characters[static_cast<std::size_t>(fitted.Lines[at].Marked)],
                lines[at].Text.substr(row.Digits - 2, 1));
    }
  }
}

}  // namespace
