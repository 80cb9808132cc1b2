#include "feeding.h"

#include "digest/md5.h"

#include <algorithm>
#include <memory>

namespace md5_test_support {
namespace {

std::string Finish(md5::TDigestContext& context) {
  md5::TDigest digest;
  md5::DigestFinal(context, digest);
  return md5::DigestToHex(digest);
}

}  // namespace

std::string DigestWhole(std::string_view message) {
  md5::TDigestContext context;
  md5::DigestInit(context);
  md5::DigestUpdate(context, message.data(), static_cast<std::uint32_t>(message.size()));
  return Finish(context);
}

std::string DigestByteByByte(std::string_view message) {
  md5::TDigestContext context;
  md5::DigestInit(context);
  for (const char& byte : message) {
    md5::DigestUpdate(context, &byte, 1);
  }
  return Finish(context);
}

std::string DigestInRandomPieces(std::string_view message, std::mt19937_64& random,
                                 std::size_t maxPiece) {
  md5::TDigestContext context;
  md5::DigestInit(context);
  std::uniform_int_distribution<std::size_t> length(0, maxPiece);
  std::bernoulli_distribution empty(0.1);
  std::size_t at = 0;
  while (at < message.size()) {
    const std::size_t piece = empty(random) ? 0 : std::min(length(random), message.size() - at);
    md5::DigestUpdate(context, message.data() + at, static_cast<std::uint32_t>(piece));
    at += piece;
  }
  return Finish(context);
}

std::string DigestMisaligned(std::string_view message, std::size_t offset) {
  // operator new[] gives storage aligned for any fundamental type; the offset
  // moves the message off that alignment.
  std::unique_ptr<char[]> storage(new char[message.size() + offset + 1]);
  std::copy(message.begin(), message.end(), storage.get() + offset);
  return DigestWhole(std::string_view(storage.get() + offset, message.size()));
}

}  // namespace md5_test_support
