// The commands under faults and odd names: every input gets a digest, a
// failure, or (for a path that names no file) nothing; a failure never logs a
// digest and leaves nothing behind for the next run.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/commands.h"
#include "digest/md5.h"
#include "failing_device.h"
#include "fake_view.h"
#include "feeding.h"
#include "lock_holder.h"
#include "progress_rows.h"
#include "row_name.h"
#include "test_files.h"

namespace md5_core_test {
namespace {

namespace fs = std::filesystem;
using md5_test_support::TTestFile;
using md5_test_support::TTestFiles;

constexpr std::int64_t Chunk = core::ChunkSize;

// A fault put on one file for the length of a scope.
struct TFault {
  virtual ~TFault() = default;
};

template <typename T>
struct THeld : TFault {
  template <typename... Arguments>
  explicit THeld(Arguments&&... arguments) : Held(std::forward<Arguments>(arguments)...) {}
  T Held;
};

struct TFaultRow {
  std::string Name;
  std::int64_t Size = 0;
  std::function<std::unique_ptr<TFault>(const TTestFile& file, TFakeView& view)> Put;
  std::string Cause;  // what the failure says after the file's name
  bool OpenFails = false;
  std::size_t PositionsShown = 0;  // of the file's progress row, for a read failure
  bool FileStaysWhole = true;
};

void PrintTo(const TFaultRow& row, std::ostream* out) {
  *out << row.Name;
}

std::unique_ptr<TFault> FailingDevice(std::int64_t failAt) {
  return std::make_unique<THeld<md5_test_support::TFailingDevice>>(failAt);
}

// Takes the file's permissions away until the scope ends.
struct TNoPermissions : TFault {
  explicit TNoPermissions(std::string path) : Path(std::move(path)) {
    fs::permissions(Path, fs::perms::none);
  }
  ~TNoPermissions() override {
    fs::permissions(Path, fs::perms::owner_read | fs::perms::owner_write);
  }
  std::string Path;
};

std::vector<TFaultRow> FaultRows() {
  const std::int64_t size = 8 * Chunk - 1000;
  return {
      {"LockedByAnotherProcess", 100,
       [](const TTestFile& file, TFakeView&) -> std::unique_ptr<TFault> {
         return std::make_unique<THeld<md5_test_support::TLockHolder>>(file.Path);
       },
       "Cannot open file \"%\". The file is in use by another process", true},
      // File permissions do not hold for root: this row runs in an entry of
      // its own as an unprivileged user.
      {"PermissionDenied", 100,
       [](const TTestFile& file, TFakeView&) -> std::unique_ptr<TFault> {
         return std::make_unique<TNoPermissions>(file.Path);
       },
       "Cannot open file \"%\". Permission denied", true},
      {"ReadErrorInTheFirstChunk", size,
       [](const TTestFile&, TFakeView&) { return FailingDevice(0); },
       "Cannot read file \"%\". Input/output error", false, 1},
      {"ReadErrorInTheMiddle", size,
       [](const TTestFile&, TFakeView&) { return FailingDevice(3 * Chunk + 100); },
       "Cannot read file \"%\". Input/output error", false, 4},
      {"ReadErrorInTheLastChunk", size,
       [](const TTestFile&, TFakeView&) { return FailingDevice(7 * Chunk + 5); },
       "Cannot read file \"%\". Input/output error", false, 8},
      {"ShrunkDuringItsDigest", 10 * Chunk,
       [](const TTestFile& file, TFakeView& view) -> std::unique_ptr<TFault> {
         view.OnDispatch = [path = file.Path](int dispatch) {
           if (dispatch == 3) {
             fs::resize_file(path, 2 * Chunk);  // another program cuts it short
           }
         };
         return nullptr;
       },
       "Cannot read file \"%\". The file ended before its full size was read", false, 3, false},
  };
}

std::string WithPath(std::string text, const std::string& path) {
  return text.replace(text.find('%'), 1, path);
}

class FaultTest : public ::testing::TestWithParam<TFaultRow> {};

TEST_P(FaultTest, VerifyShowsTheFailureLogsNothingAndLeavesNothingStale) {
  const TFaultRow& row = GetParam();
  if (row.Name == "PermissionDenied" && geteuid() == 0) {
    GTEST_SKIP() << "root reads every file; this row runs in its own entry as an unprivileged user";
  }
  TTestFiles files;
  const TTestFile bad = files.Make("bad.bin", row.Size);
  const TTestFile good = files.Make("good.bin", 3 * Chunk + 7);
  TFakeWindow window;
  window.View.SetPosition(37);
  window.View.Positions.clear();
  {
    const std::unique_ptr<TFault> fault = row.Put(bad, window.View);
    window.Verify(bad.Path);
  }
  window.View.OnDispatch = nullptr;
  EXPECT_EQ(window.View.Failures, std::vector<std::string>{WithPath(row.Cause, bad.Path)});
  EXPECT_EQ(window.View.LogCount(), 0);
  EXPECT_FALSE(window.View.Busy);
  if (row.OpenFails) {
    EXPECT_TRUE(window.View.Positions.empty());  // the bar keeps what it showed
    EXPECT_EQ(window.View.Position, 37);
  } else {
    const std::vector<int> shown = PositionsOf(row.Size, row.PositionsShown);
    EXPECT_EQ(window.View.Positions, shown);
    EXPECT_EQ(window.View.Position, shown.back());
  }
  // The file is released and the next run starts afresh.
  window.Verify(good.Path);
  EXPECT_EQ(window.View.Text(), good.Entry());
  if (row.FileStaysWhole) {
    window.Verify(bad.Path);
    EXPECT_EQ(window.View.Text(), good.Entry() + "\n" + bad.Entry());
  }
  EXPECT_EQ(window.View.Failures.size(), 1u) << window.View.Failures.back();
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest, ::testing::ValuesIn(FaultRows()), TRowName());

// What a file holds, read by the test as md5sum reads it: to the end.
std::string ContentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string HexDigestOf(const std::string& bytes) {
  md5::TDigest digest;
  md5::DigestOfString(bytes, digest);
  return md5::DigestToHex(digest);
}

// Files whose size, taken at the open, is not what they hold: the digest is
// of what they hold, as md5sum's is, and the bar never goes past full.
struct TLyingSizeRow {
  std::string Name;
  // The path to verify; may set the view's dispatch hook.
  std::function<std::string(TTestFiles& files, TFakeView& view)> Path;
};

void PrintTo(const TLyingSizeRow& row, std::ostream* out) {
  *out << row.Name;
}

std::vector<TLyingSizeRow> LyingSizeRows() {
  return {
      // /proc's files tell a size of 0.
      {"ProcFileOfSizeZero", [](TTestFiles&, TFakeView&) { return std::string("/proc/version"); }},
      {"ProcFileOfManyChunks",
       [](TTestFiles&, TFakeView&) { return std::string("/proc/kallsyms"); }},
      // sysfs gives every attribute a size of one page but far fewer bytes.
      {"SysfsAttribute",
       [](TTestFiles&, TFakeView&) { return std::string("/sys/devices/system/cpu/online"); }},
      {"GrownWhileRead",
       [](TTestFiles& files, TFakeView& view) {
         const std::string path = files.Make("grows.bin", 3 * Chunk).Path;
         view.OnDispatch = [path](int dispatch) {
           if (dispatch == 1) {
             // Another program appends to the file.
             std::ofstream(path, std::ios::binary | std::ios::app)
                 << std::string(2 * Chunk + 5, 'g');
           }
         };
         return path;
       }},
      {"GrownByOneByteWhileRead",
       [](TTestFiles& files, TFakeView& view) {
         const std::string path = files.Make("grows.bin", 2 * Chunk + 100).Path;
         view.OnDispatch = [path](int dispatch) {
           if (dispatch == 2) {
             std::ofstream(path, std::ios::binary | std::ios::app) << 'x';
           }
         };
         return path;
       }},
  };
}

class LyingSizeTest : public ::testing::TestWithParam<TLyingSizeRow> {};

TEST_P(LyingSizeTest, IsDigestedToTheFilesEnd) {
  const TLyingSizeRow& row = GetParam();
  TTestFiles files;
  TFakeWindow window;
  const std::string path = row.Path(files, window.View);
  std::error_code error;
  if (!fs::is_regular_file(path, error)) {
    GTEST_SKIP() << path << " is not here";
  }
  window.Verify(path);
  window.View.OnDispatch = nullptr;
  EXPECT_TRUE(window.View.Failures.empty()) << window.View.Failures.front();
  const std::string content = ContentOf(path);
  ASSERT_FALSE(content.empty());
  EXPECT_EQ(window.View.Text(), path + "\n" + HexDigestOf(content));
  ASSERT_FALSE(window.View.Positions.empty());
  EXPECT_TRUE(std::is_sorted(window.View.Positions.begin(), window.View.Positions.end()));
  EXPECT_EQ(window.View.Positions.back(), 100);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LyingSizeTest, ::testing::ValuesIn(LyingSizeRows()), TRowName());

TEST(Faults, AFileOfSizeZeroWhoseReadFailsLogsNothing) {
  // /proc/self/mem tells 0 and fails a read at its start, as md5sum finds.
  std::error_code error;
  if (!fs::is_regular_file("/proc/self/mem", error)) {
    GTEST_SKIP() << "no /proc here";
  }
  TFakeWindow window;
  window.Verify("/proc/self/mem");
  EXPECT_EQ(window.View.Failures,
            std::vector<std::string>{"Cannot read file \"/proc/self/mem\". Input/output error"});
  EXPECT_EQ(window.View.LogCount(), 0);
}

// Names the system cannot look up: Verify and a drop both say so, and the
// drop goes on with the rest.
struct TUnsearchableRow {
  std::string Name;
  std::function<std::string(TTestFiles& files)> Path;
  std::function<void(const std::string& failure, const std::string& path)> Check;
  bool Unprivileged = false;
};

void PrintTo(const TUnsearchableRow& row, std::ostream* out) {
  *out << row.Name;
}

std::vector<TUnsearchableRow> UnsearchableRows() {
  return {
      {"NameTooLong", [](TTestFiles&) { return "/tmp/" + std::string(5000, 'x'); },
       [](const std::string& failure, const std::string&) {
         EXPECT_EQ(failure.rfind("Cannot open file \"/tmp/xxx", 0), 0u) << failure;
         const std::string end = "\". File name too long";
         EXPECT_EQ(failure.substr(failure.size() - end.size()), end) << failure;
         // The middle of the name is cut out, so the box stays on the screen.
         EXPECT_NE(failure.find("…"), std::string::npos) << failure;
         EXPECT_LT(failure.size(), 400u);
       }},
      // Folder permissions do not hold for root: this row runs in an entry of
      // its own as an unprivileged user.
      {"FolderMayNotBeSearched",
       [](TTestFiles& files) {
         const std::string folder = files.MakeFolder("closed");
         const std::string path = folder + "/inside.bin";
         std::ofstream(path) << "x";
         fs::permissions(folder, fs::perms::none);
         return path;
       },
       [](const std::string& failure, const std::string& path) {
         EXPECT_EQ(failure, "Cannot open file \"" + path + "\". Permission denied");
       },
       true},
      // The system's own reason, not "no such file": the name is there.
      {"LinkLoop",
       [](TTestFiles& files) {
         fs::create_symlink(files.Folder() + "/loop", files.Folder() + "/loop");
         return files.Folder() + "/loop";
       },
       [](const std::string& failure, const std::string& path) {
         EXPECT_EQ(failure, "Cannot open file \"" + path + "\". Too many levels of symbolic links");
       }},
  };
}

class UnsearchableTest : public ::testing::TestWithParam<TUnsearchableRow> {};

TEST_P(UnsearchableTest, IsReportedByVerifyAndByADrop) {
  const TUnsearchableRow& row = GetParam();
  if (row.Unprivileged && geteuid() == 0) {
    GTEST_SKIP() << "root searches every folder; this row runs in its own entry as an "
                    "unprivileged user";
  }
  TTestFiles files;
  const TTestFile good = files.Make("good.bin", 10);
  const std::string path = row.Path(files);
  TFakeWindow window;
  window.Verify(path);
  ASSERT_EQ(window.View.Failures.size(), 1u);
  row.Check(window.View.Failures[0], path);
  EXPECT_EQ(window.View.LogCount(), 0);
  EXPECT_FALSE(window.View.Busy);

  window.Drop({good.Path, path, good.Path});
  EXPECT_EQ(window.View.Text(), good.Entry() + "\n" + good.Entry());
  ASSERT_EQ(window.View.Failures.size(), 2u);
  const std::string heading = "拖放的 3 项中有 1 项未能验证：\n";
  const std::string& listed = window.View.Failures[1];
  ASSERT_EQ(listed.rfind(heading, 0), 0u) << listed;
  row.Check(listed.substr(heading.size()), path);
}

INSTANTIATE_TEST_SUITE_P(Names, UnsearchableTest, ::testing::ValuesIn(UnsearchableRows()),
                         TRowName());

TEST(Faults, NamesThatAreNotUtf8AreDigestedAndShownReadably) {
  TTestFiles files;
  const TTestFile latin = files.MakeRaw("caf\xe9.txt", "latin-1 name");
  const TTestFile gbk = files.MakeRaw("\xce\xc4\xbc\xfe.txt", "gbk name");
  TFakeWindow window;
  window.Drop({latin.Path, gbk.Path});
  // GBK's bytes C4 BC happen to be valid UTF-8 (U+013C); the others are not.
  const std::string folder = files.Folder();
  EXPECT_EQ(window.View.Text(), folder + "/caf\\xe9.txt\n" + latin.Digest + "\n" + folder +
                                    "/\\xce\xc4\xbc\\xfe.txt\n" + gbk.Digest);
  EXPECT_TRUE(window.View.Failures.empty());
}

TEST(Faults, ControlCharactersInNamesCannotFakeAnEntry) {
  TTestFiles files;
  const TTestFile newline = files.MakeRaw("x.bin\r\nd41d8cd98f00b204e9800998ecf8427e", "one");
  const TTestFile tab = files.MakeRaw("a\tb.bin", "two");
  const TTestFile plain = files.MakeRaw("plain \\n name.bin", "three");
  TFakeWindow window;
  window.Drop({newline.Path, tab.Path, plain.Path});
  const std::string folder = files.Folder();
  EXPECT_EQ(window.View.LogCount(), 6);
  // A backslash that would read as an escape is written as \\ itself, so the
  // text "\n" cannot pass for a line break either.
  EXPECT_EQ(window.View.Text(), folder + "/x.bin\\r\\nd41d8cd98f00b204e9800998ecf8427e\n" +
                                    newline.Digest + "\n" + folder + "/a\\tb.bin\n" + tab.Digest +
                                    "\n" + folder + "/plain \\\\n name.bin\n" + plain.Digest);
}

}  // namespace
}  // namespace md5_core_test
