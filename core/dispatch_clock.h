// A long run on the window's thread (a drop's files, a checksum list) waits
// on the pool for its outcomes and dispatches the window's events every so
// often in between, so the window never looks stuck. This keeps the time
// since the last dispatch and waits on the pool no longer than until the next
// one is due.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>

#include "core/file_pool.h"
#include "core/view.h"
#include "platform/tick_count.h"

namespace core {

class TDispatchClock {
 public:
  // Counts from now: the first dispatch is due `interval` milliseconds on.
  TDispatchClock(TView& view, std::uint32_t interval)
      : View(view), Interval(interval), Last(platform::GetTickCount()) {}

  // Once the interval has passed since the last dispatch: `show()` puts on
  // the window what it is to show meanwhile, then its events are dispatched
  // and the interval begins again.
  template <typename TShow>
  void DispatchIfDue(TShow&& show) {
    if (platform::GetTickCount() - Last >= Interval) {
      show();
      View.ProcessMessages();
      Last = platform::GetTickCount();
    }
  }
  void DispatchIfDue() {
    DispatchIfDue([] {});
  }

  // How long until the next dispatch is due: at least a millisecond.
  std::chrono::milliseconds UntilDue() const {
    const std::uint32_t since = std::min(Interval, platform::GetTickCount() - Last);
    return std::chrono::milliseconds(std::max<std::uint32_t>(1, Interval - since));
  }

  // The pool's next outcome, waited for until the next dispatch is due: at
  // least a millisecond, so that an outcome a moment away still comes before
  // the window is dispatched again.
  std::optional<TFileOutcome> TakeBeforeDispatch(TFilePool& pool) const {
    return pool.TakeNext(UntilDue());
  }

 private:
  TView& View;
  const std::uint32_t Interval;
  std::uint32_t Last;  // the tick count at the last dispatch
};

}  // namespace core
