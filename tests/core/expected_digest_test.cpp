// The expected-digest field: a digest typed or pasted, a line of a list, and
// what the Windows tools print.
#include "core/expected_digest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string EmptyDigest = "d41d8cd98f00b204e9800998ecf8427e";
const std::string Upper = "D41D8CD98F00B204E9800998ECF8427E";
const std::string ShortDigest = EmptyDigest.substr(0, 31);
const std::string Separator =
    "摘要后应为两个空格（文本方式）或一个空格加“*”（二进制方式），再接文件名";

std::string Hex(const core::TDigestValue& digest) {
  return digest.Hex();
}

struct TFieldCase {
  const char* Name;
  std::string Field;
  std::string Digest;  // empty when the field must be refused
  std::string EntryName;
  std::string Problem;
};

class ExpectedDigestTest : public ::testing::TestWithParam<TFieldCase> {};

TEST_P(ExpectedDigestTest, ReadsTheField) {
  const TFieldCase& c = GetParam();
  const core::TExpectedDigest expected = core::ParseExpectedDigest(c.Field);
  if (c.Digest.empty()) {
    EXPECT_FALSE(expected.Digest.has_value());
  } else {
    ASSERT_TRUE(expected.Digest.has_value()) << expected.Problem;
    EXPECT_EQ(Hex(*expected.Digest), c.Digest);
  }
  EXPECT_EQ(expected.Name, c.EntryName);
  EXPECT_EQ(expected.Problem, c.Problem);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ExpectedDigestTest,
    ::testing::Values(
        TFieldCase{"Digest", EmptyDigest, EmptyDigest, "", ""},
        TFieldCase{"UpperCaseWithBlanks", " \t" + Upper + "\r\n", EmptyDigest, "", ""},
        TFieldCase{"WideBlanks", "\xE3\x80\x80" + EmptyDigest + "\xC2\xA0", EmptyDigest, "", ""},
        TFieldCase{"TextLine", EmptyDigest + "  some file.iso\n", EmptyDigest, "some file.iso", ""},
        TFieldCase{"BinaryLine", Upper + " *a.iso", EmptyDigest, "a.iso", ""},
        TFieldCase{"TagLine", "MD5 (a b.iso) = " + EmptyDigest, EmptyDigest, "a b.iso", ""},
        TFieldCase{"EscapedLine", "\\" + EmptyDigest + "  a\\nb", EmptyDigest, "a\nb", ""},
        TFieldCase{"Empty", "", "", "", "应为的摘要为空：请填写 32 位十六进制数字"},
        TFieldCase{"Blank", " \t\r\n", "", "", "应为的摘要为空：请填写 32 位十六进制数字"},
        TFieldCase{"TooShort", ShortDigest, "", "",
                   "摘要只有 31 位十六进制数字，MD5 摘要应为 32 位"},
        TFieldCase{"TooLong", EmptyDigest + "0", "", "",
                   "摘要有 33 位十六进制数字，MD5 摘要应为 32 位"},
        TFieldCase{"NonHexAtEnd", ShortDigest + "x", "", "",
                   "摘要的第 32 个字符不是十六进制数字：“x”"},
        TFieldCase{"HexPrefix", "0x" + EmptyDigest, "", "",
                   "摘要的第 2 个字符不是十六进制数字：“x”"},
        TFieldCase{"FullWidthDigit", "d41d8cd9８f00b204e9800998ecf8427e", "", "",
                   "摘要的第 9 个字符不是十六进制数字：“８”"},
        TFieldCase{"Word", "hello", "", "", "摘要的第 1 个字符不是十六进制数字：“h”"},
        TFieldCase{"SingleBlankLine", EmptyDigest + " a.iso", "", "", Separator},
        TFieldCase{"Sentence", "hello world", "", "",
                   "无法识别：行应以 32 位十六进制的 MD5 摘要或“MD5 (”开头"},
        TFieldCase{"TwoLines", EmptyDigest + "  a\n" + EmptyDigest + "  b", "", "",
                   "应为的摘要只能是一行：请只粘贴校验清单中的一行"},
        // As people and the Windows tools write digests.
        TFieldCase{"Grouped", "d41d8cd9 8f00b204 e9800998 ecf8427e", EmptyDigest, "", ""},
        TFieldCase{"Bytes", "d4 1d 8c d9 8f 00 b2 04 e9 80 09 98 ec f8 42 7e", EmptyDigest, "", ""},
        TFieldCase{"GroupedTooShort", "d41d8cd9 8f00b204 e9800998 ecf8427", "", "",
                   "摘要只有 31 位十六进制数字，MD5 摘要应为 32 位"},
        TFieldCase{"Labelled", "MD5: " + Upper, EmptyDigest, "", ""},
        TFieldCase{"LabelledFullWidth", "MD5：" + EmptyDigest, EmptyDigest, "", ""},
        TFieldCase{"CertUtil",
                   "MD5 hash of C:\\Users\\me\\a.iso:\r\n" + EmptyDigest +
                       "\r\nCertUtil: -hashfile command completed successfully.\r\n",
                   EmptyDigest, "C:\\Users\\me\\a.iso", ""},
        TFieldCase{"CertUtilChinese",
                   "MD5 的 D:\\下载\\a.iso 哈希:\r\nd4 1d 8c d9 8f 00 b2 04 e9 80 09 98 ec f8 42 "
                   "7e\r\nCertUtil: -hashfile 命令成功完成。",
                   EmptyDigest, "D:\\下载\\a.iso", ""},
        TFieldCase{"FileHashRow", "MD5             " + Upper + "       C:\\a b\\x.iso", EmptyDigest,
                   "C:\\a b\\x.iso", ""},
        TFieldCase{"FileHashTable",
                   "\r\nAlgorithm       Hash                                Path\r\n"
                   "---------       ----                                ----\r\n"
                   "MD5             " +
                       Upper + "    C:\\x.iso\r\n\r\n",
                   EmptyDigest, "C:\\x.iso", ""}),
    [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
