// Digests a file's chunks on a worker thread while the caller reads the next
// one, so that the caller's thread (the window's, which also dispatches the
// pending messages between chunks) spends its time reading, not digesting.
//
// Calling order, one digester per run: NextBuffer, fill it, Submit, as many
// times as there are chunks; then Finish once. Chunks are digested in the
// order submitted; the digest is the same as one thread's DigestUpdate calls
// over the same chunks would give.
//
// A digester is used by one caller thread. It never waits for anything but its
// own worker, and the worker waits for nothing but the caller's submissions, so
// a run nested in another (started from a dispatch of the outer run, with a
// digester of its own) cannot hold up either run's worker.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "digest/md5.h"

namespace core {

// How often each side of a digester found the other not ready, for the
// benchmark: a wait spins first, and a block is a wait whose spin ran out, so
// that the thread slept until the other side woke it.
struct THandOverCounts {
  std::uint64_t CallerWaits = 0;
  std::uint64_t CallerBlocks = 0;
  std::uint64_t WorkerWaits = 0;
  std::uint64_t WorkerBlocks = 0;
};

class TChunkDigester {
 public:
  static constexpr std::uint32_t ChunkSize = 16384;

  // Starting and joining a thread costs about as much as handing this many
  // bytes to it saves the caller, so shorter runs are digested on the caller's
  // thread (bench/chunk_digester_bench.cpp measures both).
  static constexpr std::int64_t WorkerThreshold = std::int64_t{16} * ChunkSize;

  // Polls of the other side's progress before a wait sleeps.
  static constexpr std::uint32_t DefaultSpinLimit = 2048;

  // `expectedLength` is the length of the whole run as far as the caller
  // knows it (a file's size); it only decides whether a worker is worth
  // starting, and the digest covers what is submitted, whatever it said.
  explicit TChunkDigester(std::int64_t expectedLength, std::uint32_t spinLimit = DefaultSpinLimit);
  // Stops and joins the worker on every way out, a failure while the caller
  // reads included; the digest is then never finished.
  ~TChunkDigester();
  TChunkDigester(const TChunkDigester&) = delete;
  TChunkDigester& operator=(const TChunkDigester&) = delete;

  // A ChunkSize-byte, page-aligned buffer for the next chunk; the same one
  // until it is submitted. Waits until the worker has released it (two
  // buffers alternate). The worker starts here, when a second chunk is on its
  // way, so a run of one chunk or less never starts a thread.
  std::uint8_t* NextBuffer();

  // Hands the first `length` bytes (at most ChunkSize) of the buffer that
  // NextBuffer gave to the digest.
  void Submit(std::uint32_t length);

  // Waits until every submitted chunk is digested, joins the worker, then
  // finishes the digest. Called once.
  void Finish(md5::TDigest& digest);

  // Whether a worker thread was started for this run.
  bool UsedWorker() const { return WorkerStarted; }

  // Meaningful once Finish has returned.
  const THandOverCounts& Counts() const { return HandOver; }

 private:
  // The kernel copies into a page-aligned buffer fastest.
  struct alignas(4096) TBuffer {
    std::uint8_t Bytes[ChunkSize];
  };

  void StartWorker();
  void StopWorker() noexcept;
  void WorkerLoop() noexcept;
  std::uint32_t BufferIndex() const;
  void DigestChunk(std::uint32_t chunk);

  // Touched by the caller only.
  std::unique_ptr<TBuffer> Buffers[2];
  std::uint32_t Lengths[2] = {0, 0};
  std::uint32_t Submitted = 0;  // chunks handed over, modulo 2^32
  const bool WorkerWanted;
  bool WorkerStarted = false;
  bool BufferHandedOut = false;
  bool Finished = false;
  const std::uint32_t SpinLimit;
  THandOverCounts HandOver;

  // The digest state: the caller's until the worker starts, then the
  // worker's until it is joined. Off the caller's cache line, which the
  // caller writes for every chunk while the worker digests.
  alignas(64) md5::TDigestContext Context;

  // The hand-over, each word on a cache line of its own so that the side
  // polling one does not slow the side writing the other. Requests holds the
  // submitted count shifted left by one, its low bit set once no more chunks
  // follow; Released is the count of chunks digested, whose buffers are free
  // again.
  alignas(64) std::atomic<std::uint32_t> Requests{0};
  alignas(64) std::atomic<std::uint32_t> Released{0};
  std::uint64_t WorkerWaits = 0;
  std::uint64_t WorkerBlocks = 0;

  std::thread Worker;
};

}  // namespace core
