// The file digest as the window runs it: the path in the box and a click on
// Verify, over a 1 GiB file in the page cache. Beside it, in the same process
// and on the same bytes, the engine reading the file with plain 16 KiB reads
// and no Qt, the engine on the bytes in memory, and md5sum as a whole run. The
// four are run in turn within each round, the first one rotating from round to
// round, so a change of clock speed or load affects all alike. Then the
// window's peak memory over those runs, and the program's start-up to its
// first frame.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "window/application.h"
#include "bench_file.h"
#include "child_process.h"
#include "window/event_dispatch.h"
#include "window/failure_display.h"
#include "digest/md5.h"
#include "window/md5_test_main.h"
#include "table.h"
#include "timing.h"

namespace {

using Clock = std::chrono::steady_clock;
using md5_bench::TChild;
using md5_bench::TEnvironmentChanges;
using md5_bench::TMeasurement;

constexpr std::size_t ChunkSize = 16384;  // the window's read chunk
constexpr std::size_t ChunkCount = 65536;
constexpr double FileBytes = double{ChunkSize} * ChunkCount;  // 1 GiB
// The window dispatches before every chunk but the last.
constexpr std::size_t Dispatches = ChunkCount - 1;
constexpr int Rounds = 9;
constexpr int StartupRuns = 11;

// The window against the engine reading the same file.
constexpr double WindowTarget = 0.93;
constexpr double MemoryGrowthTarget = 2;  // MiB

// The file repeats one 16 KiB pattern, so the engine can digest the very same
// bytes from memory without a 1 GiB buffer that would lift the peak memory.
std::vector<std::uint8_t> Pattern() {
  std::vector<std::uint8_t> pattern(ChunkSize);
  std::uint32_t state = 0x9E3779B9U;
  for (std::uint8_t& byte : pattern) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return pattern;
}

std::string FinalHex(md5::TDigestContext& context) {
  md5::TDigest digest;
  md5::DigestFinal(context, digest);
  return md5::DigestToHex(digest);
}

// Runs `run` from the event loop, as the window's handlers run.
void InEventLoop(const std::function<void()>& run) {
  QEventLoop loop;
  QTimer::singleShot(0, &loop, [&] {
    run();
    loop.quit();
  });
  loop.exec();
}

TMeasurement WindowRun(TMain& window, const std::string& path) {
  window.LogClear();
  window.FEdit->setText(QFile::decodeName(QByteArray::fromStdString(path)));
  TMeasurement measurement;
  InEventLoop([&] {
    measurement = md5_bench::Measure([&] {
      window.FDigest->click();
      return std::string();
    });
  });
  // The log holds the path and, on the line below, the digest.
  QStringList lines = window.Display->toPlainText().split(QLatin1Char('\n'));
  for (QString& line : lines) {
    line.remove(QLatin1Char('\r'));
  }
  if (lines.size() == 2 && lines[0] == window.FEdit->text()) {
    measurement.Digest = lines[1].toStdString();
  }
  return measurement;
}

// Page-aligned, so the baseline does not depend on where the heap puts it: a
// buffer 16 bytes past a page boundary puts the kernel's copy from the page
// cache into 4 KiB aliasing, which more than doubled the cost of a read on an
// EPYC (Zen 3).
struct alignas(4096) TReadBuffer {
  std::uint8_t Bytes[ChunkSize];
};

TMeasurement EngineFileRun(const std::string& path, TReadBuffer& buffer) {
  return md5_bench::Measure([&] {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      return std::string("cannot open");
    }
    md5::TDigestContext context;
    md5::DigestInit(context);
    for (;;) {
      const ssize_t got = read(fd, buffer.Bytes, ChunkSize);
      if (got < 0 && errno == EINTR) {
        continue;
      }
      if (got <= 0) {
        break;
      }
      md5::DigestUpdate(context, buffer.Bytes, static_cast<std::uint32_t>(got));
    }
    close(fd);
    return FinalHex(context);
  });
}

TMeasurement EngineMemoryRun(const std::vector<std::uint8_t>& pattern) {
  return md5_bench::Measure([&] {
    md5::TDigestContext context;
    md5::DigestInit(context);
    for (std::size_t i = 0; i < ChunkCount; ++i) {
      md5::DigestUpdate(context, pattern.data(), ChunkSize);
    }
    return FinalHex(context);
  });
}

TMeasurement Md5sumRun(const std::string& path) {
  return md5_bench::Measure([&] {
    TChild child({"md5sum", path}, {}, 1, false);
    const std::string output = child.ReadAll();
    if (child.Wait() != 0 || output.size() < 32) {
      return std::string("md5sum failed");
    }
    return output.substr(0, 32);
  });
}

// Microseconds per dispatch with nothing pending, from the event loop.
double IdleDispatchMicroseconds() {
  double seconds = 0;
  InEventLoop([&] {
    const auto start = Clock::now();
    for (std::size_t i = 0; i < Dispatches; ++i) {
      platform::ProcessMessages();
    }
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
  });
  return seconds / Dispatches * 1e6;
}

// The process's peak resident memory (VmHWM) in MiB; 0 where unknown.
double PeakResidentMiB() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) {
    return 0;
  }
  char line[256];
  double kib = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, "VmHWM:", 6) == 0) {
      kib = std::strtod(line + 6, nullptr);
    }
  }
  std::fclose(status);
  return kib / 1024;
}

// The program's first frame: the widgets' repaint manager logs this line just
// before it hands the painted top level to the platform's backing store.
bool IsFirstFrame(const std::string& line) {
  return line.starts_with("qt.widgets.painting: Flushing QRegion(") &&
         line.find(" of TMain(") != std::string::npos;
}

// Milliseconds from starting the program to its first frame; none when it
// does not come within the time allowed.
std::optional<double> StartupMilliseconds(TEnvironmentChanges changes) {
  changes.emplace_back("QT_LOGGING_RULES", "qt.widgets.painting=true");
  changes.emplace_back("QT_MESSAGE_PATTERN", "%{category}: %{message}");
  const auto start = Clock::now();
  TChild program({MD5_PROGRAM_PATH}, changes, 2, true);
  const auto deadline = start + std::chrono::seconds(20);
  while (const std::optional<std::string> line = program.ReadLine(deadline)) {
    if (IsFirstFrame(*line)) {
      const auto shown = Clock::now();
      program.Stop(SIGTERM);
      return std::chrono::duration<double, std::milli>(shown - start).count();
    }
  }
  return std::nullopt;
}

// One run to warm the caches, then the timed ones; empty when a run fails.
std::vector<double> StartupSeries(const TEnvironmentChanges& changes) {
  std::vector<double> milliseconds;
  for (int run = 0; run <= StartupRuns; ++run) {
    const std::optional<double> time = StartupMilliseconds(changes);
    if (!time) {
      return {};
    }
    if (run > 0) {
      milliseconds.push_back(*time);
    }
  }
  return milliseconds;
}

// An X server of our own; none where Xvfb is not installed or does not start.
struct TXServer {
  std::unique_ptr<TChild> Server;
  std::string Display;

  TXServer() {
    try {
      Server =
          std::make_unique<TChild>(std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen",
                                                            "0", "1024x768x24", "-nolisten", "tcp"},
                                   TEnvironmentChanges{}, 3, true);
    } catch (const std::runtime_error&) {
      return;
    }
    const std::optional<std::string> number =
        Server->ReadLine(Clock::now() + std::chrono::seconds(10));
    if (number && !number->empty()) {
      Display = ":" + *number;
    }
  }
  // Xvfb removes its socket and lock file on SIGTERM, not on SIGKILL.
  ~TXServer() {
    if (Server) {
      Server->Stop(SIGTERM);
    }
  }
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;
};

std::string FirstValue(const char* path, const char* key) {
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) {
    return "unknown";
  }
  char line[512];
  std::string value = "unknown";
  const std::size_t keyLength = std::strlen(key);
  while (std::fgets(line, sizeof line, file) != nullptr) {
    if (std::strncmp(line, key, keyLength) == 0) {
      value = line + keyLength;
      value.erase(0, value.find_first_not_of(" \t:=\""));
      value.erase(value.find_last_not_of(" \t\n\"") + 1);
      break;
    }
  }
  std::fclose(file);
  return value;
}

void PrintMachine() {
  utsname system{};
  uname(&system);
  std::printf("Machine: %s, %u logical cores; %s, Linux %s\n",
              FirstValue("/proc/cpuinfo", "model name").c_str(),
              std::thread::hardware_concurrency(),
              FirstValue("/etc/os-release", "PRETTY_NAME").c_str(), system.release);
}

struct TSeries {
  std::vector<double> MegabytesPerSecond;
  std::vector<double> TicksPerByte;
  std::vector<double> Seconds;

  void Add(const TMeasurement& measurement) {
    MegabytesPerSecond.push_back(FileBytes / measurement.Seconds / 1e6);
    TicksPerByte.push_back(measurement.Ticks / FileBytes);
    Seconds.push_back(measurement.Seconds);
  }
};

// Round by round: (minuend - subtrahend) times `scale`.
std::vector<double> Differences(const std::vector<double>& minuends,
                                const std::vector<double>& subtrahends, double scale) {
  std::vector<double> values;
  for (std::size_t i = 0; i < minuends.size(); ++i) {
    values.push_back((minuends[i] - subtrahends[i]) * scale);
  }
  return values;
}

}  // namespace

int main(int argc, char* argv[]) {
  const auto benchStart = Clock::now();
  // No display is needed for the file digest; a platform the caller chose stays.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  platform::TApplication application(argc, argv);
  QStringList failures;
  platform::SetFailureDisplay(
      [&](const QString& /*title*/, const QString& text) { failures << text; });

  PrintMachine();
  const std::vector<std::uint8_t> pattern = Pattern();
  const auto readBuffer = std::make_unique<TReadBuffer>();
  TReadBuffer& buffer = *readBuffer;
  std::optional<md5_bench::TBenchFile> file;
  try {
    file.emplace(pattern, ChunkCount);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "No input file: %s\n", failure.what());
    return EXIT_FAILURE;
  }
  const std::string& path = file->Path();

  TMain window;
  window.show();
  const auto showDeadline = Clock::now() + std::chrono::seconds(10);
  while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
    if (Clock::now() > showDeadline) {
      std::fprintf(stderr, "The window was never exposed.\n");
      return EXIT_FAILURE;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  QCoreApplication::processEvents();

  const double peakBefore = PeakResidentMiB();

  // The warm-up run of the window also counts its dispatches.
  std::size_t windowDispatches = 0;
  platform::SetBeforeDispatch([&] { ++windowDispatches; });
  const TMeasurement firstWindowRun = WindowRun(window, path);
  platform::SetBeforeDispatch({});
  const std::string expected = Md5sumRun(path).Digest;
  bool digestsAgree = expected.size() == 32 && firstWindowRun.Digest == expected &&
                      EngineFileRun(path, buffer).Digest == expected &&
                      EngineMemoryRun(pattern).Digest == expected;

  TSeries windowRuns, engineFileRuns, engineMemoryRuns, md5sumRuns;
  std::vector<double> idleDispatch;
  const auto check = [&](TSeries& series, const TMeasurement& measurement) {
    digestsAgree = digestsAgree && measurement.Digest == expected;
    series.Add(measurement);
  };
  const std::array<std::function<void()>, 4> contenders = {
      [&] { check(windowRuns, WindowRun(window, path)); },
      [&] { check(engineFileRuns, EngineFileRun(path, buffer)); },
      [&] { check(engineMemoryRuns, EngineMemoryRun(pattern)); },
      [&] { check(md5sumRuns, Md5sumRun(path)); },
  };
  for (int round = 0; round < Rounds; ++round) {
    for (std::size_t turn = 0; turn < contenders.size(); ++turn) {
      contenders[(static_cast<std::size_t>(round) + turn) % contenders.size()]();
    }
    idleDispatch.push_back(IdleDispatchMicroseconds());
  }
  const double peakAfter = PeakResidentMiB();
  const double cachedShare = file->CachedShare();
  file.reset();

  const std::vector<double> startupOffscreen = StartupSeries({{"QT_QPA_PLATFORM", "offscreen"}});
  std::vector<double> startupXvfb;
  bool haveXvfb = false;
  {
    const TXServer server;
    haveXvfb = !server.Display.empty();
    if (haveXvfb) {
      startupXvfb = StartupSeries({{"QT_QPA_PLATFORM", "xcb"},
                                   {"DISPLAY", server.Display},
                                   {"WAYLAND_DISPLAY", std::nullopt}});
    }
  }

  std::printf(
      "%d rounds over a %.0f MiB file in the page cache (%.1f%% of its pages cached after the "
      "runs);\nthe window dispatched %zu times in a run, once before each full %zu-byte chunk\n\n",
      Rounds, FileBytes / (1 << 20), cachedShare * 100, windowDispatches, ChunkSize);
  md5_bench::TTable table;
  table.Add("window: Verify (DoCalc) throughput", windowRuns.MegabytesPerSecond, "MB/s");
  table.Add("engine reading the file, 16 KiB read()", engineFileRuns.MegabytesPerSecond, "MB/s");
  table.Add("engine on the same bytes in memory", engineMemoryRuns.MegabytesPerSecond, "MB/s");
  table.Add("md5sum FILE, whole run", md5sumRuns.MegabytesPerSecond, "MB/s");
  table.Add("window / engine reading the file",
            md5_bench::Ratios(engineFileRuns.Seconds, windowRuns.Seconds), "x",
            md5_bench::TTarget::AtLeast(WindowTarget));
  table.Add("window / engine in memory",
            md5_bench::Ratios(engineMemoryRuns.Seconds, windowRuns.Seconds), "x");
  table.Add("window / md5sum (md5sum's time / window's)",
            md5_bench::Ratios(md5sumRuns.Seconds, windowRuns.Seconds), "x",
            md5_bench::TTarget::AtLeast(1));
  table.Add("window: time of a run", windowRuns.Seconds, "s");
  table.Add("md5sum: time of a run", md5sumRuns.Seconds, "s");
  table.Add("cost per dispatch (window - engine reading)",
            Differences(windowRuns.Seconds, engineFileRuns.Seconds,
                        1e6 / static_cast<double>(windowDispatches)),
            "us");
  table.Add("ProcessMessages with nothing pending", idleDispatch, "us");
  table.Add("cost per 16 KiB read (reading - in memory)",
            Differences(engineFileRuns.Seconds, engineMemoryRuns.Seconds, 1e6 / ChunkCount), "us");
  if (md5_bench::HasTimeStampCounter()) {
    table.Add("window, TSC cycles per byte", windowRuns.TicksPerByte, "c/B");
    table.Add("engine reading the file, TSC cycles per byte", engineFileRuns.TicksPerByte, "c/B");
    table.Add("engine in memory, TSC cycles per byte", engineMemoryRuns.TicksPerByte, "c/B");
  }
  table.Add("peak resident memory (VmHWM), before", {peakBefore}, "MiB");
  table.Add("peak resident memory (VmHWM), after", {peakAfter}, "MiB");
  table.Add("peak resident memory (VmHWM), growth", {peakAfter - peakBefore}, "MiB",
            md5_bench::TTarget::AtMost(MemoryGrowthTarget));
  if (!startupOffscreen.empty()) {
    table.Add("start-up to first frame, offscreen", startupOffscreen, "ms");
  }
  if (!startupXvfb.empty()) {
    table.Add("start-up to first frame, Xvfb", startupXvfb, "ms");
  }
  table.Print(stdout);

  std::printf(
      "\nThe window's run is a click on Verify from the event loop, the path already in the box;\n"
      "the engine's runs are in this process, without Qt. The cost per dispatch is everything\n"
      "the window does beyond reading and digesting, shared out over its dispatches.\n"
      "Peak resident memory is VmHWM, read before the window's first run and after the last.\n"
      "Start-up is from starting %s until its widgets log\n"
      "(qt.widgets.painting) that the first painted frame of the window goes to the platform;\n"
      "%d runs after one to warm the caches. The log itself adds a little to that time.\n",
      MD5_PROGRAM_PATH, StartupRuns);
  if (startupOffscreen.empty()) {
    std::printf("The program showed no frame on the offscreen platform.\n");
  }
  if (!haveXvfb) {
    std::printf("No Xvfb: start-up under an X server was not measured.\n");
  } else if (startupXvfb.empty()) {
    std::printf("The program showed no frame under Xvfb.\n");
  }
  if (md5_bench::HasTimeStampCounter()) {
    std::printf("TSC cycles are ticks of the time-stamp counter at its fixed rate: an estimate.\n");
  }
  std::printf("The whole benchmark took %.0f s.\n",
              std::chrono::duration<double>(Clock::now() - benchStart).count());
  bool fine = true;
  if (!failures.isEmpty()) {
    std::printf("\nThe window reported: %s\n", failures.join(QStringLiteral("; ")).toUtf8().data());
    fine = false;
  }
  if (!digestsAgree) {
    std::printf("\nA digest differs from md5sum's (%s): the figures are void.\n", expected.c_str());
    fine = false;
  }
  if (windowDispatches != Dispatches) {
    std::printf("\nThe window dispatched %zu times, not %zu.\n", windowDispatches, Dispatches);
    fine = false;
  }
  return fine ? EXIT_SUCCESS : EXIT_FAILURE;
}
