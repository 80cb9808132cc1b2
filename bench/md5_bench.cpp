// Throughput of our MD5 engine next to OpenSSL's, on 16 KiB updates (the
// window's read chunk). The two are measured alternately within one run, so a
// change of clock speed or load affects both alike; each round gives one ratio.
#include <md5.h>
#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::size_t ChunkSize = 16384;
constexpr std::size_t BytesPerRound = std::size_t{256} << 20;  // 256 MiB
constexpr int Rounds = 11;

// Keeps the compiler from dropping a digest nobody reads.
volatile std::uint8_t Sink;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double TimeEngine(const std::vector<std::uint8_t>& chunk) {
  const auto start = std::chrono::steady_clock::now();
  md5::TDigestContext context;
  md5::DigestInit(context);
  for (std::size_t done = 0; done < BytesPerRound; done += ChunkSize) {
    md5::DigestUpdate(context, chunk.data(), ChunkSize);
  }
  md5::TDigest digest;
  md5::DigestFinal(context, digest);
  Sink = digest[0];
  return SecondsSince(start);
}

double TimeOpenSsl(const std::vector<std::uint8_t>& chunk) {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  const auto start = std::chrono::steady_clock::now();
  EVP_DigestInit_ex(context, EVP_md5(), nullptr);
  for (std::size_t done = 0; done < BytesPerRound; done += ChunkSize) {
    EVP_DigestUpdate(context, chunk.data(), ChunkSize);
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context, digest, &length);
  const double seconds = SecondsSince(start);
  EVP_MD_CTX_free(context);
  Sink = digest[0];
  return seconds;
}

struct Spread {
  double Min, Median, Max;
};

Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2], values.back()};
}

void PrintRow(const char* what, const char* unit, const Spread& spread, const char* target) {
  std::printf("%-34s %10.3f %10.3f %10.3f  %-6s %s\n", what, spread.Min, spread.Median, spread.Max,
              unit, target);
}

}  // namespace

int main() {
  std::vector<std::uint8_t> chunk(ChunkSize);
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    chunk[i] = static_cast<std::uint8_t>(i * 131 + 7);
  }

  // One warm-up each, then alternate.
  TimeEngine(chunk);
  TimeOpenSsl(chunk);
  std::vector<double> engine, openssl, ratio;
  for (int round = 0; round < Rounds; ++round) {
    const double ours = TimeEngine(chunk);
    const double theirs = TimeOpenSsl(chunk);
    engine.push_back(static_cast<double>(BytesPerRound) / ours / 1e6);
    openssl.push_back(static_cast<double>(BytesPerRound) / theirs / 1e6);
    ratio.push_back(theirs / ours);
  }

  std::printf("%d rounds of %zu MiB in %zu-byte updates\n\n", Rounds, BytesPerRound >> 20,
              ChunkSize);
  std::printf("%-34s %10s %10s %10s  %-6s %s\n", "figure", "min", "median", "max", "unit",
              "target");
  PrintRow("engine throughput", "MB/s", SpreadOf(engine), "");
  PrintRow("OpenSSL MD5 throughput", "MB/s", SpreadOf(openssl), "");
  PrintRow("engine / OpenSSL", "x", SpreadOf(ratio), "");
  return EXIT_SUCCESS;
}
