#include <gtest/gtest.h>

#include "platform/absolute_path.h"
#include "platform/failure_text.h"
#ifndef _WIN32
#include "platform/posix/system_error_text.h"
#endif

#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>

namespace {

struct FullStopCase {
  const char* Name;
  std::string Message;
  std::string Shown;
};

class FullStopTest : public ::testing::TestWithParam<FullStopCase> {};

TEST_P(FullStopTest, AppendsAFullStopOnlyAfterALetterDigitOrWideCharacter) {
  EXPECT_EQ(platform::WithFullStop(GetParam().Message), GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, FullStopTest,
    ::testing::Values(
        FullStopCase{"Empty", "", ""},
        FullStopCase{"Letter", "Cannot open file", "Cannot open file."},
        FullStopCase{"Digit", "Error 5", "Error 5."}, FullStopCase{"FullStop", "Done.", "Done."},
        FullStopCase{"ClosingParenthesis", "Failed (code 5)", "Failed (code 5)"},
        FullStopCase{"Blank", "Trailing ", "Trailing "}, FullStopCase{"Comma", "a,", "a,"},
        FullStopCase{"Hyphen", "a-", "a-"}, FullStopCase{"ExclamationMark", "Stop!", "Stop!"},
        FullStopCase{"Newline", "line\n", "line\n"}, FullStopCase{"Control01", "x\x01", "x\x01"},
        FullStopCase{"Slash", "a/", "a/."}, FullStopCase{"Colon", "a:", "a:."},
        FullStopCase{"Quote", "\"x\"", "\"x\""},
        FullStopCase{"ChineseFullStop", "失败。", "失败。"},
        FullStopCase{"FullWidthFullStop", "失败．", "失败．"},
        FullStopCase{"ChineseComma", "失败，", "失败，."},
        FullStopCase{"ChineseLetter", "失败", "失败."}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(ErrorTextTest, TrailingBlanksControlsAndFullStopsAreCut) {
  const struct {
    const char* Text;
    const char* Trimmed;
  } cases[] = {
      {"No such file or directory", "No such file or directory"},
      {"Access is denied. \r\n", "Access is denied"},
      {"...  ", ""},
      {"共享冲突。", "共享冲突"},
      {"拒绝访问。\r\n", "拒绝访问"},
      {"文件名．", "文件名"},
      {"无法访问。 . ．\n", "无法访问"},
      {"找不到，", "找不到，"},
      {"。", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::TrimErrorText(c.Text), c.Trimmed) << c.Text;
  }
#ifndef _WIN32
  EXPECT_EQ(platform::SystemErrorText(ENOENT), "No such file or directory");
#endif
}

// Windows' paths: win32/file_stream_win32_test.cpp.
#ifndef _WIN32

TEST(ErrorTextTest, RelativePathsAreMadeAbsoluteAgainstTheCurrentFolder) {
  const std::string current = std::filesystem::current_path().string();
  EXPECT_EQ(platform::AbsolutePath("a/b.txt"), current + "/a/b.txt");
  EXPECT_EQ(platform::AbsolutePath("./a/../b.txt"), current + "/b.txt");
  EXPECT_EQ(platform::AbsolutePath("/x/y"), "/x/y");
}

// An absolute path is given back as it is only when nothing of it would
// change: every other spelling is the normal one, as for a relative path.
TEST(ErrorTextTest, AbsolutePathsAreNormalWhateverTheirSpelling) {
  const std::pair<const char*, const char*> cases[] = {
      {"/x/./y", "/x/y"},     {"/x//y", "/x/y"},        {"/x/../y", "/y"},     {"/x/y/.", "/x/y/"},
      {"/x/y/..", "/x/"},     {"/x/y/", "/x/y/"},       {"/.", "/"},           {"/", "/"},
      {"/x/.y/z", "/x/.y/z"}, {"/x/..y/z", "/x/..y/z"}, {"/x/y...", "/x/y..."}};
  for (const auto& [path, normal] : cases) {
    EXPECT_EQ(platform::AbsolutePath(path), normal) << path;
  }
}
#endif

}  // namespace
