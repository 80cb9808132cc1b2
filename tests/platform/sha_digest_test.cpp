// The system's SHA engines given more than 4 GiB in one Update: CNG counts a
// piece in 32 bits, so a count cut to them would digest one byte, and Wine's
// SHA-1 goes wrong from a piece of 512 MiB.
#include "platform/sha_digest.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace {

// Zero bytes the system gives without memory behind them: their pages are
// only read.
class TZeroBytes {
 public:
  explicit TZeroBytes(std::size_t count) : Count(count) {
#ifdef _WIN32
    Bytes = VirtualAlloc(nullptr, count, MEM_RESERVE | MEM_COMMIT, PAGE_READONLY);
#else
    Bytes = mmap(nullptr, count, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    Bytes = Bytes == MAP_FAILED ? nullptr : Bytes;
#endif
  }
  ~TZeroBytes() {
    if (Bytes != nullptr) {
#ifdef _WIN32
      VirtualFree(Bytes, 0, MEM_RELEASE);
#else
      munmap(Bytes, Count);
#endif
    }
  }
  TZeroBytes(const TZeroBytes&) = delete;
  TZeroBytes& operator=(const TZeroBytes&) = delete;

  void* Bytes = nullptr;

 private:
  const std::size_t Count;
};

TEST(ShaDigestTest, APiecePastFourGiBIsDigestedWhole) {
  // SHA-1, the fastest of the family where the engine has no SHA instructions
  // (Wine's CNG).
  const std::size_t count = (std::size_t{1} << 32) + 1;
  const TZeroBytes zeros(count);
  ASSERT_NE(zeros.Bytes, nullptr) << "no room for " << count << " bytes";
  platform::TShaDigest digest(platform::TShaKind::Sha1);
  digest.Update(zeros.Bytes, count);
  std::array<std::uint8_t, 20> value{};
  digest.Finish(value);
  std::string hex;
  for (const std::uint8_t byte : value) {
    hex += "0123456789abcdef"[byte >> 4];
    hex += "0123456789abcdef"[byte & 15];
  }
  // sha1sum of 2^32 + 1 zero bytes.
  EXPECT_EQ(hex, "e7d747b75f76e0e41e83b75bce4642816136304f");
}

}  // namespace
