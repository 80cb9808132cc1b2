// The test suite of RFC 1321 and the log's result block.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "digest/md5.h"

namespace core {

// The test suite of RFC 1321, appendix A.5.
extern const std::array<std::string_view, 7> TestSuiteStrings;

// A result block: the subject, CR LF, and the digest's 32 hex digits.
std::string FormatDigestBlock(std::string_view subject, md5::TDigest digest);

// How the suite digests a string; tests put a faulty engine here.
using StringDigest = void (*)(std::string_view text, md5::TDigest& digest);

// The self-test's entries: the heading, one result block per test string, and
// the verdict, which says whether every digest equals the one RFC 1321
// publishes, or names those that do not.
std::vector<std::string> SelfTestEntries(StringDigest digestOf = md5::DigestOfString);

}  // namespace core
