// Sets the tick count's source for the length of a scope, then restores the
// system's count.
#pragma once

#include "platform/tick_count.h"

namespace md5_test_support {

class ScopedTickSource {
 public:
  explicit ScopedTickSource(platform::TickSource source) {
    platform::SetTickSource(std::move(source));
  }
  ~ScopedTickSource() { platform::SetTickSource({}); }
  ScopedTickSource(const ScopedTickSource&) = delete;
  ScopedTickSource& operator=(const ScopedTickSource&) = delete;
};

}  // namespace md5_test_support
