#include "platform/number_format.h"
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using platform::FormatNumber;
using platform::NumberSeparators;
using platform::SeparatorsFromSettings;

struct FormatCase {
  const char* Name;
  long double Value;
  int Decimals;
  std::string Expected;
  NumberSeparators Separators = {};
};

// Keeps test output readable: a row prints as its value with every digit the
// type holds, so that a failure shows what lies beyond the 18th digit.
void PrintTo(const FormatCase& row, std::ostream* out) {
  *out << std::setprecision(std::numeric_limits<long double>::max_digits10) << row.Value << " with "
       << row.Decimals << " decimals";
}

class FormatNumberTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTest, Renders) {
  const FormatCase& row = GetParam();
  EXPECT_EQ(FormatNumber(row.Value, row.Decimals, row.Separators), row.Expected);
}

std::string RowName(const ::testing::TestParamInfo<FormatCase>& info) {
  return info.param.Name;
}

// What the report shows: byte counts and millisecond counts as whole numbers,
// elapsed seconds with three decimals.
INSTANTIATE_TEST_SUITE_P(
    ReportValues, FormatNumberTest,
    ::testing::Values(FormatCase{"Zero", 0, 0, "0"}, FormatCase{"Thousand", 1000, 0, "1,000"},
                      FormatCase{"SixtyFourKiB", 65536, 0, "65,536"},
                      FormatCase{"OneMiB", 1048576, 0, "1,048,576"},
                      FormatCase{"Int32Max", 2147483647, 0, "2,147,483,647"},
                      FormatCase{"Int32Min", -2147483648.0L, 0, "-2,147,483,648"},
                      FormatCase{"UInt32Max", 4294967295.0L, 0, "4,294,967,295"},
                      FormatCase{"NoSecondsElapsed", 0.0L / 1000, 3, "0.000"},
                      FormatCase{"SixteenMilliseconds", 16.0L / 1000, 3, "0.016"},
                      FormatCase{"SecondsInThousands", 1234567.0L / 1000, 3, "1,234.567"},
                      FormatCase{"LongestTickCountInSeconds", 4294967295.0L / 1000, 3,
                                 "4,294,967.295"},
                      FormatCase{"RateFromThreeMilliseconds", 1000 / 0.003L, 0, "333,333"}),
    RowName);

// A separator goes in front of every third digit from the right and nowhere else.
INSTANTIATE_TEST_SUITE_P(
    Grouping, FormatNumberTest,
    ::testing::Values(FormatCase{"OneDigit", 7, 0, "7"}, FormatCase{"TwoDigits", 12, 0, "12"},
                      FormatCase{"ThreeDigits", 999, 0, "999"},
                      FormatCase{"FourDigits", 1234, 0, "1,234"},
                      FormatCase{"FiveDigits", 12345, 0, "12,345"},
                      FormatCase{"SixDigits", 123456, 0, "123,456"},
                      FormatCase{"SevenDigits", 1234567, 0, "1,234,567"},
                      FormatCase{"NegativeThreeDigits", -999, 0, "-999"},
                      FormatCase{"NegativeFourDigits", -1234, 2, "-1,234.00"},
                      FormatCase{"FractionIsNotGrouped", 0.1234567L, 6, "0.123457"}),
    RowName);

// Halves go away from zero, also where rounding to even would go the other way,
// and a carry may run through every digit and add a group.
INSTANTIATE_TEST_SUITE_P(
    Rounding, FormatNumberTest,
    ::testing::Values(FormatCase{"HalfUpToOdd", 5.0L / 2, 0, "3"},
                      FormatCase{"HalfOfZero", 0.5L, 0, "1"},
                      FormatCase{"HalfUpToEven", 1.5L, 0, "2"},
                      FormatCase{"NegativeHalf", -2.5L, 0, "-3"},
                      FormatCase{"NegativeHalfAddsGroup", -1234.5L, 0, "-1,235"},
                      FormatCase{"BelowHalf", 2.4999L, 0, "2"},
                      FormatCase{"HalfAtThirdDecimal", 0.0005L, 3, "0.001"},
                      FormatCase{"HalfAtThirdDecimalToOdd", 0.0025L, 3, "0.003"},
                      FormatCase{"HalfOfNegativeThirdDecimal", -0.0005L, 3, "-0.001"},
                      FormatCase{"HalfAtFourthDecimalOfBigValue", 1234.5675L, 3, "1,234.568"},
                      FormatCase{"BelowHalfAtThirdDecimal", 999.9994L, 3, "999.999"},
                      FormatCase{"CarryIntoIntegerAndGroup", 999.9996L, 3, "1,000.000"},
                      FormatCase{"CarryAddsTwoGroups", 999999.5L, 0, "1,000,000"},
                      FormatCase{"CarryAcrossDecimalSeparator", 99999.95L, 1, "100,000.0"},
                      FormatCase{"NegativeCarry", -999.5L, 0, "-1,000"},
                      FormatCase{"TwoThirds", 2.0L / 3, 6, "0.666667"},
                      FormatCase{"SmallestShownAmount", 0.0000005L, 6, "0.000001"},
                      FormatCase{"BelowSmallestShownAmount", 0.00000049L, 6, "0.000000"},
                      FormatCase{"FarBelowShownDigits", 1e-30L, 6, "0.000000"},
                      FormatCase{"SmallestSubnormal",
                                 std::numeric_limits<long double>::denorm_min(), 3, "0.000"}),
    RowName);

// The value is cut to 18 significant digits before it is rounded: what lies
// beyond the 18th digit can tip a value to a half, and never shows itself.
INSTANTIATE_TEST_SUITE_P(
    EighteenDigits, FormatNumberTest,
    ::testing::Values(
        FormatCase{"EighteenNinesStayBelowHalf", 0.499999999999999999L, 0, "0"},
        FormatCase{"NineteenNinesBecomeHalf", 0.4999999999999999999L, 0, "1"},
        FormatCase{"JustBelowHalf", std::nextafter(0.5L, 0.0L), 0, "1"},
        FormatCase{"JustBelowOneAndAHalf", std::nextafter(1.5L, 0.0L), 0, "2"},
        FormatCase{"JustBelowHalfAtThirdDecimal", std::nextafter(1.0005L, 0.0L), 3, "1.001"},
        FormatCase{"NineteenDigitIntegerLosesLastDigit", 1234567890123456789.0L, 0,
                   "1,234,567,890,123,456,790"},
        FormatCase{"TwoToTheSixtyThreeRoundsUp", 9223372036854775808.0L, 0,
                   "9,223,372,036,854,775,810"},
        FormatCase{"UInt64MaxRoundsDown", 18446744073709551615.0L, 0, "18,446,744,073,709,551,600"},
        FormatCase{"TenToTheEighteen", 1e18L, 0, "1,000,000,000,000,000,000"},
        FormatCase{"TenToTheTwenty", 1e20L, 0, "100,000,000,000,000,000,000"},
        FormatCase{"TenToTheTwentyWithDecimals", 1e20L, 3, "100,000,000,000,000,000,000.000"},
        FormatCase{"TwentyFourDigits", 123456789012345678901234.0L, 0,
                   "123,456,789,012,345,679,000,000"},
        FormatCase{"DecimalsBeyondEighteenDigitsAreZeros", 1.0L / 3, 20, "0.33333333333333333300"}),
    RowName);

// Every count of decimals the report may ask for, filled up with zeros.
INSTANTIATE_TEST_SUITE_P(DecimalCounts, FormatNumberTest,
                         ::testing::Values(FormatCase{"Pi0", 3.14159265L, 0, "3"},
                                           FormatCase{"Pi1", 3.14159265L, 1, "3.1"},
                                           FormatCase{"Pi2", 3.14159265L, 2, "3.14"},
                                           FormatCase{"Pi3", 3.14159265L, 3, "3.142"},
                                           FormatCase{"Pi4", 3.14159265L, 4, "3.1416"},
                                           FormatCase{"Pi5", 3.14159265L, 5, "3.14159"},
                                           FormatCase{"Pi6", 3.14159265L, 6, "3.141593"},
                                           FormatCase{"Whole1", 42, 1, "42.0"},
                                           FormatCase{"Whole6", 42, 6, "42.000000"},
                                           FormatCase{"Zero6", 0, 6, "0.000000"},
                                           FormatCase{"NegativeCountMeansWhole", 2.5L, -2, "3"}),
                         RowName);

// A value that rounds to zero shows no sign, whichever side of zero it was on.
INSTANTIATE_TEST_SUITE_P(
    SignOfZero, FormatNumberTest,
    ::testing::Values(FormatCase{"NegativeZero", -0.0L, 0, "0"},
                      FormatCase{"NegativeZeroWithDecimals", -0.0L, 3, "0.000"},
                      FormatCase{"NegativeBelowHalf", -0.4L, 0, "0"},
                      FormatCase{"NegativeBelowHalfAtThirdDecimal", -0.0004L, 3, "0.000"},
                      FormatCase{"NegativeTiny", -1e-30L, 2, "0.00"}),
    RowName);

const NumberSeparators kNoBreakSpaceAndComma{"\u00a0", ","};
const NumberSeparators kNarrowNoBreakSpaceAndComma{"\u202f", ","};

// Separators of any length in bytes, and none at all.
INSTANTIATE_TEST_SUITE_P(
    Separators, FormatNumberTest,
    ::testing::Values(
        FormatCase{"NoBreakSpace", 1234567.891L, 3, "1\u00a0234\u00a0567,891",
                   kNoBreakSpaceAndComma},
        FormatCase{"NoBreakSpaceUnderAThousand", 999.5L, 1, "999,5", kNoBreakSpaceAndComma},
        FormatCase{"NoBreakSpaceNegative", -1048576, 0, "-1\u00a0048\u00a0576",
                   kNoBreakSpaceAndComma},
        FormatCase{"NarrowNoBreakSpace", 1048576, 0, "1\u202f048\u202f576",
                   kNarrowNoBreakSpaceAndComma},
        FormatCase{"NarrowNoBreakSpaceCarry", 999999.9996L, 3, "1\u202f000\u202f000,000",
                   kNarrowNoBreakSpaceAndComma},
        FormatCase{"DotAndComma", -1234567.5L, 2, "-1.234.567,50", {".", ","}},
        FormatCase{"Apostrophe", 1234567.25L, 2, "1'234'567.25", {"'", "."}},
        FormatCase{"ArabicDecimalSeparator", 3.25L, 2, "3\u066b25", {"\u066c", "\u066b"}},
        FormatCase{"FourByteSeparators",
                   1234.5L,
                   1,
                   "1\U0001F600234\U0001F601"
                   "5",
                   {"\U0001F600", "\U0001F601"}},
        FormatCase{"NoThousandsSeparator", 1048576, 0, "1048576", {"", "."}},
        FormatCase{"NoSeparatorsAtAll", 1234.5L, 1, "12345", {"", ""}},
        FormatCase{"NoDecimalSeparatorWhole", 1000, 0, "1,000", {",", ""}}),
    RowName);

// Never produced by the report; each gives a fixed text.
INSTANTIATE_TEST_SUITE_P(
    NotFinite, FormatNumberTest,
    ::testing::Values(
        FormatCase{"NaN", std::numeric_limits<long double>::quiet_NaN(), 0, "NAN"},
        FormatCase{"NegativeNaN", -std::numeric_limits<long double>::quiet_NaN(), 3, "NAN"},
        FormatCase{"Infinity", std::numeric_limits<long double>::infinity(), 3, "INF"},
        FormatCase{"NegativeInfinity", -std::numeric_limits<long double>::infinity(), 0, "-INF",
                   kNoBreakSpaceAndComma}),
    RowName);

// Each elapsed millisecond count, shown as seconds, reads as its digits with a
// decimal separator put in: the division's binary error never reaches the
// shown decimals, and nothing is lost near the top of the 32-bit range.
TEST(FormatNumberSecondsTest, MillisecondCountsShowExactly) {
  std::vector<std::uint32_t> counts = {0,       1,          9,          10,         99,
                                       100,     999,        1000,       1001,       999999,
                                       1000000, 2147483647, 2147483648, 4294967294, 4294967295};
  std::mt19937 random(20240611);
  for (int i = 0; i < 2000; ++i) {
    counts.push_back(static_cast<std::uint32_t>(random()));
  }
  for (const std::uint32_t count : counts) {
    std::string whole = std::to_string(count / 1000);
    for (std::size_t at = whole.size(); at > 3; at -= 3) {
      whole.insert(at - 3, "\u00a0");
    }
    std::string fraction = std::to_string(count % 1000);
    fraction.insert(0, 3 - fraction.size(), '0');
    EXPECT_EQ(FormatNumber(static_cast<long double>(count) / 1000, 3, kNoBreakSpaceAndComma),
              whole + "," + fraction)
        << "count " << count;
  }
}

// The largest value has 4933 integer digits; none of it may be cut off.
TEST(FormatNumberExtremesTest, LargestValueIsWrittenOut) {
  const std::string text = FormatNumber(LDBL_MAX, 2, {});
  EXPECT_EQ(text.size(), 4933u + 1644u + 3u);
  EXPECT_EQ(text.substr(0, 24), "1,189,731,495,357,231,77");
  EXPECT_EQ(text.substr(text.size() - 11), ",000,000.00");

  EXPECT_EQ(FormatNumber(-LDBL_MAX, 0, {}).substr(0, 8), "-1,189,7");
}

struct SettingsCase {
  const char* Name;
  std::string Thousands;
  std::string Decimal;
  std::string ExpectedThousands;
  std::string ExpectedDecimal;
};

void PrintTo(const SettingsCase& row, std::ostream* out) {
  *out << row.Name;
}

std::string SettingsRowName(const ::testing::TestParamInfo<SettingsCase>& info) {
  return info.param.Name;
}

class SeparatorsFromSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SeparatorsFromSettingsTest, Picks) {
  const SettingsCase& row = GetParam();
  const NumberSeparators separators = SeparatorsFromSettings(row.Thousands, row.Decimal);
  EXPECT_EQ(separators.Thousands, row.ExpectedThousands);
  EXPECT_EQ(separators.Decimal, row.ExpectedDecimal);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SeparatorsFromSettingsTest,
    ::testing::Values(
        SettingsCase{"CommaAndDot", ",", ".", ",", "."},
        SettingsCase{"DotAndComma", ".", ",", ".", ","}, SettingsCase{"BothEmpty", "", "", "", ""},
        SettingsCase{"BlankIsOneCharacter", " ", ",", " ", ","},
        SettingsCase{"NoBreakSpace", "\u00a0", ",", "\u00a0", ","},
        SettingsCase{"NarrowNoBreakSpace", "\u202f", ",", "\u202f", ","},
        SettingsCase{"FourByteCharacter", "\U0001F600", "\U0010FFFF", "\U0001F600", "\U0010FFFF"},
        SettingsCase{"SeveralCharacters", "ab", "..", ",", "."},
        SettingsCase{"EachSettingOnItsOwn", "ab", ",", ",", ","},
        SettingsCase{"EmptyNextToFallback", "", "..", "", "."},
        SettingsCase{"TwoMultiByteCharacters", "\u00a0\u00a0", "\u066b\u066b", ",", "."},
        SettingsCase{"LetterWithCombiningMark", "e\u0301", "e\u0301", ",", "."},
        SettingsCase{"ByteNeverInUtf8", "\xff", "\xff", ",", "."},
        SettingsCase{"LoneContinuationByte", "\x80", "\xa0", ",", "."},
        SettingsCase{"TruncatedSequence", "\xc2", "\xe2\x80", ",", "."},
        SettingsCase{"SequenceWithExtraByte", "\xc2\xa0\x80", "\xc2\xa0x", ",", "."},
        SettingsCase{"OverlongForm", "\xc0\xa0", "\xe0\x80\xae", ",", "."},
        SettingsCase{"Surrogate", "\xed\xa0\x80", "\xed\xbf\xbf", ",", "."},
        SettingsCase{"AboveLastCodePoint", "\xf4\x90\x80\x80", "\xf8\x88\x80\x80\x80", ",", "."}),
    SettingsRowName);

}  // namespace
