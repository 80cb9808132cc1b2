#include "platform/display_name.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct NameCase {
  const char* Name;
  std::string Bytes;
  std::string Shown;
};

class DisplayNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(DisplayNameTest, ShowsANameOnOneLineAsWhatItHolds) {
  EXPECT_EQ(platform::DisplayName(GetParam().Bytes), GetParam().Shown);
}

TEST_P(DisplayNameTest, ShownNameGivesBackTheName) {
  EXPECT_EQ(platform::UnescapeDisplayName(GetParam().Shown), GetParam().Bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DisplayNameTest,
    ::testing::Values(
        NameCase{"Plain", "/tmp/some file (1).bin", "/tmp/some file (1).bin"},
        NameCase{"Chinese", "/tmp/文件.txt", "/tmp/文件.txt"},
        NameCase{"PlainBackslash", "/tmp/a\\b\\", "/tmp/a\\b\\"},
        // A backslash before a letter of an escape would read as one.
        NameCase{"BackslashBeforeN", "/tmp/a\\nb", "/tmp/a\\\\nb"},
        NameCase{"TextOfAnEscape", "/tmp/esc\\xe9", "/tmp/esc\\\\xe9"},
        NameCase{"ByteOfThatEscape", "/tmp/esc\xe9", "/tmp/esc\\xe9"},
        NameCase{"BackslashInAnEscapedName", "/tmp/a\\b\n", "/tmp/a\\\\b\\n"},
        NameCase{"Newline", "/tmp/a\nb", "/tmp/a\\nb"},
        NameCase{"CarriageReturn", "/tmp/a\r\nb", "/tmp/a\\r\\nb"},
        NameCase{"Tab", "/tmp/a\tb", "/tmp/a\\tb"},
        NameCase{"OtherControls", std::string("/tmp/\x01\x1b\x7f", 8), "/tmp/\\x01\\x1b\\x7f"},
        NameCase{"Latin1Byte", "/tmp/caf\xe9.txt", "/tmp/caf\\xe9.txt"},
        NameCase{"CutSequence", "/tmp/\xe6\x96", "/tmp/\\xe6\\x96"},
        NameCase{"Overlong", "/tmp/\xc0\xaf", "/tmp/\\xc0\\xaf"},
        NameCase{"Surrogate", "/tmp/\xed\xa0\x80", "/tmp/\\xed\\xa0\\x80"},
        NameCase{"NextLine", "/tmp/a\xc2\x85z", "/tmp/a\\u0085z"},
        NameCase{"LineSeparator", "/tmp/a\xe2\x80\xa8z", "/tmp/a\\u2028z"},
        NameCase{"ParagraphSeparator", "/tmp/a\xe2\x80\xa9z", "/tmp/a\\u2029z"},
        NameCase{"FourByteCharacter", "/tmp/\xf0\x9f\x98\x80", "/tmp/\xf0\x9f\x98\x80"}),
    [](const auto& param) { return std::string(param.param.Name); });

// Every name of up to four characters from those that escapes are made of
// comes back from its shown form, so no two of them are shown alike.
TEST(DisplayNameRoundTripTest, EveryShortNameOfEscapeCharactersComesBack) {
  const std::string alphabet = std::string("\\xnu0e9 \n", 9) + "\xe9\xc2\x85";
  std::vector<std::string> names = {""};
  for (std::size_t begin = 0, length = 1; length <= 4; ++length) {
    const std::size_t end = names.size();
    for (std::size_t i = begin; i < end; ++i) {
      for (const char byte : alphabet) {
        names.push_back(names[i] + byte);
      }
    }
    begin = end;
  }
  for (const std::string& name : names) {
    ASSERT_EQ(platform::UnescapeDisplayName(platform::DisplayName(name)), name)
        << "shown as " << platform::DisplayName(name);
  }
}

TEST(ShortDisplayNameTest, CutsTheMiddleOfLongNamesOnly) {
  EXPECT_EQ(platform::ShortDisplayName("/tmp/short", 300), "/tmp/short");
  const std::string name = "/" + std::string(500, 'a') + "/" + std::string(500, 'b');
  const std::string shown = platform::ShortDisplayName(name, 21);
  EXPECT_EQ(shown, "/aaaaaaaaa…bbbbbbbbbb");
  // Escapes are whole characters and are never split.
  EXPECT_EQ(platform::ShortDisplayName(std::string(10, '\n'), 5), "\\n\\n…\\n\\n");
  EXPECT_EQ(platform::ShortDisplayName("文件文件文件文件", 5), "文件…文件");
}

}  // namespace
