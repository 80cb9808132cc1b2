// The engine reads whole blocks straight from the caller's memory. A read past
// either end of the message goes unseen by digest comparisons whenever the
// stray bytes happen to be mapped, so here the message lies against a page the
// process may not touch: one stray read ends the test with a fault.
#include <gtest/gtest.h>
#include "digest/md5.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "feeding.h"

#if __has_include(<sys/mman.h>) && __has_include(<unistd.h>)
#include <sys/mman.h>
#include <unistd.h>
#define MD5_TEST_HAS_GUARD_PAGES 1
#elif defined(_WIN32)
#include <windows.h>
#define MD5_TEST_HAS_GUARD_PAGES 1
#endif

namespace {

#ifdef MD5_TEST_HAS_GUARD_PAGES

// Pages that may not be touched, some of them then opened for reading and
// writing; null when the system refuses.
#ifdef _WIN32
std::size_t PageSize() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
}
char* MapInaccessible(std::size_t size) {
  return static_cast<char*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS));
}
bool OpenPages(char* at, std::size_t size) {
  DWORD before = 0;
  return VirtualProtect(at, size, PAGE_READWRITE, &before) != 0;
}
void Unmap(char* base, std::size_t) {
  VirtualFree(base, 0, MEM_RELEASE);
}
#else
std::size_t PageSize() {
  return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}
char* MapInaccessible(std::size_t size) {
  void* mapped = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return mapped == MAP_FAILED ? nullptr : static_cast<char*>(mapped);
}
bool OpenPages(char* at, std::size_t size) {
  return mprotect(at, size, PROT_READ | PROT_WRITE) == 0;
}
void Unmap(char* base, std::size_t size) {
  munmap(base, size);
}
#endif

// Lengths around block and padding boundaries, one 16 KiB file chunk, and
// lengths that leave a few bytes over after many whole blocks.
constexpr std::size_t Lengths[] = {0,   1,   3,   55,   56,   63,    64,    65,   127,
                                   128, 129, 191, 1000, 4095, 16383, 16384, 16389};

// Data pages with one inaccessible page on each side.
class GuardedPages {
 public:
  explicit GuardedPages(std::size_t dataBytes) {
    const std::size_t page = PageSize();
    dataSize_ = (dataBytes + page - 1) / page * page;
    mappedSize_ = dataSize_ + 2 * page;
    base_ = MapInaccessible(mappedSize_);
    if (base_ == nullptr) {
      return;
    }
    if (!OpenPages(base_ + page, dataSize_)) {
      Unmap(base_, mappedSize_);
      base_ = nullptr;
      return;
    }
    data_ = base_ + page;
  }
  ~GuardedPages() {
    if (base_ != nullptr) {
      Unmap(base_, mappedSize_);
    }
  }
  GuardedPages(const GuardedPages&) = delete;
  GuardedPages& operator=(const GuardedPages&) = delete;

  bool Ready() const { return data_ != nullptr; }

  // Copies the message to the first data byte, or so that it ends at the last.
  std::string_view AtStart(const std::string& message) {
    std::memcpy(data_, message.data(), message.size());
    return {data_, message.size()};
  }
  std::string_view AtEnd(const std::string& message) {
    char* at = data_ + dataSize_ - message.size();
    std::memcpy(at, message.data(), message.size());
    return {at, message.size()};
  }

 private:
  char* base_ = nullptr;
  char* data_ = nullptr;
  std::size_t dataSize_ = 0;
  std::size_t mappedSize_ = 0;
};

std::string Message(std::size_t length) {
  std::mt19937 random(static_cast<std::uint32_t>(length));
  std::string message(length, '\0');
  for (char& byte : message) {
    byte = static_cast<char>(random());
  }
  return message;
}

TEST(DigestGuardPageTest, ReadsNoByteBeforeOrAfterTheMessage) {
  GuardedPages pages(Lengths[std::size(Lengths) - 1]);
  ASSERT_TRUE(pages.Ready());
  for (const std::size_t length : Lengths) {
    const std::string message = Message(length);
    const std::string expected = md5_test_support::OpenSslDigest(message);
    for (const bool atEnd : {false, true}) {
      SCOPED_TRACE(::testing::Message() << length << " bytes against the "
                                        << (atEnd ? "following" : "preceding") << " page");
      const std::string_view placed = atEnd ? pages.AtEnd(message) : pages.AtStart(message);
      EXPECT_EQ(md5_test_support::DigestWhole(placed), expected);
      EXPECT_EQ(md5_test_support::DigestByteByByte(placed), expected);
      // Pieces start and end inside blocks, so whole blocks are read both from
      // the context's buffer and from the guarded memory.
      std::mt19937_64 random(length);
      EXPECT_EQ(md5_test_support::DigestInRandomPieces(placed, random, 150), expected);
    }
  }
}

#else

TEST(DigestGuardPageTest, ReadsNoByteBeforeOrAfterTheMessage) {
  GTEST_SKIP() << "no page protection on this system";
}

#endif

}  // namespace
