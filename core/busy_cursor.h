// The hourglass for as long as a command runs.
#pragma once

#include "core/view.h"

namespace core {

// Restores the normal cursor on every way out of a command. The view holds
// one value, not a count: a command nested inside another turns the
// hourglass off when it returns, while the outer one still runs.
class TBusyCursor {
 public:
  explicit TBusyCursor(TView& view) : View(view) { View.SetBusyCursor(true); }
  ~TBusyCursor() { View.SetBusyCursor(false); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

 private:
  TView& View;
};

}  // namespace core
