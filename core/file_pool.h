// Digests many files at once, on as many worker threads as the machine has
// cores, and hands their outcomes back one by one in the order the files were
// given, so the window shows and logs them exactly as it would one after
// another. The window's thread polls with a timeout and dispatches its events
// in between; it never waits on a worker that waits on it: a worker only ever
// waits for the window to take outcomes, and the one the window waits for
// always runs.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/digest_kind.h"
#include "core/digest_value.h"
#include "platform/file_exists.h"
#include "platform/file_stream.h"

namespace core {

// How one file came out.
struct TFileOutcome {
  enum class TKind {
    Digested,   // Digest and Identity hold
    NotAFile,   // the path names no regular file: FileKind says what
    Failed,     // opening or reading failed: Failure says why
    Abandoned,  // stopped before the file was read to its end
  };
  TKind Kind = TKind::Abandoned;
  TDigestValue Digest;
  platform::TFileIdentity Identity;
  // Where Digested: the path made absolute, as the file system spells it,
  // told by the reader's open file, so that nobody opens it again for that.
  std::string Spelling;
  platform::TFileKind FileKind = platform::TFileKind::Regular;
  std::string Failure;
};

// How many workers a run of `files` files gets on a machine of `cores`
// cores: one per core, never more than files, at least one; and one alone
// where the storage seeks, which reading several files at once would slow.
unsigned PoolWorkers(unsigned cores, std::size_t files, bool seekPenalty);

// The workers for a run of `paths`, by the rule above, on this machine's
// cores and the storage the first of them lies on.
unsigned PoolWorkersFor(const std::vector<std::string>& paths);

// The cores the pools count on: those the process may run on (its affinity,
// as `taskset` sets it), unless a benchmark or a test has set a count (0
// gives the process's again).
unsigned MachineCores();
void SetMachineCores(unsigned cores);

class TFilePool {
 public:
  // What each worker reads at a time, in bytes.
  static constexpr std::size_t ReadSize = 256 * 1024;
  // How far the workers may run ahead of the outcomes taken: bounds what
  // waits to be taken while one long file is read.
  static constexpr std::size_t LookAhead = 4096;
  // The window tells waiting workers of the outcomes it took this many at a
  // time.
  static constexpr std::size_t WakeBatch = 256;

  // Starts `workers` threads (at least one) on `paths`, taken in order, each
  // file digested in `kind`.
  TFilePool(std::vector<std::string> paths, unsigned workers, TDigestKind kind = TDigestKind::Md5);
  // The same, each file digested in its own kind: `kinds` has one for each
  // path. A file named for two kinds is read once for each.
  TFilePool(std::vector<std::string> paths, std::vector<TDigestKind> kinds, unsigned workers);
  // Abandons what is in progress and joins the workers.
  ~TFilePool();
  // The same, while the pool is kept: what was taken stays, and no file is
  // held any longer.
  void Join();
  TFilePool(const TFilePool&) = delete;
  TFilePool& operator=(const TFilePool&) = delete;

  std::size_t Size() const { return PathEnds.size(); }
  // The file's path, as given, held until the next call: for the window's
  // thread, which takes one file's at a time.
  const std::string& Path(std::size_t index) const;
  // The index of the file whose outcome comes next; Size() once all are taken.
  std::size_t Next() const { return NextToTake; }
  // The next file's outcome once it is there, waiting at most `wait` for it;
  // nothing while it is not (or when all are taken).
  std::optional<TFileOutcome> TakeNext(std::chrono::milliseconds wait);
  // Of the next file: the bytes read so far and its size (0 before it was
  // opened).
  std::int64_t NextDone() const;
  std::int64_t NextSize() const;
  // The bytes read of every file so far; a file named several times counts
  // once for each name.
  std::int64_t BytesRead() const { return TotalRead.load(std::memory_order_relaxed); }
  // The sizes of the files opened so far, counted as BytesRead counts: what
  // the readers have found of the bytes to come.
  std::int64_t BytesKnown() const { return TotalKnown.load(std::memory_order_relaxed); }
  // Ends the run soon: files in progress are left at their next read, and
  // files not begun are abandoned.
  void Stop();

 private:
  // How often, and how long apart, a file another holds is tried again. A
  // reader opens its file at once and holds it alone; another name of the
  // same file, found held, is told by its identity and takes that reading's
  // outcome. This is for a file held by a reader that has not yet told
  // which file it holds, or whose identity the system does not tell, which
  // is let go in moments, or for one another program holds.
  static constexpr int InUseTries = 20;
  static constexpr std::chrono::milliseconds InUsePause{10};

  // One for each name of the list, so kept small.
  struct TSlot {
    std::atomic<std::int64_t> Done{0};
    std::atomic<std::int64_t> Size{0};
    // Made as the file's outcome comes and freed as it is taken: only those
    // of the look-ahead are held, not one for each of a million names.
    std::unique_ptr<TFileOutcome> Outcome;
    // The slot whose reading this file's outcome waits for: its own, or that
    // of another name of the same file.
    std::atomic<std::uint32_t> ReadBy{0};
    std::atomic<bool> Ready{false};
    bool OutOfMemory = false;  // no room was left for the outcome
  };
  // A file being read, by its identity: the index that reads it, and the
  // names of it found meanwhile, which get its outcome.
  struct TReading {
    std::size_t Reader = 0;
    std::vector<std::size_t> Waiting;
  };
  struct TIdentityHash {
    std::size_t operator()(const platform::TFileIdentity& identity) const noexcept;
  };
  void Start(std::vector<std::string> paths, unsigned workers);
  TDigestKind KindOf(std::size_t index) const { return Kinds.empty() ? Kind : Kinds[index]; }
  void Work();
  // The file's outcome; nothing when another worker is reading the same file
  // and hands its outcome on. `claimed` is the identity this reading holds
  // in Reading, `read` the bytes it read.
  std::optional<TFileOutcome> Digest(std::size_t index, std::vector<std::uint8_t>& buffer,
                                     platform::TFileIdentity& claimed, std::int64_t& read);
  // What a name whose file is held does: it takes the outcome of the
  // reading that holds it, tries the file again (at once, once a reading of
  // another kind let it go), or waits a moment first; or it is abandoned.
  enum class THeld { Joined, Again, Pause, Abandoned };
  THeld JoinReading(std::size_t index);
  // Hands an outcome to its slot and to those of every name that waited for
  // the same reading.
  void Publish(std::size_t index, TFileOutcome outcome, const platform::TFileIdentity& claimed,
               std::int64_t read);

  // The paths one after another in one block, and where each ends: held as
  // strings, each name of a long list would take a block of its own.
  std::string PathBytes;
  std::vector<std::uint64_t> PathEnds;
  std::string_view PathOf(std::size_t index) const;
  mutable std::string Shown;  // what Path gave last
  const TDigestKind Kind;
  const std::vector<TDigestKind> Kinds;  // one for each path, or none: all of Kind
  // For each file named again by the same path, the first index that names
  // it; its outcome is kept for the later ones, so a name given twice is
  // read once and its two readers never lock each other out. Few lists name
  // a file twice: only those are held.
  std::unordered_map<std::size_t, std::size_t> FirstOfTwin;
  std::size_t FirstOfPath(std::size_t index) const;
  // For each first of such names, the later ones not yet taken (the
  // window's thread only, once the workers run).
  std::unordered_map<std::size_t, std::uint32_t> TwinsLeft;
  std::unordered_map<std::size_t, TFileOutcome> KeptForTwins;  // the window's thread only
  std::unique_ptr<TSlot[]> Slots;
  // Files being read now, by their identity: a name found to be one of them
  // waits for that reading instead of opening the file, which the reader
  // holds exclusively. A file is here only while it is read, so this holds a
  // few entries however long the list. Every reader enters each of its files
  // here and takes it out again: under one lock, readers of small files
  // spent more time queueing for it than reading, so the files are shared
  // out by identity over locks of their own.
  struct alignas(64) TReadingShard {
    std::mutex Mutex;
    std::condition_variable Ended;  // a worker to those waiting for its file
    std::unordered_map<platform::TFileIdentity, TReading, TIdentityHash> Files;
  };
  static constexpr std::size_t ReadingShards = 64;
  TReadingShard& ShardOf(const platform::TFileIdentity& identity);
  std::unique_ptr<TReadingShard[]> Reading;
  std::atomic<std::size_t> NextToStart{0};
  std::size_t NextToTake = 0;  // the window's thread only
  std::atomic<std::size_t> Taken{0};
  std::atomic<std::int64_t> TotalRead{0};
  std::atomic<std::int64_t> TotalKnown{0};
  // The index whose outcome the window waits for, or none: a worker wakes
  // the window for that outcome only, not for each it hands in.
  static constexpr std::size_t NoneAwaited = static_cast<std::size_t>(-1);
  std::atomic<std::size_t> Awaited{NoneAwaited};
  std::atomic<bool> Stopping{false};
  std::mutex Mutex;                      // the window's place, Stopping, and their waits
  std::condition_variable OutcomeReady;  // a worker to the window
  std::condition_variable WindowMoved;   // the window to the workers
  std::vector<std::thread> Workers;
};

}  // namespace core
