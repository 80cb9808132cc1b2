// Runs a hook before every dispatch of pending events, for the length of a
// scope, so a test can queue the clicks a user would make meanwhile.
#pragma once

#include <functional>

#include "window/event_dispatch.h"

namespace md5_test_support {

class TDispatchHook {
 public:
  explicit TDispatchHook(std::function<void()> hook) { window::SetBeforeDispatch(std::move(hook)); }
  ~TDispatchHook() { window::SetBeforeDispatch({}); }
  TDispatchHook(const TDispatchHook&) = delete;
  TDispatchHook& operator=(const TDispatchHook&) = delete;
};

}  // namespace md5_test_support
