// The file digest: what it logs, how the bar moves and when it dispatches,
// and what Verify says of a path that names no regular file.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/texts.h"
#include "fake_view.h"
#include "progress_rows.h"
#include "row_name.h"
#include "test_files.h"

namespace md5_core_test {
namespace {

namespace fs = std::filesystem;
using md5_test_support::TTestFile;
using md5_test_support::TTestFiles;

TEST(DoCalc, LogsPathAndDigestAsTwoLines) {
  TTestFiles files;
  const TTestFile empty = files.Make("empty.bin", 0);
  const TTestFile some = files.Make("some file.bin", 1000);
  TFakeWindow window;
  window.Verify(empty.Path);
  EXPECT_EQ(window.View.LogCount(), 2);
  EXPECT_EQ(empty.Digest, "d41d8cd98f00b204e9800998ecf8427e");
  window.Verify(some.Path);
  EXPECT_EQ(window.View.LogCount(), 4);
  EXPECT_EQ(window.View.Text(), empty.Entry() + "\n" + some.Entry());
  EXPECT_TRUE(window.View.Failures.empty());
  EXPECT_EQ(window.View.CursorChanges, (std::vector<bool>{true, false, true, false}));
}

TEST(DoCalc, RelativePathIsLoggedAsTyped) {
  TTestFiles files;
  const TTestFile file = files.Make("rel.bin", 20);
  const fs::path before = fs::current_path();
  fs::current_path(files.Folder());
  TFakeWindow window;
  window.Verify("./rel.bin");
  fs::current_path(before);
  EXPECT_EQ(window.View.Text(), "./rel.bin\n" + file.Digest);
}

class ProgressTest : public ::testing::TestWithParam<TProgressRow> {};

TEST_P(ProgressTest, PositionsAndDispatches) {
  const TProgressRow& row = GetParam();
  TTestFiles files;
  const TTestFile file = files.Make("p.bin", row.Size);
  TFakeView view;
  core::TCommands commands(view);
  commands.DoCalc(file.Path);
  EXPECT_EQ(view.Positions, row.Positions);
  EXPECT_EQ(view.Dispatches, row.Dispatches);
  EXPECT_EQ(view.Text(), file.Entry());
  if (row.Size == 640 * core::ChunkSize) {
    // 0.15625, 0.3125 and 0.46875 round to 0: the bar shows 1 only after the
    // fourth chunk.
    const auto one = std::find(view.Positions.begin(), view.Positions.end(), 1);
    ASSERT_NE(one, view.Positions.end());
    EXPECT_EQ(view.DispatchesAtPosition[static_cast<std::size_t>(one - view.Positions.begin())], 4);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProgressTest, ::testing::ValuesIn(ProgressRows()), TRowName());

// A path that names no regular file, and why Verify does not digest it.
struct TNotAFileRow {
  std::string Name;
  std::function<std::string(TTestFiles& files)> Path;
  // Empty: nothing to report. Unknown (std::nullopt): a reason that depends on
  // the machine, only the start of the failure is checked.
  std::optional<std::string_view> Reason;
};

void PrintTo(const TNotAFileRow& row, std::ostream* out) {
  *out << row.Name;
}

std::string ThisProgram() {
  return fs::read_symlink("/proc/self/exe").string();
}

std::vector<TNotAFileRow> NotAFileRows() {
  using core::texts::IsAFolder;
  using core::texts::NoSuchFile;
  using core::texts::NotARegularFile;
  return {
      {"EmptyPath", [](TTestFiles&) { return std::string(); }, std::string_view()},
      {"Folder", [](TTestFiles& files) { return files.MakeFolder("folder"); }, IsAFolder},
      {"NothingThere", [](TTestFiles&) { return std::string("/nonexistent/file.bin"); },
       NoSuchFile},
      {"QuotedMissing", [](TTestFiles&) { return std::string("\"/nonexistent/file.bin\""); },
       NoSuchFile},
      {"LeadingBlank", [](TTestFiles&) { return std::string(" ").append(ThisProgram()); },
       NoSuchFile},
      {"TrailingBlank", [](TTestFiles&) { return ThisProgram() + " "; }, NoSuchFile},
      {"Device", [](TTestFiles&) { return std::string("/dev/zero"); }, NotARegularFile},
      {"NamedPipe",
       [](TTestFiles& files) {
         const std::string path = files.Folder() + "/pipe";
         EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
         return path;
       },
       NotARegularFile},
      {"Socket",
       [](TTestFiles& files) {
         // The socket's name stays in the folder after the socket is closed.
         const std::string path = files.Folder() + "/socket";
         const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         path.copy(address.sun_path, sizeof address.sun_path - 1);
         EXPECT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         close(sock);
         return path;
       },
       NotARegularFile},
      {"DanglingLink",
       [](TTestFiles& files) {
         fs::create_symlink(files.Folder() + "/gone", files.Folder() + "/dangling");
         return files.Folder() + "/dangling";
       },
       NoSuchFile},
      {"StandardInput", [](TTestFiles&) { return std::string("/dev/stdin"); }, std::nullopt},
      {"Terminal", [](TTestFiles&) { return std::string("/dev/tty"); }, std::nullopt},
  };
}

class NotAFileTest : public ::testing::TestWithParam<TNotAFileRow> {};

TEST_P(NotAFileTest, VerifySaysWhyAndLeavesTheBar) {
  // Verify says why a typed path is not digested and leaves the bar alone;
  // an empty path box only fills the bar.
  const TNotAFileRow& row = GetParam();
  TTestFiles files;
  const std::string path = row.Path(files);
  TFakeWindow window;
  window.View.SetPosition(37);
  window.View.Positions.clear();
  window.Verify(path);
  EXPECT_EQ(window.View.LogCount(), 0);
  EXPECT_FALSE(window.View.Busy);
  if (row.Reason && row.Reason->empty()) {
    EXPECT_EQ(window.View.Positions, std::vector<int>{100});
    EXPECT_TRUE(window.View.Failures.empty());
    return;
  }
  // A quoted path is taken without its quotes.
  const std::string named = path.front() == '"' ? path.substr(1, path.size() - 2) : path;
  const std::string shown = named.front() == '/' ? named : (fs::current_path() / named).string();
  const std::string start = "无法验证 \"" + shown + "\"：";
  ASSERT_EQ(window.View.Failures.size(), 1u);
  if (row.Reason) {
    EXPECT_EQ(window.View.Failures[0], start + std::string(*row.Reason));
  } else {
    EXPECT_EQ(window.View.Failures[0].rfind(start, 0), 0u) << window.View.Failures[0];
  }
  EXPECT_TRUE(window.View.Positions.empty());
  EXPECT_EQ(window.View.Position, 37);
}

INSTANTIATE_TEST_SUITE_P(Paths, NotAFileTest, ::testing::ValuesIn(NotAFileRows()), TRowName());

// Pasted as Explorer copies a path, or as a file manager copies a file.
TEST(DoCalc, AQuotedPathOrAFileUrlNamesItsFile) {
  TTestFiles files;
  const TTestFile file = files.Make("a b.bin", 1234);
  TFakeWindow window;
  window.Verify("\"" + file.Path + "\"");
  window.Verify("file://" + files.Folder() + "/a%20b.bin");
  EXPECT_EQ(window.View.Text(),
            file.Path + "\n" + file.Digest + "\n" + file.Path + "\n" + file.Digest);
  EXPECT_TRUE(window.View.Failures.empty());
}

TEST(DoCalc, ALinkToAFileIsDigested) {
  TTestFiles files;
  const TTestFile file = files.Make("target.bin", 1234);
  const std::string link = files.Folder() + "/link.bin";
  fs::create_symlink(file.Path, link);
  TFakeWindow window;
  window.Verify(link);
  EXPECT_EQ(window.View.Text(), link + "\n" + file.Digest);
}

}  // namespace
}  // namespace md5_core_test
