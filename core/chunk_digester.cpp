// The chunk digester's worker: chunks handed over by counts, digested in order.
#include "core/chunk_digester.h"

#include <stdexcept>
#include <system_error>

#include "platform/usable_cores.h"

namespace core {

namespace {

constexpr std::uint32_t Leave = 1;

// Chunks submitted and not yet digested, from a Requests word and the count
// digested; both counts wrap, the difference does not.
std::uint32_t PendingChunks(std::uint32_t requests, std::uint32_t digested) {
  return ((requests >> 1) - digested) & (~std::uint32_t{0} >> 1);
}

// Polls `word` for up to `spinTime`, then sleeps until it changes, until
// `ready` accepts its value.
template <class Ready>
std::uint32_t Await(TWakeWord& word, Ready ready, std::chrono::nanoseconds spinTime,
                    std::uint64_t& waits, std::uint64_t& sleeps) {
  std::uint32_t value = word.Load(std::memory_order_acquire);
  if (ready(value)) {
    return value;
  }
  ++waits;
  if (spinTime.count() > 0) {
    // The clock is read once per batch of polls: a poll costs about a
    // nanosecond, a reading of the clock some tens. After each batch the
    // thread offers its core to any other that is ready to run there: the
    // other side of this digester when both share one core, or another
    // program on a busy machine, which a plain spin would hold up for the
    // whole spin time. On an idle core the offer returns at once, and the
    // change is still seen within about a microsecond.
    constexpr int PollsPerReading = 64;
    const auto deadline = std::chrono::steady_clock::now() + spinTime;
    do {
      for (int poll = 0; poll < PollsPerReading; ++poll) {
        value = word.Load(std::memory_order_acquire);
        if (ready(value)) {
          return value;
        }
      }
      std::this_thread::yield();
    } while (std::chrono::steady_clock::now() < deadline);
  }
  for (;;) {
    ++sleeps;
    word.SleepWhile(value);
    value = word.Load(std::memory_order_acquire);
    if (ready(value)) {
      return value;
    }
  }
}

// On a single core a worker only takes turns with the caller, and a spinning
// caller would hold up the worker it waits for: the cores that count are
// those the process may run on.
bool WorkerCanHelp() {
  return platform::UsableCores() != 1;
}

}  // namespace

void TWakeWord::Publish(std::uint32_t value) {
  // Sequentially consistent on both sides: either the sleeper, counted in
  // before it looks at the word, sees the new value, or this sees the sleeper.
  Word.store(value, std::memory_order_seq_cst);
  if (Sleepers.load(std::memory_order_seq_cst) != 0) {
    // Taking the mutex waits until the sleeper is inside its wait, where the
    // notification reaches it.
    { const std::lock_guard lock(Mutex); }
    Changed.notify_one();
  }
}

void TWakeWord::SleepWhile(std::uint32_t old) {
  std::unique_lock lock(Mutex);
  Sleepers.fetch_add(1, std::memory_order_seq_cst);
  while (Word.load(std::memory_order_seq_cst) == old) {
    Changed.wait(lock);
  }
  Sleepers.fetch_sub(1, std::memory_order_relaxed);
}

TChunkDigester::TChunkDigester(std::int64_t expectedLength, std::chrono::nanoseconds spinTime,
                               TDigestKind kind)
    : Buffers{std::make_unique_for_overwrite<TBuffer>()},
      WorkerWanted(expectedLength >= WorkerThreshold && WorkerCanHelp()),
      SpinTime(spinTime),
      Digest(MakeStreamDigest(kind)) {}

TChunkDigester::~TChunkDigester() {
  StopWorker();
}

std::uint32_t TChunkDigester::BufferIndex(std::uint32_t chunk) const {
  // Without a worker every chunk is digested as it is submitted, so one
  // buffer serves them all.
  return WorkerStarted ? chunk % BufferCount : 0;
}

std::uint8_t* TChunkDigester::NextBuffer() {
  if (Finished) {
    throw std::logic_error("TChunkDigester: NextBuffer after Finish");
  }
  BufferHandedOut = true;
  if (!WorkerStarted) {
    // The first chunk of a run that wants a worker waits in its buffer until
    // a second one is asked for.
    if (WorkerWanted && Submitted == 1 && Released.Load(std::memory_order_relaxed) == 0) {
      StartWorker();
    }
    return Buffers[BufferIndex(Submitted)]->Bytes;
  }
  // This chunk's buffer held the chunk BufferCount before it: free once that
  // one is digested.
  Await(
      Released, [this](std::uint32_t released) { return Submitted - released < BufferCount; },
      SpinTime, CallerWaits, CallerSleeps);
  return Buffers[BufferIndex(Submitted)]->Bytes;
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
  Lengths[BufferIndex(chunk)] = length;
  ++Submitted;
  if (WorkerStarted) {
    Requests.Publish(Submitted << 1);
  } else if (!WorkerWanted || chunk != 0) {
    DigestChunk(chunk);
  }
}

TDigestValue TChunkDigester::Finish() {
  if (Finished) {
    throw std::logic_error("TChunkDigester: Finish called twice");
  }
  Finished = true;
  if (WorkerStarted) {
    Await(
        Released, [this](std::uint32_t released) { return released == Submitted; }, SpinTime,
        CallerWaits, CallerSleeps);
    // The worker polls for more until it sees this and leaves, so that the
    // destructor's join finds it gone and does not have to sleep.
    Requests.Publish((Submitted << 1) | Leave);
  } else if (Submitted != Released.Load(std::memory_order_relaxed)) {
    DigestChunk(Submitted - 1);
  }
  return Digest->Finish();
}

THandOverCounts TChunkDigester::Counts() {
  StopWorker();
  return {CallerWaits, CallerSleeps, WorkerWaits, WorkerSleeps};
}

void TChunkDigester::DigestChunk(std::uint32_t chunk) {
  const std::uint32_t index = BufferIndex(chunk);
  Digest->Update(Buffers[index]->Bytes, Lengths[index]);
  Released.Store(chunk + 1, std::memory_order_relaxed);
}

void TChunkDigester::StartWorker() {
  try {
    for (std::uint32_t index = 1; index < BufferCount; ++index) {
      Buffers[index] = std::make_unique_for_overwrite<TBuffer>();
    }
    // The first chunk counts as submitted, and the worker starts past it.
    Requests.Store(Submitted << 1, std::memory_order_relaxed);
    // The worker takes over from the second chunk; the caller digests the
    // first while the new thread gets going, which takes about as long.
    Worker = std::thread(&TChunkDigester::WorkerLoop, this, std::uint32_t{1});
  } catch (const std::exception&) {
    // No thread to be had: the caller digests, as it does a short run.
  }
  DigestChunk(0);
  WorkerStarted = Worker.joinable();
}

void TChunkDigester::StopWorker() noexcept {
  if (!Worker.joinable()) {
    return;
  }
  // On a failure the worker leaves after the chunk in hand, if any; the
  // chunks after it are never digested.
  Requests.Publish((Submitted << 1) | Leave);
  Worker.join();
}

void TChunkDigester::WorkerLoop(std::uint32_t digested) noexcept {
  for (;;) {
    const std::uint32_t requests = Await(
        Requests,
        [digested](std::uint32_t value) {
          return PendingChunks(value, digested) != 0 || (value & Leave) != 0;
        },
        SpinTime, WorkerWaits, WorkerSleeps);
    if ((requests & Leave) != 0) {
      return;
    }
    const std::uint32_t index = digested % BufferCount;
    Digest->Update(Buffers[index]->Bytes, Lengths[index]);
    ++digested;
    Released.Publish(digested);
  }
}

}  // namespace core
