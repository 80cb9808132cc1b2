// The check page's list check against `md5sum -c`: 1,000 files listed by
// md5sum, both in the page cache, checked round by round in turn by the page
// in an offscreen window (the list opened as its button opens it) and by
// md5sum -c run in the list's folder as a child process. Two sets: small files,
// where the time per name is what counts, and larger ones, where reading is.
// Every name must check 一致 on both sides, or the run fails. Then the page on
// a list of 100,000 names that are not there: its time, and the longest the
// window went without a dispatch.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/check_commands.h"
#include "table.h"
#include "window/check_page.h"
#include "window/check_rows_model.h"
#include "window/event_dispatch.h"
#include "window/md5_test_main.h"

namespace {

constexpr int Files = 1000;
constexpr int Rounds = 9;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
    names << name;
  }
  QProcess md5sum;
  md5sum.setWorkingDirectory(folder);
  md5sum.start(QStringLiteral("md5sum"), names);
  md5sum.waitForFinished(-1);
  const QString list = QDir(folder).filePath(QStringLiteral("list.md5"));
  std::ofstream(list.toStdString(), std::ios::binary)
      << md5sum.readAllStandardOutput().toStdString();
  return list;
}

double Md5sumCheck(const QString& list) {
  QProcess md5sum;
  md5sum.setWorkingDirectory(QFileInfo(list).path());
  const auto start = std::chrono::steady_clock::now();
  md5sum.start(QStringLiteral("md5sum"),
               {QStringLiteral("--quiet"), QStringLiteral("-c"), QFileInfo(list).fileName()});
  md5sum.waitForFinished(-1);
  const double seconds = SecondsSince(start);
  if (md5sum.exitStatus() != QProcess::NormalExit || md5sum.exitCode() != 0) {
    std::fprintf(stderr, "md5sum -c failed: %s\n", md5sum.readAllStandardError().constData());
    std::exit(1);
  }
  return seconds;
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

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QTemporaryDir folder;
  std::mt19937_64 random(1);
  struct TSet {
    const char* Name;
    std::size_t Size;
    QString List;
  };
  std::vector<TSet> sets = {{"4 KiB", 4096, {}}, {"256 KiB", 256 * 1024, {}}};
  for (TSet& set : sets) {
    set.List =
        MakeSet(folder.filePath(QString::fromLatin1(set.Name).remove(' ')), set.Size, random);
  }

  window::TMain window;
  window.show();
  md5_bench::TTable table;
  for (const TSet& set : sets) {
    // Once each first, so every file is in the page cache for both.
    Md5sumCheck(set.List);
    PageCheck(window, set.List);
    std::vector<double> page, md5sum;
    for (int round = 0; round < Rounds; ++round) {
      if (round % 2 == 0) {
        page.push_back(PageCheck(window, set.List));
        md5sum.push_back(Md5sumCheck(set.List));
      } else {
        md5sum.push_back(Md5sumCheck(set.List));
        page.push_back(PageCheck(window, set.List));
      }
    }
    std::vector<double> ratio;
    for (int round = 0; round < Rounds; ++round) {
      ratio.push_back(md5sum[static_cast<std::size_t>(round)] /
                      page[static_cast<std::size_t>(round)]);
    }
    const std::string label = std::string(" (1,000 x ") + set.Name + ")";
    table.Add("page: check the list" + label, page, "s");
    table.Add("md5sum -c, whole run" + label, md5sum, "s");
    table.Add("md5sum's time / page's" + label, ratio, "x");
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
    platform::SetBeforeDispatch([&] {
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
    platform::SetBeforeDispatch({});
    if (window.CheckPage().Rows().rowCount() != 100000) {
      std::fprintf(stderr, "the page did not list every name of the long list\n");
      return 1;
    }
    window.LogClear();
  }
  table.Add("page: 100,000 missing names", longRuns, "s");
  table.Add("page: longest hold between dispatches", longestGaps, "ms");

  std::printf("%d rounds, page and md5sum -c in turn, every file in the page cache\n\n", Rounds);
  table.Print(stdout);
  return 0;
}
