#include "core/self_test.h"

#include "core/texts.h"

namespace core {
namespace {

// The digests RFC 1321 publishes for the suite, in the same order.
constexpr std::array<std::string_view, 7> PublishedDigests = {
    "d41d8cd98f00b204e9800998ecf8427e", "0cc175b9c0f1b6a831c399e269772661",
    "900150983cd24fb0d6963f7d28e17f72", "f96b697d7cb7938d525a2f31aaf161d0",
    "c3fcd3d76192e4007dfb496cca67e13b", "d174ab98d277d9f5a5611c2c9f419d9f",
    "57edf4a22be3c955ac49da2e2107b67a",
};

}  // namespace

const std::array<std::string_view, 7> TestSuiteStrings = {
    "",
    "a",
    "abc",
    "message digest",
    "abcdefghijklmnopqrstuvwxyz",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
    "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
};

std::string FormatDigestBlock(std::string_view subject, md5::TDigest digest) {
  return std::string(subject) + "\r\n" + md5::DigestToHex(digest);
}

std::vector<std::string> SelfTestEntries(StringDigest digestOf) {
  std::vector<std::string> entries{std::string(texts::SelfTestHeading)};
  std::vector<std::size_t> differing;
  for (std::size_t i = 0; i < TestSuiteStrings.size(); ++i) {
    md5::TDigest digest;
    digestOf(TestSuiteStrings[i], digest);
    entries.push_back(FormatDigestBlock(TestSuiteStrings[i], digest));
    if (md5::DigestToHex(digest) != PublishedDigests[i]) {
      differing.push_back(i + 1);
    }
  }
  entries.push_back(differing.empty() ? texts::SelfTestPassed(TestSuiteStrings.size())
                                      : texts::SelfTestFailed(differing));
  return entries;
}

}  // namespace core
