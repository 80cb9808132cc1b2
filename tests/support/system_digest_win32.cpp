// No OpenSSL is built for mingw-w64: on Windows the reference is the system's
// own MD5 from the CNG provider, just as independent of our engine.
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include <algorithm>
#include <stdexcept>

#include "feeding.h"

namespace md5_test_support {

std::string OpenSslDigest(std::string_view message) {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_MD5_ALGORITHM, nullptr, 0) != 0) {
    throw std::runtime_error("the system has no MD5 provider");
  }
  unsigned char digest[16];
  BCRYPT_HASH_HANDLE hash = nullptr;
  bool done = BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0;
  // BCryptHashData takes a length of 32 bits: hand long messages over in parts.
  for (std::size_t at = 0; done && at < message.size();) {
    const auto part = static_cast<ULONG>(std::min<std::size_t>(message.size() - at, 1u << 30));
    auto* bytes = reinterpret_cast<PUCHAR>(const_cast<char*>(message.data() + at));
    done = BCryptHashData(hash, bytes, part, 0) == 0;
    at += part;
  }
  done = done && BCryptFinishHash(hash, digest, sizeof digest, 0) == 0;
  if (hash != nullptr) {
    BCryptDestroyHash(hash);
  }
  BCryptCloseAlgorithmProvider(algorithm, 0);
  if (!done) {
    throw std::runtime_error("the system's MD5 failed");
  }
  static constexpr char Hex[] = "0123456789abcdef";
  std::string text;
  for (const unsigned char byte : digest) {
    text += Hex[byte >> 4];
    text += Hex[byte & 15];
  }
  return text;
}

}  // namespace md5_test_support
