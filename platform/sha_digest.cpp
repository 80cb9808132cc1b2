// What both systems' SHA engines share: each kind's digest size.
#include "platform/sha_digest.h"

namespace platform {

std::size_t ShaDigestBytes(TShaKind kind) {
  switch (kind) {
    case TShaKind::Sha1:
      return 20;
    case TShaKind::Sha256:
      return 32;
    case TShaKind::Sha384:
      return 48;
    case TShaKind::Sha512:
      return 64;
  }
  return 0;
}

}  // namespace platform
