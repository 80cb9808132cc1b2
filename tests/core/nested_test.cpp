// Commands that start while another is digesting, as a user's clicks arrive
// during the dispatch: the log's order, the cursor, the bar, and Close.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/texts.h"
#include "fake_view.h"
#include "platform/file_stream.h"
#include "progress_rows.h"
#include "scoped_tick_source.h"
#include "test_files.h"

namespace md5_core_test {
namespace {

using md5_test_support::TTestFile;
using md5_test_support::TTestFiles;

constexpr std::int64_t Chunk = core::ChunkSize;

// A Verify dispatches inside its file, at the same points on every run; the
// tick count stands still so that nothing else does.
class NestedTest : public ::testing::Test {
 protected:
  md5_test_support::ScopedTickSource StillTicks{[] { return 0u; }};
  TTestFiles Files;
  TFakeWindow Window;
};

// A drop of several files reads them at once and dispatches by the clock:
// here a clock by which a dispatch is due at every look, and reads that take
// a while, so that the drop dispatches many times while its files are read.
class TBusyDrop {
 public:
  TBusyDrop() : Ticks([this] { return Now += 50; }) {
    platform::SetReadFunction(
        [](std::int64_t, void* buffer, std::size_t count, const platform::DeviceRead& device) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return device(buffer, count);
        });
  }
  ~TBusyDrop() { platform::SetReadFunction({}); }

 private:
  std::uint32_t Now = 0;
  md5_test_support::ScopedTickSource Ticks;
};

TEST_F(NestedTest, AVerifyDuringADigestIsLoggedFirstAndResetsTheCursor) {
  const TTestFile big = Files.Make("big.bin", 40 * Chunk);
  const TTestFile small = Files.Make("small.bin", 5000);
  bool busyAfterInner = true;
  Window.View.OnDispatch = [&](int dispatch) {
    if (dispatch == 3) {
      Window.Verify(small.Path);
    } else if (dispatch == 5) {
      busyAfterInner = Window.View.Busy;
    }
  };
  Window.Verify(big.Path);
  EXPECT_EQ(Window.View.Text(), small.Entry() + "\n" + big.Entry());
  // The cursor is one value: the inner Verify reset it while the outer still ran.
  EXPECT_FALSE(busyAfterInner);
  EXPECT_EQ(Window.View.CursorChanges, (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(Window.View.Position, 100);
}

TEST_F(NestedTest, VerifyOfTheSameFileDuringItsDigestFailsAndTheOuterGoesOn) {
  const TTestFile big = Files.Make("big.bin", 20 * Chunk);
  Window.View.OnDispatch = [&](int dispatch) {
    if (dispatch == 2) {
      Window.Verify(big.Path);
    }
  };
  Window.Verify(big.Path);
  EXPECT_EQ(Window.View.Failures,
            std::vector<std::string>{"Cannot open file \"" + big.Path +
                                     "\". The file is in use by another process"});
  EXPECT_EQ(Window.View.Text(), big.Entry());
  // The outer run's bar is reckoned against its own file throughout.
  EXPECT_EQ(Window.View.Positions, PositionsOf(20 * Chunk));
}

TEST_F(NestedTest, ADropDuringAVerifyKeepsTheHourglass) {
  const TTestFile big = Files.Make("big.bin", 20 * Chunk);
  const TTestFile small = Files.Make("small.bin", 70000);
  std::vector<bool> busy;
  Window.View.OnDispatch = [&](int dispatch) {
    if (dispatch == 2) {
      Window.Drop({small.Path});
    }
    busy.push_back(Window.View.Busy);
  };
  Window.Verify(big.Path);
  EXPECT_EQ(Window.View.Text(), small.Entry() + "\n" + big.Entry());
  EXPECT_EQ(std::count(busy.begin(), busy.end(), false), 0);
  // The inner run reckons its own size, and the outer goes on from where it
  // was: two positions of the outer file, all of the inner's, then the rest.
  std::vector<int> expected = PositionsOf(20 * Chunk);
  const std::vector<int> inner = PositionsOf(70000);
  expected.insert(expected.begin() + 2, inner.begin(), inner.end());
  EXPECT_EQ(Window.View.Positions, expected);
}

TEST_F(NestedTest, ClearDuringADigestKeepsOnlyWhatFollows) {
  const TTestFile big = Files.Make("big.bin", 10 * Chunk);
  Window.View.LogAdd("earlier");
  Window.View.OnDispatch = [&](int dispatch) {
    if (dispatch == 2) {
      Window.Clear();
    }
  };
  Window.Commands.DoCalc(big.Path);
  EXPECT_EQ(Window.View.Text(), big.Entry());
  EXPECT_EQ(Window.View.LogCount(), 2);
}

TEST_F(NestedTest, CloseDuringADropLetsEveryFileFinishThenQuitsOnce) {
  const TTestFile first = Files.Make("first.bin", 200 * Chunk);
  const TTestFile second = Files.Make("second.bin", 300 * Chunk);
  int quitsDuringTheDrop = -1;
  Window.View.OnDispatch = [&](int dispatch) {
    if (dispatch == 2) {
      Window.Close();
    } else if (dispatch > 2 && Window.View.LogCount() == 2) {  // the second file to come
      quitsDuringTheDrop = Window.View.Quits;
    }
  };
  const TBusyDrop busy;
  Window.Drop({first.Path, second.Path});
  EXPECT_TRUE(Window.Commands.CloseRequested());
  EXPECT_EQ(quitsDuringTheDrop, 0);
  EXPECT_EQ(Window.View.Text(), first.Entry() + "\n" + second.Entry());
  EXPECT_EQ(Window.View.Quits, 1);
}

TEST_F(NestedTest, CloseDuringADigestStillShowsALaterFailureThenQuitsOnce) {
  const TTestFile big = Files.Make("big.bin", 100 * Chunk);
  const std::string missing = Files.Folder() + "/missing.bin";
  // In a drop, the failing name comes after the close; in a Verify, a
  // further Verify fails after it.
  Window.View.OnDispatch = [&](int dispatch) {
    if (dispatch == 2) {
      Window.Close();
    }
  };
  {
    const TBusyDrop busy;
    Window.Drop({big.Path, missing});
  }
  EXPECT_EQ(Window.View.Failures.size(), 1u);
  EXPECT_EQ(Window.View.Quits, 1);
  EXPECT_EQ(Window.View.FailuresBeforeQuit, 1u);

  TFakeWindow again;
  again.View.OnDispatch = [&](int dispatch) {
    if (dispatch == 2) {
      again.Close();
    } else if (dispatch == 3) {
      again.Verify(missing);
      EXPECT_EQ(again.View.Quits, 0);  // not before the outermost command ends
    }
  };
  again.Verify(big.Path);
  EXPECT_EQ(again.View.Failures, std::vector<std::string>{"无法验证 \"" + missing + "\"：" +
                                                          std::string(core::texts::NoSuchFile)});
  EXPECT_EQ(again.View.Text(), big.Entry());
  EXPECT_EQ(again.View.Quits, 1);
  EXPECT_EQ(again.View.FailuresBeforeQuit, 1u);
}

TEST_F(NestedTest, FiftyNestedVerifies) {
  const TTestFile outer = Files.Make("outer.bin", 5 * Chunk);
  std::vector<TTestFile> inner;
  for (int i = 0; i < 50; ++i) {
    inner.push_back(Files.Make("inner" + std::to_string(i) + ".bin", 2 * Chunk));
  }
  std::size_t next = 0;
  // Each press arrives while the one before it is digesting, fifty deep.
  Window.View.OnDispatch = [&](int) {
    if (next < inner.size()) {
      Window.Verify(inner[next++].Path);
    }
  };
  Window.Verify(outer.Path);
  std::string expected;
  for (auto it = inner.crbegin(); it != inner.crend(); ++it) {
    expected += it->Entry() + "\n";
  }
  expected += outer.Entry();
  EXPECT_EQ(Window.View.Text(), expected);
  EXPECT_TRUE(Window.View.Failures.empty());
  EXPECT_FALSE(Window.View.Busy);
}

}  // namespace
}  // namespace md5_core_test
