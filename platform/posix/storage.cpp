#include "platform/posix/storage.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <memory>

#include "platform/storage.h"

namespace platform {
namespace {

// "1" or "0" from a queue's rotational file; nothing where there is none.
std::optional<bool> ReadRotational(const std::string& file) {
  std::ifstream in(file);
  char flag = 0;
  if (!(in >> flag) || (flag != '0' && flag != '1')) {
    return std::nullopt;
  }
  return flag == '1';
}

std::string RealPath(const std::string& path) {
  const std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
  return real ? std::string(real.get()) : std::string();
}

// The driver of a disk, by the name its driver link ends in.
std::string DriverOf(const std::string& disk) {
  const std::string driver = RealPath(disk + "/device/driver");
  const std::size_t slash = driver.rfind('/');
  return slash == std::string::npos ? std::string() : driver.substr(slash + 1);
}

// A virtual machine's disk tells nothing of the storage beneath it: the
// kernel marks every queue rotational unless its driver knows better, and
// these drivers are never told.
bool TellsNoRotation(const std::string& disk) {
  const std::string driver = DriverOf(disk);
  return driver == "virtio_blk" || driver == "vbd";
}

}  // namespace

std::optional<bool> RotationalDevice(unsigned major, unsigned minor, const std::string& sysfs) {
  // A whole disk has its queue; a partition has none and is a folder of its
  // disk's.
  const std::string device =
      sysfs + "/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
  const std::string real = RealPath(device);
  if (real.empty()) {
    return std::nullopt;
  }
  const std::string disk = ReadRotational(real + "/queue/rotational") ? real : real + "/..";
  if (TellsNoRotation(disk)) {
    return std::nullopt;
  }
  return ReadRotational(disk + "/queue/rotational");
}

bool IncursSeekPenalty(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    return false;
  }
  return RotationalDevice(major(status.st_dev), minor(status.st_dev), "/sys").value_or(false);
}

}  // namespace platform
