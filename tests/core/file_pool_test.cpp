// The pool that digests many files at once: outcomes in the order given
// whatever finishes first, every kind of file, failures in their place, Stop,
// and the worker rule.
#include "core/file_pool.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/md5_value.h"
#include "digest/md5.h"
#include "lock_holder.h"
#include "platform/file_stream.h"

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using core::TFileOutcome;
using Kind = core::TFileOutcome::TKind;

class TFiles {
 public:
  TFiles() : Root(fs::temp_directory_path() / ("file_pool." + std::to_string(getpid()))) {
    fs::create_directories(Root);
  }
  ~TFiles() {
    std::error_code ignored;
    fs::remove_all(Root, ignored);
  }
  // A file of `size` bytes of a pattern of its own, and its digest's text.
  std::string Make(const std::string& name, std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
      bytes[i] = static_cast<char>((i * 7 + name.size() * 13 + i / 251) & 0xff);
    }
    std::ofstream(Root / name, std::ios::binary) << bytes;
    md5::TDigest digest;
    md5::DigestOfString(bytes, digest);
    Digests[(Root / name).string()] = md5::DigestToHex(digest);
    return (Root / name).string();
  }
  std::string operator/(const std::string& name) const { return (Root / name).string(); }

  fs::path Root;
  std::map<std::string, std::string> Digests;
};

// Every outcome, taken as the window takes them.
std::vector<TFileOutcome> TakeAll(core::TFilePool& pool) {
  std::vector<TFileOutcome> outcomes;
  while (pool.Next() < pool.Size()) {
    if (std::optional<TFileOutcome> outcome = pool.TakeNext(std::chrono::milliseconds(20))) {
      outcomes.push_back(std::move(*outcome));
    }
  }
  return outcomes;
}

// Stands in for a device whose reads take a random while, so that workers
// finish in any order.
class TSlowDevice {
 public:
  explicit TSlowDevice(unsigned seed) {
    platform::SetReadFunction([seed](std::int64_t offset, void* buffer, std::size_t count,
                                     const platform::DeviceRead& device) {
      thread_local std::minstd_rand random(
          seed + static_cast<unsigned>(std::hash<std::thread::id>{}(std::this_thread::get_id())));
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
      (void)offset;
      return device(buffer, count);
    });
  }
  ~TSlowDevice() { platform::SetReadFunction({}); }
};

TEST(FilePoolTest, OutcomesComeInTheOrderGivenWhateverFinishesFirst) {
  TFiles files;
  std::vector<std::string> paths;
  for (int i = 0; i < 40; ++i) {
    // Sizes round the read size, a chunk, and empty.
    const std::size_t sizes[] = {0,
                                 1,
                                 16384,
                                 core::TFilePool::ReadSize - 1,
                                 core::TFilePool::ReadSize + 1,
                                 3 * core::TFilePool::ReadSize};
    paths.push_back(
        files.Make("f" + std::to_string(i), sizes[i % 6] + static_cast<std::size_t>(i / 6)));
  }
  fs::create_directory(files.Root / "folder");
  paths.insert(paths.begin() + 7, files / "missing");
  paths.insert(paths.begin() + 20, files / "folder");
  paths.push_back(paths[3]);  // a name given twice is digested twice
  paths.push_back(paths[3]);  // and a third time, after others
  paths.push_back(paths[5]);
  paths.push_back(paths[3]);
  paths.insert(paths.begin(), "");  // names nothing

  for (const unsigned workers : {1u, 3u, 16u}) {
    const TSlowDevice slow(workers);
    core::TFilePool pool(paths, workers);
    const std::vector<TFileOutcome> outcomes = TakeAll(pool);
    ASSERT_EQ(outcomes.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
      const auto digest = files.Digests.find(paths[i]);
      if (digest == files.Digests.end()) {
        EXPECT_EQ(outcomes[i].Kind, Kind::NotAFile) << paths[i];
        EXPECT_EQ(outcomes[i].FileKind, paths[i].ends_with("folder")
                                            ? platform::TFileKind::Folder
                                            : platform::TFileKind::Missing);
        continue;
      }
      ASSERT_EQ(outcomes[i].Kind, Kind::Digested) << paths[i] << ": " << outcomes[i].Failure;
      EXPECT_EQ(outcomes[i].Digest.Hex(), digest->second) << paths[i];
      EXPECT_TRUE(outcomes[i].Identity.Known);
    }
    EXPECT_EQ(outcomes[4].Identity, outcomes.back().Identity);
    EXPECT_FALSE(pool.TakeNext(std::chrono::milliseconds(0)));
    for (std::size_t i = 0; i < paths.size(); ++i) {
      EXPECT_EQ(pool.Path(i), paths[i]);
    }
  }
}

TEST(FilePoolTest, AFailureStaysInItsPlaceAndTheOthersGoOn) {
  TFiles files;
  const std::string good = files.Make("good", 1000);
  const std::string big = files.Make("big", 3 * core::TFilePool::ReadSize);
  const std::string after = files.Make("after", 1000);
  // Only the big file reads this far: its second read fails.
  platform::SetReadFunction([](std::int64_t offset, void* buffer, std::size_t count,
                               const platform::DeviceRead& device) -> std::int64_t {
    return offset >= static_cast<std::int64_t>(core::TFilePool::ReadSize) ? platform::ReadFailed
                                                                          : device(buffer, count);
  });
  core::TFilePool pool({good, big, after}, 3);
  const std::vector<TFileOutcome> outcomes = TakeAll(pool);
  platform::SetReadFunction({});
  ASSERT_EQ(outcomes.size(), 3u);
  EXPECT_EQ(outcomes[0].Kind, Kind::Digested);
  EXPECT_EQ(outcomes[1].Kind, Kind::Failed);
  EXPECT_EQ(outcomes[1].Failure.rfind("Cannot read file \"" + big + "\". ", 0), 0u)
      << outcomes[1].Failure;
  EXPECT_EQ(outcomes[2].Kind, Kind::Digested);
  EXPECT_EQ(outcomes[2].Digest.Hex(), files.Digests[after]);
}

TEST(FilePoolTest, StopAbandonsWhatIsLeftAndTheWorkersEnd) {
  TFiles files;
  std::vector<std::string> paths;
  for (int i = 0; i < 30; ++i) {
    paths.push_back(files.Make("f" + std::to_string(i), 2 * core::TFilePool::ReadSize));
  }
  const TSlowDevice slow(7);
  core::TFilePool pool(paths, 2);
  std::optional<TFileOutcome> first;
  while (!first) {
    first = pool.TakeNext(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(first->Kind, Kind::Digested);
  EXPECT_GT(pool.BytesRead(), 0);
  pool.Stop();
  const std::vector<TFileOutcome> rest = TakeAll(pool);
  ASSERT_EQ(rest.size(), paths.size() - 1);
  // What was done stays done; the last files were never begun.
  EXPECT_EQ(rest.back().Kind, Kind::Abandoned);
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i].Kind == Kind::Digested) {
      EXPECT_EQ(rest[i].Digest.Hex(), files.Digests[paths[i + 1]]);
    } else {
      EXPECT_EQ(rest[i].Kind, Kind::Abandoned);
    }
  }
}

TEST(FilePoolTest, APoolLeftInTheMiddleJoinsItsWorkers) {
  TFiles files;
  std::vector<std::string> paths;
  for (int i = 0; i < 5000; ++i) {
    paths.push_back(files.Make("f" + std::to_string(i), 10));
  }
  {
    // More files than the look-ahead: the workers wait for the window, which
    // never takes one.
    core::TFilePool pool(paths, 4);
    while (pool.BytesRead() < 10 * static_cast<std::int64_t>(core::TFilePool::LookAhead)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  SUCCEED();  // the destructor returned
}

TEST(FilePoolTest, ProgressOfTheNextFile) {
  TFiles files;
  const std::string big = files.Make("big", 4 * core::TFilePool::ReadSize);
  std::atomic<int> reads{0};
  std::atomic<bool> release{false};
  // The second read waits until the test has looked.
  platform::SetReadFunction(
      [&](std::int64_t, void* buffer, std::size_t count, const platform::DeviceRead& device) {
        if (reads.fetch_add(1) == 1) {
          while (!release.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }
        return device(buffer, count);
      });
  core::TFilePool pool({big}, 1);
  while (reads.load() < 2) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(pool.NextSize(), 4 * static_cast<std::int64_t>(core::TFilePool::ReadSize));
  EXPECT_EQ(pool.NextDone(), static_cast<std::int64_t>(core::TFilePool::ReadSize));
  EXPECT_FALSE(pool.TakeNext(std::chrono::milliseconds(1)));
  release.store(true);
  const std::vector<TFileOutcome> outcomes = TakeAll(pool);
  platform::SetReadFunction({});
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].Digest.Hex(), files.Digests[big]);
}

// One file under many names, as hard-linked backups and packages that ship
// one library under several names have it: every name gets the file's digest,
// whichever worker reaches it, and none is taken for a file another program
// holds.
TEST(FilePoolTest, EveryNameOfOneFileGetsItsDigest) {
  TFiles files;
  const std::size_t size = 3 * core::TFilePool::ReadSize + 5;
  const std::string file = files.Make("one", size);
  const std::string other = files.Make("other", 1000);
  fs::create_directory(files.Root / "sub");
  fs::create_symlink(file, files.Root / "link");
  std::vector<std::string> paths{other, files / "./one", files / "sub/../one", files / "link"};
  for (int i = 0; i < 16; ++i) {
    const std::string name = files / ("hard" + std::to_string(i));
    fs::create_hard_link(file, name);
    paths.insert(paths.begin() + i / 2, name);
  }
  paths.push_back(file);
  // Each read takes longer than a worker would wait for a file it found held.
  platform::SetReadFunction(
      [](std::int64_t, void* buffer, std::size_t count, const platform::DeviceRead& device) {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        return device(buffer, count);
      });
  for (const unsigned workers : {2u, 16u}) {
    core::TFilePool pool(paths, workers);
    const std::vector<TFileOutcome> outcomes = TakeAll(pool);
    ASSERT_EQ(outcomes.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
      ASSERT_EQ(outcomes[i].Kind, Kind::Digested) << paths[i] << ": " << outcomes[i].Failure;
      EXPECT_EQ(outcomes[i].Digest.Hex(), files.Digests[paths[i] == other ? other : file])
          << paths[i];
    }
    // The list's bar counts the file's bytes for every name, read or handed on.
    EXPECT_EQ(pool.BytesRead(), static_cast<std::int64_t>((paths.size() - 1) * size + 1000));
  }
  platform::SetReadFunction({});
}

TEST(FilePoolTest, AFileAnotherProgramHoldsIsInUseUnderEachName) {
  TFiles files;
  const std::string held = files.Make("held", 5000);
  fs::create_hard_link(held, files / "also");
  const std::string free = files.Make("free", 5000);
  const md5_test_support::TLockHolder holder(held);
  core::TFilePool pool({held, free, files / "also"}, 3);
  const std::vector<TFileOutcome> outcomes = TakeAll(pool);
  ASSERT_EQ(outcomes.size(), 3u);
  for (const std::size_t i : {0u, 2u}) {
    EXPECT_EQ(outcomes[i].Kind, Kind::Failed);
    EXPECT_NE(outcomes[i].Failure.find("The file is in use by another process"), std::string::npos)
        << outcomes[i].Failure;
  }
  EXPECT_EQ(outcomes[1].Kind, Kind::Digested);
}

// A size is only what the system said at the open: the file is read to its
// end, as md5sum reads it, and a read that fails stays a failure.
TEST(FilePoolTest, FilesAreReadToTheirEndWhateverTheirSize) {
  TFiles files;
  const std::string told = files.Make("told", 10);
  // Serves far more than the ten bytes the system tells, as /proc's files do.
  const std::size_t served = 2 * core::TFilePool::ReadSize + 77;
  std::string pattern(served, '\0');
  for (std::size_t i = 0; i < served; ++i) {
    pattern[i] = static_cast<char>(i * 31 + i / 509);
  }
  platform::SetReadFunction([&](std::int64_t offset, void* buffer, std::size_t count,
                                const platform::DeviceRead&) -> std::int64_t {
    const std::size_t at = static_cast<std::size_t>(offset);
    const std::size_t given =
        at >= served ? 0 : std::min(count, std::min<std::size_t>(served - at, 4096));
    pattern.copy(static_cast<char*>(buffer), given, at);
    return static_cast<std::int64_t>(given);
  });
  core::TFilePool lying({told}, 1);
  const std::vector<TFileOutcome> taken = TakeAll(lying);
  platform::SetReadFunction({});
  md5::TDigest expected;
  md5::DigestOfString(pattern, expected);
  ASSERT_EQ(taken.size(), 1u);
  ASSERT_EQ(taken[0].Kind, Kind::Digested) << taken[0].Failure;
  EXPECT_EQ(taken[0].Digest, core::Md5Value(expected));

  std::error_code error;
  if (!fs::is_regular_file("/proc/version", error)) {
    GTEST_SKIP() << "no /proc here";
  }
  // Both tell a size of 0; the first holds text, the second fails every read
  // at its start.
  std::ifstream in("/proc/version", std::ios::binary);
  const std::string version{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(version.empty());
  core::TFilePool proc({"/proc/version", "/proc/self/mem"}, 2);
  const std::vector<TFileOutcome> outcomes = TakeAll(proc);
  ASSERT_EQ(outcomes.size(), 2u);
  ASSERT_EQ(outcomes[0].Kind, Kind::Digested) << outcomes[0].Failure;
  md5::DigestOfString(version, expected);
  EXPECT_EQ(outcomes[0].Digest, core::Md5Value(expected));
  EXPECT_EQ(outcomes[1].Kind, Kind::Failed);
  EXPECT_EQ(outcomes[1].Failure, "Cannot read file \"/proc/self/mem\". Input/output error");
}

// A pool made for SHA-256 reads every file in it, in reads of ReadSize:
// FIPS 180's examples, the million "a" over several reads.
TEST(FilePoolTest, DigestsInTheKindItIsMadeFor) {
  TFiles files;
  const std::pair<std::string, std::string> examples[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}};
  std::vector<std::string> paths;
  for (const auto& [content, digest] : examples) {
    paths.push_back(files / ("sha256." + std::to_string(paths.size())));
    std::ofstream(paths.back(), std::ios::binary) << content;
  }
  core::TFilePool pool(paths, 2, core::TDigestKind::Sha256);
  const std::vector<TFileOutcome> outcomes = TakeAll(pool);
  ASSERT_EQ(outcomes.size(), paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    ASSERT_EQ(outcomes[i].Kind, Kind::Digested) << paths[i] << ": " << outcomes[i].Failure;
    EXPECT_EQ(outcomes[i].Digest.Kind(), core::TDigestKind::Sha256);
    EXPECT_EQ(outcomes[i].Digest.Hex(), examples[i].second) << paths[i];
  }
}

TEST(FilePoolTest, WorkersAreOnePerCoreAndOneWhereTheDiskSeeks) {
  struct TRow {
    unsigned Cores;
    std::size_t Files;
    bool SeekPenalty;
    unsigned Workers;
  };
  for (const TRow& row : std::vector<TRow>{{15, 1000, false, 15},
                                           {15, 3, false, 3},
                                           {15, 1, false, 1},
                                           {15, 0, false, 1},
                                           {0, 100, false, 1},  // not known
                                           {15, 1000, true, 1},
                                           {2, 1000, false, 2}}) {
    EXPECT_EQ(core::PoolWorkers(row.Cores, row.Files, row.SeekPenalty), row.Workers)
        << row.Cores << " cores, " << row.Files << " files";
  }
}

}  // namespace

// Under `taskset -c 0`, or any mask of fewer cores than the machine has, the
// pools start a worker for each core the process may use, not for each the
// machine has.
TEST(PoolWorkersTest, FollowTheProcesssAffinity) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  int first = 0;
  while (!CPU_ISSET(first, &saved)) {
    ++first;
  }
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const unsigned cores = core::MachineCores();
  const std::vector<std::string> paths(64, "/nonexistent/file");
  const unsigned workers = core::PoolWorkers(core::MachineCores(), paths.size(), false);
  sched_setaffinity(0, sizeof saved, &saved);
  EXPECT_EQ(cores, 1u);
  EXPECT_EQ(workers, 1u);
  EXPECT_EQ(core::MachineCores(), static_cast<unsigned>(CPU_COUNT(&saved)));
}
