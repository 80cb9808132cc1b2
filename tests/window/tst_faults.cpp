// The window under faults, odd names and load: every input gets a digest, a
// failure box, or (for a path that names no file) nothing.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "window/application.h"
#include "failing_device.h"
#include "feeding.h"
#include "platform/file_stream.h"
#include "core/self_test.h"
#include "window/md5_test_main.h"
#include "window/screen_cursor.h"
#include "window_fixture.h"

namespace {

constexpr qint64 Chunk = 16384;

using md5_test_support::TFailingDevice;

// Drops names given as raw bytes, the way a file manager's uri-list carries them.
void DropRaw(TMain& window, const QList<QByteArray>& paths) {
  QByteArray uriList;
  for (const QByteArray& path : paths) {
    uriList += "file://" + path.toPercentEncoding("/") + "\r\n";
  }
  QMimeData data;
  data.setData("text/uri-list", uriList);
  SendDrop(window, data);
}

// A file whose name is the given bytes, in `folder`; returns its full name.
QByteArray MakeRawFile(const QString& folder, const QByteArray& name, const QByteArray& content) {
  const QByteArray path = QFile::encodeName(folder) + "/" + name;
  const int handle = open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (handle < 0 || write(handle, content.constData(), static_cast<std::size_t>(content.size())) !=
                        content.size()) {
    qFatal("cannot write %s", path.constData());
  }
  close(handle);
  return path;
}

QString Md5(const QByteArray& content) {
  return QString::fromStdString(md5_test_support::OpenSslDigest(content.toStdString()));
}

}  // namespace

class TFaultsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { platform::TApplication::SetTitle(QStringLiteral("MarluneMD5验证工具")); }

  void readErrorLogsNothingAndLeavesNothingStale_data();
  void readErrorLogsNothingAndLeavesNothingStale();
  void specialFilesAreSkippedWithoutWaiting();
  void aLinkToAFileIsDigested();
  void aPathTooLongShowsAFailure();
  void namesThatAreNotUtf8AreDigestedAndShownReadably();
  void controlCharactersInNamesCannotFakeAnEntry();
  void tenThousandDroppedFilesStayInOrderAndTheWindowAnswers();
  void fiftyNestedVerifies();
  void aLongLogAppendsAndClears();
};

void TFaultsTest::readErrorLogsNothingAndLeavesNothingStale_data() {
  QTest::addColumn<long>("failAt");
  QTest::addColumn<QList<int>>("positions");
  QTest::newRow("first chunk") << 0L << QList<int>{0};
  QTest::newRow("middle") << long(3 * Chunk + 100) << QList<int>{0, 13, 25, 38};
  QTest::newRow("last chunk") << long(7 * Chunk + 5) << QList<int>{0, 13, 25, 38, 50, 63, 76, 88};
}

void TFaultsTest::readErrorLogsNothingAndLeavesNothingStale() {
  QFETCH(long, failAt);
  QFETCH(QList<int>, positions);
  TTestFiles files;
  const TTestFile bad = files.Make("bad.bin", 8 * Chunk - 1000);
  const TTestFile good = files.Make("good.bin", 3 * Chunk + 7);
  TFailureCapture failures;
  TMain window;
  QSignalSpy written(&window, &TMain::PositionWritten);
  {
    TFailingDevice device(failAt);
    window.FEdit->setText(bad.Path);
    window.FDigest->click();
  }
  QCOMPARE(failures.Texts,
           QStringList{"Cannot read file \"" + bad.Path + "\". Input/output error."});
  QCOMPARE(window.LogCount(), 0);
  QList<int> seen;
  for (const auto& call : written) {
    seen << call.at(0).toInt();
  }
  QCOMPARE(seen, positions);
  QCOMPARE(platform::ScreenCursor(), platform::TCursor::crDefault);
  // The file is released and the next run starts afresh.
  window.FEdit->setText(good.Path);
  window.FDigest->click();
  QCOMPARE(window.Display->toPlainText(), good.Entry());
  window.FEdit->setText(bad.Path);
  window.FDigest->click();
  QCOMPARE(window.Display->toPlainText(), good.Entry() + "\n" + bad.Entry());
}

void TFaultsTest::specialFilesAreSkippedWithoutWaiting() {
  TTestFiles files;
  const QString folder = files.Folder();
  QVERIFY(mkfifo(QFile::encodeName(folder + "/pipe").constData(), 0600) == 0);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray socketPath = QFile::encodeName(folder + "/socket");
  qstrncpy(address.sun_path, socketPath.constData(), sizeof address.sun_path);
  QVERIFY(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
  QVERIFY(QFile::link(folder + "/gone", folder + "/dangling"));
  QVERIFY(QFile::link(folder + "/loop", folder + "/loop"));
  TFailureCapture failures;
  TMain window;
  const QStringList paths = {folder + "/pipe",         folder + "/socket",
                             folder + "/dangling",     folder + "/loop",
                             QStringLiteral("/dev/zero"), QStringLiteral("/dev/stdin"),
                             QStringLiteral("/dev/tty")};
  for (const QString& path : paths) {
    window.FEdit->setText(path);
    window.FDigest->click();
    QVERIFY2(window.LogCount() == 0, qPrintable(path));
    QCOMPARE(window.ProgressBarCurrent->value(), 0);
    QVERIFY2(failures.Texts.last().startsWith("无法验证 \"" + path + "\"："), qPrintable(path));
  }
  QCOMPARE(failures.Texts.size(), paths.size());
  close(sock);
}

void TFaultsTest::aLinkToAFileIsDigested() {
  TTestFiles files;
  const TTestFile file = files.Make("target.bin", 1234);
  const QString link = files.Folder() + "/link.bin";
  QVERIFY(QFile::link(file.Path, link));
  TMain window;
  window.FEdit->setText(link);
  window.FDigest->click();
  QCOMPARE(window.Display->toPlainText(), link + "\n" + file.Digest);
}

void TFaultsTest::aPathTooLongShowsAFailure() {
  TFailureCapture failures;
  TMain window;
  const QString path = "/tmp/" + QString(5000, QLatin1Char('x'));
  window.FEdit->setText(path);
  window.FDigest->click();
  QCOMPARE(failures.Texts.size(), 1);
  QVERIFY(failures.Texts[0].startsWith("Cannot open file \"/tmp/xxx"));
  QVERIFY(failures.Texts[0].endsWith("\". File name too long."));
  QVERIFY(failures.Texts[0].contains(QStringLiteral("…")));
  QVERIFY(failures.Texts[0].size() < 400);
  QCOMPARE(window.LogCount(), 0);
  QCOMPARE(platform::ScreenCursor(), platform::TCursor::crDefault);
}

void TFaultsTest::namesThatAreNotUtf8AreDigestedAndShownReadably() {
  TTestFiles files;
  const QByteArray latin = MakeRawFile(files.Folder(), "caf\xe9.txt", "latin-1 name");
  const QByteArray gbk = MakeRawFile(files.Folder(), "\xce\xc4\xbc\xfe.txt", "gbk name");
  TMain window;
  DropRaw(window, {latin, gbk});
  QTRY_COMPARE(window.LogCount(), 4);
  // GBK's bytes C4 BC happen to be valid UTF-8 (U+013C); the others are not.
  const QString folder = files.Folder();
  QCOMPARE(window.Display->toPlainText(), folder + "/caf\\xe9.txt\n" + Md5("latin-1 name") + "\n" +
                                              folder + "/\\xce\u013c\\xfe.txt\n" + Md5("gbk name"));
  // Qt cannot name these files to remove them.
  unlink(latin.constData());
  unlink(gbk.constData());
}

void TFaultsTest::controlCharactersInNamesCannotFakeAnEntry() {
  TTestFiles files;
  const QByteArray faked = "x.bin\r\nd41d8cd98f00b204e9800998ecf8427e";
  const QByteArray newline = MakeRawFile(files.Folder(), faked, "one");
  const QByteArray tab = MakeRawFile(files.Folder(), "a\tb.bin", "two");
  const QByteArray plain = MakeRawFile(files.Folder(), "plain \\n name.bin", "three");
  TMain window;
  DropRaw(window, {newline, tab, plain});
  QTRY_COMPARE(window.LogCount(), 6);
  // A backslash that would read as an escape is written as \\ itself, so the
  // text "\n" cannot pass for a line break either.
  const QString folder = files.Folder();
  QCOMPARE(window.Display->toPlainText(),
           folder + "/x.bin\\r\\nd41d8cd98f00b204e9800998ecf8427e\n" + Md5("one") + "\n" + folder +
               "/a\\tb.bin\n" + Md5("two") + "\n" + folder + "/plain \\\\n name.bin\n" +
               Md5("three"));
}

void TFaultsTest::tenThousandDroppedFilesStayInOrderAndTheWindowAnswers() {
  TTestFiles files;
  QList<QByteArray> paths;
  QStringList expected;
  for (int i = 0; i < 10000; ++i) {
    const QByteArray content = QByteArray::number(i);
    paths << MakeRawFile(files.Folder(), "f" + QByteArray::number(i) + ".txt", content);
    expected << QFile::decodeName(paths.back()) << Md5(content);
  }
  TMain window;
  int dispatched = 0;
  int logCountWhenAnswered = -1;
  TDispatchHook hook([&] {
    if (++dispatched == 1) {
      // Input that arrives during the drop is handled during the drop.
      QMetaObject::invokeMethod(
          &window, [&] { logCountWhenAnswered = window.LogCount(); }, Qt::QueuedConnection);
    }
  });
  DropRaw(window, paths);
  QTRY_COMPARE_WITH_TIMEOUT(window.LogCount(), 20000, 60000);
  QCOMPARE(window.Display->toPlainText(), expected.join(QLatin1Char('\n')));
  QVERIFY(dispatched > 0);
  QVERIFY2(logCountWhenAnswered > 0 && logCountWhenAnswered < 20000,
           qPrintable(QString::number(logCountWhenAnswered)));
}

void TFaultsTest::fiftyNestedVerifies() {
  TTestFiles files;
  const TTestFile outer = files.Make("outer.bin", 5 * Chunk);
  QList<TTestFile> inner;
  for (int i = 0; i < 50; ++i) {
    inner << files.Make(QString("inner%1.bin").arg(i), 2 * Chunk);
  }
  TFailureCapture failures;
  TMain window;
  window.FEdit->setText(outer.Path);
  int next = 0;
  // Each press arrives while the one before it is digesting, fifty deep.
  TDispatchHook hook([&] {
    if (next < inner.size()) {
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
  window.FDigest->click();
  QStringList expected;
  for (auto it = inner.crbegin(); it != inner.crend(); ++it) {
    expected << it->Entry();
  }
  expected << outer.Entry();
  QCOMPARE(window.Display->toPlainText(), expected.join(QLatin1Char('\n')));
  QVERIFY(failures.Texts.isEmpty());
  QCOMPARE(platform::ScreenCursor(), platform::TCursor::crDefault);
}

void TFaultsTest::aLongLogAppendsAndClears() {
  TMain window;
  md5::TDigest digest;
  md5::DigestOfString("x", digest);
  for (int i = 0; i < 50000; ++i) {
    window.LogAdd(core::FormatDigestBlock("/some/path/file" + std::to_string(i) + ".bin", digest));
  }
  QCOMPARE(window.LogCount(), 100000);
  QCOMPARE(window.Display->document()->blockCount(), 100000);
  window.ButtonClear->click();
  QCOMPARE(window.LogCount(), 0);
  QVERIFY(window.Display->toPlainText().isEmpty());
}

QTEST_MAIN(TFaultsTest)
#include "tst_faults.moc"
