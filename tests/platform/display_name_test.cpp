#include "platform/display_name.h"
#include <gtest/gtest.h>

#include <string>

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

INSTANTIATE_TEST_SUITE_P(
    Names, DisplayNameTest,
    ::testing::Values(
        NameCase{"Plain", "/tmp/some file (1).bin", "/tmp/some file (1).bin"},
        NameCase{"Chinese", "/tmp/文件.txt", "/tmp/文件.txt"},
        NameCase{"Backslash", "/tmp/a\\nb", "/tmp/a\\nb"},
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
