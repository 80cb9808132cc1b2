// The engines behind the stream interface: MD5 from the program's own unit.
#include "core/stream_digest.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "core/md5_value.h"
#include "digest/md5.h"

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

}  // namespace

std::unique_ptr<TStreamDigest> MakeStreamDigest(TDigestKind kind) {
  switch (kind) {
    case TDigestKind::Md5:
      return std::make_unique<TMd5StreamDigest>();
    case TDigestKind::Sha1:
    case TDigestKind::Sha256:
    case TDigestKind::Sha384:
    case TDigestKind::Sha512:
      break;  // the system's engines come next
  }
  throw std::invalid_argument("MakeStreamDigest: no such kind");
}

}  // namespace core
