// The self-test's report and verdict, the result block, and the separator rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/self_test.h"
#include "fake_view.h"

namespace md5_core_test {
namespace {

TEST(SelfTest, OnAnEmptyLogAndAgain) {
  const std::vector<std::string> report = {
      "Executing RFC 1321 test suite ...",
      "",
      "d41d8cd98f00b204e9800998ecf8427e",
      "a",
      "0cc175b9c0f1b6a831c399e269772661",
      "abc",
      "900150983cd24fb0d6963f7d28e17f72",
      "message digest",
      "f96b697d7cb7938d525a2f31aaf161d0",
      "abcdefghijklmnopqrstuvwxyz",
      "c3fcd3d76192e4007dfb496cca67e13b",
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
      "d174ab98d277d9f5a5611c2c9f419d9f",
      "12345678901234567890123456789012345678901234567890123456789012"
      "345678901234567890",
      "57edf4a22be3c955ac49da2e2107b67a",
      "全部 7 项与 RFC 1321 一致"};
  TFakeWindow window;
  window.SelfTest();
  EXPECT_EQ(window.View.Lines, report);
  EXPECT_EQ(window.View.LogCount(), 16);
  window.SelfTest();
  std::vector<std::string> twice = report;
  twice.push_back("");
  twice.insert(twice.end(), report.begin(), report.end());
  EXPECT_EQ(window.View.Lines, twice);
  EXPECT_EQ(window.View.LogCount(), 33);
  EXPECT_TRUE(window.View.Positions.empty());
  EXPECT_EQ(window.View.Dispatches, 0);
}

TEST(SelfTest, DigestBlockOfAnEmptySubject) {
  md5::TDigest digest;
  md5::DigestOfString("", digest);
  EXPECT_EQ(core::FormatDigestBlock("", digest), "\r\nd41d8cd98f00b204e9800998ecf8427e");
  md5::DigestOfString("abc", digest);
  EXPECT_EQ(core::FormatDigestBlock("abc", digest), "abc\r\n900150983cd24fb0d6963f7d28e17f72");
}

TEST(SelfTest, SeparatorCommandAddsOnlyToALogWithLines) {
  TFakeWindow window;
  window.Commands.SDigestClick();
  EXPECT_EQ(window.View.LogCount(), 0);
  window.View.LogAdd("x");
  window.Commands.SDigestClick();
  window.Commands.SDigestClick();
  EXPECT_EQ(window.View.Lines, (std::vector<std::string>{"x", "", ""}));
}

// Engines that get some of the suite wrong, so the verdict must name them.
void Corrupt(std::string_view text, md5::TDigest& digest, std::vector<std::size_t> entries) {
  md5::DigestOfString(text, digest);
  for (const std::size_t entry : entries) {
    if (text == core::TestSuiteStrings[entry - 1]) {
      digest[0] ^= 1;
    }
  }
}

void WrongOnThird(std::string_view text, md5::TDigest& digest) {
  Corrupt(text, digest, {3});
}

void WrongOnThirdAndFifth(std::string_view text, md5::TDigest& digest) {
  Corrupt(text, digest, {3, 5});
}

TEST(SelfTest, VerdictNamesTheEntriesThatDiffer) {
  const std::vector<std::string> good = core::SelfTestEntries();
  ASSERT_EQ(good.size(), 9u);
  EXPECT_EQ(good.back(), "全部 7 项与 RFC 1321 一致");

  const std::vector<std::string> third = core::SelfTestEntries(WrongOnThird);
  EXPECT_EQ(third.back(), "第 3 项与 RFC 1321 不符");
  const std::vector<std::string> both = core::SelfTestEntries(WrongOnThirdAndFifth);
  EXPECT_EQ(both.back(), "第 3、5 项与 RFC 1321 不符");
  // The blocks show what the engine gave, right or wrong.
  for (std::size_t entry = 1; entry <= 7; ++entry) {
    EXPECT_EQ(third[entry] == good[entry], entry != 3) << entry;
    EXPECT_EQ(both[entry] == good[entry], entry != 3 && entry != 5) << entry;
  }
}

}  // namespace
}  // namespace md5_core_test
