// The pool's workers, and the outcomes handed back in the order the files came.
#include "core/file_pool.h"

#include <algorithm>
#include <array>
#include <exception>
#include <limits>
#include <new>
#include <stdexcept>

#include "core/stream_digest.h"
#include "core/texts.h"
#include "platform/storage.h"
#include "platform/usable_cores.h"

namespace core {

unsigned PoolWorkers(unsigned cores, std::size_t files, bool seekPenalty) {
  if (seekPenalty || files <= 1) {
    return 1;
  }
  const std::size_t wanted = std::max(1u, cores);
  return static_cast<unsigned>(std::min(wanted, files));
}

namespace {

std::atomic<unsigned>& CoresSet() {
  static std::atomic<unsigned> cores{0};
  return cores;
}

}  // namespace

unsigned MachineCores() {
  const unsigned set = CoresSet().load(std::memory_order_relaxed);
  return set != 0 ? set : platform::UsableCores();
}

void SetMachineCores(unsigned cores) {
  CoresSet().store(cores, std::memory_order_relaxed);
}

unsigned PoolWorkersFor(const std::vector<std::string>& paths) {
  return PoolWorkers(MachineCores(), paths.size(),
                     !paths.empty() && platform::IncursSeekPenalty(paths.front()));
}

TFilePool::TFilePool(std::vector<std::string> paths, unsigned workers, TDigestKind kind)
    : Kind(kind) {
  Start(std::move(paths), workers);
}

TFilePool::TFilePool(std::vector<std::string> paths, std::vector<TDigestKind> kinds,
                     unsigned workers)
    : Kind(TDigestKind::Md5), Kinds(std::move(kinds)) {
  if (Kinds.size() != paths.size()) {
    throw std::invalid_argument("TFilePool: not one kind for each path");
  }
  Start(std::move(paths), workers);
}

std::string_view TFilePool::PathOf(std::size_t index) const {
  const std::size_t begin = index == 0 ? 0 : PathEnds[index - 1];
  return std::string_view(PathBytes).substr(begin, PathEnds[index] - begin);
}

const std::string& TFilePool::Path(std::size_t index) const {
  Shown.assign(PathOf(index));
  return Shown;
}

std::size_t TFilePool::FirstOfPath(std::size_t index) const {
  if (FirstOfTwin.empty()) {
    return index;
  }
  const auto twin = FirstOfTwin.find(index);
  return twin == FirstOfTwin.end() ? index : twin->second;
}

void TFilePool::Start(std::vector<std::string> paths, unsigned workers) {
  // A slot's reader is told in 32 bits.
  if (paths.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("TFilePool: too many paths");
  }
  std::size_t bytes = 0;
  for (const std::string& path : paths) {
    bytes += path.size();
  }
  PathBytes.reserve(bytes);
  PathEnds.reserve(paths.size());
  for (const std::string& path : paths) {
    PathBytes += path;
    PathEnds.push_back(PathBytes.size());
  }
  std::vector<std::string>().swap(paths);
  const std::size_t count = PathEnds.size();
  Slots = std::make_unique<TSlot[]>(count);
  Reading = std::make_unique<TReadingShard[]>(ReadingShards);
  // A path named again for the same kind is a twin; for another kind it is
  // read again, since its digest is another.
  std::array<std::unordered_map<std::string_view, std::size_t>, DigestKinds.size()> first;
  // Made as large as they grow at once: rehashing a million names as they
  // come would double the time this takes.
  std::array<std::size_t, DigestKinds.size()> ofKind{};
  for (std::size_t i = 0; i < count; ++i) {
    ++ofKind[static_cast<std::size_t>(KindOf(i))];
  }
  for (std::size_t kind = 0; kind < first.size(); ++kind) {
    first[kind].reserve(ofKind[kind]);
  }
  for (std::size_t i = 0; i < count; ++i) {
    Slots[i].ReadBy.store(static_cast<std::uint32_t>(i), std::memory_order_relaxed);
    const std::size_t firstOfPath =
        first[static_cast<std::size_t>(KindOf(i))].try_emplace(PathOf(i), i).first->second;
    if (firstOfPath != i) {
      FirstOfTwin.emplace(i, firstOfPath);
      ++TwinsLeft[firstOfPath];
    }
  }
  const unsigned threads = static_cast<unsigned>(
      std::min<std::size_t>(std::max(1u, workers), std::max<std::size_t>(1, count)));
  Workers.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) {
    Workers.emplace_back([this] { Work(); });
  }
}

TFilePool::~TFilePool() {
  Join();
}

void TFilePool::Join() {
  Stop();
  for (std::thread& worker : Workers) {
    if (worker.joinable()) {
      worker.join();
    }
  }
}

void TFilePool::Stop() {
  {
    const std::lock_guard<std::mutex> lock(Mutex);
    Stopping.store(true, std::memory_order_relaxed);
  }
  WindowMoved.notify_all();
  for (std::size_t shard = 0; shard < ReadingShards; ++shard) {
    { const std::lock_guard<std::mutex> lock(Reading[shard].Mutex); }
    Reading[shard].Ended.notify_all();
  }
}

TFilePool::TReadingShard& TFilePool::ShardOf(const platform::TFileIdentity& identity) {
  // Files listed together mostly have neighbouring numbers, which the low
  // bits share out evenly.
  return Reading[TIdentityHash()(identity) % ReadingShards];
}

std::size_t TFilePool::TIdentityHash::operator()(
    const platform::TFileIdentity& identity) const noexcept {
  return std::hash<std::uint64_t>()(identity.Index ^ (identity.Volume * 0x9E3779B97F4A7C15u));
}

std::int64_t TFilePool::NextDone() const {
  if (NextToTake >= Size()) {
    return 0;
  }
  const TSlot& slot = Slots[Slots[NextToTake].ReadBy.load(std::memory_order_relaxed)];
  return slot.Done.load(std::memory_order_relaxed);
}

std::int64_t TFilePool::NextSize() const {
  if (NextToTake >= Size()) {
    return 0;
  }
  const TSlot& slot = Slots[Slots[NextToTake].ReadBy.load(std::memory_order_relaxed)];
  return slot.Size.load(std::memory_order_relaxed);
}

std::optional<TFileOutcome> TFilePool::TakeNext(std::chrono::milliseconds wait) {
  if (NextToTake >= Size()) {
    return std::nullopt;
  }
  TSlot& slot = Slots[NextToTake];
  if (!slot.Ready.load(std::memory_order_acquire)) {
    std::unique_lock<std::mutex> lock(Mutex);
    Awaited.store(NextToTake);
    const bool ready = OutcomeReady.wait_for(lock, wait, [&] { return slot.Ready.load(); });
    Awaited.store(NoneAwaited, std::memory_order_relaxed);
    if (!ready) {
      return std::nullopt;
    }
  }
  TFileOutcome outcome;
  if (slot.Outcome) {
    outcome = std::move(*slot.Outcome);
    slot.Outcome.reset();
  } else if (slot.OutOfMemory) {
    outcome.Kind = TFileOutcome::TKind::Failed;
    outcome.Failure = texts::OutOfMemory;  // short enough to need no memory
  }
  const std::size_t first = FirstOfPath(NextToTake);
  if (first != NextToTake) {
    // The same path as an earlier one: that one's outcome, read once.
    const auto kept = KeptForTwins.find(first);
    if (kept != KeptForTwins.end()) {
      outcome = kept->second;
      const auto left = TwinsLeft.find(first);
      if (--left->second == 0) {
        TwinsLeft.erase(left);
        KeptForTwins.erase(kept);
      }
    }
  } else if (TwinsLeft.contains(NextToTake)) {
    KeptForTwins.emplace(NextToTake, outcome);
  }
  ++NextToTake;
  // Workers wait only when they are the whole look-ahead in front, so they
  // are woken a batch at a time, not at every outcome: waking every worker
  // for each of 100,000 small files would cost more than reading them.
  if (NextToTake % WakeBatch == 0 || NextToTake == Size()) {
    {
      const std::lock_guard<std::mutex> lock(Mutex);
      Taken.store(NextToTake, std::memory_order_relaxed);
    }
    WindowMoved.notify_all();
  }
  return outcome;
}

void TFilePool::Work() {
  // Every stream a worker opens it reads and releases itself.
  platform::OpenFilesAlone();
  std::vector<std::uint8_t> buffer;
  for (;;) {
    // A file is begun only within the look-ahead of what the window took;
    // there it is taken without the lock, which every worker would otherwise
    // queue for once a file.
    std::size_t index = NextToStart.load(std::memory_order_relaxed);
    for (;;) {
      if (index >= Size()) {
        return;
      }
      if (index < Taken.load(std::memory_order_relaxed) + LookAhead ||
          Stopping.load(std::memory_order_relaxed)) {
        // Stopped, every file still gets its outcome, abandoned, past the
        // look-ahead too.
        if (NextToStart.compare_exchange_weak(index, index + 1, std::memory_order_relaxed)) {
          break;
        }
        continue;
      }
      std::unique_lock<std::mutex> lock(Mutex);
      WindowMoved.wait(lock, [&] {
        return Stopping.load(std::memory_order_relaxed) ||
               NextToStart.load(std::memory_order_relaxed) <
                   Taken.load(std::memory_order_relaxed) + LookAhead;
      });
      index = NextToStart.load(std::memory_order_relaxed);
    }
    TFileOutcome outcome;
    platform::TFileIdentity claimed;
    std::int64_t read = 0;
    if (!Stopping.load(std::memory_order_relaxed) && FirstOfPath(index) == index) {
      std::optional<TFileOutcome> digested = Digest(index, buffer, claimed, read);
      if (!digested) {
        continue;  // another name of the file is being read: its reader hands the outcome on
      }
      outcome = std::move(*digested);
    }
    Publish(index, std::move(outcome), claimed, read);
  }
}

void TFilePool::Publish(std::size_t index, TFileOutcome outcome,
                        const platform::TFileIdentity& claimed, std::int64_t read) {
  std::size_t handedOn = 0;
  bool awaited = false;
  {
    if (claimed.Known) {
      TReadingShard& shard = ShardOf(claimed);
      const std::lock_guard<std::mutex> lock(shard.Mutex);
      const auto reading = shard.Files.find(claimed);
      for (const std::size_t waiting : reading->second.Waiting) {
        try {
          Slots[waiting].Outcome = std::make_unique<TFileOutcome>(outcome);
        } catch (const std::bad_alloc&) {
          // No room for the copy: a worker must not throw.
          Slots[waiting].OutOfMemory = true;
        }
        Slots[waiting].Ready.store(true);
        awaited = awaited || Awaited.load() == waiting;
      }
      handedOn = reading->second.Waiting.size();
      shard.Files.erase(reading);
      shard.Ended.notify_all();
    }
    try {
      Slots[index].Outcome = std::make_unique<TFileOutcome>(std::move(outcome));
    } catch (const std::bad_alloc&) {
      Slots[index].OutOfMemory = true;
    }
    Slots[index].Ready.store(true);
    awaited = awaited || Awaited.load() == index;
  }
  // Every name counts its file's bytes, as the list's bar counts them.
  TotalRead.fetch_add(read * static_cast<std::int64_t>(handedOn), std::memory_order_relaxed);
  TotalKnown.fetch_add(
      Slots[index].Size.load(std::memory_order_relaxed) * static_cast<std::int64_t>(handedOn),
      std::memory_order_relaxed);
  // Only the window waits here, and only for the outcome it takes next: the
  // others it finds ready when it comes to them, without a wake-up each.
  // The window sets what it awaits before it looks at the slot, and this
  // reader the slot before it looks at what is awaited, both in one order
  // of all: one of the two sees the other. Taking the lock to notify lets no
  // wake-up fall between the window's look and its wait.
  if (awaited) {
    { const std::lock_guard<std::mutex> lock(Mutex); }
    OutcomeReady.notify_all();
  }
}

std::optional<TFileOutcome> TFilePool::Digest(std::size_t index, std::vector<std::uint8_t>& buffer,
                                              platform::TFileIdentity& claimed,
                                              std::int64_t& read) {
  const std::string path(PathOf(index));
  TSlot& slot = Slots[index];
  TFileOutcome outcome;
  try {
    // The name is looked up as the file is opened, and what is found is
    // asked of the open file: under Wine each open is a round trip to its
    // server.
    std::unique_ptr<platform::TFileStream> opened;
    for (int tries = 1; !opened;) {
      try {
        platform::TFileKind kind = platform::TFileKind::Regular;
        opened = platform::TFileStream::OpenRegular(path, kind);
        if (!opened) {
          outcome.Kind = TFileOutcome::TKind::NotAFile;
          outcome.FileKind = kind;
          return outcome;
        }
      } catch (const platform::EInUseError&) {
        switch (JoinReading(index)) {
          case THeld::Joined:
            return std::nullopt;
          case THeld::Abandoned:
            return outcome;
          case THeld::Again:
            continue;
          case THeld::Pause:
            break;
        }
        if (tries == InUseTries || Stopping.load(std::memory_order_relaxed)) {
          throw;
        }
        ++tries;
        std::this_thread::sleep_for(InUsePause);
      }
    }
    platform::TFileStream& stream = *opened;
    // Hard links, a link and its target, or two spellings of one name: one
    // worker reads the file, which it holds exclusively, and the others,
    // finding it held, take its outcome (JoinReading).
    const platform::TFileIdentity identity = stream.Identity();
    if (identity.Known) {
      TReadingShard& shard = ShardOf(identity);
      const std::lock_guard<std::mutex> lock(shard.Mutex);
      const auto [reading, fresh] = shard.Files.try_emplace(identity, TReading{index, {}});
      if (fresh) {
        claimed = identity;
      } else if (KindOf(reading->second.Reader) == KindOf(index)) {
        // Read already by another name where the system held it for neither
        // alone (a file system without locks).
        reading->second.Waiting.push_back(index);
        slot.ReadBy.store(static_cast<std::uint32_t>(reading->second.Reader),
                          std::memory_order_relaxed);
        return std::nullopt;
      }
    }
    if (buffer.empty()) {
      buffer.resize(ReadSize);
    }
    // The size only draws the bar: the file is read to its end, as md5sum
    // reads it, so a file in /proc that tells 0, or one that grew since,
    // is digested whole.
    const std::int64_t size = stream.Size();
    slot.Size.store(size, std::memory_order_relaxed);
    TotalKnown.fetch_add(size, std::memory_order_relaxed);
    const std::unique_ptr<TStreamDigest> digest = MakeStreamDigest(KindOf(index));
    for (;;) {
      if (Stopping.load(std::memory_order_relaxed)) {
        return outcome;  // abandoned
      }
      const std::size_t count = stream.ReadUpTo(buffer.data(), buffer.size());
      digest->Update(buffer.data(), count);
      read += static_cast<std::int64_t>(count);
      slot.Done.store(std::min(read, size), std::memory_order_relaxed);
      TotalRead.fetch_add(static_cast<std::int64_t>(count), std::memory_order_relaxed);
      if (count < buffer.size()) {
        break;
      }
    }
    outcome.Identity = identity;
    outcome.Spelling = stream.StoredSpelling();
    outcome.Digest = digest->Finish();
    outcome.Kind = TFileOutcome::TKind::Digested;
  } catch (const std::bad_alloc&) {
    outcome.Kind = TFileOutcome::TKind::Failed;
    outcome.Failure = texts::OutOfMemory;
  } catch (const std::exception& failure) {
    outcome.Kind = TFileOutcome::TKind::Failed;
    outcome.Failure = failure.what();
  }
  return outcome;
}

TFilePool::THeld TFilePool::JoinReading(std::size_t index) {
  // Held: by a reader here of another name of the file, which hands its
  // outcome on; the probe tells the file without opening its data, which a
  // holder does not keep it from.
  std::int64_t size = 0;
  platform::TFileIdentity identity;
  if (platform::ProbeFile(std::string(PathOf(index)), size, identity) !=
          platform::TFileKind::Regular ||
      !identity.Known) {
    return THeld::Pause;
  }
  TReadingShard& shard = ShardOf(identity);
  std::unique_lock<std::mutex> lock(shard.Mutex);
  const auto reading = shard.Files.find(identity);
  if (reading == shard.Files.end()) {
    return THeld::Pause;
  }
  if (KindOf(reading->second.Reader) == KindOf(index)) {
    reading->second.Waiting.push_back(index);
    Slots[index].ReadBy.store(static_cast<std::uint32_t>(reading->second.Reader),
                              std::memory_order_relaxed);
    return THeld::Joined;
  }
  // Another kind's digest of the file is being read: it is read again for
  // this one once that reader lets it go.
  shard.Ended.wait(lock, [&] {
    return Stopping.load(std::memory_order_relaxed) || !shard.Files.contains(identity);
  });
  return Stopping.load(std::memory_order_relaxed) ? THeld::Abandoned : THeld::Again;
}

}  // namespace core
