// The chunk digester's hand-over, on 1 GiB in memory with the caller's side of
// the file command simulated: before every full chunk a 2 us "dispatch", and
// for every chunk a 2.7 us "read" (a copy of the chunk into the buffer, then a
// busy wait to the read's time), the figures measured through the window on
// the machine in the README. Against it the same loop on one thread, as the
// file command digested before, and the engine alone on the same bytes. Then
// the cost of short runs with a worker, which sets the length from which a
// run starts one. The window's thread also repaints the progress bar at
// every hundredth of the run, which takes it 150 to 300 us (Qt's Fusion
// style, Qt 6.4), so one contender adds a 200 us "repaint" there. Then both
// loops with the whole process held to one core, as on a machine whose other
// cores are busy: the digester's two threads must take turns there. The contenders take turns
// within each round, the first one rotating from round to round, so that a change of load affects
// all alike.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>

#include "core/chunk_digester.h"
#include "digest/md5.h"
#include "series.h"
#include "table.h"
#include "timing.h"

namespace {

using Clock = std::chrono::steady_clock;
using core::TChunkDigester;

constexpr std::size_t ChunkSize = TChunkDigester::ChunkSize;
constexpr std::size_t TotalBytes = std::size_t{1} << 30;
constexpr int Rounds = 7;
constexpr auto ReadTime = std::chrono::nanoseconds(2700);
constexpr auto DispatchTime = std::chrono::nanoseconds(2000);
constexpr auto RepaintTime = std::chrono::microseconds(200);
constexpr std::size_t RepaintEvery = TotalBytes / ChunkSize / 100;  // chunks
constexpr std::int64_t LongRun = std::numeric_limits<std::int64_t>::max();

void BusyUntil(Clock::time_point end) {
  while (Clock::now() < end) {
  }
}

void Dispatch() {
  BusyUntil(Clock::now() + DispatchTime);
}

void Read(std::uint8_t* buffer, const std::uint8_t* source, std::size_t length) {
  const auto end = Clock::now() + ReadTime;
  std::memcpy(buffer, source, length);
  BusyUntil(end);
}

// The bytes of the run: random words, so no chunk is like another.
std::unique_ptr<std::uint8_t[]> Source() {
  auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(TotalBytes);
  std::uint64_t state = 0x9e3779b97f4a7c15u;
  for (std::size_t i = 0; i < TotalBytes; i += 8) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    std::memcpy(bytes.get() + i, &state, 8);
  }
  return bytes;
}

struct TBuffer {
  alignas(4096) std::uint8_t Bytes[ChunkSize];
};

// The file command's loop as it was: dispatch, read, digest, on one thread.
std::string OneThread(const std::uint8_t* source, std::size_t length, TBuffer& buffer) {
  md5::TDigestContext context;
  md5::DigestInit(context);
  std::size_t offset = 0;
  while (length - offset > ChunkSize) {
    Dispatch();
    Read(buffer.Bytes, source + offset, ChunkSize);
    md5::DigestUpdate(context, buffer.Bytes, ChunkSize);
    offset += ChunkSize;
  }
  Read(buffer.Bytes, source + offset, length - offset);
  md5::DigestUpdate(context, buffer.Bytes, static_cast<std::uint32_t>(length - offset));
  md5::TDigest digest;
  md5::DigestFinal(context, digest);
  return md5::DigestToHex(digest);
}

struct TDigesterRun {
  std::string Digest;
  core::THandOverCounts Counts;
  double NextBufferSeconds = 0;  // the caller's time in NextBuffer
};

// The same loop through a digester: the read goes into NextBuffer, then Submit.
TDigesterRun ThroughDigester(const std::uint8_t* source, std::size_t length,
                             std::int64_t expectedLength, std::chrono::nanoseconds spinTime,
                             bool timeNextBuffer, bool repaints = false) {
  TChunkDigester digester(expectedLength, spinTime);
  TDigesterRun run;
  Clock::duration waited{};
  const auto nextBuffer = [&] {
    if (!timeNextBuffer) {
      return digester.NextBuffer();
    }
    const auto start = Clock::now();
    std::uint8_t* const buffer = digester.NextBuffer();
    waited += Clock::now() - start;
    return buffer;
  };
  std::size_t offset = 0;
  while (length - offset > ChunkSize) {
    Dispatch();
    Read(nextBuffer(), source + offset, ChunkSize);
    digester.Submit(ChunkSize);
    offset += ChunkSize;
    if (repaints && offset / ChunkSize % RepaintEvery == 0) {
      BusyUntil(Clock::now() + RepaintTime);
    }
  }
  Read(nextBuffer(), source + offset, length - offset);
  digester.Submit(static_cast<std::uint32_t>(length - offset));
  run.Digest = digester.Finish().Hex();
  run.Counts = digester.Counts();
  run.NextBufferSeconds = std::chrono::duration<double>(waited).count();
  return run;
}

std::string EngineAlone(const std::uint8_t* source) {
  md5::TDigestContext context;
  md5::DigestInit(context);
  for (std::size_t offset = 0; offset < TotalBytes; offset += ChunkSize) {
    md5::DigestUpdate(context, source + offset, ChunkSize);
  }
  md5::TDigest digest;
  md5::DigestFinal(context, digest);
  return md5::DigestToHex(digest);
}

struct TSeries {
  std::vector<double> MegabytesPerSecond;
  std::vector<double> Seconds;
  void Add(double seconds) {
    MegabytesPerSecond.push_back(static_cast<double>(TotalBytes) / seconds / 1e6);
    Seconds.push_back(seconds);
  }
};

// Per chunk of a run, for the hand-over counts.
struct THandOverSeries {
  std::vector<double> CallerWaits, CallerSleeps, WorkerWaits, WorkerSleeps, NextBufferMicros;
  void Add(const TDigesterRun& run) {
    const double chunks = static_cast<double>(TotalBytes / ChunkSize);
    CallerWaits.push_back(static_cast<double>(run.Counts.CallerWaits) / chunks);
    CallerSleeps.push_back(static_cast<double>(run.Counts.CallerSleeps) / chunks);
    WorkerWaits.push_back(static_cast<double>(run.Counts.WorkerWaits) / chunks);
    WorkerSleeps.push_back(static_cast<double>(run.Counts.WorkerSleeps) / chunks);
    NextBufferMicros.push_back(run.NextBufferSeconds / chunks * 1e6);
  }
};

// Holds the calling thread, and the threads it starts meanwhile, to the core
// it is on, until destroyed.
class TOneCore {
 public:
  TOneCore() {
    if (sched_getaffinity(0, sizeof Saved, &Saved) != 0) {
      std::perror("sched_getaffinity");
      std::exit(EXIT_FAILURE);
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    const int cpu = sched_getcpu();
    CPU_SET(static_cast<std::size_t>(cpu < 0 ? 0 : cpu), &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) {
      std::perror("sched_setaffinity");
      std::exit(EXIT_FAILURE);
    }
  }
  ~TOneCore() { sched_setaffinity(0, sizeof Saved, &Saved); }
  TOneCore(const TOneCore&) = delete;
  TOneCore& operator=(const TOneCore&) = delete;

 private:
  cpu_set_t Saved;
};

std::string LoadAverage() {
  std::FILE* file = std::fopen("/proc/loadavg", "r");
  if (file == nullptr) {
    return "unknown";
  }
  char text[64] = "unknown";
  if (std::fgets(text, sizeof text, file) == nullptr) {
    std::strcpy(text, "unknown");
  }
  std::fclose(file);
  std::string load(text);
  return load.substr(0, load.find(' '));
}

}  // namespace

int main() {
  std::printf("Load average (1 min) at the start: %s; %u logical cores\n", LoadAverage().c_str(),
              std::thread::hardware_concurrency());
  const std::unique_ptr<std::uint8_t[]> source = Source();
  const auto buffer = std::make_unique<TBuffer>();
  const std::string expected = EngineAlone(source.get());
  bool digestsAgree = true;

  // The digester with its own spin, and with spins beside it: none (every
  // wait sleeps), about a chunk's digest, a few of them, and a longer one.
  struct TSpinCase {
    std::string Name;
    std::chrono::nanoseconds SpinTime;
    TSeries Runs;
    THandOverSeries HandOver;
  };
  std::vector<TSpinCase> spins = {
      {"digester, spin " + std::to_string(TChunkDigester::DefaultSpinTime.count()) + " us",
       TChunkDigester::DefaultSpinTime,
       {},
       {}},
      {"digester, no spin", std::chrono::nanoseconds(0), {}, {}},
      {"digester, spin 20 us", std::chrono::microseconds(20), {}, {}},
      {"digester, spin 100 us", std::chrono::microseconds(100), {}, {}},
      {"digester, spin 5000 us", std::chrono::microseconds(5000), {}, {}},
  };
  TSeries engine, oneThread;
  const auto timed = [&](TSeries& series, const std::function<std::string()>& run) {
    const auto start = Clock::now();
    const std::string digest = run();
    series.Add(std::chrono::duration<double>(Clock::now() - start).count());
    digestsAgree = digestsAgree && digest == expected;
  };
  TSeries oneCoreThread, oneCoreDigester, repainting;
  THandOverSeries repaintingHandOver;
  std::vector<std::function<void()>> contenders = {
      [&] { timed(engine, [&] { return EngineAlone(source.get()); }); },
      [&] { timed(oneThread, [&] { return OneThread(source.get(), TotalBytes, *buffer); }); },
      [&] {
        const TOneCore pinned;
        timed(oneCoreThread, [&] { return OneThread(source.get(), TotalBytes, *buffer); });
      },
      [&] {
        const TOneCore pinned;
        timed(oneCoreDigester, [&] {
          return ThroughDigester(source.get(), TotalBytes, LongRun, TChunkDigester::DefaultSpinTime,
                                 false)
              .Digest;
        });
      },
  };
  contenders.push_back([&] {
    timed(repainting, [&] {
      const TDigesterRun run = ThroughDigester(source.get(), TotalBytes, LongRun,
                                               TChunkDigester::DefaultSpinTime, false, true);
      repaintingHandOver.Add(run);
      return run.Digest;
    });
  });
  for (TSpinCase& spin : spins) {
    contenders.push_back([&] {
      timed(spin.Runs, [&] {
        const TDigesterRun run =
            ThroughDigester(source.get(), TotalBytes, LongRun, spin.SpinTime, true);
        spin.HandOver.Add(run);
        return run.Digest;
      });
    });
  }
  for (int round = 0; round < Rounds; ++round) {
    for (std::size_t turn = 0; turn < contenders.size(); ++turn) {
      contenders[(static_cast<std::size_t>(round) + turn) % contenders.size()]();
    }
  }

  // Short runs: the time of one run of n chunks on one thread and through a
  // digester that starts its worker whatever the length.
  const std::vector<std::size_t> shortChunks = {2, 4, 8, 16, 32, 64, 128};
  std::vector<std::vector<double>> shortOne(shortChunks.size()), shortWorker(shortChunks.size());
  for (int round = 0; round < Rounds; ++round) {
    for (std::size_t i = 0; i < shortChunks.size(); ++i) {
      const std::size_t length = shortChunks[i] * ChunkSize;
      const int repeats = static_cast<int>(std::max<std::size_t>(50, 2048 / shortChunks[i]));
      const auto perRun = [&](const std::function<void(std::size_t)>& run) {
        const auto start = Clock::now();
        for (int repeat = 0; repeat < repeats; ++repeat) {
          run(static_cast<std::size_t>(repeat) * length % (TotalBytes - length));
        }
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / repeats;
      };
      const bool workerFirst = (round % 2) != 0;
      const auto one = [&] {
        shortOne[i].push_back(
            perRun([&](std::size_t offset) { OneThread(source.get() + offset, length, *buffer); }));
      };
      const auto worker = [&] {
        shortWorker[i].push_back(perRun([&](std::size_t offset) {
          ThroughDigester(source.get() + offset, length, LongRun, TChunkDigester::DefaultSpinTime,
                          false);
        }));
      };
      if (workerFirst) {
        worker();
        one();
      } else {
        one();
        worker();
      }
    }
  }

  std::printf(
      "%d rounds of %zu MiB in %zu-byte chunks; the caller simulates a %.1f us read per chunk "
      "and a %.1f us dispatch before each full chunk; \"repainting\" adds a %.0f us repaint "
      "every %zu chunks\n\n",
      Rounds, TotalBytes >> 20, ChunkSize,
      std::chrono::duration<double, std::micro>(ReadTime).count(),
      std::chrono::duration<double, std::micro>(DispatchTime).count(),
      std::chrono::duration<double, std::micro>(RepaintTime).count(), RepaintEvery);
  md5_bench::TTable table;
  table.Add("engine alone, in memory", engine.MegabytesPerSecond, "MB/s");
  table.Add("one thread: dispatch, read, digest", oneThread.MegabytesPerSecond, "MB/s");
  for (const TSpinCase& spin : spins) {
    table.Add(spin.Name, spin.Runs.MegabytesPerSecond, "MB/s");
  }
  for (const TSpinCase& spin : spins) {
    table.Add(spin.Name + " / one thread", md5_bench::Ratios(oneThread.Seconds, spin.Runs.Seconds),
              "x");
  }
  table.Add(spins.front().Name + " / engine alone",
            md5_bench::Ratios(engine.Seconds, spins.front().Runs.Seconds), "x");
  const std::string repaintName =
      "digester, repainting (" + std::to_string(TChunkDigester::BufferCount) + " buffers)";
  table.Add(repaintName, repainting.MegabytesPerSecond, "MB/s");
  table.Add(repaintName + " / engine alone", md5_bench::Ratios(engine.Seconds, repainting.Seconds),
            "x");
  table.Add(repaintName + ": worker waits", repaintingHandOver.WorkerWaits, "/chunk");
  table.Add("one core: one thread", oneCoreThread.MegabytesPerSecond, "MB/s");
  table.Add("one core: digester", oneCoreDigester.MegabytesPerSecond, "MB/s");
  table.Add("one core: digester / one thread",
            md5_bench::Ratios(oneCoreThread.Seconds, oneCoreDigester.Seconds), "x");
  for (const TSpinCase& spin : spins) {
    const std::string prefix = spin.Name + ": ";
    table.Add(prefix + "caller waits", spin.HandOver.CallerWaits, "/chunk");
    table.Add(prefix + "caller sleeps", spin.HandOver.CallerSleeps, "/chunk");
    table.Add(prefix + "worker waits", spin.HandOver.WorkerWaits, "/chunk");
    table.Add(prefix + "worker sleeps", spin.HandOver.WorkerSleeps, "/chunk");
    table.Add(prefix + "caller in NextBuffer", spin.HandOver.NextBufferMicros, "us/chunk");
  }
  for (std::size_t i = 0; i < shortChunks.size(); ++i) {
    const std::string runName = std::to_string(shortChunks[i]) + "-chunk run";
    table.Add(runName + ", one thread", shortOne[i], "us");
    table.Add(runName + ", worker / one thread (time)",
              md5_bench::Ratios(shortWorker[i], shortOne[i]), "x");
  }
  table.Print(stdout);
  std::printf("\nworker starts from %lld bytes (%lld chunks) of a run's own length\n",
              static_cast<long long>(TChunkDigester::WorkerThreshold),
              static_cast<long long>(TChunkDigester::WorkerThreshold / ChunkSize));
  if (!digestsAgree) {
    std::fprintf(stderr, "A digest differs from the engine's on the same bytes.\n");
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
