// The file digest as the window runs it: the path in the box and a click on
// Verify, over a 1 GiB file in the page cache. Beside it, in the same process
// and on the same bytes, the engine reading the file with plain 16 KiB reads
// and no Qt, the engine on the bytes in memory, and md5sum and rhash as whole
// runs. The five are run in turn within each round, the first one rotating
// from round to round, so a change of clock speed or load affects all alike.
// Then the window and md5sum from a cold cache, the window's peak memory over
// all its runs, and the program's start-up to its first frame.
#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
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

#include "bench_file.h"
#include "core/commands.h"
#include "digest/md5.h"
#include "series.h"
#include "table.h"
#include "timing.h"
#include "window/application.h"
#include "window/event_dispatch.h"
#include "window/md5_test_main.h"
#include "x_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using md5_bench::TMeasurement;
using md5_bench::TSeries;

// The window's read chunk.
constexpr auto ChunkSize = static_cast<std::size_t>(core::ChunkSize);
constexpr std::size_t ChunkCount = 65536;
constexpr double FileBytes = double{ChunkSize} * ChunkCount;  // 1 GiB
// The window dispatches before every chunk but the last.
constexpr std::size_t Dispatches = ChunkCount - 1;
constexpr int Rounds = 9;
// Each cold run reads the whole file from the disk.
constexpr int ColdRounds = 5;
constexpr int StartupRuns = 11;

// The window against the engine reading the same file, and against the same
// engine on the bytes in memory: what reading and dispatching may cost.
constexpr double WindowTarget = 0.93;
constexpr double WindowInMemoryTarget = 0.95;
// The window against the command-line tools, each a whole run on the same file.
constexpr double ToolTarget = 1.15;
constexpr double ColdTarget = 1;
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

TMeasurement WindowRun(window::TMain& window, const std::string& path) {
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

// A command-line tool over the file as a whole run, from starting it to its
// end. md5sum and rhash both print the digest first.
TMeasurement ToolRun(const QString& program, const QStringList& arguments) {
  return md5_bench::Measure([&] {
    QProcess tool;
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.start(program, arguments);
    if (!tool.waitForFinished(-1) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
      return program.toStdString() + " failed";
    }
    return tool.readAllStandardOutput().left(32).toStdString();
  });
}

TMeasurement Md5sumRun(const QString& path) {
  return ToolRun(QStringLiteral("md5sum"), {path});
}

TMeasurement RhashRun(const QString& path) {
  return ToolRun(QStringLiteral("rhash"), {QStringLiteral("--md5"), path});
}

// Microseconds per dispatch with nothing pending, from the event loop.
double IdleDispatchMicroseconds() {
  double seconds = 0;
  InEventLoop([&] {
    const auto start = Clock::now();
    for (std::size_t i = 0; i < Dispatches; ++i) {
      window::ProcessMessages();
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
bool IsFirstFrame(const QByteArray& line) {
  return line.startsWith("qt.widgets.painting: Flushing QRegion(") &&
         line.contains(" of window::TMain(");
}

// Milliseconds from starting the program to its first frame; none when it
// does not come within the time allowed.
std::optional<double> StartupMilliseconds(QProcessEnvironment environment) {
  environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                     QStringLiteral("qt.widgets.painting=true"));
  environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"),
                     QStringLiteral("%{category}: %{message}"));
  QProcess program;
  program.setProcessEnvironment(environment);
  program.setStandardInputFile(QProcess::nullDevice());
  program.setStandardOutputFile(QProcess::nullDevice());
  // Qt's log goes to the standard error.
  program.setReadChannel(QProcess::StandardError);
  const auto start = Clock::now();
  program.start(QStringLiteral(MD5_PROGRAM_PATH), {});
  const auto deadline = start + std::chrono::seconds(20);
  for (;;) {
    while (program.canReadLine()) {
      if (IsFirstFrame(program.readLine())) {
        const auto shown = Clock::now();
        program.terminate();
        program.waitForFinished(5000);
        return std::chrono::duration<double, std::milli>(shown - start).count();
      }
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || !program.waitForReadyRead(static_cast<int>(left.count()))) {
      return std::nullopt;
    }
  }
}

// One run to warm the caches, then the timed ones; empty when a run fails.
std::vector<double> StartupSeries(const QProcessEnvironment& environment) {
  std::vector<double> milliseconds;
  for (int run = 0; run <= StartupRuns; ++run) {
    const std::optional<double> time = StartupMilliseconds(environment);
    if (!time) {
      return {};
    }
    if (run > 0) {
      milliseconds.push_back(*time);
    }
  }
  return milliseconds;
}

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

// The cores this process may run on (taskset narrows them), or none where
// unknown; the programs it starts inherit them.
std::optional<int> UsableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) {
    return std::nullopt;
  }
  return CPU_COUNT(&cores);
}

void PrintMachine() {
  utsname system{};
  uname(&system);
  const unsigned logicalCores = std::thread::hardware_concurrency();
  std::string usable;
  if (const std::optional<int> cores = UsableCores();
      cores && static_cast<unsigned>(*cores) < logicalCores) {
    usable = " (this run on " + std::to_string(*cores) + " of them)";
  }
  std::printf("Machine: %s, %u logical cores%s; %s, Linux %s\n",
              FirstValue("/proc/cpuinfo", "model name").c_str(), logicalCores, usable.c_str(),
              FirstValue("/etc/os-release", "PRETTY_NAME").c_str(), system.release);
}

}  // namespace

int main(int argc, char* argv[]) {
  const auto benchStart = Clock::now();
  // No display is needed for the file digest; a platform the caller chose stays.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  window::TApplication application(argc, argv);
  QStringList failures;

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

  window::TMain window;
  window.SetFailureDisplay([&](const std::string& /*caption*/, const std::string& text) {
    failures << QString::fromStdString(text);
  });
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
  window::SetBeforeDispatch([&] { ++windowDispatches; });
  const TMeasurement firstWindowRun = WindowRun(window, path);
  window::SetBeforeDispatch({});
  const QString toolPath = QFile::decodeName(QByteArray::fromStdString(path));
  const std::string expected = Md5sumRun(toolPath).Digest;
  bool digestsAgree = expected.size() == 32 && firstWindowRun.Digest == expected &&
                      RhashRun(toolPath).Digest == expected &&
                      EngineFileRun(path, buffer).Digest == expected &&
                      EngineMemoryRun(pattern).Digest == expected;

  TSeries windowRuns(FileBytes), engineFileRuns(FileBytes), engineMemoryRuns(FileBytes),
      md5sumRuns(FileBytes), rhashRuns(FileBytes);
  std::vector<double> idleDispatch;
  const auto check = [&](TSeries& series, const TMeasurement& measurement) {
    digestsAgree = digestsAgree && measurement.Digest == expected;
    series.Add(measurement);
  };
  const std::array<std::function<void()>, 5> contenders = {
      [&] { check(windowRuns, WindowRun(window, path)); },
      [&] { check(engineFileRuns, EngineFileRun(path, buffer)); },
      [&] { check(engineMemoryRuns, EngineMemoryRun(pattern)); },
      [&] { check(md5sumRuns, Md5sumRun(toolPath)); },
      [&] { check(rhashRuns, RhashRun(toolPath)); },
  };
  for (int round = 0; round < Rounds; ++round) {
    for (std::size_t turn = 0; turn < contenders.size(); ++turn) {
      contenders[(static_cast<std::size_t>(round) + turn) % contenders.size()]();
    }
    idleDispatch.push_back(IdleDispatchMicroseconds());
  }
  const double cachedShare = file->CachedShare();

  // From the disk: each run starts with none of the file's pages cached.
  TSeries coldWindowRuns(FileBytes), coldMd5sumRuns(FileBytes);
  std::vector<double> cachedBeforeCold;
  bool cacheDropped = true;
  const auto cold = [&](TSeries& series, const std::function<TMeasurement()>& run) {
    cacheDropped = file->DropFromCache() && cacheDropped;
    cachedBeforeCold.push_back(file->CachedShare() * 100);
    check(series, run());
  };
  const std::array<std::function<void()>, 2> coldContenders = {
      [&] { cold(coldWindowRuns, [&] { return WindowRun(window, path); }); },
      [&] { cold(coldMd5sumRuns, [&] { return Md5sumRun(toolPath); }); },
  };
  for (int round = 0; round < ColdRounds; ++round) {
    for (std::size_t turn = 0; turn < coldContenders.size(); ++turn) {
      coldContenders[(static_cast<std::size_t>(round) + turn) % coldContenders.size()]();
    }
  }
  const double peakAfter = PeakResidentMiB();
  file.reset();

  QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
  offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  const std::vector<double> startupOffscreen = StartupSeries(offscreen);
  std::vector<double> startupXvfb;
  QString xServerFailure;
  {
    const md5_bench::TXServer server(QStringLiteral(MD5_X_SERVER_SCRIPT));
    xServerFailure = server.Failure();
    if (!server.Display().isEmpty()) {
      QProcessEnvironment underX = QProcessEnvironment::systemEnvironment();
      underX.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
      underX.insert(QStringLiteral("DISPLAY"), server.Display());
      underX.remove(QStringLiteral("WAYLAND_DISPLAY"));
      startupXvfb = StartupSeries(underX);
    }
  }
  const bool haveXvfb = xServerFailure.isEmpty();

  std::printf(
      "%d rounds over a %.0f MiB file in the page cache (%.1f%% of its pages cached after the "
      "runs);\nthe window dispatched %zu times in a run, once before each full %zu-byte chunk;\n"
      "then %d cold rounds, each run after the file's pages were dropped from the cache\n\n",
      Rounds, FileBytes / (1 << 20), cachedShare * 100, windowDispatches, ChunkSize, ColdRounds);
  md5_bench::TTable table;
  table.Add("window: Verify (DoCalc) throughput", windowRuns.MegabytesPerSecond, "MB/s");
  table.Add("engine reading the file, 16 KiB read()", engineFileRuns.MegabytesPerSecond, "MB/s");
  table.Add("engine on the same bytes in memory", engineMemoryRuns.MegabytesPerSecond, "MB/s");
  table.Add("md5sum FILE, whole run", md5sumRuns.MegabytesPerSecond, "MB/s");
  table.Add("rhash --md5 FILE, whole run", rhashRuns.MegabytesPerSecond, "MB/s");
  table.Add("window / engine reading the file",
            md5_bench::Ratios(engineFileRuns.Seconds, windowRuns.Seconds), "x",
            md5_bench::TTarget::AtLeast(WindowTarget));
  table.Add("window / engine in memory",
            md5_bench::Ratios(engineMemoryRuns.Seconds, windowRuns.Seconds), "x",
            md5_bench::TTarget::AtLeast(WindowInMemoryTarget));
  table.Add("window / md5sum (md5sum's time / window's)",
            md5_bench::Ratios(md5sumRuns.Seconds, windowRuns.Seconds), "x",
            md5_bench::TTarget::AtLeast(ToolTarget));
  table.Add("window / rhash (rhash's time / window's)",
            md5_bench::Ratios(rhashRuns.Seconds, windowRuns.Seconds), "x",
            md5_bench::TTarget::AtLeast(ToolTarget));
  table.Add("window: time of a run", windowRuns.Seconds, "s");
  table.Add("md5sum: time of a run", md5sumRuns.Seconds, "s");
  table.Add("rhash: time of a run", rhashRuns.Seconds, "s");
  table.Add("cost per dispatch (window - engine reading)",
            md5_bench::Differences(windowRuns.Seconds, engineFileRuns.Seconds,
                                   1e6 / static_cast<double>(windowDispatches)),
            "us");
  table.Add("ProcessMessages with nothing pending", idleDispatch, "us");
  table.Add(
      "cost per 16 KiB read (reading - in memory)",
      md5_bench::Differences(engineFileRuns.Seconds, engineMemoryRuns.Seconds, 1e6 / ChunkCount),
      "us");
  if (md5_bench::HasTimeStampCounter()) {
    table.Add("window, TSC cycles per byte", windowRuns.TicksPerByte, "c/B");
    table.Add("engine reading the file, TSC cycles per byte", engineFileRuns.TicksPerByte, "c/B");
    table.Add("engine in memory, TSC cycles per byte", engineMemoryRuns.TicksPerByte, "c/B");
  }
  table.Add("cold: share of the file cached before a run", cachedBeforeCold, "%");
  table.Add("cold: window Verify throughput", coldWindowRuns.MegabytesPerSecond, "MB/s");
  table.Add("cold: md5sum FILE throughput", coldMd5sumRuns.MegabytesPerSecond, "MB/s");
  table.Add("cold: window / md5sum (md5sum's time / window's)",
            md5_bench::Ratios(coldMd5sumRuns.Seconds, coldWindowRuns.Seconds), "x",
            md5_bench::TTarget::AtLeast(ColdTarget));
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
      "md5sum and rhash are timed from starting them to their end. A cold run follows fsync and\n"
      "posix_fadvise(POSIX_FADV_DONTNEED) over the whole file; the share cached is read with\n"
      "mincore just before the run.\n"
      "Peak resident memory is VmHWM, read before the window's first run and after the last.\n"
      "Start-up is from starting %s until its widgets log\n"
      "(qt.widgets.painting) that the first painted frame of the window goes to the platform;\n"
      "%d runs after one to warm the caches. The log itself adds a little to that time.\n",
      MD5_PROGRAM_PATH, StartupRuns);
  if (startupOffscreen.empty()) {
    std::printf("The program showed no frame on the offscreen platform.\n");
  }
  if (!haveXvfb) {
    std::printf("No X server, so no start-up under X: %s\n", xServerFailure.toLocal8Bit().data());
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
  if (!cacheDropped) {
    std::printf(
        "\nThe file's pages could not be dropped from the cache: the cold figures are void.\n");
    fine = false;
  }
  if (windowDispatches != Dispatches) {
    std::printf("\nThe window dispatched %zu times, not %zu.\n", windowDispatches, Dispatches);
    fine = false;
  }
  return fine ? EXIT_SUCCESS : EXIT_FAILURE;
}
