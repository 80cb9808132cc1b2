// The Linux kernel's word on a block device, read from sysfs.
#pragma once

#include <optional>
#include <string>

namespace platform {

// Whether the block device MAJOR:MINOR spins, from `sysfs` (the kernel's
// "/sys", or a tree laid out as it is); nothing where sysfs does not tell, as
// for tmpfs, overlays and network file systems, which have no block device.
std::optional<bool> RotationalDevice(unsigned major, unsigned minor, const std::string& sysfs);

}  // namespace platform
