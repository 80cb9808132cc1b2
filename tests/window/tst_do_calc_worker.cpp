// The file command on files long enough for the digest to run on a worker
// thread while the window reads the next chunk: a read failure or a file cut
// short with the worker busy, and runs nested in each other, each with a
// worker of its own. No entry may be logged for a failed run, and no worker
// may outlive its run.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <filesystem>
#include <iterator>
#include <thread>

#include "core/chunk_digester.h"
#include "failing_device.h"
#include "window/application.h"
#include "window/md5_test_main.h"
#include "window/screen_cursor.h"
#include "window_fixture.h"

namespace {

using window::TMain;

constexpr qint64 Chunk = core::TChunkDigester::ChunkSize;
// Long enough to start a worker, with room for a failure well inside.
constexpr qint64 LongFile = 3 * core::TChunkDigester::WorkerThreshold + 1000;

using md5_test_support::TFailingDevice;

int ThreadCount() {
  const std::filesystem::directory_iterator tasks("/proc/self/task");
  return static_cast<int>(std::distance(tasks, std::filesystem::directory_iterator()));
}

// A joined thread may stay listed for a moment after it has ended; one that
// still runs never leaves the list.
bool ThreadCountSettlesAt(int expected) {
  QDeadlineTimer deadline(10000);
  while (ThreadCount() != expected) {
    if (deadline.hasExpired()) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace

class TDoCalcWorkerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void longFileIsDigestedWithAWorker();
  void readFailureWhileTheWorkerDigests_data();
  void readFailureWhileTheWorkerDigests();
  void fileCutShortWhileTheWorkerDigests();
  void nestedLongRunsEachGetTheirOwnDigest();
};

void TDoCalcWorkerTest::initTestCase() {
  window::TApplication::SetTitle(QStringLiteral("MarluneMD5验证工具"));
  // One run first: a runtime that starts a thread of its own with the first
  // one of ours (ThreadSanitizer's) then has it before the tests count.
  TTestFiles files;
  TMain window;
  window.Command().DoCalc(files.Make("warm-up.bin", LongFile).Bytes);
}

void TDoCalcWorkerTest::longFileIsDigestedWithAWorker() {
  TTestFiles files;
  const TTestFile file = files.Make("long.bin", LongFile);
  TMain window;
  const int before = ThreadCount();
  int most = before;
  TDispatchHook hook([&] { most = std::max(most, ThreadCount()); });
  window.Command().DoCalc(file.Bytes);
  QCOMPARE(window.Display->toPlainText(), file.Entry() + "\n");
  QCOMPARE(most, before + 1);  // the run had its worker, while it read
  QVERIFY(ThreadCountSettlesAt(before));
}

void TDoCalcWorkerTest::readFailureWhileTheWorkerDigests_data() {
  QTest::addColumn<qint64>("failAt");
  QTest::newRow("second chunk") << Chunk + 10;
  QTest::newRow("middle") << LongFile / 2;
  QTest::newRow("last chunk") << LongFile - 10;
}

void TDoCalcWorkerTest::readFailureWhileTheWorkerDigests() {
  QFETCH(qint64, failAt);
  TTestFiles files;
  const TTestFile file = files.Make("bad.bin", LongFile);
  TFailureCapture failures;
  TMain window;
  window.SetFailureDisplay(failures.Display());
  const int before = ThreadCount();
  {
    TFailingDevice device(failAt);
    window.FEdit->setText(file.Path);
    window.FDigest->click();
  }
  QCOMPARE(failures.Texts,
           QStringList{"Cannot read file \"" + file.Path + "\". Input/output error."});
  QCOMPARE(window.LogCount(), 0);
  QCOMPARE(window::ScreenCursor(), window::TCursor::crDefault);
  QVERIFY2(ThreadCountSettlesAt(before), "a worker outlived its failed run");
  // The file is released and the next run digests it whole.
  window.FDigest->click();
  QCOMPARE(window.Display->toPlainText(), file.Entry() + "\n");
}

void TDoCalcWorkerTest::fileCutShortWhileTheWorkerDigests() {
  TTestFiles files;
  const TTestFile file = files.Make("shrinks.bin", LongFile);
  TFailureCapture failures;
  TMain window;
  window.SetFailureDisplay(failures.Display());
  const int before = ThreadCount();
  int dispatched = 0;
  TDispatchHook hook([&] {
    if (++dispatched == 40) {
      QFile::resize(file.Path, 20 * Chunk);  // another program cuts it short
    }
  });
  window.FEdit->setText(file.Path);
  window.FDigest->click();
  QCOMPARE(failures.Texts.size(), 1);
  QVERIFY(failures.Texts[0].startsWith("Cannot read file \"" + file.Path + "\". "));
  QCOMPARE(window.LogCount(), 0);
  QVERIFY2(ThreadCountSettlesAt(before), "a worker outlived its failed run");
}

void TDoCalcWorkerTest::nestedLongRunsEachGetTheirOwnDigest() {
  constexpr int Depth = 10;
  TTestFiles files;
  const TTestFile outer = files.Make("outer.bin", LongFile);
  QList<TTestFile> inner;
  for (int i = 0; i < Depth; ++i) {
    inner << files.Make(QString("inner%1.bin").arg(i), LongFile + i * 777);
  }
  TFailureCapture failures;
  TMain window;
  window.SetFailureDisplay(failures.Display());
  const int before = ThreadCount();
  int most = before;
  int next = 0;
  int dispatched = 0;
  // Each press arrives a few chunks into the run before it, once that run's
  // worker has started, ten deep, so that every run's worker is alive at the
  // innermost.
  TDispatchHook hook([&] {
    most = std::max(most, ThreadCount());
    if (++dispatched % 5 == 0 && next < inner.size()) {
      const QString path = inner[next++].Path;
      QMetaObject::invokeMethod(
          &window,
          [&window, path] {
            window.FEdit->setText(path);
            window.FDigest->click();
          },
          Qt::QueuedConnection);
    }
  });
  window.FEdit->setText(outer.Path);
  window.FDigest->click();
  QStringList expected;
  for (auto it = inner.crbegin(); it != inner.crend(); ++it) {
    expected << it->Entry();
  }
  expected << outer.Entry();
  QCOMPARE(window.Display->toPlainText(), expected.join(QLatin1Char('\n')) + '\n');
  QVERIFY(failures.Texts.isEmpty());
  QCOMPARE(most, before + Depth + 1);
  QVERIFY(ThreadCountSettlesAt(before));
}

QTEST_MAIN(TDoCalcWorkerTest)
#include "tst_do_calc_worker.moc"
