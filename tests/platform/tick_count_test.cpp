#include "platform/tick_count.h"
#include <gtest/gtest.h>
#include "scoped_tick_source.h"

#include <chrono>
#include <thread>

namespace {

TEST(TickCountTest, ReplacedSourceIsReadAndTheClockComesBack) {
  {
    std::uint32_t next = 4294967290u;
    md5_test_support::ScopedTickSource fixed([&next] { return next++; });
    EXPECT_EQ(platform::GetTickCount(), 4294967290u);
    EXPECT_EQ(platform::GetTickCount(), 4294967291u);
  }
  // The real clock advances in milliseconds.
  const std::uint32_t start = platform::GetTickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const std::uint32_t elapsed = platform::GetTickCount() - start;
  EXPECT_GE(elapsed, 30u);
  EXPECT_LT(elapsed, 5000u);
}

}  // namespace
