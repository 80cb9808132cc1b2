// The commands under faults and odd names: every input gets a digest, a
// failure, or (for a path that names no file) nothing; a failure never logs a
// digest and leaves nothing behind for the next run.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/commands.h"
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

TEST(Faults, AFileShorterThanItsStatedSizeLogsNothing) {
  // sysfs gives every attribute a size of one page but far fewer bytes, so
  // the read ends early for real.
  const std::string attribute = "/sys/devices/system/cpu/online";
  std::error_code error;
  if (!fs::is_regular_file(attribute, error) || fs::file_size(attribute, error) <= 16) {
    GTEST_SKIP() << "no sysfs attribute with a size above its content here";
  }
  TFakeWindow window;
  window.Verify(attribute);
  EXPECT_EQ(window.View.Failures,
            std::vector<std::string>{"Cannot read file \"" + attribute +
                                     "\". The file ended before its full size was read"});
  EXPECT_EQ(window.View.LogCount(), 0);
  EXPECT_EQ(window.View.Positions, std::vector<int>{0});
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
