// libFuzzer target for the rule of the trial's two fields. The input is the
// field's text. Property: the rule accepts exactly the non-empty strings of
// ASCII digits whose value is at most 2147483647 (leading zeros allowed) and
// returns that value; every other text throws. The expected answer is worked
// out here on the digits as a string, with no number parser.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "core/commands.h"

namespace {

// The value of `text` when the rule must accept it, else -1.
std::int64_t Expected(const std::string& text) {
  if (text.empty()) {
    return -1;
  }
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return -1;
    }
  }
  const std::string digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
  const std::string limit = "2147483647";
  if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit)) {
    return -1;
  }
  std::int64_t value = 0;
  for (const char c : digits) {
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::int64_t expected = Expected(text);
  std::int64_t got = -1;
  try {
    got = core::TrialField(text, "field");
  } catch (const std::exception&) {
    got = -1;
  }
  if (got != expected) {
    std::fprintf(stderr, "TrialField(\"%s\") gave %lld, expected %lld\n", text.c_str(),
                 static_cast<long long>(got), static_cast<long long>(expected));
    std::abort();
  }
  return 0;
}
