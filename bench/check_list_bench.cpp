// The check page against the command-line tools. First one file of 1 GiB in
// the page cache verified against its SHA-256 as a user does it (the digest
// in 应为, the path in the box, a click on Verify, timed to the verdict),
// round by round in turn with `openssl dgst -sha256` and `sha256sum` on the
// same file. Then the list check against `md5sum -c` and md5deep's matching
// mode (one thread per core): 1,000 files listed by md5sum, all in the page
// cache, checked round by round in turn by the page in an offscreen window
// (the list opened as its button opens it), by the page with one worker, and
// by md5sum -c and md5deep run in the list's folder as child processes; then
// once more with the page cache dropped before each run, where that may be. Two sets: small files,
// where the time per name is what counts, and larger ones, where reading is;
// the larger ones again listed by sha256sum, against `sha256sum -c` and
// sha256deep. Every name must check 一致 on both sides, or the run fails.
// Then the page on a list of 100,000 names that are not there: its time, and
// the longest the window went without a dispatch.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include "core/check_commands.h"
#include "core/check_result.h"
#include "core/chunk_size.h"
#include "core/file_pool.h"
#include "core/form.h"
#include "core/stream_digest.h"
#include "digest/md5.h"
#include "table.h"
#include "window/check_page.h"
#include "window/check_rows_model.h"
#include "window/event_dispatch.h"
#include "window/md5_test_main.h"

namespace {

constexpr int Files = 1000;
constexpr int Rounds = 9;
constexpr std::int64_t FileBytes = std::int64_t{1} << 30;
// The page's Verify of a cached file against its SHA-256, against openssl's
// whole run on the same file.
constexpr double ShaVerifyTarget = 1.15;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The list `tool` (md5sum, sha256sum) writes of every file of `folder` but
// the lists, under `listName` there.
QString WriteList(const QString& folder, const QString& tool, const QString& listName) {
  const QStringList names =
      QDir(folder).entryList({QStringLiteral("file*.bin")}, QDir::Files, QDir::Name);
  QProcess lister;
  lister.setWorkingDirectory(folder);
  lister.start(tool, names);
  lister.waitForFinished(-1);
  const QString list = QDir(folder).filePath(listName);
  std::ofstream(list.toStdString(), std::ios::binary)
      << lister.readAllStandardOutput().toStdString();
  return list;
}

// A folder of `Files` files of `size` bytes and md5sum's list of them.
QString MakeSet(const QString& folder, std::size_t size, std::mt19937_64& random) {
  QDir().mkpath(folder);
  std::string bytes(size, '\0');
  QStringList names;
  for (int i = 0; i < Files; ++i) {
    for (char& byte : bytes) {
      byte = static_cast<char>(random());
    }
    const QString name = QStringLiteral("file%1.bin").arg(i, 4, 10, QLatin1Char('0'));
    std::ofstream(QDir(folder).filePath(name).toStdString(), std::ios::binary) << bytes;
  }
  return WriteList(folder, QStringLiteral("md5sum"), QStringLiteral("list.md5"));
}

// `tool -c` (md5sum, sha256sum) on the list, run in its folder.
double ToolCheck(const QString& tool, const QString& list) {
  QProcess checker;
  checker.setWorkingDirectory(QFileInfo(list).path());
  const auto start = std::chrono::steady_clock::now();
  checker.start(tool,
                {QStringLiteral("--quiet"), QStringLiteral("-c"), QFileInfo(list).fileName()});
  checker.waitForFinished(-1);
  const double seconds = SecondsSince(start);
  if (checker.exitStatus() != QProcess::NormalExit || checker.exitCode() != 0) {
    std::fprintf(stderr, "%s -c failed: %s\n", qPrintable(tool),
                 checker.readAllStandardError().constData());
    std::exit(1);
  }
  return seconds;
}

// The matching mode of md5deep or sha256deep over the list's folder, on as
// many threads as it takes (one per core): it prints each file whose digest
// the list holds.
double DeepCheck(const QString& deep, const QString& list) {
  QProcess matcher;
  matcher.setWorkingDirectory(QFileInfo(list).path());
  const auto start = std::chrono::steady_clock::now();
  matcher.start(deep, {QStringLiteral("-m"), QFileInfo(list).fileName(), QStringLiteral("-r"),
                       QStringLiteral(".")});
  matcher.waitForFinished(-1);
  const double seconds = SecondsSince(start);
  const QList<QByteArray> matched = matcher.readAllStandardOutput().trimmed().split('\n');
  if (matcher.exitStatus() != QProcess::NormalExit || matched.size() != Files) {
    std::fprintf(stderr, "%s matched %lld files of %d: %s\n", qPrintable(deep),
                 static_cast<long long>(matched.size()), Files,
                 matcher.readAllStandardError().constData());
    std::exit(1);
  }
  return seconds;
}

// The machine's load averages over 1, 5 and 15 minutes, as uptime gives them.
std::string LoadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

bool HaveProgram(const QString& program) {
  QProcess probe;
  probe.start(program, {QStringLiteral("-v")});
  return probe.waitForFinished(-1) && probe.exitStatus() == QProcess::NormalExit;
}

// Drops the page cache, where the machine lets this process (as root).
bool DropCaches() {
  std::ofstream drop("/proc/sys/vm/drop_caches");
  if (!drop) {
    return false;
  }
  sync();
  drop << "3\n";
  return static_cast<bool>(drop.flush());
}

double PageCheck(window::TMain& window, const QString& list) {
  const window::TCheckPage& page = window.CheckPage();
  const auto start = std::chrono::steady_clock::now();
  window.Command().Run(
      [&] { window.Model().Check().CheckList(QFile::encodeName(list).toStdString()); });
  const double seconds = SecondsSince(start);
  core::TCheckCounts counts;
  counts.Match = Files;
  if (page.Rows().rowCount() != Files ||
      page.CSummary->text().toStdString() != core::CountsText(counts)) {
    std::fprintf(stderr, "the page did not check every name as 一致: %s\n",
                 page.CSummary->text().toUtf8().constData());
    std::exit(1);
  }
  window.LogClear();
  return seconds;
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

// A whole run of `program` on `arguments`; the first 64 characters of what it
// prints, which for `openssl dgst -sha256 -r` and sha256sum are the digest.
std::string ToolDigest(const QString& program, const QStringList& arguments, double& seconds) {
  QProcess tool;
  tool.setStandardInputFile(QProcess::nullDevice());
  const auto start = std::chrono::steady_clock::now();
  tool.start(program, arguments);
  tool.waitForFinished(-1);
  seconds = SecondsSince(start);
  if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
    std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                 tool.readAllStandardError().constData());
    std::exit(1);
  }
  return tool.readAllStandardOutput().left(64).toStdString();
}

// Verify on the check page as a user runs it: the digest in 应为, the path
// in the box, a click on Verify, from the event loop; timed from the click
// to the verdict, which must be 一致.
double PageVerify(window::TMain& window, const QString& path, const QString& digest) {
  window::TCheckPage& page = window.CheckPage();
  window.LogClear();
  // Emptied first, which clears the last round's verdict, so the verdict
  // checked below is this round's.
  page.CExpected->setText(QString());
  page.CExpected->setText(digest);
  page.CEdit->setText(path);
  if (!page.CVerify->isEnabled() || !page.CVerdict->text().isEmpty()) {
    std::fprintf(stderr, "Verify cannot be clicked: %s\n",
                 page.CExpectedProblem->text().toUtf8().constData());
    std::exit(1);
  }
  double seconds = 0;
  InEventLoop([&] {
    const auto start = std::chrono::steady_clock::now();
    page.CVerify->click();
    seconds = SecondsSince(start);
  });
  // The heading a SHA-256 match has: the result and its kind.
  core::TVerdict match;
  match.Kind = core::TDigestKind::Sha256;
  if (page.CVerdict->text().toStdString() != core::VerdictLooks(match).Heading) {
    std::fprintf(stderr, "the page's verdict on the 1 GiB file: %s\n",
                 page.CVerdict->text().toUtf8().constData());
    std::exit(1);
  }
  return seconds;
}

// One file of 1 GiB in the page cache verified against its SHA-256 by the
// page, by `openssl dgst -sha256` and by sha256sum, in an order that turns
// round by round. The page reads it as the file page does, 16 KiB at a time
// with a dispatch before each, and digests on the chunk digester's worker;
// openssl reads and digests on one thread with the same engine, so the gap
// is what the page's reading and hand-over cost beyond the digest's own time.
void ShaVerify(window::TMain& window, const QString& path, std::mt19937_64& random,
               md5_bench::TTable& table) {
  {
    std::ofstream out(path.toStdString(), std::ios::binary);
    std::vector<std::uint64_t> block((1 << 20) / sizeof(std::uint64_t));
    for (std::int64_t mib = 0; mib < FileBytes >> 20; ++mib) {
      for (std::uint64_t& word : block) {
        word = random();
      }
      out.write(reinterpret_cast<const char*>(block.data()),
                static_cast<std::streamsize>(block.size() * sizeof(std::uint64_t)));
    }
  }
  const QStringList opensslArguments = {QStringLiteral("dgst"), QStringLiteral("-sha256"),
                                        QStringLiteral("-r"), path};
  double seconds = 0;
  // Also reads the file into the page cache for every run after it.
  const std::string digest = ToolDigest(QStringLiteral("openssl"), opensslArguments, seconds);
  QWidget* const shown = window.Pages->currentWidget();
  window.Pages->setCurrentWidget(window.TabCheck);
  PageVerify(window, path, QString::fromStdString(digest));
  // The bound the page can reach: the engine over as many 16 KiB chunks in
  // memory, one call each, as the chunk digester's worker makes them.
  std::vector<std::uint8_t> chunk(static_cast<std::size_t>(core::ChunkSize));
  for (std::uint8_t& byte : chunk) {
    byte = static_cast<std::uint8_t>(random());
  }
  const auto engineRun = [&] {
    const auto start = std::chrono::steady_clock::now();
    const std::unique_ptr<core::TStreamDigest> engine =
        core::MakeStreamDigest(core::TDigestKind::Sha256);
    for (std::int64_t done = 0; done < FileBytes; done += core::ChunkSize) {
      engine->Update(chunk.data(), chunk.size());
    }
    engine->Finish();
    return SecondsSince(start);
  };
  std::vector<double> page, openssl, sha256sum, engine;
  for (int round = 0; round < Rounds; ++round) {
    for (int turn = 0; turn < 4; ++turn) {
      switch ((round + turn) % 4) {
        case 0:
          page.push_back(PageVerify(window, path, QString::fromStdString(digest)));
          break;
        case 1:
          if (ToolDigest(QStringLiteral("openssl"), opensslArguments, seconds) != digest) {
            std::fprintf(stderr, "openssl gave another digest\n");
            std::exit(1);
          }
          openssl.push_back(seconds);
          break;
        case 2:
          engine.push_back(engineRun());
          break;
        default:
          if (ToolDigest(QStringLiteral("sha256sum"), {path}, seconds) != digest) {
            std::fprintf(stderr, "sha256sum gave another digest\n");
            std::exit(1);
          }
          sha256sum.push_back(seconds);
          break;
      }
    }
  }
  window.Pages->setCurrentWidget(shown);
  window.LogClear();
  QFile::remove(path);
  const auto ratio = [&](const std::vector<double>& other) {
    std::vector<double> ratios;
    for (std::size_t round = 0; round < page.size(); ++round) {
      ratios.push_back(page[round] / other[round]);
    }
    return ratios;
  };
  table.Add("page: Verify 1 GiB against its SHA-256", page, "s");
  table.Add("openssl dgst -sha256, whole run (1 GiB)", openssl, "s");
  table.Add("sha256sum, whole run (1 GiB)", sha256sum, "s");
  table.Add("SHA-256 engine on 16 KiB chunks in memory (1 GiB)", engine, "s");
  table.Add("page's time / openssl's (1 GiB, SHA-256)", ratio(openssl), "x",
            md5_bench::TTarget::AtMost(ShaVerifyTarget));
  table.Add("page's time / engine's in memory (1 GiB, SHA-256)", ratio(engine), "x");
}
// Once with the page cache dropped before each, where this process may drop
// it: what a user checking a backup for the first time waits. The list is
// md5sum's of `Files` files of 256 KiB.
void ColdRows(window::TMain& window, md5_bench::TTable& table, const QString& list) {
  if (!DropCaches()) {
    std::fprintf(stderr, "the page cache cannot be dropped here: no cold rows\n");
    return;
  }
  const bool haveMd5deep = HaveProgram(QStringLiteral("md5deep"));
  std::vector<double> page, md5sum, deep, ratio;
  for (int round = 0; round < 5; ++round) {
    DropCaches();
    page.push_back(PageCheck(window, list));
    DropCaches();
    md5sum.push_back(ToolCheck(QStringLiteral("md5sum"), list));
    if (haveMd5deep) {
      DropCaches();
      deep.push_back(DeepCheck(QStringLiteral("md5deep"), list));
      ratio.push_back(deep.back() / page.back());
    }
  }
  const std::string label = " (1,000 x 256 KiB, cold)";
  table.Add("page: check the list" + label, page, "s");
  table.Add("md5sum -c, whole run" + label, md5sum, "s");
  if (haveMd5deep) {
    table.Add("md5deep -m, whole run" + label, deep, "s");
    table.Add("md5deep's time / page's" + label, ratio, "x", md5_bench::TTarget::AtLeast(1));
  }
}

// Lists at a backup's scale (their definitions close this file).
void ManyFilesAgainstMd5sum(window::TMain& window, md5_bench::TTable& table,
                            const QTemporaryDir& folder);
void MillionLinesHold(QApplication& application, window::TMain& window, md5_bench::TTable& table,
                      const QTemporaryDir& folder);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // The workers' figures move with what else the machine runs.
  const std::string loadAtStart = LoadAverage();
  QTemporaryDir folder;
  // --lists: the lists at a backup's scale alone, a few minutes shorter, for
  // work on the rows and the record.
  if (argc > 1 && std::string_view(argv[1]) == "--lists") {
    window::TMain window;
    window.show();
    md5_bench::TTable table;
    ManyFilesAgainstMd5sum(window, table, folder);
    if (argc < 3 || std::string_view(argv[2]) != "--many") {
      MillionLinesHold(application, window, table, folder);
    }
    std::printf("load average (1, 5, 15 min) %s at the start, %s at the end\n\n",
                loadAtStart.c_str(), LoadAverage().c_str());
    table.Print(stdout);
    return 0;
  }
  std::mt19937_64 random(1);
  // --cold: the cold rows alone, for work on the readers' look-ups.
  if (argc > 1 && std::string_view(argv[1]) == "--cold") {
    const QString list = MakeSet(folder.filePath(QStringLiteral("256KiB")), 256 * 1024, random);
    window::TMain window;
    window.show();
    md5_bench::TTable table;
    PageCheck(window, list);
    ColdRows(window, table, list);
    std::printf("load average (1, 5, 15 min) %s at the start, %s at the end\n\n",
                loadAtStart.c_str(), LoadAverage().c_str());
    table.Print(stdout);
    return 0;
  }
  // The MD5 sets, then the larger files again under sha256sum's list.
  struct TSet {
    const char* Name;
    std::size_t Size;
    QString Tool;
    QString Deep;
    std::string Label;
    QString List;
  };
  const QString md5sumName = QStringLiteral("md5sum");
  const QString md5deepName = QStringLiteral("md5deep");
  std::vector<TSet> sets = {
      {"4 KiB", 4096, md5sumName, md5deepName, " (1,000 x 4 KiB)", {}},
      {"256 KiB", 256 * 1024, md5sumName, md5deepName, " (1,000 x 256 KiB)", {}}};
  for (TSet& set : sets) {
    set.List =
        MakeSet(folder.filePath(QString::fromLatin1(set.Name).remove(' ')), set.Size, random);
  }
  // The cold rounds read the larger MD5 set.
  const TSet coldSet = sets.back();
  sets.push_back({"256 KiB", 256 * 1024, QStringLiteral("sha256sum"), QStringLiteral("sha256deep"),
                  " (1,000 x 256 KiB, SHA-256)",
                  WriteList(QFileInfo(coldSet.List).path(), QStringLiteral("sha256sum"),
                            QStringLiteral("SHA256SUMS"))});

  window::TMain window;
  window.show();
  md5_bench::TTable table;
  const auto ratios = [](const std::vector<double>& peer, const std::vector<double>& page) {
    std::vector<double> ratio;
    for (std::size_t round = 0; round < page.size(); ++round) {
      ratio.push_back(peer[round] / page[round]);
    }
    return ratio;
  };
  ShaVerify(window, folder.filePath(QStringLiteral("big.bin")), random, table);

  const bool haveMd5deep = HaveProgram(md5deepName);
  if (!haveMd5deep) {
    std::fprintf(stderr, "no md5deep here (apt-get install hashdeep): its rows are left out\n");
  }
  for (const TSet& set : sets) {
    const bool deepHere = HaveProgram(set.Deep);
    // The workers the page takes for this list by itself.
    std::vector<std::string> paths;
    for (const QString& name :
         QDir(QFileInfo(set.List).path()).entryList({QStringLiteral("file*.bin")}, QDir::Files)) {
      paths.push_back(
          QFile::encodeName(QDir(QFileInfo(set.List).path()).filePath(name)).toStdString());
    }
    const unsigned workers = core::PoolWorkersFor(paths);
    // Once each first, so every file is in the page cache for all.
    ToolCheck(set.Tool, set.List);
    PageCheck(window, set.List);
    // Each round runs the page, the tool's -c and its deep peer, in an order
    // that turns round by round, so that none always comes first.
    std::vector<double> page, tool, deep, single;
    for (int round = 0; round < Rounds; ++round) {
      for (int turn = 0; turn < 4; ++turn) {
        switch ((round + turn) % 4) {
          case 0:
            page.push_back(PageCheck(window, set.List));
            break;
          case 1:
            tool.push_back(ToolCheck(set.Tool, set.List));
            break;
          case 2:
            if (deepHere) {
              deep.push_back(DeepCheck(set.Deep, set.List));
            }
            break;
          default:
            // What the rule for disks that seek costs where they do not:
            // one worker.
            core::SetMachineCores(1);
            single.push_back(PageCheck(window, set.List));
            core::SetMachineCores(0);
            break;
        }
      }
    }
    const std::string& label = set.Label;
    const std::string toolName = set.Tool.toStdString();
    table.Add("page: check the list" + label, page, "s");
    table.Add("page, one worker" + label, single, "s");
    table.Add(toolName + " -c, whole run" + label, tool, "s");
    table.Add(toolName + "'s time / page's" + label, ratios(tool, page), "x");
    // The page with all its workers against the tool's one thread shared out
    // over as many. The goal is set for SHA-256 alone: its engine digests
    // three times as fast as sha256sum's, while the MD5 engine is level with
    // md5sum's, so MD5 would meet it only if its workers scaled perfectly,
    // which as many threads as logical cores do not. Small files are left
    // out: their time goes on each name, not on its bytes.
    if (set.Size >= 256 * 1024) {
      std::vector<double> shared;
      for (std::size_t round = 0; round < page.size(); ++round) {
        shared.push_back(page[round] / (tool[round] / workers));
      }
      table.Add("page / (" + toolName + " -c / " + std::to_string(workers) + " workers)" + label,
                shared, "x",
                set.Tool == md5sumName ? md5_bench::TTarget{} : md5_bench::TTarget::AtMost(1));
    }
    if (deepHere) {
      const std::string deepName = set.Deep.toStdString();
      table.Add(deepName + " -m, whole run" + label, deep, "s");
      table.Add(deepName + "'s time / page's" + label, ratios(deep, page), "x");
    } else if (set.Deep != md5deepName) {
      std::fprintf(stderr, "no %s here (apt-get install hashdeep): its rows are left out\n",
                   qPrintable(set.Deep));
    }
  }
  ColdRows(window, table, coldSet.List);
  // A drop of 8 files of 256 MiB onto the file page, as the drop's queued
  // message runs it, against md5sum and md5deep over the same files.
  {
    const QString dropFolder = folder.filePath(QStringLiteral("drop"));
    QDir().mkpath(dropFolder);
    std::vector<std::string> names;
    QStringList files;
    std::string block(1 << 20, '\0');
    for (int i = 0; i < 8; ++i) {
      const QString name = QDir(dropFolder).filePath(QStringLiteral("big%1.bin").arg(i));
      std::ofstream out(name.toStdString(), std::ios::binary);
      for (int mib = 0; mib < 256; ++mib) {
        for (char& byte : block) {
          byte = static_cast<char>(random());
        }
        out << block;
      }
      names.push_back(QFile::encodeName(name).toStdString());
      files << name;
    }
    const auto tool = [&](const QString& program, const QStringList& arguments) {
      QProcess process;
      const auto start = std::chrono::steady_clock::now();
      process.start(program, arguments + files);
      process.waitForFinished(-1);
      if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        std::exit(1);
      }
      return SecondsSince(start);
    };
    const auto drop = [&] {
      const auto start = std::chrono::steady_clock::now();
      window.Command().Run([&] { window.Command().dragdropfile(names); });
      const double seconds = SecondsSince(start);
      if (window.LogCount() != 16) {
        std::fprintf(stderr, "the drop logged %d lines, not 16\n", window.LogCount());
        std::exit(1);
      }
      window.LogClear();
      return seconds;
    };
    drop();  // every file in the page cache
    std::vector<double> page, md5sum, deep;
    for (int round = 0; round < 5; ++round) {
      for (int turn = 0; turn < 3; ++turn) {
        switch ((round + turn) % 3) {
          case 0:
            page.push_back(drop());
            break;
          case 1:
            md5sum.push_back(tool(QStringLiteral("md5sum"), {}));
            break;
          default:
            if (haveMd5deep) {
              deep.push_back(tool(QStringLiteral("md5deep"), {}));
            }
            break;
        }
      }
    }
    table.Add("window: drop 8 x 256 MiB", page, "s");
    table.Add("md5sum, 8 x 256 MiB", md5sum, "s");
    if (haveMd5deep) {
      table.Add("md5deep, 8 x 256 MiB", deep, "s");
      table.Add("md5deep's time / window's (drop)", ratios(deep, page), "x");
    }
    for (const QString& name : files) {
      QFile::remove(name);
    }
  }

  // The memory a check of 100,000 small files takes at its peak, over what
  // the window held before: the list, its rows and the workers' buffers.
  {
    const QString manyFolder = folder.filePath(QStringLiteral("many"));
    QDir().mkpath(manyFolder);
    const QString manyList = QDir(manyFolder).filePath(QStringLiteral("many.md5"));
    {
      std::ofstream list(manyList.toStdString(), std::ios::binary);
      for (int i = 0; i < 100000; ++i) {
        // Appended, not added: GCC 12 misreads "f" + std::to_string(i) as an
        // overlapping copy.
        std::string name = "f";
        name += std::to_string(i);
        std::ofstream(QDir(manyFolder).filePath(QString::fromStdString(name)).toStdString(),
                      std::ios::binary)
            << name;
        md5::TDigest digest;
        md5::DigestOfString(name, digest);
        list << md5::DigestToHex(digest) << "  " << name << "\n";
      }
    }
    // A figure of this process's memory from /proc/self/status, in KiB.
    const auto statusKib = [](std::string_view field) {
      std::ifstream status("/proc/self/status");
      std::string line;
      while (std::getline(status, line)) {
        if (line.starts_with(field)) {
          return std::stod(line.substr(field.size()));
        }
      }
      return 0.0;
    };
    // Resets the peak to what is resident now.
    std::ofstream("/proc/self/clear_refs") << "5\n";
    const double before = statusKib("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    window.Command().Run(
        [&] { window.Model().Check().CheckList(QFile::encodeName(manyList).toStdString()); });
    const double seconds = SecondsSince(start);
    const double grown = (statusKib("VmHWM:") - before) / 1024;
    if (window.CheckPage().Rows().rowCount() != 100000) {
      std::fprintf(stderr, "the page did not list every file of the 100,000\n");
      return 1;
    }
    window.LogClear();
    table.Add("page: check 100,000 files of a few bytes", {seconds}, "s");
    table.Add("page: peak memory over the window's, 100,000 files", {grown}, "MiB");
  }

  // 100,000 names, none there: no file is read, so only the check's own
  // dispatches keep the window answering.
  const QString longList = folder.filePath(QStringLiteral("long.md5"));
  {
    std::ofstream out(longList.toStdString(), std::ios::binary);
    for (int i = 0; i < 100000; ++i) {
      out << "d41d8cd98f00b204e9800998ecf8427e  missing/file" << i << ".bin\n";
    }
  }
  std::vector<double> longRuns, longestGaps;
  for (int round = 0; round < Rounds; ++round) {
    auto last = std::chrono::steady_clock::now();
    double longest = 0;
    // From the end of one dispatch (a call queued behind what the dispatch
    // handles, the table's painting included) to the start of the next.
    window::SetBeforeDispatch([&] {
      longest = std::max(longest, SecondsSince(last));
      QMetaObject::invokeMethod(
          &application, [&] { last = std::chrono::steady_clock::now(); }, Qt::QueuedConnection);
    });
    const auto start = std::chrono::steady_clock::now();
    last = start;
    window.Command().Run(
        [&] { window.Model().Check().CheckList(QFile::encodeName(longList).toStdString()); });
    longRuns.push_back(SecondsSince(start));
    longestGaps.push_back(std::max(longest, SecondsSince(last)) * 1000);
    window::SetBeforeDispatch({});
    if (window.CheckPage().Rows().rowCount() != 100000) {
      std::fprintf(stderr, "the page did not list every name of the long list\n");
      return 1;
    }
    window.LogClear();
  }
  table.Add("page: 100,000 missing names", longRuns, "s");
  table.Add("page: longest hold between dispatches", longestGaps, "ms");

  ManyFilesAgainstMd5sum(window, table, folder);
  MillionLinesHold(application, window, table, folder);

  std::printf(
      "%d rounds, the page and its peers in turn, every file in the page cache "
      "but in the cold rows\n"
      "load average (1, 5, 15 min) %s at the start, %s at the end\n\n",
      Rounds, loadAtStart.c_str(), LoadAverage().c_str());
  table.Print(stdout);
  return 0;
}

namespace {

// What this process's C++ heap holds now and the most it held since the
// last reset, in bytes, counted by the operators new and delete at the end of
// this file: the resident size tells less, as the C library keeps what was
// freed and the next check grows into it.
std::atomic<std::int64_t> HeapHeld{0};
std::atomic<std::int64_t> HeapPeak{0};
// Whether blocks taken now are counted. The counters are one place that
// every reader's allocations write to, and fifteen threads writing it cost
// the check a third of the window's time: the rounds that time the page
// count nothing.
std::atomic<bool> HeapCounting{true};

double HeapMib() {
  return static_cast<double>(HeapHeld.load()) / (1 << 20);
}
// What the heap holds once the last check's lines and outcomes, freed
// beside the window, are gone: until it stops shrinking.
double SettledHeapMib() {
  double held = HeapMib();
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double now = HeapMib();
    if (now >= held) {
      return now;
    }
    held = now;
  }
}
double HeapPeakMib() {
  return static_cast<double>(HeapPeak.load()) / (1 << 20);
}
void ResetHeapPeak() {
  HeapPeak.store(HeapHeld.load());
}

// A list of `count` files of `size` bytes in `folder`, md5sum's format, of
// names relative to it.
QString MakeManySet(const QString& folder, int count, std::size_t size) {
  QDir().mkpath(folder);
  const QString listPath = QDir(folder).filePath(QStringLiteral("list.md5"));
  std::ofstream list(listPath.toStdString(), std::ios::binary);
  std::string bytes(size, '\0');
  for (int i = 0; i < count; ++i) {
    std::string name = "f";
    name += std::to_string(i);
    for (std::size_t at = 0; at < size; ++at) {
      bytes[at] = static_cast<char>(i * 7 + static_cast<int>(at));
    }
    std::ofstream(folder.toStdString() + "/" + name, std::ios::binary) << bytes;
    md5::TDigest digest;
    md5::DigestOfString(bytes, digest);
    list << md5::DigestToHex(digest) << "  " << name << "\n";
  }
  return listPath;
}

// The page's check of the list, which must come out 一致 on every one of its
// `count` rows.
double CheckAll(window::TMain& window, const QString& list, int count) {
  const auto start = std::chrono::steady_clock::now();
  window.Command().Run(
      [&] { window.Model().Check().CheckList(QFile::encodeName(list).toStdString()); });
  const double seconds = SecondsSince(start);
  core::TCheckCounts counts;
  counts.Match = static_cast<std::size_t>(count);
  if (window.CheckPage().Rows().rowCount() != count ||
      window.CheckPage().CSummary->text().toStdString() != core::CountsText(counts)) {
    std::fprintf(stderr, "the page did not check all %d files as 一致: %s\n", count,
                 window.CheckPage().CSummary->text().toUtf8().constData());
    std::exit(1);
  }
  return seconds;
}

// 100,000 files of 1 KiB in the page cache, the page against md5sum -c in
// turn, and the page's peak memory over what the window held before: its
// rows, the list and the saved list's record.
void ManyFilesAgainstMd5sum(window::TMain& window, md5_bench::TTable& table,
                            const QTemporaryDir& folder) {
  constexpr int Count = 100000;
  const QString list = MakeManySet(folder.filePath(QStringLiteral("many1k")), Count, 1024);
  // On the check page, where 清除 empties the table too.
  window.Model().PageSelected(core::form::TPage::Check);
  ToolCheck(QStringLiteral("md5sum"), list);
  std::vector<double> page, md5sum, ratio, grown, kept, windowCpu;
  // The CPU time of the thread this runs on, the window's, in seconds: the
  // share of the check's time that the readers cannot take off it.
  const auto threadCpu = [] {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  };
  // Counted first, while the record holds nothing of this list: 清除 keeps
  // each name's file for the checks still going, and a check of the same
  // names again lets those go as it digests them, so that the later rounds
  // grow by less than a first check does.
  std::vector<double> counted, firstGrown;
  for (int round = 0; round < 3; ++round) {
    window.Model().Click(core::form::TId::ButtonClear);
    const double heldBefore = SettledHeapMib();
    ResetHeapPeak();
    counted.push_back(CheckAll(window, list, Count));
    (round == 0 ? firstGrown : grown).push_back(HeapPeakMib() - heldBefore);
    window.Model().Click(core::form::TId::ButtonClear);
    kept.push_back(SettledHeapMib() - heldBefore);
  }
  // Timed, with the heap not counted.
  HeapCounting.store(false);
  for (int round = 0; round < 5; ++round) {
    window.Model().Click(core::form::TId::ButtonClear);
    const double cpuBefore = threadCpu();
    const double pageSeconds = CheckAll(window, list, Count);
    windowCpu.push_back(threadCpu() - cpuBefore);
    const double peerSeconds = ToolCheck(QStringLiteral("md5sum"), list);
    page.push_back(pageSeconds);
    md5sum.push_back(peerSeconds);
    ratio.push_back(peerSeconds / pageSeconds);
  }
  HeapCounting.store(true);
  window.LogClear();
  table.Add("page: check 100,000 x 1 KiB", page, "s");
  table.Add("page: the window thread's CPU, 100,000 x 1 KiB", windowCpu, "s");
  table.Add("md5sum -c, 100,000 x 1 KiB", md5sum, "s");
  table.Add("md5sum's time / page's (100,000 x 1 KiB)", ratio, "x", md5_bench::TTarget::AtLeast(2));
  table.Add("page: check 100,000 x 1 KiB, the heap counted", counted, "s");
  table.Add("page: peak heap growth, a first check of 100,000 x 1 KiB", firstGrown, "MiB",
            md5_bench::TTarget::AtMost(40));
  table.Add("page: peak heap growth, the same again after 清除", grown, "MiB",
            md5_bench::TTarget::AtMost(40));
  table.Add("page: heap still held after 清除, 100,000 x 1 KiB", kept, "MiB");
}

// A list of a million lines, 10,000 of them files there, the rest missing:
// the longest the window's thread goes without a dispatch while it is read,
// set up and checked, and what Ctrl+A Ctrl+C of its table holds it.
void MillionLinesHold(QApplication& application, window::TMain& window, md5_bench::TTable& table,
                      const QTemporaryDir& folder) {
  constexpr int Lines = 1000000;
  const QString setFolder = folder.filePath(QStringLiteral("million"));
  const QString present = MakeManySet(setFolder, 10000, 64);
  const QString list = QDir(setFolder).filePath(QStringLiteral("million.md5"));
  {
    std::ifstream in(present.toStdString(), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      lines.push_back(line);
    }
    std::ofstream out(list.toStdString(), std::ios::binary);
    for (int i = 0; i < Lines; ++i) {
      if (i % 100 == 0) {
        out << lines[static_cast<std::size_t>(i / 100)] << "\n";
      } else {
        out << "d41d8cd98f00b204e9800998ecf8427e  missing/file" << i << ".bin\n";
      }
    }
  }
  std::vector<double> runs, holds, copies, grown;
  for (int round = 0; round < 3; ++round) {
    window.Model().Click(core::form::TId::ButtonClear);
    const double heldBefore = SettledHeapMib();
    ResetHeapPeak();
    auto last = std::chrono::steady_clock::now();
    double longest = 0;
    window::SetBeforeDispatch([&] {
      longest = std::max(longest, SecondsSince(last));
      QMetaObject::invokeMethod(
          &application, [&] { last = std::chrono::steady_clock::now(); }, Qt::QueuedConnection);
    });
    const auto start = std::chrono::steady_clock::now();
    last = start;
    window.Command().Run(
        [&] { window.Model().Check().CheckList(QFile::encodeName(list).toStdString()); });
    runs.push_back(SecondsSince(start));
    holds.push_back(std::max(longest, SecondsSince(last)) * 1000);
    window::SetBeforeDispatch({});
    grown.push_back(HeapPeakMib() - heldBefore);
    if (window.CheckPage().Rows().rowCount() != Lines) {
      std::fprintf(stderr, "the page did not list every line of the million\n");
      std::exit(1);
    }
    // Every row selected and copied, as the keys do it.
    QTableView* rows = window.CheckPage().CTable;
    rows->setFocus();
    rows->selectAll();
    application.processEvents();
    const auto copyStart = std::chrono::steady_clock::now();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(rows, &press);
    copies.push_back(SecondsSince(copyStart) * 1000);
    const QString copied = QGuiApplication::clipboard()->text();
    if (copied.count(QLatin1Char('\n')) != Lines) {
      std::fprintf(stderr, "the copy holds %lld lines, not a million\n",
                   static_cast<long long>(copied.count(QLatin1Char('\n'))));
      std::exit(1);
    }
    QGuiApplication::clipboard()->clear();
    rows->clearSelection();
    window.LogClear();
  }
  table.Add("page: a million lines, whole check", runs, "s");
  table.Add("page: a million lines, longest hold between dispatches", holds, "ms",
            md5_bench::TTarget::AtMost(100));
  table.Add("page: a million lines, peak heap growth", grown, "MiB",
            md5_bench::TTarget::AtMost(400));
  table.Add("page: a million rows, Ctrl+C of all", copies, "ms", md5_bench::TTarget::AtMost(100));
}

}  // namespace

// The counting operators behind HeapHeld and HeapPeak.
namespace {

// Each block begins with a word that says whether it was counted, so that
// one taken while counting was off is not subtracted when it is freed.
constexpr std::size_t HeapHeader = 16;  // the alignment new owes its blocks

void CountHeap(void* block, bool taken) {
  // What the block gives its user, as malloc_usable_size would without the
  // header.
  const auto size = static_cast<std::int64_t>(malloc_usable_size(block) - HeapHeader);
  if (!taken) {
    HeapHeld.fetch_sub(size, std::memory_order_relaxed);
    return;
  }
  const std::int64_t held = HeapHeld.fetch_add(size, std::memory_order_relaxed) + size;
  std::int64_t peak = HeapPeak.load(std::memory_order_relaxed);
  while (held > peak && !HeapPeak.compare_exchange_weak(peak, held, std::memory_order_relaxed)) {
  }
}

}  // namespace

void* operator new(std::size_t size) {
  auto* block = static_cast<std::uint8_t*>(std::malloc(size + HeapHeader));
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  const bool counted = HeapCounting.load(std::memory_order_relaxed);
  *block = counted ? 1 : 0;
  if (counted) {
    CountHeap(block, true);
  }
  return block + HeapHeader;
}

void operator delete(void* user) noexcept {
  if (user != nullptr) {
    auto* block = static_cast<std::uint8_t*>(user) - HeapHeader;
    if (*block != 0) {
      CountHeap(block, false);
    }
    std::free(block);
  }
}

void operator delete(void* block, std::size_t) noexcept {
  operator delete(block);
}
