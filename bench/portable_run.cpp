// Built against digest_portable; see portable_run.h.
#include "portable_run.h"

#include "digest/md5.h"

namespace md5_bench {

TMeasurement PortableRun(const std::uint8_t* chunk, std::size_t chunkSize, std::size_t total) {
  return Measure([&] {
    md5::TDigestContext context;
    md5::DigestInit(context);
    for (std::size_t done = 0; done < total; done += chunkSize) {
      md5::DigestUpdate(context, chunk, static_cast<std::uint32_t>(chunkSize));
    }
    md5::TDigest digest;
    md5::DigestFinal(context, digest);
    return md5::DigestToHex(digest);
  });
}

}  // namespace md5_bench
