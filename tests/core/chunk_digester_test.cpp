// The chunk digester against OpenSSL's MD5, and in SHA-256 against FIPS 180's
// example, fed as the file command feeds it: full chunks while more than a
// chunk remains, then the rest. A worker that outlives its digester, or a
// hand-over that loses or reorders a chunk, shows here as a thread left over,
// a report of the sanitizers or a wrong digest.
#include "core/chunk_digester.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "feeding.h"

namespace {

using core::TChunkDigester;
using md5_test_support::OpenSslDigest;

constexpr std::size_t Chunk = TChunkDigester::ChunkSize;
// A run this long always wants a worker, whatever its own length.
constexpr std::int64_t LongRun = std::numeric_limits<std::int64_t>::max();

std::string RandomMessage(std::size_t length, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::string message(length, '\0');
  for (char& byte : message) {
    byte = static_cast<char>(random());
  }
  return message;
}

// Copies the next chunk of `message` from `offset` into the digester, as a
// read of the file would, and returns the offset after it.
std::size_t FeedChunk(TChunkDigester& digester, std::string_view message, std::size_t offset) {
  const std::size_t remaining = message.size() - offset;
  const std::size_t length = remaining > Chunk ? Chunk : remaining;
  std::memcpy(digester.NextBuffer(), message.data() + offset, length);
  digester.Submit(static_cast<std::uint32_t>(length));
  return offset + length;
}

std::string DigestThrough(TChunkDigester& digester, std::string_view message) {
  std::size_t offset = 0;
  do {
    offset = FeedChunk(digester, message, offset);
  } while (offset < message.size());
  return digester.Finish().Hex();
}

// The threads of this process; -1 where the system does not list them.
int ThreadCount() {
#ifdef _WIN32
  // Under Wine neither /proc nor the system's list of threads follows a
  // process's threads as they come and go, so the count is left to Linux.
  return -1;
#else
  std::error_code error;
  std::filesystem::directory_iterator tasks("/proc/self/task", error);
  if (error) {
    return -1;
  }
  return static_cast<int>(std::distance(tasks, std::filesystem::directory_iterator()));
#endif
}

// A joined thread may stay listed for a moment after it has ended; one that
// still runs never leaves the list.
bool ThreadCountSettlesAt(int expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ThreadCount() != expected) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

struct TReadFailure : std::runtime_error {
  TReadFailure() : std::runtime_error("read failed") {}
};

// Sizes where the hand-over changes: nothing, part of a chunk, one chunk, a
// second chunk begun, a round of the buffers and a byte into the next, many
// rounds, and both sides of the length from which a run starts a worker of
// its own.
const std::size_t Threshold = static_cast<std::size_t>(TChunkDigester::WorkerThreshold);
// Every buffer used once.
const std::size_t Round = TChunkDigester::BufferCount * Chunk;
const std::vector<std::size_t> BoundarySizes = {0,
                                                1,
                                                Chunk - 1,
                                                Chunk,
                                                Chunk + 1,
                                                2 * Chunk - 1,
                                                2 * Chunk,
                                                2 * Chunk + 1,
                                                3 * Chunk,
                                                3 * Chunk + 1,
                                                4 * Chunk + 63,
                                                Round,
                                                Round + 1,
                                                Threshold - 1,
                                                Threshold,
                                                Threshold + 1,
                                                100 * Chunk + 7};

// The size, whether the run is told it is long (so that it wants a worker
// from its second chunk on), and how long a wait spins before it sleeps
// (0: every wait sleeps, so the waking is what is tested).
using TSizeCase = std::tuple<std::size_t, bool, std::chrono::nanoseconds>;

class ChunkDigesterSizeTest : public ::testing::TestWithParam<TSizeCase> {};

TEST_P(ChunkDigesterSizeTest, DigestEqualsOpenSsls) {
  const auto [size, toldLong, spinTime] = GetParam();
  const std::string message = RandomMessage(size, size + 1);
  const std::int64_t expectedLength = toldLong ? LongRun : static_cast<std::int64_t>(size);

  TChunkDigester digester(expectedLength, spinTime);
  EXPECT_EQ(DigestThrough(digester, message), OpenSslDigest(message));
  // A run of one chunk or less never costs a thread, nor does one too short
  // to pay for it; every other run is digested by its worker.
  EXPECT_EQ(digester.UsedWorker(),
            size > Chunk && expectedLength >= TChunkDigester::WorkerThreshold);
}

std::string SizeCaseName(const ::testing::TestParamInfo<TSizeCase>& info) {
  const auto [size, toldLong, spinTime] = info.param;
  return std::to_string(size) + (toldLong ? "_long" : "_own") +
         (spinTime.count() == 0 ? "_nospin" : "_spin");
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ChunkDigesterSizeTest,
    ::testing::Combine(
        ::testing::ValuesIn(BoundarySizes), ::testing::Bool(),
        ::testing::Values(std::chrono::nanoseconds(0),
                          std::chrono::nanoseconds(TChunkDigester::DefaultSpinTime))),
    SizeCaseName);

// The digester digests in the kind it is made for, on its worker as well:
// FIPS 180's million "a" in SHA-256 takes some sixty chunks.
TEST(ChunkDigesterKindTest, DigestsSha256OnTheWorker) {
  const std::string message(1000000, 'a');
  TChunkDigester digester(LongRun, TChunkDigester::DefaultSpinTime, core::TDigestKind::Sha256);
  for (std::size_t offset = 0; offset < message.size();) {
    offset = FeedChunk(digester, message, offset);
  }
  const core::TDigestValue digest = digester.Finish();
  EXPECT_TRUE(digester.UsedWorker());
  EXPECT_EQ(digest.Kind(), core::TDigestKind::Sha256);
  EXPECT_EQ(digest.Hex(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// The caller fails while reading its third chunk: with the worker still busy
// digesting the second, or after the worker has gone to sleep waiting for the
// third. Either way the digester's end must stop and join the worker.
struct TFailureCase {
  const char* Name;
  std::chrono::microseconds ReadTime;  // how long the failing read takes
  int Runs;
};

void PrintTo(const TFailureCase& failure, std::ostream* out) {
  *out << failure.Name;
}

class ChunkDigesterFailureTest : public ::testing::TestWithParam<TFailureCase> {};

TEST_P(ChunkDigesterFailureTest, FailureWhileReadingLeavesNoThread) {
  const TFailureCase failure = GetParam();
  const std::string message = RandomMessage(3 * Chunk, 3);
  // One whole run first: a runtime that starts a thread of its own with the
  // first one of ours (ThreadSanitizer's) then has it before the count.
  {
    TChunkDigester warmUp(LongRun);
    DigestThrough(warmUp, message);
  }
  const int before = ThreadCount();
  if (before < 0) {
    GTEST_SKIP() << "this system does not list a process's threads";
  }
  for (int run = 0; run < failure.Runs; ++run) {
    SCOPED_TRACE(::testing::Message() << "run " << run);
    int workers = 0;
    try {
      TChunkDigester digester(LongRun);
      std::size_t offset = FeedChunk(digester, message, 0);
      offset = FeedChunk(digester, message, offset);
      workers = ThreadCount() - before;
      std::memcpy(digester.NextBuffer(), message.data() + offset, Chunk / 2);
      std::this_thread::sleep_for(failure.ReadTime);
      throw TReadFailure();
    } catch (const TReadFailure&) {
    }
    ASSERT_EQ(workers, 1) << "the run had no worker to stop";
    ASSERT_TRUE(ThreadCountSettlesAt(before)) << "a worker outlived its digester";
  }
}

std::string FailureCaseName(const ::testing::TestParamInfo<TFailureCase>& info) {
  return info.param.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Timings, ChunkDigesterFailureTest,
    ::testing::Values(TFailureCase{"WorkerBusy", std::chrono::microseconds(0), 200},
                      TFailureCase{"WorkerAsleep", std::chrono::microseconds(5000), 5}),
    FailureCaseName);

// Fifty runs alive at once, as when each run's dispatch starts another: every
// digester is driven a chunk at a time in a random order and finished in a
// random order, each worker sleeping while its caller serves the others.
TEST(ChunkDigesterNestingTest, FiftyRunsAliveAtOnceEachDigestCorrect) {
  constexpr int Runs = 50;
  std::mt19937_64 random(50);
  struct TRun {
    std::string Message;
    std::unique_ptr<TChunkDigester> Digester;
    std::size_t Offset = 0;
  };
  std::vector<TRun> runs(Runs);
  for (int i = 0; i < Runs; ++i) {
    const std::size_t size = Chunk * (2 + random() % 12) + random() % Chunk;
    runs[static_cast<std::size_t>(i)].Message =
        RandomMessage(size, 1000 + static_cast<unsigned>(i));
    runs[static_cast<std::size_t>(i)].Digester = std::make_unique<TChunkDigester>(
        LongRun, random() % 2 == 0 ? std::chrono::nanoseconds(0)
                                   : std::chrono::nanoseconds(TChunkDigester::DefaultSpinTime));
  }

  std::vector<std::size_t> open(Runs);
  for (std::size_t i = 0; i < open.size(); ++i) {
    open[i] = i;
  }
  while (!open.empty()) {
    const std::size_t pick = random() % open.size();
    TRun& run = runs[open[pick]];
    if (run.Offset < run.Message.size()) {
      run.Offset = FeedChunk(*run.Digester, run.Message, run.Offset);
      continue;
    }
    const core::TDigestValue digest = run.Digester->Finish();
    EXPECT_TRUE(run.Digester->UsedWorker()) << "run " << open[pick];
    EXPECT_EQ(digest.Hex(), OpenSslDigest(run.Message)) << "run " << open[pick];
    open.erase(open.begin() + static_cast<std::ptrdiff_t>(pick));
  }
}

// Every wait sleeps (no spin) and each chunk is one byte, so the two sides go
// to sleep and wake each other up hundreds of thousands of times in one run.
// A wake-up lost between a side's check of its word and its sleep leaves both
// sides asleep for good, and the run never ends (the test's time limit fails
// it): std::atomic's wait in the Windows build's libstdc++ lost one after 7000
// to 90000 chunks under Wine, about 45000 on average, so a run of 200000
// misses it about once in a hundred.
TEST(ChunkDigesterWakeupTest, OneByteChunksWithoutSpinEachWaitWoken) {
  constexpr std::size_t Chunks = 200000;
  const std::string message = RandomMessage(Chunks, 200);
  TChunkDigester digester(LongRun, std::chrono::nanoseconds(0));
  for (const char byte : message) {
    *digester.NextBuffer() = static_cast<std::uint8_t>(byte);
    digester.Submit(1);
  }
  EXPECT_EQ(digester.Finish().Hex(), OpenSslDigest(message));
  // Without sleeps the run would not have tested the waking. The caller
  // sleeps only once all the buffers are full, so a run of one-byte chunks
  // sleeps some thousands of times rather than at every chunk.
  const core::THandOverCounts counts = digester.Counts();
  EXPECT_GT(counts.CallerSleeps + counts.WorkerSleeps, Chunks / 100);
}

}  // namespace
