// The expected-digest field: a digest typed or pasted, a line of a list, and
// what the Windows tools print.
#include "core/expected_digest.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ascii_text.h"
#include "core/texts.h"

namespace {

const std::string EmptyDigest = "d41d8cd98f00b204e9800998ecf8427e";
const std::string Upper = "D41D8CD98F00B204E9800998ECF8427E";
const std::string ShortDigest = EmptyDigest.substr(0, 31);
// Of the empty message.
const std::string Sha1 = "da39a3ee5e6b4b0d3255bfef95601890afd80709";
const std::string Sha256 = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
const std::string Sha512 =
    "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec"
    "2f63b931bd47417a81a538327af927da3e";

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
    EXPECT_EQ(expected.Digest->Kind(), core::KindOfDigits(c.Digest.size())->Kind);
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
        TFieldCase{"Empty", "", "", "", core::texts::ExpectedEmpty()},
        TFieldCase{"Blank", " \t\r\n", "", "", core::texts::ExpectedEmpty()},
        TFieldCase{"TooShort", ShortDigest, "", "", core::texts::DigestOfNoKind(31)},
        TFieldCase{"TooLong", EmptyDigest + "0", "", "", core::texts::DigestOfNoKind(33)},
        TFieldCase{"NonHexAtEnd", ShortDigest + "x", "", "",
                   "摘要的第 32 个字符不是十六进制数字：“x”"},
        TFieldCase{"HexPrefix", "0x" + EmptyDigest, "", "",
                   "摘要的第 2 个字符不是十六进制数字：“x”"},
        TFieldCase{"FullWidthDigit", "d41d8cd9８f00b204e9800998ecf8427e", "", "",
                   "摘要的第 9 个字符不是十六进制数字：“８”"},
        TFieldCase{"Word", "hello", "", "", "摘要的第 1 个字符不是十六进制数字：“h”"},
        // BSD's `md5 -r`.
        TFieldCase{"SingleBlankLine", EmptyDigest + " a.iso", EmptyDigest, "a.iso", ""},
        TFieldCase{"Sentence", "hello world", "", "", std::string(core::texts::LineNotRecognised)},
        TFieldCase{"TwoLines", EmptyDigest + "  a\n" + EmptyDigest + "  b", "", "",
                   "应为的摘要只能是一行：请只粘贴校验清单中的一行"},
        // As people and the Windows tools write digests.
        TFieldCase{"Grouped", "d41d8cd9 8f00b204 e9800998 ecf8427e", EmptyDigest, "", ""},
        TFieldCase{"Bytes", "d4 1d 8c d9 8f 00 b2 04 e9 80 09 98 ec f8 42 7e", EmptyDigest, "", ""},
        TFieldCase{"GroupedTooShort", "d41d8cd9 8f00b204 e9800998 ecf8427", "", "",
                   core::texts::DigestOfNoKind(31)},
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
                   EmptyDigest, "C:\\x.iso", ""},
        // The other kinds, told by their length or named by their tag or label.
        TFieldCase{"Sha256", Sha256, Sha256, "", ""},
        TFieldCase{"Sha512Upper", core::UpperAscii(Sha512), Sha512, "", ""},
        TFieldCase{"Sha1Line", Sha1 + " *a.iso", Sha1, "a.iso", ""},
        TFieldCase{"Sha256Tag", "SHA256 (a.iso) = " + Sha256, Sha256, "a.iso", ""},
        TFieldCase{"Sha256TagOfAnotherLength", "SHA256 (a.iso) = " + EmptyDigest, "", "",
                   "摘要只有 32 位十六进制数字，SHA-256 摘要应为 64 位"},
        TFieldCase{"Sha256Grouped",
                   "e3b0c442 98fc1c14 9afbf4c8 996fb924 27ae41e4 649b934c a495991b 7852b855",
                   Sha256, "", ""},
        TFieldCase{"Sha256Labelled", "SHA-256：" + Sha256, Sha256, "", ""},
        TFieldCase{"Sha1LabelledLower", "sha1: " + Sha1, Sha1, "", ""},
        TFieldCase{"Sha256CertUtil",
                   "SHA256 hash of C:\\a.iso:\r\n" + Sha256 +
                       "\r\nCertUtil: -hashfile command completed successfully.\r\n",
                   Sha256, "C:\\a.iso", ""},
        TFieldCase{
            "Sha1CertUtilChinese",
            "SHA1 的 D:\\下载\\a.iso 哈希:\r\n" + Sha1 + "\r\nCertUtil: -hashfile 命令成功完成。",
            Sha1, "D:\\下载\\a.iso", ""},
        TFieldCase{"Sha256FileHashTable",
                   "\r\nAlgorithm       Hash                                Path\r\n"
                   "---------       ----                                ----\r\n"
                   "SHA256          " +
                       core::UpperAscii(Sha256) + "    C:\\x.iso\r\n\r\n",
                   Sha256, "C:\\x.iso", ""}),
    [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
