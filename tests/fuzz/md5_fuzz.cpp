// libFuzzer target for the engine. The fuzz input is read as a message cut
// into pieces: before each piece come its length and how far off the
// allocator's alignment it lies, so the fuzzer steers both the message and
// where DigestUpdate is cut, empty pieces included. The engine's digest must
// be OpenSSL's for the whole message; any difference, or any byte read outside
// a piece, ends the run.
#include <fuzzer/FuzzedDataProvider.h>
#include <openssl/evp.h>
#include <sanitizer/asan_interface.h>
#include "digest/md5.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Past the 16 KiB chunk the window reads files in, and past several blocks,
// so that whole-block runs inside one call are reached as well as the
// half-filled buffer.
constexpr std::size_t MaxPiece = 16384 + 3 * 64;

std::vector<char> Hex(const std::uint8_t* bytes, std::size_t count) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::vector<char> text;
  for (std::size_t i = 0; i < count; ++i) {
    text.push_back(Digits[bytes[i] >> 4]);
    text.push_back(Digits[bytes[i] & 15]);
  }
  text.push_back('\0');
  return text;
}

[[noreturn]] void Fail(const char* what, std::size_t length, std::size_t pieces) {
  std::fprintf(stderr, "md5_fuzz: %s (message of %zu bytes in %zu pieces)\n", what, length, pieces);
  std::abort();
}

md5::TDigest OpenSslMd5(const std::vector<std::uint8_t>& message) {
  static EVP_MD_CTX* const context = EVP_MD_CTX_new();
  md5::TDigest digest{};
  unsigned int length = 0;
  if (context == nullptr || EVP_DigestInit_ex(context, EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(context, message.data(), message.size()) != 1 ||
      EVP_DigestFinal_ex(context, digest.data(), &length) != 1 || length != digest.size()) {
    std::fprintf(stderr, "md5_fuzz: OpenSSL's MD5 failed\n");
    std::abort();
  }
  return digest;
}

void Compare(const md5::TDigest& engine, const md5::TDigest& openssl, const char* how,
             std::size_t length, std::size_t pieces) {
  if (engine != openssl) {
    std::fprintf(stderr, "md5_fuzz: fed %s, the engine gives %s, OpenSSL %s\n", how,
                 Hex(engine.data(), engine.size()).data(),
                 Hex(openssl.data(), openssl.size()).data());
    Fail("digests differ", length, pieces);
  }
}

// A copy of some bytes in an allocation of their own that ends where they end,
// `offset` bytes past the allocator's alignment, so a read past the end is a
// heap-buffer-overflow report; with no bytes, every read is. Below the start
// ASan can poison only whole 8-byte granules, so the byte just before the
// bytes is guarded at offsets 0 (the allocator's redzone) and 8; at the other
// offsets only the granules wholly below them are, and the guard-page unit
// test covers that side exactly.
class TPlaced {
 public:
  TPlaced(const std::uint8_t* bytes, std::size_t length, std::size_t offset)
      : Storage(new std::uint8_t[offset + length]), Offset(offset) {
    if (length > 0) {
      std::memcpy(Storage.get() + offset, bytes, length);
    }
    ASAN_POISON_MEMORY_REGION(Storage.get(), offset);
  }
  ~TPlaced() { ASAN_UNPOISON_MEMORY_REGION(Storage.get(), Offset); }
  TPlaced(const TPlaced&) = delete;
  TPlaced& operator=(const TPlaced&) = delete;

  const std::uint8_t* Bytes() const { return Storage.get() + Offset; }

 private:
  std::unique_ptr<std::uint8_t[]> Storage;
  std::size_t Offset;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::vector<std::uint8_t> message;
  std::size_t pieces = 0;

  md5::TDigestContext context;
  md5::DigestInit(context);
  while (input.remaining_bytes() > 0) {
    const auto offset = input.ConsumeIntegralInRange<std::size_t>(0, 15);
    const auto length = input.ConsumeIntegralInRange<std::size_t>(0, MaxPiece);
    const std::vector<std::uint8_t> bytes = input.ConsumeBytes<std::uint8_t>(length);
    const TPlaced piece(bytes.data(), bytes.size(), offset);
    const md5::TDigestContext before = context;
    md5::DigestUpdate(context, piece.Bytes(), static_cast<std::uint32_t>(bytes.size()));
    if (bytes.empty() && std::memcmp(&before, &context, sizeof context) != 0) {
      Fail("an update of 0 bytes changed the context", message.size(), pieces);
    }
    message.insert(message.end(), bytes.begin(), bytes.end());
    ++pieces;
  }

  const std::uint64_t bits = std::uint64_t{message.size()} * 8;
  if (context.BitCount[0] != static_cast<std::uint32_t>(bits) ||
      context.BitCount[1] != static_cast<std::uint32_t>(bits >> 32)) {
    Fail("the bit count is not the message's length", message.size(), pieces);
  }
  md5::TDigest digest;
  md5::DigestFinal(context, digest);
  const md5::TDigestContext wiped{};
  if (std::memcmp(&context, &wiped, sizeof context) != 0) {
    Fail("DigestFinal left bytes of the context set", message.size(), pieces);
  }
  const md5::TDigest expected = OpenSslMd5(message);
  Compare(digest, expected, "in pieces", message.size(), pieces);

  // The wiped context once more, now with the whole message in one call from
  // an address of its own.
  md5::DigestInit(context);
  const TPlaced whole(message.data(), message.size(), pieces % 16);
  md5::DigestUpdate(context, whole.Bytes(), static_cast<std::uint32_t>(message.size()));
  md5::DigestFinal(context, digest);
  Compare(digest, expected, "whole", message.size(), pieces);
  return 0;
}
