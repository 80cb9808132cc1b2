// One way to digest a stream in any kind: the pool and the chunk digester
// hand bytes over here and never name an engine. A digest is made for one
// stream; Update any number of times (a count of 0 is fine), then Finish once.
#pragma once

#include <cstddef>
#include <memory>

#include "core/digest_kind.h"
#include "core/digest_value.h"

namespace core {

class TStreamDigest {
 public:
  virtual ~TStreamDigest() = default;
  virtual TDigestKind Kind() const = 0;
  // Called with large pieces (a read, a chunk): one call per piece, so that
  // the engine runs its blocks in its own loop.
  virtual void Update(const void* bytes, std::size_t count) = 0;
  virtual TDigestValue Finish() = 0;
};

std::unique_ptr<TStreamDigest> MakeStreamDigest(TDigestKind kind);

}  // namespace core
