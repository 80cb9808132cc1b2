// MD5's digest as a digest value and back, where the pages that are MD5 by
// definition (the file page, the saved list's record) meet those of any kind.
#pragma once

#include <algorithm>
#include <stdexcept>

#include "core/digest_value.h"
#include "digest/md5.h"

namespace core {

inline TDigestValue Md5Value(const md5::TDigest& digest) {
  return TDigestValue(TDigestKind::Md5, digest);
}

// Throws std::invalid_argument for a digest of another kind.
inline md5::TDigest Md5Digest(const TDigestValue& value) {
  if (value.Kind() != TDigestKind::Md5) {
    throw std::invalid_argument("Md5Digest: not an MD5 digest");
  }
  md5::TDigest digest;
  std::ranges::copy(value.Bytes(), digest.begin());
  return digest;
}

}  // namespace core
