#include "failing_device.h"

#include <errno.h>
#include <file_stream.h>
#include <unistd.h>

#include <algorithm>

namespace md5_test_support {
namespace {

long FailAt = 0;

long FailingRead(int handle, void* buffer, std::size_t count) {
  const off_t at = lseek(handle, 0, SEEK_CUR);
  if (at >= FailAt) {
    errno = EIO;
    return -1;
  }
  return read(handle, buffer, std::min<std::size_t>(count, static_cast<std::size_t>(FailAt - at)));
}

}  // namespace

TFailingDevice::TFailingDevice(long failAt) {
  FailAt = failAt;
  platform::SetReadFunction(FailingRead);
}

TFailingDevice::~TFailingDevice() {
  platform::SetReadFunction(nullptr);
}

}  // namespace md5_test_support
