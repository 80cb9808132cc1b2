// A device that fails: for the length of a scope, every file read through the
// platform's file stream gives its bytes up to a given offset, then an
// input/output error.
#pragma once

#include <cstdint>

namespace md5_test_support {

class TFailingDevice {
 public:
  explicit TFailingDevice(std::int64_t failAt);
  ~TFailingDevice();
  TFailingDevice(const TFailingDevice&) = delete;
  TFailingDevice& operator=(const TFailingDevice&) = delete;
};

}  // namespace md5_test_support
