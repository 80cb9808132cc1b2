#include "platform/display_name.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::TNameStyle;

struct NameCase {
  const char* Name;
  TNameStyle Style;
  std::string Bytes;
  std::string Shown;
};

class DisplayNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(DisplayNameTest, ShowsANameOnOneLineAsWhatItHolds) {
  EXPECT_EQ(platform::DisplayName(GetParam().Bytes, GetParam().Style), GetParam().Shown);
}

// Only the POSIX form is read back: on Windows a backslash is never doubled,
// so a folder named "x41" and an escape may look alike there, and no
// Windows name holds what the escapes stand for.
TEST_P(DisplayNameTest, ShownNameGivesBackTheName) {
  if (GetParam().Style == TNameStyle::Posix) {
    EXPECT_EQ(platform::UnescapeDisplayName(GetParam().Shown), GetParam().Bytes);
  }
}

// Both systems' rows run on both systems: the style is the caller's choice,
// and the native one only its default.
std::vector<NameCase> NameCases() {
  constexpr TNameStyle Posix = TNameStyle::Posix;
  constexpr TNameStyle Windows = TNameStyle::Windows;
  return {
      {"Plain", Posix, "/tmp/some file (1).bin", "/tmp/some file (1).bin"},
      {"Chinese", Posix, "/tmp/文件.txt", "/tmp/文件.txt"},
      {"PlainBackslash", Posix, "/tmp/a\\b\\", "/tmp/a\\b\\"},
      // A backslash that would read as a whole escape.
      {"TextOfAnEscape", Posix, "/tmp/esc\\xe9", "/tmp/esc\\\\xe9"},
      {"ByteOfThatEscape", Posix, "/tmp/esc\xe9", "/tmp/esc\\xe9"},
      {"TextOfACharacterEscape", Posix, "/tmp/a\\u2028", "/tmp/a\\\\u2028"},
      {"TwoBackslashes", Posix, "/tmp/a\\\\b", "/tmp/a\\\\\\\\b"},
      // One that starts no escape leaves the name as it is.
      {"BackslashBeforeNoEscape", Posix, "/tmp/xiaoming\\x6\\uabc\\x",
       "/tmp/xiaoming\\x6\\uabc\\x"},
      {"BackslashInAnEscapedName", Posix, "/tmp/a\\b\x01", "/tmp/a\\\\b\\x01"},
      {"OtherControls", Posix, std::string("/tmp/\x01\x1b\x7f", 8), "/tmp/\\x01\\x1b\\x7f"},
      {"Latin1Byte", Posix, "/tmp/caf\xe9.txt", "/tmp/caf\\xe9.txt"},
      {"CutSequence", Posix, "/tmp/\xe6\x96", "/tmp/\\xe6\\x96"},
      {"Overlong", Posix, "/tmp/\xc0\xaf", "/tmp/\\xc0\\xaf"},
      {"Surrogate", Posix, "/tmp/\xed\xa0\x80", "/tmp/\\xed\\xa0\\x80"},
      {"NextLine", Posix, "/tmp/a\xc2\x85z", "/tmp/a\\u0085z"},
      {"LineSeparator", Posix, "/tmp/a\xe2\x80\xa8z", "/tmp/a\\u2028z"},
      {"ParagraphSeparator", Posix, "/tmp/a\xe2\x80\xa9z", "/tmp/a\\u2029z"},
      // What is drawn as nothing, or turns the text round, would make two
      // names look alike: "rtlexe.txt" and "zwsp.txt".
      {"RightToLeftOverride", Posix, "/tmp/rtl\xe2\x80\xaetxt.exe", "/tmp/rtl\\u202etxt.exe"},
      {"ZeroWidthSpace", Posix, "/tmp/zw\xe2\x80\x8bsp.txt", "/tmp/zw\\u200bsp.txt"},
      {"BidiControls", Posix,
       "/tmp/\xd8\x9c\xe2\x80\x8e\xe2\x80\x8f\xe2\x80\xaa\xe2\x81\xa6\xe2\x81\xa9",
       "/tmp/\\u061c\\u200e\\u200f\\u202a\\u2066\\u2069"},
      {"ZeroWidthJoinersAndByteOrderMark", Posix,
       "/tmp/a\xe2\x80\x8c\xe2\x80\x8d\xe2\x81\xa0\xef\xbb\xbfz",
       "/tmp/a\\u200c\\u200d\\u2060\\ufeffz"},
      {"SoftHyphenAndMongolianVowelSeparator", Posix,
       "/tmp/a\xc2\xad"
       "b\xe1\xa0\x8e"
       "c",
       "/tmp/a\\u00adb\\u180ec"},
      // Beyond U+FFFF: a tag character, which shows as nothing outside a flag.
      {"TagCharacter", Posix, "/tmp/a\xf3\xa0\x81\x81.txt", "/tmp/a\\U000e0041.txt"},
      {"BackslashInANameWithAFormatCharacter", Posix, "/tmp/a\\b\xe2\x80\x8b",
       "/tmp/a\\\\b\\u200b"},
      {"TextOfAWideEscape", Posix, "/tmp/a\\U000e0041", "/tmp/a\\\\U000e0041"},
      {"TextBeyondUnicode", Posix, "/tmp/a\\U00110000", "/tmp/a\\U00110000"},
      // Drawn, and no format character: kept.
      {"ArabicAndEmoji", Posix, "/tmp/\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a \xf0\x9f\x98\x80",
       "/tmp/\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a \xf0\x9f\x98\x80"},
      {"FourByteCharacter", Posix, "/tmp/\xf0\x9f\x98\x80", "/tmp/\xf0\x9f\x98\x80"},
      {"BackslashBeforeN", Posix, "/tmp/a\\nb", "/tmp/a\\\\nb"},
      {"Newline", Posix, "/tmp/a\nb", "/tmp/a\\nb"},
      {"CarriageReturn", Posix, "/tmp/a\r\nb", "/tmp/a\\r\\nb"},
      {"Tab", Posix, "/tmp/a\tb", "/tmp/a\\tb"},
      {"BackslashBeforeNewline", Posix, "/tmp/a\\b\n", "/tmp/a\\\\b\\n"},

      // On Windows every backslash is shown as typed, whatever follows it.
      {"WindowsX64", Windows, "C:\\tools\\x64\\app.exe", "C:\\tools\\x64\\app.exe"},
      {"WindowsX86", Windows, "C:\\Program Files (x86)\\a.exe", "C:\\Program Files (x86)\\a.exe"},
      {"WindowsEscapeLookingFolder", Windows, "D:\\ab\\cafe\\u1234 notes.txt",
       "D:\\ab\\cafe\\u1234 notes.txt"},
      {"WindowsLetterFolders", Windows, "C:\\temp\\new\\run.txt", "C:\\temp\\new\\run.txt"},
      {"WindowsShare", Windows, "\\\\server\\share\\a.txt", "\\\\server\\share\\a.txt"},
      {"WindowsLongForm", Windows, "\\\\?\\C:\\x86\\a.txt", "\\\\?\\C:\\x86\\a.txt"},
      {"WindowsDevice", Windows, "\\\\.\\CON", "\\\\.\\CON"},
      {"WindowsDeviceAlone", Windows, "CON", "CON"},
      {"WindowsChinese", Windows, "D:\\下载\\报告 2024.txt", "D:\\下载\\报告 2024.txt"},
      // What cannot be seen is escaped between '<' and '>', which no Windows
      // name holds, and the backslashes stay single.
      {"WindowsUnpairedSurrogate", Windows, "C:\\x64\\a\xed\xa0\x80.txt", "C:\\x64\\a<U+D800>.txt"},
      {"WindowsLowSurrogate", Windows, "C:\\b\xed\xbf\xbf", "C:\\b<U+DFFF>"},
      // Not the surrogate: a folder named so.
      {"WindowsSurrogateLookingFolder", Windows, "C:\\a\\ud800", "C:\\a\\ud800"},
      {"WindowsNewline", Windows, "C:\\a\nb", "C:\\a<U+000A>b"},
      {"WindowsCarriageReturnAndTab", Windows, "C:\\a\r\n\tb", "C:\\a<U+000D><U+000A><U+0009>b"},
      // DEL is a character a Windows name may hold, and shows as nothing.
      {"WindowsDelete", Windows, "C:\\a\x7f.txt", "C:\\a<U+007F>.txt"},
      {"WindowsStrayByte", Windows, "C:\\caf\xe9", "C:\\caf<0xE9>"},
      {"WindowsLineSeparator", Windows, "C:\\a\xe2\x80\xa8z", "C:\\a<U+2028>z"},
      {"WindowsRightToLeftOverride", Windows, "D:\\rtl\xe2\x80\xaetxt.exe",
       "D:\\rtl<U+202E>txt.exe"},
      {"WindowsZeroWidthSpace", Windows, "D:\\zw\xe2\x80\x8bsp.txt", "D:\\zw<U+200B>sp.txt"},
      {"WindowsByteOrderMarkAndIsolate", Windows,
       "D:\\\xef\xbb\xbf"
       "a\xe2\x81\xa8",
       "D:\\<U+FEFF>a<U+2068>"},
      {"WindowsTagCharacter", Windows, "D:\\a\xf3\xa0\x81\x81", "D:\\a<U+E0041>"},
      // The same name in the POSIX style: the rule that keeps names apart
      // there doubles every backslash once a name needs an escape.
      {"PosixX64", Posix, "C:\\tools\\x64\\app.exe", "C:\\\\tools\\\\x64\\\\app.exe"},
  };
}

INSTANTIATE_TEST_SUITE_P(Names, DisplayNameTest, ::testing::ValuesIn(NameCases()),
                         [](const auto& param) { return std::string(param.param.Name); });

// Every name of up to four characters from those that escapes are made of
// comes back from its shown form, so no two of them are shown alike.
TEST(DisplayNameRoundTripTest, EveryShortNameOfEscapeCharactersComesBack) {
  std::string alphabet = "\\xnuU0e9 \n";
  alphabet += "\xe9\xc2\x85\t\xe2\x80\x8b";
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
    const std::string shown = platform::DisplayName(name, TNameStyle::Posix);
    ASSERT_EQ(platform::UnescapeDisplayName(shown), name) << "shown as " << shown;
  }
}

TEST(ShortDisplayNameTest, CutsTheMiddleOfLongNamesOnly) {
  EXPECT_EQ(platform::ShortDisplayName("/tmp/short", 300), "/tmp/short");
  const std::string name = "/" + std::string(500, 'a') + "/" + std::string(500, 'b');
  const std::string shown = platform::ShortDisplayName(name, 21);
  EXPECT_EQ(shown, "/aaaaaaaaa…bbbbbbbbbb");
  // Escapes are whole characters and are never split.
  EXPECT_EQ(platform::ShortDisplayName(std::string(10, '\x01'), 5, TNameStyle::Posix),
            "\\x01\\x01…\\x01\\x01");
  EXPECT_EQ(platform::ShortDisplayName(std::string(10, '\x01'), 5, TNameStyle::Windows),
            "<U+0001><U+0001>…<U+0001><U+0001>");
  EXPECT_EQ(platform::ShortDisplayName("文件文件文件文件", 5), "文件…文件");
  EXPECT_EQ(platform::ShortDisplayName("C:\\x64\\" + std::string(40, 'a'), 9, TNameStyle::Windows),
            "C:\\x…aaaa");
}

}  // namespace
