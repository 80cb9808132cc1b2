// Throughput of our MD5 engine next to OpenSSL's, on 16 KiB updates (the
// window's read chunk), with the portable engine beside them. The digests are
// run alternately within one round, so a change of clock speed or load
// affects all alike; each round gives one value per figure.
#include <openssl/evp.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/commands.h"
#include "digest/md5.h"
#include "portable_run.h"
#include "series.h"
#include "table.h"
#include "timing.h"

namespace {

using md5_bench::TMeasurement;

// The updates are as large as the window's reads of a file.
constexpr auto ChunkSize = static_cast<std::size_t>(core::ChunkSize);
constexpr std::size_t BytesPerRound = std::size_t{256} << 20;  // 256 MiB
constexpr int Rounds = 11;

// Where the engine should stand against OpenSSL's assembly.
constexpr double EngineTarget = 1.05;

std::string Hex(const unsigned char* bytes, unsigned int length) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text += Digits[bytes[i] >> 4];
    text += Digits[bytes[i] % 16];
  }
  return text;
}

TMeasurement EngineRun(const std::vector<std::uint8_t>& chunk) {
  return md5_bench::Measure([&] {
    md5::TDigestContext context;
    md5::DigestInit(context);
    for (std::size_t done = 0; done < BytesPerRound; done += ChunkSize) {
      md5::DigestUpdate(context, chunk.data(), ChunkSize);
    }
    md5::TDigest digest;
    md5::DigestFinal(context, digest);
    return md5::DigestToHex(digest);
  });
}

TMeasurement OpenSslRun(const std::vector<std::uint8_t>& chunk) {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  const TMeasurement measurement = md5_bench::Measure([&] {
    EVP_DigestInit_ex(context, EVP_md5(), nullptr);
    for (std::size_t done = 0; done < BytesPerRound; done += ChunkSize) {
      EVP_DigestUpdate(context, chunk.data(), ChunkSize);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    return Hex(digest, length);
  });
  EVP_MD_CTX_free(context);
  return measurement;
}

TMeasurement PortableRun(const std::vector<std::uint8_t>& chunk) {
  return md5_bench::PortableRun(chunk.data(), ChunkSize, BytesPerRound);
}

}  // namespace

int main() {
  std::vector<std::uint8_t> chunk(ChunkSize);
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    chunk[i] = static_cast<std::uint8_t>(i * 131 + 7);
  }

  // One warm-up each, then alternate.
  EngineRun(chunk);
  OpenSslRun(chunk);
  PortableRun(chunk);
  const auto bytes = static_cast<double>(BytesPerRound);
  md5_bench::TSeries engine(bytes), openssl(bytes), portable(bytes);
  std::vector<double> tickRate;
  bool digestsAgree = true;
  for (int round = 0; round < Rounds; ++round) {
    const TMeasurement ours = EngineRun(chunk);
    const TMeasurement theirs = OpenSslRun(chunk);
    const TMeasurement plain = PortableRun(chunk);
    digestsAgree = digestsAgree && ours.Digest == theirs.Digest && plain.Digest == theirs.Digest;
    engine.Add(ours);
    openssl.Add(theirs);
    portable.Add(plain);
    tickRate.push_back(ours.Ticks / ours.Seconds / 1e6);
  }

  std::printf("%d rounds of %zu MiB in %zu-byte updates\n\n", Rounds, BytesPerRound >> 20,
              ChunkSize);
  md5_bench::TTable table;
  table.Add("engine throughput", engine.MegabytesPerSecond, "MB/s");
  table.Add("portable engine throughput", portable.MegabytesPerSecond, "MB/s");
  table.Add("OpenSSL MD5 throughput", openssl.MegabytesPerSecond, "MB/s");
  // OpenSSL's time over ours, round by round.
  table.Add("engine / OpenSSL", md5_bench::Ratios(openssl.Seconds, engine.Seconds), "x",
            md5_bench::TTarget::AtLeast(EngineTarget));
  table.Add("portable engine / OpenSSL", md5_bench::Ratios(openssl.Seconds, portable.Seconds), "x");
  if (md5_bench::HasTimeStampCounter()) {
    table.Add("engine, TSC cycles per byte", engine.TicksPerByte, "c/B");
    table.Add("portable engine, TSC cycles per byte", portable.TicksPerByte, "c/B");
    table.Add("OpenSSL MD5, TSC cycles per byte", openssl.TicksPerByte, "c/B");
    table.Add("time-stamp counter rate", tickRate, "MHz");
  }
  table.Print(stdout);
  if (md5_bench::HasTimeStampCounter()) {
    std::printf(
        "\nTSC cycles are ticks of the time-stamp counter, which runs at a fixed rate while the\n"
        "core's own clock follows its boost: an estimate, comparable between rows of one run.\n");
  }
  if (!digestsAgree) {
    std::printf("\nThe digests of the run differ between engines: the figures are void.\n");
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
