// Text of the user's ANSI code page as the check page reads a list's lines
// that are not UTF-8: every byte given is turned into text, the last ones
// too, and none beyond.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/code_page.h"

namespace {

struct TAnsiCase {
  const char* Name;
  unsigned CodePage;  // the case runs where this is the user's code page
  std::string Bytes;
  std::string Text;
};

class AnsiToUtf8Test : public ::testing::TestWithParam<TAnsiCase> {};

TEST_P(AnsiToUtf8Test, ConvertsEveryByte) {
  if (GetACP() != GetParam().CodePage) {
    GTEST_SKIP() << "the user's code page is " << GetACP();
  }
  // The bytes are followed by more of the code page's text, which is not
  // theirs: a conversion that reads up to a NUL would take it too.
  const std::string buffer = GetParam().Bytes + "\xb1\xa8\xb8\xe6\xe9";
  const std::string_view bytes = std::string_view(buffer).substr(0, GetParam().Bytes.size());
  EXPECT_EQ(platform::AnsiToUtf8(bytes), GetParam().Text);
}

const std::string Digest = "d41d8cd98f00b204e9800998ecf8427e";

INSTANTIATE_TEST_SUITE_P(
    Lines, AnsiToUtf8Test,
    ::testing::Values(
        // The last line of a list, with no line end after the name.
        TAnsiCase{"GbkNameAtTheEnd", 936, Digest + "  \xd6\xd0\xce\xc4", Digest + "  中文"},
        TAnsiCase{"GbkNameBeforeCr", 936, Digest + "  x64\\\xb1\xa8\xb8\xe6\r",
                  Digest + "  x64\\报告\r"},
        TAnsiCase{"GbkOnly", 936, "\xd6\xd0", "中"},
        TAnsiCase{"Latin1NameAtTheEnd", 1252, Digest + "  caf\xe9", Digest + "  caf\xc3\xa9"},
        TAnsiCase{"Latin1Only", 1252, "\xe9", "\xc3\xa9"}, TAnsiCase{"EmptyGbk", 936, "", ""},
        TAnsiCase{"EmptyLatin1", 1252, "", ""}),
    [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
