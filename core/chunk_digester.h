// Digests a file's chunks on a worker thread while the caller reads the next
// ones, so that the caller's thread (the window's, which also dispatches the
// pending messages between chunks) spends its time reading, not digesting.
//
// Calling order, one digester per run: NextBuffer, fill it, Submit, as many
// times as there are chunks; then Finish once. Chunks are digested in the
// order submitted, one Update of the kind's stream digest each; the digest is
// the same as one thread's Update calls over the same chunks would give.
//
// A digester is used by one caller thread. The caller only ever waits for its
// own worker, and the worker waits for nothing but the caller's submissions, so
// a run nested in another (started from a dispatch of the outer run, with a
// digester of its own) cannot hold up either run.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "core/chunk_size.h"
#include "core/digest_kind.h"
#include "core/digest_value.h"
#include "core/stream_digest.h"

namespace core {

// How often each side of a digester found the other not ready, for the
// benchmark. A wait spins first; a sleep is a wait whose spin ran out, so that
// the thread slept until the other side woke it.
struct THandOverCounts {
  std::uint64_t CallerWaits = 0;
  std::uint64_t CallerSleeps = 0;
  std::uint64_t WorkerWaits = 0;
  std::uint64_t WorkerSleeps = 0;
};

// A word that one thread changes and another may sleep on until it does.
// std::atomic's own wait would do where the C++ library waits on a futex, but
// where it has none (the Windows build's GCC 12 library) it can miss a wake-up
// and leave the sleeper asleep for good. A mutex and a condition variable,
// touched only while somebody sleeps, cannot.
class alignas(64) TWakeWord {
 public:
  std::uint32_t Load(std::memory_order order) const { return Word.load(order); }
  // A store with nobody to wake: before the other thread exists, or by the
  // thread that would wait.
  void Store(std::uint32_t value, std::memory_order order) { Word.store(value, order); }
  // Stores `value` and wakes the sleeper, if any.
  void Publish(std::uint32_t value);
  // Sleeps until the word no longer holds `old`; it may return early.
  void SleepWhile(std::uint32_t old);

 private:
  std::atomic<std::uint32_t> Word{0};
  std::atomic<std::uint32_t> Sleepers{0};
  std::mutex Mutex;
  std::condition_variable Changed;
};

class TChunkDigester {
 public:
  static constexpr auto ChunkSize = static_cast<std::uint32_t>(core::ChunkSize);

  // Starting a thread, and its first chunk on a cold core, cost more than
  // handing a short run's chunks over saves the caller, so shorter runs are
  // digested on the caller's thread (bench/chunk_digester_bench.cpp measures
  // both).
  static constexpr std::int64_t WorkerThreshold = std::int64_t{64} * ChunkSize;

  // The caller may run this many chunks less one ahead of the worker, for
  // two reasons, both measured over a 1 GiB file on an EPYC (Zen 3):
  // - The worker digests bytes that the caller's core has just written, and
  //   how long ago shows in its speed: with two buffers it digested some 6 %
  //   slower than the engine does a chunk in its own cache, with four 1 %.
  // - The window's thread is now and then held up for longer than a few
  //   chunks' digest: Qt's Fusion style repaints the progress bar in 150 to
  //   300 us (Qt 6.4 shares the fills out over its thread pool), a hundred
  //   times a run. With four buffers the worker ran dry at most of them; with
  //   sixteen (256 KiB) it has some 350 us of work in hand.
  // A power of two, so that a chunk's buffer follows from its count across
  // the count's wrap at 2^32.
  static constexpr std::uint32_t BufferCount = 16;
  static_assert((BufferCount & (BufferCount - 1)) == 0);

  // How long a wait polls before it sleeps. The caller waits for the worker
  // about a chunk's digest less its own read and dispatch for every chunk
  // (some 20 us), and a sleep is dear: the other side pays a system call to
  // wake the sleeper, and then waits itself while the sleeper is scheduled
  // again, which on a busy machine can take longer than the digest, so that
  // one sleep tends to bring on the next. The spin is long enough to ride out
  // the worker losing its core for a while, and the threads sleep only when
  // the other side is truly held up (a nested run, a long dispatch).
  static constexpr std::chrono::microseconds DefaultSpinTime{1000};

  // `expectedLength` is the length of the whole run as far as the caller
  // knows it (a file's size); it only decides whether a worker is worth
  // starting, and the digest covers what is submitted, whatever it said.
  explicit TChunkDigester(std::int64_t expectedLength,
                          std::chrono::nanoseconds spinTime = DefaultSpinTime,
                          TDigestKind kind = TDigestKind::Md5);
  // Stops and joins the worker on every way out, a failure while the caller
  // reads included; without Finish the digest is never finished.
  ~TChunkDigester();
  TChunkDigester(const TChunkDigester&) = delete;
  TChunkDigester& operator=(const TChunkDigester&) = delete;

  // A ChunkSize-byte, page-aligned buffer for the next chunk; the same one
  // until it is submitted. Waits until the worker has released it (the
  // buffers take turns). The worker starts here, once a second chunk is on
  // its way, so a run of one chunk or less never starts a thread.
  std::uint8_t* NextBuffer();

  // Hands the first `length` bytes (at most ChunkSize) of the buffer that
  // NextBuffer gave over to the digest.
  void Submit(std::uint32_t length);

  // Waits until every submitted chunk is digested, tells the worker to leave,
  // then finishes the digest. Called once. The worker is joined by the
  // destructor, by when it has long left.
  TDigestValue Finish();

  // Whether a worker thread was started for this run.
  bool UsedWorker() const { return WorkerStarted; }

  // After Finish; joins the worker first, as its half is its own until then.
  THandOverCounts Counts();

 private:
  // The kernel copies into a page-aligned buffer fastest.
  struct alignas(4096) TBuffer {
    std::uint8_t Bytes[ChunkSize];
  };

  void StartWorker();
  void StopWorker() noexcept;
  void WorkerLoop(std::uint32_t digested) noexcept;
  std::uint32_t BufferIndex(std::uint32_t chunk) const;
  void DigestChunk(std::uint32_t chunk);

  // The caller's own.
  std::unique_ptr<TBuffer> Buffers[BufferCount];
  std::uint32_t Lengths[BufferCount] = {};
  std::uint32_t Submitted = 0;  // chunks handed over, modulo 2^32
  const bool WorkerWanted;
  bool WorkerStarted = false;
  bool BufferHandedOut = false;
  bool Finished = false;
  const std::chrono::nanoseconds SpinTime;
  std::uint64_t CallerWaits = 0;
  std::uint64_t CallerSleeps = 0;

  // The digest state: the caller's until the worker starts, then the
  // worker's until the last chunk is released. Off the caller's cache line,
  // which the caller writes for every chunk while the worker digests: the
  // engines keep their state on cache lines of their own.
  alignas(64) const std::unique_ptr<TStreamDigest> Digest;

  // The hand-over, each word on a cache line of its own so that the side
  // polling one does not slow the side writing the other. Requests holds the
  // submitted count shifted left by one, its low bit set when the worker is to
  // leave; Released is the count of chunks digested, whose buffers are free
  // again.
  TWakeWord Requests;
  TWakeWord Released;
  std::uint64_t WorkerWaits = 0;
  std::uint64_t WorkerSleeps = 0;

  std::thread Worker;
};

}  // namespace core
