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

std::vector<NameCase> NameCases() {
  std::vector<NameCase> cases = {
      {"Plain", "/tmp/some file (1).bin", "/tmp/some file (1).bin"},
      {"Chinese", "/tmp/文件.txt", "/tmp/文件.txt"},
      {"PlainBackslash", "/tmp/a\\b\\", "/tmp/a\\b\\"},
      // A backslash that would read as a whole escape.
      {"TextOfAnEscape", "/tmp/esc\\xe9", "/tmp/esc\\\\xe9"},
      {"ByteOfThatEscape", "/tmp/esc\xe9", "/tmp/esc\\xe9"},
      {"TextOfACharacterEscape", "/tmp/a\\u2028", "/tmp/a\\\\u2028"},
      {"TwoBackslashes", "/tmp/a\\\\b", "/tmp/a\\\\\\\\b"},
      // One that starts no escape leaves the name as it is: Windows folders
      // such as C:\Users\xiaoming show as they are named.
      {"BackslashBeforeNoEscape", "C:\\Users\\xiaoming\\x6\\uabc\\x",
       "C:\\Users\\xiaoming\\x6\\uabc\\x"},
      {"BackslashInAnEscapedName", "/tmp/a\\b\x01", "/tmp/a\\\\b\\x01"},
      {"OtherControls", std::string("/tmp/\x01\x1b\x7f", 8), "/tmp/\\x01\\x1b\\x7f"},
      {"Latin1Byte", "/tmp/caf\xe9.txt", "/tmp/caf\\xe9.txt"},
      {"CutSequence", "/tmp/\xe6\x96", "/tmp/\\xe6\\x96"},
      {"Overlong", "/tmp/\xc0\xaf", "/tmp/\\xc0\\xaf"},
      {"Surrogate", "/tmp/\xed\xa0\x80", "/tmp/\\xed\\xa0\\x80"},
      {"NextLine", "/tmp/a\xc2\x85z", "/tmp/a\\u0085z"},
      {"LineSeparator", "/tmp/a\xe2\x80\xa8z", "/tmp/a\\u2028z"},
      {"ParagraphSeparator", "/tmp/a\xe2\x80\xa9z", "/tmp/a\\u2029z"},
      {"FourByteCharacter", "/tmp/\xf0\x9f\x98\x80", "/tmp/\xf0\x9f\x98\x80"},
  };
#ifdef _WIN32
  // Backslashes separate folders; line breaks are written by their codes.
  cases.push_back({"BackslashBeforeN", "C:\\temp\\new\\run.txt", "C:\\temp\\new\\run.txt"});
  cases.push_back({"Newline", "C:\\a\nb", "C:\\\\a\\x0ab"});
  cases.push_back({"CarriageReturn", "a\r\nb", "a\\x0d\\x0ab"});
  cases.push_back({"Tab", "a\tb", "a\\x09b"});
#else
  cases.push_back({"BackslashBeforeN", "/tmp/a\\nb", "/tmp/a\\\\nb"});
  cases.push_back({"Newline", "/tmp/a\nb", "/tmp/a\\nb"});
  cases.push_back({"CarriageReturn", "/tmp/a\r\nb", "/tmp/a\\r\\nb"});
  cases.push_back({"Tab", "/tmp/a\tb", "/tmp/a\\tb"});
  cases.push_back({"BackslashBeforeNewline", "/tmp/a\\b\n", "/tmp/a\\\\b\\n"});
#endif
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Names, DisplayNameTest, ::testing::ValuesIn(NameCases()),
                         [](const auto& param) { return std::string(param.param.Name); });

// Every name of up to four characters from those that escapes are made of
// comes back from its shown form, so no two of them are shown alike.
TEST(DisplayNameRoundTripTest, EveryShortNameOfEscapeCharactersComesBack) {
  const std::string alphabet = std::string("\\xnu0e9 \n", 9) + "\xe9\xc2\x85\t";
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
  EXPECT_EQ(platform::ShortDisplayName(std::string(10, '\x01'), 5), "\\x01\\x01…\\x01\\x01");
  EXPECT_EQ(platform::ShortDisplayName("文件文件文件文件", 5), "文件…文件");
}

}  // namespace
