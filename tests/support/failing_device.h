// A device that fails: for the length of a scope, every file read through the
// platform's file stream gives its bytes up to a given offset, then EIO.
#pragma once

namespace md5_test_support {

class TFailingDevice {
 public:
  explicit TFailingDevice(long failAt);
  ~TFailingDevice();
  TFailingDevice(const TFailingDevice&) = delete;
  TFailingDevice& operator=(const TFailingDevice&) = delete;
};

}  // namespace md5_test_support
