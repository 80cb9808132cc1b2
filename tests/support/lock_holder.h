// Another process holding a file locked, as a second run of the program would.
#pragma once

#include <sys/types.h>

#include <string>

namespace md5_test_support {

// Runs flock(1) on the file for the length of a scope: the constructor
// returns once the lock is held, the destructor once it is released.
class TLockHolder {
 public:
  explicit TLockHolder(const std::string& path);
  ~TLockHolder();
  TLockHolder(const TLockHolder&) = delete;
  TLockHolder& operator=(const TLockHolder&) = delete;

 private:
  std::string Path;
  pid_t Holder = -1;
};

}  // namespace md5_test_support
