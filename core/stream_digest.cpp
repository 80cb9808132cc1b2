// The engines behind the stream interface: MD5 from the program's own unit,
// the SHA family from the system's (platform/sha_digest.h).
#include "core/stream_digest.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>

#include "core/md5_value.h"
#include "digest/md5.h"
#include "platform/sha_digest.h"

namespace core {
namespace {

// On cache lines of its own: the chunk digester's worker updates it while
// the caller writes its own state nearby.
class alignas(64) TMd5StreamDigest final : public TStreamDigest {
 public:
  TMd5StreamDigest() { md5::DigestInit(Context); }
  TDigestKind Kind() const override { return TDigestKind::Md5; }
  void Update(const void* bytes, std::size_t count) override {
    // The engine counts a piece in 32 bits.
    const auto* at = static_cast<const std::uint8_t*>(bytes);
    constexpr std::size_t Most = std::numeric_limits<std::uint32_t>::max() & ~std::size_t{63};
    do {
      const std::size_t piece = std::min(count, Most);
      md5::DigestUpdate(Context, at, static_cast<std::uint32_t>(piece));
      at += piece;
      count -= piece;
    } while (count > 0);
  }
  TDigestValue Finish() override {
    md5::TDigest digest;
    md5::DigestFinal(Context, digest);
    return Md5Value(digest);
  }

 private:
  md5::TDigestContext Context;
};

platform::TShaKind ShaKind(TDigestKind kind) {
  switch (kind) {
    case TDigestKind::Sha1:
      return platform::TShaKind::Sha1;
    case TDigestKind::Sha256:
      return platform::TShaKind::Sha256;
    case TDigestKind::Sha384:
      return platform::TShaKind::Sha384;
    case TDigestKind::Sha512:
      return platform::TShaKind::Sha512;
    case TDigestKind::Md5:
      break;
  }
  throw std::invalid_argument("MakeStreamDigest: not a SHA kind");
}

class TShaStreamDigest final : public TStreamDigest {
 public:
  explicit TShaStreamDigest(TDigestKind kind) : DigestKind(kind), Sha(ShaKind(kind)) {}
  TDigestKind Kind() const override { return DigestKind; }
  // The system's engine takes a piece of any size.
  void Update(const void* bytes, std::size_t count) override { Sha.Update(bytes, count); }
  TDigestValue Finish() override {
    std::array<std::uint8_t, MaxDigestBytes> digest{};
    Sha.Finish(digest);
    return TDigestValue(DigestKind, std::span(digest).first(KindInfo(DigestKind).Bytes));
  }

 private:
  const TDigestKind DigestKind;
  platform::TShaDigest Sha;
};

}  // namespace

std::unique_ptr<TStreamDigest> MakeStreamDigest(TDigestKind kind) {
  switch (kind) {
    case TDigestKind::Md5:
      return std::make_unique<TMd5StreamDigest>();
    case TDigestKind::Sha1:
    case TDigestKind::Sha256:
    case TDigestKind::Sha384:
    case TDigestKind::Sha512:
      return std::make_unique<TShaStreamDigest>(kind);
  }
  throw std::invalid_argument("MakeStreamDigest: no such kind");
}

}  // namespace core
