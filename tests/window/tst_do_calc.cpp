// The file digest command: what it logs, how the bar moves, how it fails, and
// what happens when other commands run inside it.
#include <unistd.h>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest>

#include "window/application.h"
#include "window/drop_names.h"
#include "platform/file_stream.h"
#include "window/md5_test_main.h"
#include "window/screen_cursor.h"
#include "window_fixture.h"

namespace {

// The amount read at a time. The expected positions and dispatch counts are reckoned in it, so a
// change of the read size in the program must be made here too.
constexpr qint64 Chunk = 16384;

// Takes the first argument of each recorded signal, in the order written and with repeats kept;
// the tests rely on both.
QList<int> Positions(const QSignalSpy& spy) {
  QList<int> positions;
  for (const QList<QVariant>& call : spy) {
    positions << call.at(0).toInt();
  }
  return positions;
}

// Drops the files on the window, as the file manager would.
void DropOn(TMain& window, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  // QVERIFY returns only from this helper. The test is marked as failed, but the calling function
  // goes on.
  QVERIFY(SendDrop(window, data));
}

QUrl Url(const QString& path) {
  return QUrl::fromLocalFile(path);
}

// Another process holds the file locked as this program would.
class TLockHolder {
 public:
  explicit TLockHolder(const QString& path) {
    // flock takes the lock and keeps it while sleep runs, so a holder lasts for 60 seconds at
    // most. A separate process is used so that the lock really belongs to someone else.
    Holder.start("flock", {"--exclusive", path, "sleep", "60"});
    Holder.waitForStarted();
    // Wait until the lock is really held.
    for (int i = 0; i < 500; ++i) {
      // An open that fails means that the lock is taken. One that succeeds closes again at the end
      // of the try block, before the pause, so the probe itself does not keep flock waiting.
      try {
        platform::TFileStream probe(QFile::encodeName(path).toStdString());
      } catch (const platform::EFOpenError&) {
        return;
      }
      QThread::msleep(10);
    }
    // Reached after 500 tries with 10 ms between them, about 5 seconds. Going on without the lock
    // would make the tests fail for the wrong reason.
    qFatal("the lock holder never took the lock");
  }
  ~TLockHolder() {
    // Waits for the end as well, so that the QProcess is not destroyed while its process still
    // runs.
    Holder.kill();
    Holder.waitForFinished();
  }

 private:
  QProcess Holder;
};

}  // namespace

// Most tests make files through TTestFiles, run the command by button, by drop or by DoCalc, and
// then compare the log, the bar positions and the failure boxes. TDispatchHook lets a test act at
// a chosen dispatch in the middle of a digest.
class TDoCalcTest : public QObject {
  Q_OBJECT

 private slots:
  // Set before any test runs, since lockedFileShowsTheOpenFailure compares the title of the
  // failure box.
  void initTestCase() { platform::TApplication::SetTitle(QStringLiteral("MarluneMD5验证工具")); }

  void logsPathAndDigestAsTwoLines();
  void skipsWhatIsNoFile_data();
  void skipsWhatIsNoFile();
  void relativePathIsLoggedAsTyped();
  void progressAndDispatches_data();
  void progressAndDispatches();

  void lockedFileShowsTheOpenFailure();
  void permissionDeniedShowsTheOpenFailure();
  void readFailureLogsNothing();
  void fileShorterThanItsSizeLogsNothing();

  void dropDigestsEachNameInOrder();
  void dropGoesOnPastAFailureAndLaterDropsWork();
  void dropNamesKeepTheirBytes();
  void dropNamesWithANulAreLeftOut();

  void verifyDuringADigestIsLoggedFirst();
  void verifySameFileDuringItsDigestFailsAndTheOuterGoesOn();
  void dropDuringAVerifyKeepsTheHourglass();
  void clearDuringADigest();
  void closeDuringADropLetsEveryFileFinish();
};

void TDoCalcTest::logsPathAndDigestAsTwoLines() {
  TTestFiles files;
  const TTestFile empty = files.Make("empty.bin", 0);
  const TTestFile some = files.Make("some file.bin", 1000);
  TMain window;
  window.FEdit->setText(empty.Path);
  window.FDigest->click();
  QCOMPARE(window.LogCount(), 2);
  // Checks the digest supplied by the test files against the known value for no bytes, as the
  // other expectations are built on such digests.
  QCOMPARE(empty.Digest, QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
  window.FEdit->setText(some.Path);
  window.FDigest->click();
  QCOMPARE(window.LogCount(), 4);
  // Entries of files follow each other directly; unlike the time trial, no separator line comes
  // between them.
  QCOMPARE(window.Display->toPlainText(), empty.Entry() + "\n" + some.Entry());
  QCOMPARE(platform::ScreenCursor(), platform::TCursor::crDefault);
}

void TDoCalcTest::skipsWhatIsNoFile_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("reason");  // empty: nothing to report
  QTest::newRow("empty path") << QString() << QString();
  // The folder exists, so it must be told apart from a name that leads nowhere.
  QTest::newRow("folder") << QDir::tempPath() << "这是文件夹，不是文件";
  QTest::newRow("nothing there") << "/nonexistent/file.bin" << "没有这个文件";
  // The program under test exists, so the quotes alone make this name fail: they are taken as part
  // of it and not stripped.
  QTest::newRow("quoted") << "\"" + QCoreApplication::applicationFilePath() + "\""
                          << "没有这个文件";
  // Blanks at either end belong to the name as well; trimming them would find the file and log a
  // digest.
  QTest::newRow("leading blank") << " " + QCoreApplication::applicationFilePath() << "没有这个文件";
  QTest::newRow("trailing blank") << QCoreApplication::applicationFilePath() + " "
                                  << "没有这个文件";
  // Reading /dev/zero never comes to an end, so the kind of file must be checked before any
  // reading starts.
  QTest::newRow("device") << "/dev/zero" << "这不是普通文件（管道、套接字或设备），不予读取";
}

void TDoCalcTest::skipsWhatIsNoFile() {
  // Verify says why a typed path is not digested and leaves the bar alone; an
  // empty path box only fills the bar.
  QFETCH(QString, path);
  QFETCH(QString, reason);
  TFailureCapture failures;
  TMain window;
  // A value that no run in this test would write, so an untouched bar can be recognised. The spy
  // is made afterwards and does not record it.
  window.SetPosition(37);
  QSignalSpy positions(&window, &TMain::PositionWritten);
  window.FEdit->setText(path);
  window.FDigest->click();
  QCOMPARE(window.LogCount(), 0);
  if (reason.isEmpty()) {
    QCOMPARE(Positions(positions), QList<int>({100}));
    QVERIFY(failures.Texts.isEmpty());
  } else {
    // The message gives the full path. The quoted and the leading blank rows do not begin with a
    // slash, so they count as relative and get the current folder in front.
    const QString shown = path.startsWith('/') ? path : QDir::current().absoluteFilePath(path);
    QCOMPARE(failures.Texts, QStringList{"无法验证 \"" + shown + "\"：" + reason + "."});
    QVERIFY(positions.isEmpty());
    QCOMPARE(window.ProgressBarCurrent->value(), 37);
  }
  QCOMPARE(platform::ScreenCursor(), platform::TCursor::crDefault);
}

void TDoCalcTest::relativePathIsLoggedAsTyped() {
  TTestFiles files;
  const TTestFile file = files.Make("rel.bin", 20);
  // The current folder belongs to the whole process. It is put back before the check, because a
  // failing QCOMPARE would leave the function with the folder still changed.
  const QString before = QDir::currentPath();
  QDir::setCurrent(files.Folder());
  TMain window;
  window.FEdit->setText("./rel.bin");
  window.FDigest->click();
  QDir::setCurrent(before);
  // The log keeps the text of the box, "./rel.bin", and not an absolute path.
  QCOMPARE(window.Display->toPlainText(), "./rel.bin\n" + file.Digest);
}

void TDoCalcTest::progressAndDispatches_data() {
  QTest::addColumn<qint64>("size");
  QTest::addColumn<QList<int>>("positions");
  QTest::addColumn<int>("dispatches");
  // The opening 0 and the closing 100 are written even when there is nothing to read. The
  // dispatches are one fewer than the chunks, so none here and none for a single chunk.
  QTest::newRow("empty") << qint64(0) << QList<int>{0, 100} << 0;
  QTest::newRow("one chunk") << Chunk << QList<int>{0, 100} << 0;
  // 16384 of 16385 bytes round to 100 already, and the last byte brings the closing 100, so it
  // appears twice.
  QTest::newRow("one chunk and a byte") << Chunk + 1 << QList<int>{0, 100, 100} << 1;
  QTest::newRow("two chunks") << 2 * Chunk << QList<int>{0, 50, 100} << 1;
  // 16384 / 40000 is 40.96 per cent and 32768 / 40000 is 81.92, shown as 41 and 82. The remaining
  // 7,232 bytes end the run with 100.
  QTest::newRow("40000 bytes") << qint64(40000) << QList<int>{0, 41, 82, 100} << 2;
  QTest::newRow("four chunks") << 4 * Chunk << QList<int>{0, 25, 50, 75, 100} << 3;
  // 12.5, 37.5, 62.5 and 87.5 go to the even neighbour.
  QTest::newRow("eight chunks") << 8 * Chunk << QList<int>{0, 12, 25, 38, 50, 62, 75, 88, 100} << 7;
  // 640 chunks of 0.15625 per cent each. The bar is written only when the rounded value changes,
  // so every number from 1 to 100 appears once; chunk 639 gives 99.84, rounded to 100, and the
  // closing 100 follows.
  QList<int> tenMiB{0};
  for (int i = 1; i <= 100; ++i) {
    tenMiB << i;
  }
  tenMiB << 100;
  QTest::newRow("10 MiB") << 640 * Chunk << tenMiB << 639;
}

void TDoCalcTest::progressAndDispatches() {
  QFETCH(qint64, size);
  QFETCH(QList<int>, positions);
  QFETCH(int, dispatches);
  TTestFiles files;
  const TTestFile file = files.Make("p.bin", size);
  TMain window;
  QSignalSpy written(&window, &TMain::PositionWritten);
  int dispatched = 0;
  int beforeOne = -1;  // full chunks read when the bar first showed 1
  TDispatchHook hook([&] { ++dispatched; });
  // Called directly from within the write, so dispatched holds the count at that very moment.
  connect(&window, &TMain::PositionWritten, [&](int position) {
    if (position == 1 && beforeOne < 0) {
      beforeOne = dispatched;
    }
  });
  window.DoCalc(file.Bytes);
  QCOMPARE(Positions(written), positions);
  QCOMPARE(dispatched, dispatches);
  QCOMPARE(window.Display->toPlainText(), file.Entry());
  if (size == 640 * Chunk) {
    // The fourth chunk makes 0.625, which rounds to 1. A count of 4 also shows that events are
    // dispatched before a chunk's position is written; the other way round it would be 3.
    QCOMPARE(beforeOne, 4);  // 0.15625, 0.3125 and 0.46875 round to 0
  }
}

void TDoCalcTest::lockedFileShowsTheOpenFailure() {
  TTestFiles files;
  const TTestFile file = files.Make("locked.bin", 100);
  TFailureCapture failures;
  // Taken before the command runs and kept to the end of the test, so the open meets the lock
  // every time.
  TLockHolder holder(file.Path);
  TMain window;
  window.SetPosition(37);
  QSignalSpy written(&window, &TMain::PositionWritten);
  window.FEdit->setText(file.Path);
  window.FDigest->click();
  QCOMPARE(failures.Titles, QStringList{"MarluneMD5验证工具"});
  QCOMPARE(failures.Texts, QStringList{"Cannot open file \"" + file.Path +
                                       "\". The file is in use by another process."});
  QCOMPARE(window.LogCount(), 0);
  // The open comes before the opening 0, so a file that cannot be opened never resets the bar.
  QVERIFY(written.isEmpty());  // the bar keeps what it showed
  QCOMPARE(window.ProgressBarCurrent->value(), 37);
  QCOMPARE(platform::ScreenCursor(), platform::TCursor::crDefault);
}

void TDoCalcTest::permissionDeniedShowsTheOpenFailure() {
  if (geteuid() == 0) {
    QSKIP("root reads every file; this case runs in its own entry as an unprivileged user");
  }
  TTestFiles files;
  const TTestFile file = files.Make("secret.bin", 100);
  // Takes every permission away, the owner's included, so that the open itself fails.
  QFile::setPermissions(file.Path, QFileDevice::Permissions());
  TFailureCapture failures;
  TMain window;
  window.FEdit->setText(file.Path);
  window.FDigest->click();
  QCOMPARE(failures.Texts,
           QStringList{"Cannot open file \"" + file.Path + "\". Permission denied."});
  QCOMPARE(window.LogCount(), 0);
}

void TDoCalcTest::readFailureLogsNothing() {
  // sysfs gives every attribute a size of one page but far fewer bytes, so
  // the read ends early for real.
  const QString attribute = QStringLiteral("/sys/devices/system/cpu/online");
  // The case needs an attribute whose stated size is above what it holds; where the system offers
  // none, it is skipped rather than failed.
  if (!QFileInfo(attribute).isFile() || QFileInfo(attribute).size() <= 16) {
    QSKIP("no sysfs attribute with a size above its content here");
  }
  TFailureCapture failures;
  TMain window;
  QSignalSpy written(&window, &TMain::PositionWritten);
  window.FEdit->setText(attribute);
  window.FDigest->click();
  QCOMPARE(failures.Texts, QStringList{"Cannot read file \"" + attribute +
                                       "\". The file ended before its full size was read."});
  QCOMPARE(window.LogCount(), 0);
  // The open succeeded, so the 0 was written. The failed read stops the run there, without a
  // closing 100.
  QCOMPARE(Positions(written), QList<int>{0});
}

void TDoCalcTest::fileShorterThanItsSizeLogsNothing() {
  TTestFiles files;
  // Ten chunks, so that each one moves the bar by exactly 10.
  const TTestFile file = files.Make("shrinks.bin", 10 * Chunk);
  TFailureCapture failures;
  TMain window;
  QSignalSpy written(&window, &TMain::PositionWritten);
  int dispatched = 0;
  TDispatchHook hook([&] {
    // Two chunks have been read by the third dispatch. Cut to that length, the file has nothing
    // left for the third read, so the bar stops at 20.
    if (++dispatched == 3) {
      QFile::resize(file.Path, 2 * Chunk);  // another program cuts it short
    }
  });
  window.FEdit->setText(file.Path);
  window.FDigest->click();
  QCOMPARE(failures.Texts.size(), 1);
  // Only the beginning is compared; the reason that follows is left open.
  QVERIFY(failures.Texts[0].startsWith("Cannot read file \"" + file.Path + "\". "));
  QCOMPARE(window.LogCount(), 0);
  QCOMPARE(Positions(written), QList<int>({0, 10, 20}));
  QCOMPARE(window.ProgressBarCurrent->value(), 20);
  QCOMPARE(platform::ScreenCursor(), platform::TCursor::crDefault);
}

void TDoCalcTest::dropDigestsEachNameInOrder() {
  TTestFiles files;
  const TTestFile b = files.Make("b.bin", 3);
  const TTestFile a = files.Make("a.bin", 40000);
  const TTestFile c = files.Make("c.bin", 0);
  QDir(files.Folder()).mkdir("folder");
  TFailureCapture failures;
  TMain window;
  QSignalSpy written(&window, &TMain::PositionWritten);
  // The names are out of alphabetical order on purpose, since the log has to follow the order of
  // the drop. The folder and the missing file stand between real files to show that the drop goes
  // on past them.
  DropOn(window, {Url(b.Path), Url(files.Folder() + "/folder"), Url(a.Path),
                  Url(files.Folder() + "/missing"), Url(c.Path)});
  // The drop itself only posts the names; they are digested from the queue.
  QCOMPARE(window.LogCount(), 0);
  // Runs the event loop until the queue has been worked off: two lines for each of the three real
  // files.
  QTRY_COMPARE(window.LogCount(), 6);
  QCOMPARE(window.Display->toPlainText(), b.Entry() + "\n" + a.Entry() + "\n" + c.Entry());
  // b.bin gives 0, 100, the folder only 100, a.bin 0, 41, 82, 100, the missing file only 100 and
  // c.bin 0, 100. A skipped name fills the bar without a 0 first.
  QCOMPARE(Positions(written), QList<int>({0, 100, 100, 0, 41, 82, 100, 100, 0, 100}));
  // Once the drop has ended, one box says what was not digested and why.
  QCOMPARE(failures.Texts,
           QStringList{"拖放的 5 项中有 2 项未能验证：\n无法验证 \"" + files.Folder() +
                       "/folder\"：这是文件夹，不是文件.\n无法验证 \"" + files.Folder() +
                       "/missing\"：没有这个文件."});
  QCOMPARE(platform::ScreenCursor(), platform::TCursor::crDefault);
}

void TDoCalcTest::dropGoesOnPastAFailureAndLaterDropsWork() {
  TTestFiles files;
  const TTestFile first = files.Make("first.bin", 1);
  const TTestFile locked = files.Make("locked.bin", 2);
  const TTestFile after = files.Make("after.bin", 3);
  TFailureCapture failures;
  TMain window;
  {
    TLockHolder holder(locked.Path);
    DropOn(window, {Url(first.Path), Url(locked.Path), Url(after.Path)});
    // The box is shown only once the whole drop has ended, so after.bin has been digested by the
    // time the wait is over.
    QTRY_COMPARE(failures.Texts.size(), 1);
    QCoreApplication::processEvents();
  }
  QCOMPARE(window.Display->toPlainText(), first.Entry() + "\n" + after.Entry());
  // A file that fails to open is reported in the words of the open failure, while folders and
  // missing names get the other form of message. Both are gathered under the same heading.
  QCOMPARE(failures.Texts, QStringList{"拖放的 3 项中有 1 项未能验证：\nCannot open file \"" +
                                       locked.Path +
                                       "\". The file is in use by another process."});
  // The earlier failure must not block the queue: a new drop adds two lines to the four and raises
  // no second box.
  DropOn(window, {Url(after.Path)});
  QTRY_COMPARE(window.LogCount(), 6);
  QCOMPARE(window.Display->toPlainText(),
           first.Entry() + "\n" + after.Entry() + "\n" + after.Entry());
  QCOMPARE(failures.Texts.size(), 1);
}

void TDoCalcTest::dropNamesKeepTheirBytes() {
  // Names arrive whole, however long, and with the bytes they have on disk.
  const QByteArray longName = "/tmp/" + QByteArray(300, 'n') + "/f.bin";
  const std::vector<std::string> names = LocalFileNamesFromUriList(
      "file:///tmp/a%20b.bin\r\n# a comment\r\nfile://localhost/tmp/%E6%96%87.bin\r\n"
      "http://example.org/x\r\nfile://otherhost/share/x\r\nfile:///tmp/latin%E9.bin\r\n"
      "file://" +
      longName + "\r\n");
  // The comment line, the http address and the file on another host are left out; "localhost"
  // counts as this machine.
  QCOMPARE(names.size(), std::size_t{4});
  QCOMPARE(names[0], std::string("/tmp/a b.bin"));
  QCOMPARE(names[1], std::string("/tmp/\xe6\x96\x87.bin"));
  // The byte E9 alone is not valid UTF-8, so a detour through QString would replace it and the
  // name would no longer match the one on disk.
  QCOMPARE(names[2], std::string("/tmp/latin\xe9.bin"));
  QCOMPARE(names[3], longName.toStdString());
}

void TDoCalcTest::dropNamesWithANulAreLeftOut() {
  // Found by the uri-list fuzzer: the system cuts a name at its NUL, so
  // "/tmp/a%00.bin" would have digested "/tmp/a" under the dropped name.
  const std::vector<std::string> names = LocalFileNamesFromUriList(
      QByteArray("file:///tmp/a%00.bin\r\nfile:///tmp/b\0.bin\r\nfile:///tmp/c.bin\r\n", 61));
  // One NUL comes percent-encoded and one as a raw byte, and both names go. The list above is
  // given with its length of 61, because a plain literal would end at the raw NUL and lose the
  // third name.
  QCOMPARE(names, std::vector<std::string>{"/tmp/c.bin"});
}

void TDoCalcTest::verifyDuringADigestIsLoggedFirst() {
  TTestFiles files;
  // Forty chunks give 39 dispatches, room enough to start the inner run at the third and look at
  // the cursor at the fifth.
  const TTestFile big = files.Make("big.bin", 40 * Chunk);
  const TTestFile small = files.Make("small.bin", 5000);
  TMain window;
  window.FEdit->setText(big.Path);
  int dispatched = 0;
  // Starts as the hourglass so that the check fails if the fifth dispatch never comes.
  platform::TCursor afterInner = platform::TCursor::crHourGlass;
  TDispatchHook hook([&] {
    ++dispatched;
    if (dispatched == 3) {
      // The path box changes while the outer digest runs. Its entry must still carry the name of
      // the big file, so the outer run may not read the box again.
      window.FEdit->setText(small.Path);
      // Queued, so the click is handled as an event of the running digest, as a user's would be,
      // and not inside the hook itself.
      QMetaObject::invokeMethod(window.FDigest, &QPushButton::click, Qt::QueuedConnection);
    } else if (dispatched == 5) {
      afterInner = platform::ScreenCursor();
    }
  });
  window.FDigest->click();
  // An entry is logged when its digest is finished, so the inner file comes first although it was
  // started later.
  QCOMPARE(window.Display->toPlainText(), small.Entry() + "\n" + big.Entry());
  // The cursor is one value: the inner Verify reset it while the outer still ran.
  QCOMPARE(afterInner, platform::TCursor::crDefault);
  QCOMPARE(window.ProgressBarCurrent->value(), 100);
}

void TDoCalcTest::verifySameFileDuringItsDigestFailsAndTheOuterGoesOn() {
  TTestFiles files;
  const TTestFile big = files.Make("big.bin", 20 * Chunk);
  TFailureCapture failures;
  TMain window;
  QSignalSpy written(&window, &TMain::PositionWritten);
  window.FEdit->setText(big.Path);
  int dispatched = 0;
  TDispatchHook hook([&] {
    if (++dispatched == 2) {
      QMetaObject::invokeMethod(window.FDigest, &QPushButton::click, Qt::QueuedConnection);
    }
  });
  window.FDigest->click();
  // The outer digest holds its file locked, and the lock works against this program too: the
  // second open fails with the same text as for a foreign process.
  QCOMPARE(failures.Texts, QStringList{"Cannot open file \"" + big.Path +
                                       "\". The file is in use by another process."});
  QCOMPARE(window.Display->toPlainText(), big.Entry());
  // The outer run's bar is reckoned against its own file throughout.
  const QList<int> positions = Positions(written);
  QCOMPARE(positions.first(), 0);
  QCOMPARE(positions.last(), 100);
  // The failed inner run ends before it writes a 0, so the positions never fall back.
  QVERIFY(std::is_sorted(positions.begin(), positions.end()));
}

void TDoCalcTest::dropDuringAVerifyKeepsTheHourglass() {
  TTestFiles files;
  const TTestFile big = files.Make("big.bin", 20 * Chunk);
  const TTestFile small = files.Make("small.bin", 70000);
  TMain window;
  QSignalSpy written(&window, &TMain::PositionWritten);
  window.FEdit->setText(big.Path);
  int dispatched = 0;
  QList<platform::TCursor> cursors;
  TDispatchHook hook([&] {
    ++dispatched;
    if (dispatched == 2) {
      // The drop only posts its name. A later dispatch of the outer digest takes it from the queue
      // and runs it there.
      DropOn(window, {Url(small.Path)});
    }
    // Recorded at every dispatch, those of the inner run included, so the cursor is also seen
    // after the inner run has ended.
    cursors << platform::ScreenCursor();
  });
  window.FDigest->click();
  QCOMPARE(window.Display->toPlainText(), small.Entry() + "\n" + big.Entry());
  QVERIFY(!cursors.contains(platform::TCursor::crDefault));
  // The inner run reckons its own size and the outer goes on from where it was.
  const QList<int> positions = Positions(written);
  // The search starts at 1 to pass over the outer run's own opening 0; the next 0 is the beginning
  // of the inner run.
  const int inner = static_cast<int>(positions.indexOf(0, 1));
  // 70000 bytes take five reads: 23.4, 46.8, 70.2 and 93.6 per cent after the full chunks, then
  // 100 for the rest.
  QCOMPARE(positions.mid(inner, 6), QList<int>({0, 23, 47, 70, 94, 100}));
  QVERIFY(std::is_sorted(positions.begin() + inner + 6, positions.end()));
  QCOMPARE(positions.last(), 100);
}

void TDoCalcTest::clearDuringADigest() {
  TTestFiles files;
  const TTestFile big = files.Make("big.bin", 10 * Chunk);
  TMain window;
  // A line that must vanish; without it the test could not tell whether the clear ran at all.
  window.LogAdd("earlier");
  int dispatched = 0;
  TDispatchHook hook([&] {
    if (++dispatched == 2) {
      QMetaObject::invokeMethod(window.ButtonClear, &QPushButton::click, Qt::QueuedConnection);
    }
  });
  window.DoCalc(big.Bytes);
  // Path and digest are logged together at the end. A path written at the start would have been
  // cleared and the digest left without its name.
  QCOMPARE(window.Display->toPlainText(), big.Entry());
  QCOMPARE(window.LogCount(), 2);
}

void TDoCalcTest::closeDuringADropLetsEveryFileFinish() {
  TTestFiles files;
  // Long enough for the close to arrive in the middle of the first file, with the second still
  // waiting in the queue.
  const TTestFile first = files.Make("first.bin", 10 * Chunk);
  const TTestFile second = files.Make("second.bin", 3 * Chunk);
  TMain window;
  window.show();
  int dispatched = 0;
  TDispatchHook hook([&] {
    if (++dispatched == 2) {
      // Queued, so the window is asked to close from within the running digest.
      QMetaObject::invokeMethod(&window, &QWidget::close, Qt::QueuedConnection);
    }
  });
  DropOn(window, {Url(first.Path), Url(second.Path)});
  QTRY_COMPARE(window.LogCount(), 4);
  // The request is only remembered while files are waiting: both are logged in full and the window
  // is still shown at that point.
  QVERIFY(window.Command().CloseRequested());
  QCOMPARE(window.Display->toPlainText(), first.Entry() + "\n" + second.Entry());
  QVERIFY(window.isVisible());
}

// Supplies main() with a QApplication for the windows and the event loop that QTRY_COMPARE runs.
QTEST_MAIN(TDoCalcTest)
#include "tst_do_calc.moc"
