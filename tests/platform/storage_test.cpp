// Whether a disk seeks, as sysfs tells it: a whole disk by its own queue, a
// partition by its disk's, and nothing where there is no block device.
#include "platform/posix/storage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/storage.h"

namespace {

namespace fs = std::filesystem;

class TSysfs {
 public:
  TSysfs() : Root(fs::temp_directory_path() / ("sysfs." + std::to_string(getpid()))) {
    fs::create_directories(Root / "dev/block");
  }
  ~TSysfs() {
    std::error_code ignored;
    fs::remove_all(Root, ignored);
  }
  // A disk at devices/NAME with its queue's flag, known as MAJOR:MINOR, and
  // its partitions as MAJOR:MINOR+1 and on, as the kernel links them.
  void Disk(const std::string& name, unsigned major, unsigned minor, const char* rotational,
            int partitions, const char* driver = "sd") {
    const fs::path disk = Root / "devices/pci0000:00/ata1" / name;
    fs::create_directories(disk / "queue");
    fs::create_directories(Root / "bus/drivers" / driver);
    fs::create_directories(disk / "device");
    fs::create_directory_symlink(Root / "bus/drivers" / driver, disk / "device/driver");
    if (rotational != nullptr) {
      std::ofstream(disk / "queue/rotational") << rotational;
    }
    fs::create_directory_symlink(disk, Root / "dev/block" / Device(major, minor));
    for (int i = 1; i <= partitions; ++i) {
      const fs::path partition = disk / (name + std::to_string(i));
      fs::create_directories(partition);
      fs::create_directory_symlink(partition,
                                   Root / "dev/block" / Device(major, minor + unsigned(i)));
    }
  }
  static std::string Device(unsigned major, unsigned minor) {
    return std::to_string(major) + ":" + std::to_string(minor);
  }
  fs::path Root;
};

TEST(StorageTest, AskedOfTheDiskOrThePartitionsDisk) {
  TSysfs sysfs;
  sysfs.Disk("sda", 8, 0, "1\n", 2);
  sysfs.Disk("nvme0n1", 259, 0, "0\n", 1);
  sysfs.Disk("sdb", 8, 16, nullptr, 1);  // a queue that does not tell
  sysfs.Disk("sdc", 8, 32, "maybe", 0);  // nor one that says something else
  const std::string root = sysfs.Root.string();
  EXPECT_EQ(platform::RotationalDevice(8, 0, root), true);
  EXPECT_EQ(platform::RotationalDevice(8, 1, root), true);
  EXPECT_EQ(platform::RotationalDevice(8, 2, root), true);
  EXPECT_EQ(platform::RotationalDevice(259, 0, root), false);
  EXPECT_EQ(platform::RotationalDevice(259, 1, root), false);
  EXPECT_EQ(platform::RotationalDevice(8, 17, root), std::nullopt);
  EXPECT_EQ(platform::RotationalDevice(8, 32, root), std::nullopt);
  EXPECT_EQ(platform::RotationalDevice(0, 45, root), std::nullopt);  // tmpfs, an overlay
  EXPECT_EQ(platform::RotationalDevice(254, 0, root), std::nullopt);
  EXPECT_EQ(platform::RotationalDevice(254, 1, root), std::nullopt);
}

TEST(StorageTest, WhatCannotBeAskedIsFast) {
  EXPECT_FALSE(platform::IncursSeekPenalty("/nonexistent/file"));
  EXPECT_FALSE(platform::IncursSeekPenalty("/proc/self/status"));  // no block device
}

}  // namespace
