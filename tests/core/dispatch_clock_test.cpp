// The clock a long run on the window's thread dispatches by: due once its
// interval has passed since the last dispatch ended, across the tick count's
// wrap, with what the window is to show put on it first.
#include "core/dispatch_clock.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "fake_view.h"
#include "scoped_tick_source.h"

namespace md5_core_test {
namespace {

TEST(DispatchClock, IsDueOnceTheIntervalHasPassedSinceTheLastDispatchEnded) {
  // Near the wrap, so the first interval runs across it.
  std::uint32_t now = 0xffffffe0;
  const md5_test_support::ScopedTickSource ticks([&now] { return now; });
  TFakeView view;
  // The dispatch itself takes a while, which the next interval does not count.
  view.OnDispatch = [&now](int) { now += 25; };
  core::TDispatchClock clock(view, 40);
  int shown = 0;
  int dispatchesWhenShown = -1;
  const auto show = [&] {
    ++shown;
    dispatchesWhenShown = view.Dispatches;
  };

  for (int round = 1; round <= 2; ++round) {
    now += 39;
    clock.DispatchIfDue(show);
    EXPECT_EQ(view.Dispatches, round - 1) << "round " << round;
    now += 1;
    clock.DispatchIfDue(show);
    EXPECT_EQ(view.Dispatches, round) << "round " << round;
    EXPECT_EQ(shown, round) << "round " << round;
    EXPECT_EQ(dispatchesWhenShown, round - 1) << "shown after the dispatch, round " << round;
  }
  now += 39;
  clock.DispatchIfDue();
  EXPECT_EQ(view.Dispatches, 2);
  now += 1;
  clock.DispatchIfDue();
  EXPECT_EQ(view.Dispatches, 3);
}

}  // namespace
}  // namespace md5_core_test
