#include "failing_device.h"

#include <algorithm>

#include "platform/file_stream.h"

namespace md5_test_support {

TFailingDevice::TFailingDevice(std::int64_t failAt) {
  platform::SetReadFunction([failAt](std::int64_t offset, void* buffer, std::size_t count,
                                     const platform::DeviceRead& device) -> std::int64_t {
    if (offset >= failAt) {
      return platform::ReadFailed;
    }
    return device(buffer, std::min<std::size_t>(count, static_cast<std::size_t>(failAt - offset)));
  });
}

TFailingDevice::~TFailingDevice() {
  platform::SetReadFunction({});
}

}  // namespace md5_test_support
