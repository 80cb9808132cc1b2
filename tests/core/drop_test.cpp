// The drop: each name in the drop's order, whatever fails in between, then
// one box that lists what was not digested and why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/texts.h"
#include "fake_view.h"
#include "feeding.h"
#include "lock_holder.h"
#include "platform/failure_text.h"
#include "progress_rows.h"
#include "scoped_tick_source.h"
#include "test_files.h"

namespace md5_core_test {
namespace {

using md5_test_support::TTestFile;
using md5_test_support::TTestFiles;

TEST(Drop, DigestsEachNameInOrderThenListsTheFailures) {
  TTestFiles files;
  const TTestFile b = files.Make("b.bin", 3);
  const TTestFile a = files.Make("a.bin", 40000);
  const TTestFile c = files.Make("c.bin", 0);
  const std::string folder = files.MakeFolder("folder");
  const std::string missing = files.Folder() + "/missing";
  TFakeWindow window;
  window.Drop({b.Path, folder, a.Path, missing, c.Path});
  EXPECT_EQ(window.View.LogCount(), 6);
  EXPECT_EQ(window.View.Text(), b.Entry() + "\n" + a.Entry() + "\n" + c.Entry());
  // Each name, file or not, ends with a full bar; the files are read at once,
  // so the bar shows only the one whose entry comes next (at a dispatch).
  EXPECT_EQ(window.View.Positions, std::vector<int>(5, 100));
  // Once the drop has ended, one box says what was not digested and why; the
  // box gives the last line its full stop.
  EXPECT_EQ(
      window.View.Failures,
      std::vector<std::string>{"拖放的 5 项中有 2 项未能验证：\n无法验证 \"" + folder + "\"：" +
                               std::string(core::texts::IsAFolder) + ".\n无法验证 \"" + missing +
                               "\"：" + std::string(core::texts::NoSuchFile)});
  EXPECT_FALSE(window.View.Busy);
  EXPECT_TRUE(window.View.CursorChanges.empty());
}

TEST(Drop, GoesOnPastALockedFileAndLaterDropsWork) {
  TTestFiles files;
  const TTestFile first = files.Make("first.bin", 1);
  const TTestFile locked = files.Make("locked.bin", 2);
  const TTestFile after = files.Make("after.bin", 3);
  TFakeWindow window;
  {
    const md5_test_support::TLockHolder holder(locked.Path);
    window.Drop({first.Path, locked.Path, after.Path});
  }
  EXPECT_EQ(window.View.Text(), first.Entry() + "\n" + after.Entry());
  EXPECT_EQ(window.View.Failures,
            std::vector<std::string>{"拖放的 3 项中有 1 项未能验证：\nCannot open file \"" +
                                     locked.Path + "\". The file is in use by another process"});
  window.Drop({after.Path});
  EXPECT_EQ(window.View.Text(), first.Entry() + "\n" + after.Entry() + "\n" + after.Entry());
  EXPECT_EQ(window.View.Failures.size(), 1u);
}

// The box lists 20 failures at most and counts the rest.
class DropFailureListTest : public ::testing::TestWithParam<int> {};

TEST_P(DropFailureListTest, ListsTheFirstTwentyAndCountsTheRest) {
  const int failing = GetParam();
  TTestFiles files;
  const TTestFile good = files.Make("good.bin", 5);
  std::vector<std::string> names{good.Path};
  std::vector<std::string> listed;
  for (int i = 0; i < failing; ++i) {
    names.push_back(files.Folder() + "/missing" + std::to_string(i));
    listed.push_back("无法验证 \"" + names.back() + "\"：" + std::string(core::texts::NoSuchFile));
  }
  names.push_back(good.Path);
  TFakeWindow window;
  window.Drop(names);
  EXPECT_EQ(window.View.Text(), good.Entry() + "\n" + good.Entry());

  std::string expected = std::string("拖放的 ")
                             .append(std::to_string(names.size()))
                             .append(" 项中有 ")
                             .append(std::to_string(failing))
                             .append(" 项未能验证：");
  const int shown = std::min(failing, 20);
  for (int i = 0; i < shown; ++i) {
    const bool last = i + 1 == shown && failing <= 20;
    const std::string& line = listed[static_cast<std::size_t>(i)];
    expected.append("\n").append(last ? line : platform::WithFullStop(line));
  }
  if (failing > 20) {
    expected.append("\n另有 ").append(std::to_string(failing - 20)).append(" 项未列出");
  }
  EXPECT_EQ(window.View.Failures, std::vector<std::string>{expected});
}

INSTANTIATE_TEST_SUITE_P(Counts, DropFailureListTest, ::testing::Values(1, 19, 20, 21, 25));

TEST(Drop, TenThousandNamesStayInOrderAndTheWindowAnswers) {
  TTestFiles files;
  std::vector<std::string> names;
  std::string expected;
  for (int i = 0; i < 10000; ++i) {
    const TTestFile file =
        files.MakeRaw(std::string("f").append(std::to_string(i)).append(".txt"), std::to_string(i));
    names.push_back(file.Path);
    expected.append(i == 0 ? "" : "\n").append(file.Entry());
  }
  // The tick count goes on by a millisecond at each reading.
  std::uint32_t tick = 0;
  const md5_test_support::ScopedTickSource ticks([&] { return tick++; });
  TFakeWindow window;
  std::vector<int> logCountAtDispatch;
  window.View.OnDispatch = [&](int) { logCountAtDispatch.push_back(window.View.LogCount()); };
  window.Drop(names);
  EXPECT_EQ(window.View.Text(), expected);
  // Input that arrives during the drop is handled during the drop, at least
  // every 50 ticks: a file of one chunk or less dispatches nothing itself.
  ASSERT_FALSE(logCountAtDispatch.empty());
  EXPECT_GT(logCountAtDispatch.front(), 0);
  EXPECT_LT(logCountAtDispatch.back(), 20000);
  int before = 0;
  for (const int count : logCountAtDispatch) {
    EXPECT_LE(count - before, 2 * 50);
    before = count;
  }
  EXPECT_LE(20000 - before, 2 * 50);
}

}  // namespace
}  // namespace md5_core_test
