#include "core/chunk_digester.h"

#include <stdexcept>
#include <system_error>

namespace core {

namespace {

constexpr std::uint32_t NoMoreChunks = 1;

// Chunks submitted and not yet digested, from a Requests word and the count
// digested; both counts wrap, the difference does not.
std::uint32_t PendingChunks(std::uint32_t requests, std::uint32_t digested) {
  return ((requests >> 1) - digested) & (~std::uint32_t{0} >> 1);
}

// Spins up to `spinLimit` polls of `word`, then sleeps until it changes, until
// `ready` accepts its value. Waking a sleeper costs the other side a system
// call, so a short wait is better spent polling.
template <class Ready>
std::uint32_t Await(const std::atomic<std::uint32_t>& word, Ready ready, std::uint32_t spinLimit,
                    std::uint64_t& waits, std::uint64_t& blocks) {
  std::uint32_t value = word.load(std::memory_order_acquire);
  if (ready(value)) {
    return value;
  }
  ++waits;
  for (std::uint32_t spin = 0; spin < spinLimit; ++spin) {
    value = word.load(std::memory_order_acquire);
    if (ready(value)) {
      return value;
    }
  }
  for (;;) {
    ++blocks;
    word.wait(value, std::memory_order_acquire);
    value = word.load(std::memory_order_acquire);
    if (ready(value)) {
      return value;
    }
  }
}

}  // namespace

TChunkDigester::TChunkDigester(std::int64_t expectedLength, std::uint32_t spinLimit)
    : Buffers{std::make_unique_for_overwrite<TBuffer>(), nullptr},
      WorkerWanted(expectedLength >= WorkerThreshold),
      SpinLimit(spinLimit) {
  md5::DigestInit(Context);
}

TChunkDigester::~TChunkDigester() {
  StopWorker();
}

std::uint32_t TChunkDigester::BufferIndex() const {
  // Without a worker every chunk is digested as it is submitted, so one
  // buffer serves them all.
  return WorkerStarted ? Submitted % 2 : 0;
}

std::uint8_t* TChunkDigester::NextBuffer() {
  if (Finished) {
    throw std::logic_error("TChunkDigester: NextBuffer after Finish");
  }
  BufferHandedOut = true;
  if (!WorkerStarted) {
    // The first chunk waits in its buffer for a worker until a second one is
    // asked for.
    if (Submitted == 1 && Released.load(std::memory_order_relaxed) == 0) {
      StartWorker();
    }
    return Buffers[BufferIndex()]->Bytes;
  }
  // The buffer for this chunk held the chunk before last: free once that one
  // is digested.
  Await(
      Released, [this](std::uint32_t released) { return Submitted - released <= 1; }, SpinLimit,
      HandOver.CallerWaits, HandOver.CallerBlocks);
  return Buffers[BufferIndex()]->Bytes;
}

void TChunkDigester::Submit(std::uint32_t length) {
  if (Finished) {
    throw std::logic_error("TChunkDigester: Submit after Finish");
  }
  if (!BufferHandedOut) {
    // Without NextBuffer's wait the buffer could still be the worker's.
    throw std::logic_error("TChunkDigester: Submit without NextBuffer");
  }
  if (length > ChunkSize) {
    throw std::length_error("TChunkDigester: a chunk is at most ChunkSize bytes");
  }
  BufferHandedOut = false;
  const std::uint32_t chunk = Submitted;
  Lengths[BufferIndex()] = length;
  ++Submitted;
  if (WorkerStarted) {
    // Sequentially consistent, as is the worker's store: notify_one skips the
    // system call when it sees no sleeper, and a plain release store could
    // still be on its way when a sleeper checks the value and goes to sleep.
    Requests.store(Submitted << 1, std::memory_order_seq_cst);
    Requests.notify_one();
  } else if (!WorkerWanted || chunk != 0) {
    DigestChunk(chunk);
  }
}

void TChunkDigester::Finish(md5::TDigest& digest) {
  if (Finished) {
    throw std::logic_error("TChunkDigester: Finish called twice");
  }
  Finished = true;
  if (WorkerStarted) {
    StopWorker();
  } else if (Submitted != Released.load(std::memory_order_relaxed)) {
    DigestChunk(Submitted - 1);
  }
  md5::DigestFinal(Context, digest);
}

void TChunkDigester::DigestChunk(std::uint32_t chunk) {
  const std::uint32_t index = WorkerStarted ? chunk % 2 : 0;
  md5::DigestUpdate(Context, Buffers[index]->Bytes, Lengths[index]);
  Released.store(chunk + 1, std::memory_order_release);
}

void TChunkDigester::StartWorker() {
  try {
    Buffers[1] = std::make_unique_for_overwrite<TBuffer>();
    Worker = std::thread(&TChunkDigester::WorkerLoop, this);
  } catch (const std::system_error&) {
    // No thread to be had: the caller digests, as it would a short run.
    DigestChunk(0);
    return;
  }
  WorkerStarted = true;
}

void TChunkDigester::StopWorker() noexcept {
  if (!Worker.joinable()) {
    return;
  }
  // The worker digests what is already submitted (at most two chunks) and
  // leaves; on a failure that digest is simply never finished.
  Requests.store((Submitted << 1) | NoMoreChunks, std::memory_order_seq_cst);
  Requests.notify_one();
  Worker.join();
  HandOver.WorkerWaits = WorkerWaits;
  HandOver.WorkerBlocks = WorkerBlocks;
}

void TChunkDigester::WorkerLoop() noexcept {
  std::uint32_t digested = Released.load(std::memory_order_relaxed);
  for (;;) {
    const std::uint32_t requests = Await(
        Requests,
        [digested](std::uint32_t value) {
          return PendingChunks(value, digested) != 0 || (value & NoMoreChunks) != 0;
        },
        SpinLimit, WorkerWaits, WorkerBlocks);
    if (PendingChunks(requests, digested) == 0) {
      return;
    }
    const std::uint32_t index = digested % 2;
    md5::DigestUpdate(Context, Buffers[index]->Bytes, Lengths[index]);
    ++digested;
    Released.store(digested, std::memory_order_seq_cst);
    Released.notify_one();
  }
}

}  // namespace core
