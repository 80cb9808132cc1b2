#include "platform/file_write.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/failure_text.h"

namespace {

namespace fs = std::filesystem;

class FileWriteTest : public ::testing::Test {
 public:
  void SetUp() override {
    char pattern[] = "/tmp/md5_write_XXXXXX";
    Folder = mkdtemp(pattern);
  }
  void TearDown() override {
    platform::SetWriteFault({});
    fs::remove_all(Folder);
  }

  std::string Write(const std::string& name, const std::string& content) const {
    const std::string path = Folder + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // What the folder holds, so that a file left behind shows.
  static std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string Large() {
    std::string bytes(1 << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] = static_cast<char>(i * 7 + i / 4096);
    }
    return bytes;
  }

  std::string Folder;
};

// However far the new list got before the disk was full, the old one is
// there byte for byte and nothing else is.
TEST_F(FileWriteTest, AFullDiskLeavesTheOldFileAsItWas) {
  const std::string list = Write("list.md5", "d41d8cd98f00b204e9800998ecf8427e  old\n");
  for (const std::uint64_t fullAt : {std::uint64_t{0}, std::uint64_t{1} << 19}) {
    SCOPED_TRACE(fullAt);
    platform::SetWriteFault([fullAt](std::uint64_t written) { return written >= fullAt; });
    try {
      platform::WriteWholeFile(list, Large());
      ADD_FAILURE() << "written on a full disk";
    } catch (const platform::EFWriteError& failure) {
      EXPECT_EQ(std::string(failure.what()),
                platform::WriteFailure(list, "No space left on device"));
    }
    EXPECT_TRUE(Read(list) == "d41d8cd98f00b204e9800998ecf8427e  old\n") << "the old list is gone";
    EXPECT_EQ(Names(Folder), std::vector<std::string>{"list.md5"});
  }
  platform::SetWriteFault({});
  platform::WriteWholeFile(list, "new\n");
  EXPECT_EQ(Read(list), "new\n");
  EXPECT_EQ(Names(Folder), std::vector<std::string>{"list.md5"});
}

// A real full file system: a tmpfs of 64 KiB, which only root may mount.
TEST_F(FileWriteTest, AFullFileSystemLeavesTheOldFileAsItWas) {
  const std::string disk = Folder + "/disk";
  fs::create_directory(disk);
  if (geteuid() != 0 || mount("md5_test", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "mounting a tmpfs needs root";
  }
  struct TUnmount {
    std::string Path;
    ~TUnmount() { umount(Path.c_str()); }
  } unmount{disk};
  const std::string old(20000, 'o');
  const std::string list = disk + "/list.md5";
  std::ofstream(list, std::ios::binary) << old;
  // What room is left is taken, but for a few KiB.
  std::ofstream(disk + "/filler", std::ios::binary) << std::string(36 << 10, 'f');
  EXPECT_THROW(platform::WriteWholeFile(list, std::string(30000, 'n')), platform::EFWriteError);
  EXPECT_TRUE(Read(list) == old) << "the old list is gone";
  EXPECT_EQ(Names(disk), (std::vector<std::string>{"filler", "list.md5"}));
  // With room again, the same save goes through.
  fs::remove(disk + "/filler");
  platform::WriteWholeFile(list, std::string(30000, 'n'));
  EXPECT_TRUE(Read(list) == std::string(30000, 'n'));
}

// A link is written through: its target gets the bytes and the link stays,
// relative or absolute, one link or a chain of them.
TEST_F(FileWriteTest, ALinkIsWrittenThroughAndStays) {
  fs::create_directory(Folder + "/real");
  const std::string target = Write("real/list.md5", "old\n");
  fs::create_symlink("real/list.md5", Folder + "/relative.md5");
  fs::create_symlink(Folder + "/relative.md5", Folder + "/chain.md5");
  for (const char* link : {"relative.md5", "chain.md5"}) {
    SCOPED_TRACE(link);
    const std::string path = Folder + "/" + link;
    EXPECT_EQ(fs::canonical(platform::WriteTarget(path)), fs::canonical(target));
    platform::WriteWholeFile(path, link);
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(Read(target), link);
  }
  EXPECT_EQ(platform::WriteTarget(target), target);
  // A link to nothing yet makes its target.
  fs::create_symlink("real/new.md5", Folder + "/dangling.md5");
  platform::WriteWholeFile(Folder + "/dangling.md5", "new\n");
  EXPECT_TRUE(fs::is_symlink(Folder + "/dangling.md5"));
  EXPECT_EQ(Read(Folder + "/real/new.md5"), "new\n");
  EXPECT_EQ(Names(Folder + "/real"), (std::vector<std::string>{"list.md5", "new.md5"}));
}

// The replaced file keeps its permissions; a new one gets what the umask
// leaves of 0666.
TEST_F(FileWriteTest, PermissionsAreKept) {
  const std::string list = Write("list.md5", "old\n");
  ASSERT_EQ(chmod(list.c_str(), 0640), 0);
  platform::WriteWholeFile(list, "new\n");
  struct stat status {};
  ASSERT_EQ(stat(list.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);

  const mode_t mask = umask(027);
  platform::WriteWholeFile(Folder + "/fresh.md5", "new\n");
  umask(mask);
  ASSERT_EQ(stat((Folder + "/fresh.md5").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// What cannot be replaced is refused before anything is written.
TEST_F(FileWriteTest, WhatIsNoRegularFileIsRefused) {
  fs::create_directory(Folder + "/folder");
  ASSERT_EQ(mkfifo((Folder + "/pipe").c_str(), 0600), 0);
  struct TCase {
    std::string Path;
    std::string Cause;
  };
  for (const TCase& row : {TCase{Folder + "/folder", "Is a directory"},
                           TCase{Folder + "/pipe", "The path no longer names a regular file"},
                           TCase{Folder + "/none/list.md5", "No such file or directory"}}) {
    SCOPED_TRACE(row.Path);
    try {
      platform::WriteWholeFile(row.Path, "new\n");
      ADD_FAILURE() << "wrote " << row.Path;
    } catch (const platform::EFWriteError& failure) {
      EXPECT_EQ(std::string(failure.what()), platform::WriteFailure(row.Path, row.Cause));
    }
  }
  EXPECT_EQ(Names(Folder), (std::vector<std::string>{"folder", "pipe"}));
  EXPECT_TRUE(fs::is_fifo(Folder + "/pipe"));
}

// A folder that takes no new file: the old list stays. Root writes anyway,
// so this runs as an unprivileged user.
TEST_F(FileWriteTest, AFolderThatTakesNoNewFileLeavesTheOldOne) {
  const std::string list = Write("list.md5", "old\n");
  ASSERT_EQ(chmod(Folder.c_str(), 0555), 0);
  if (access(Folder.c_str(), W_OK) == 0) {
    chmod(Folder.c_str(), 0755);
    GTEST_SKIP() << "this user may write into any folder";
  }
  EXPECT_THROW(platform::WriteWholeFile(list, "new\n"), platform::EFWriteError);
  chmod(Folder.c_str(), 0755);
  EXPECT_EQ(Read(list), "old\n");
  EXPECT_EQ(Names(Folder), std::vector<std::string>{"list.md5"});
}

}  // namespace
