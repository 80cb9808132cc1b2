// The SHA family from the system's own, well-kept implementation: libcrypto
// on POSIX, CNG (bcrypt.dll) on Windows. Both use the processor's SHA
// instructions where it has them. MD5 is the program's own and not here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace platform {

enum class TShaKind { Sha1, Sha256, Sha384, Sha512 };

// The bytes of a kind's digest: 20, 32, 48 or 64.
std::size_t ShaDigestBytes(TShaKind kind);

// One stream's digest: Update any number of times (a count of 0 is fine),
// then Finish once.
class TShaDigest {
 public:
  // Throws std::runtime_error where the system cannot make the digest.
  explicit TShaDigest(TShaKind kind);
  ~TShaDigest();
  TShaDigest(const TShaDigest&) = delete;
  TShaDigest& operator=(const TShaDigest&) = delete;

  void Update(const void* bytes, std::size_t count);
  // Writes the digest, ShaDigestBytes(kind) bytes, to `digest`, which must
  // have room for them. Throws std::runtime_error should the system fail.
  void Finish(std::span<std::uint8_t> digest);

 private:
  struct TState;
  std::unique_ptr<TState> State;
};

}  // namespace platform
