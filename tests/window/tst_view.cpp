// The window as the commands' view: a click on Verify shows the digest, the
// failure box carries the application's title, drops arrive through the event
// queue from every control, the log counts its lines, Close waits for the
// commands, and the trial's separators follow the regional settings. What
// the commands do is tested against a fake view in tests/core.
#include <fcntl.h>
#include <unistd.h>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextCursor>
#include <QUrl>
#include <QtTest>

#include "core/commands.h"
#include "core/self_test.h"
#include "core/texts.h"
#include "feeding.h"
#include "scoped_tick_source.h"
#include "window/drop_names.h"
#include "window/md5_test_main.h"
#include "window/screen_cursor.h"
#include "window_fixture.h"

namespace {

using window::TMain;

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QMimeData* UrlDrop(const QList<QUrl>& urls) {
  auto* data = new QMimeData;
  data->setUrls(urls);
  return data;
}

}  // namespace

class TViewTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetApplicationTitle(); }

  void clickOnVerifyLogsTheDigestAndShowsFailuresInTheBox();
  void dropIsDigestedFromTheEventQueue();
  void dropReachesTheWindowFromEveryControl();
  void dropNamesKeepTheirBytes();
  void dropNamesWithANulAreLeftOut();
  void droppedNameThatIsNotUtf8IsShownEscaped();
  void closeDuringADropLetsEveryFileFinish();
  void aLongLogAppendsAndClears();
  void theLatestEntryStaysInSightUnlessTheReaderScrolledUp();
  void aCopyOfTheLogToItsEndEndsWithALineBreak_data();
  void aCopyOfTheLogToItsEndEndsWithALineBreak();
  void pagesRunTheSelfTestAndTheTrial();
  void separatorsComeFromTheRegionalSettings();
};

void TViewTest::clickOnVerifyLogsTheDigestAndShowsFailuresInTheBox() {
  TTestFiles files;
  const TTestFile file = files.Make("some file.bin", 40000);
  TFailureCapture failures;
  TMain window;
  window.SetFailureDisplay(failures.Display());
  QSignalSpy written(&window, &TMain::PositionWritten);
  window.FEdit->setText(file.Path);
  window.FDigest->click();
  QCOMPARE(window.Display->toPlainText(), file.Entry() + "\n");
  QCOMPARE(window.LogCount(), 2);
  QCOMPARE(written.size(), 4);
  QCOMPARE(written.last().at(0).toInt(), 100);
  QCOMPARE(window.ProgressBarCurrent->value(), 100);
  QCOMPARE(window::ScreenCursor(), window::TCursor::crDefault);
  QVERIFY(failures.Texts.isEmpty());

  // The box has the application's title and gives the text its full stop.
  window.FEdit->setText(files.Folder() + "/missing.bin");
  window.FDigest->click();
  QCOMPARE(failures.Titles, QStringList{FromUtf8(core::texts::ApplicationTitle)});
  QCOMPARE(failures.Texts, QStringList{"无法验证 \"" + files.Folder() + "/missing.bin\"：" +
                                       FromUtf8(core::texts::NoSuchFile) + "."});
  QCOMPARE(window.LogCount(), 2);
  QCOMPARE(window::ScreenCursor(), window::TCursor::crDefault);
}

void TViewTest::dropIsDigestedFromTheEventQueue() {
  TTestFiles files;
  const TTestFile a = files.Make("a.bin", 3);
  const TTestFile b = files.Make("b.bin", 40000);
  TFailureCapture failures;
  TMain window;
  window.SetFailureDisplay(failures.Display());
  const std::unique_ptr<QMimeData> data(
      UrlDrop({QUrl::fromLocalFile(a.Path), QUrl::fromLocalFile(files.Folder() + "/missing"),
               QUrl::fromLocalFile(b.Path)}));
  QVERIFY(SendDrop(window, *data));
  // The drop itself only posts the names, so the dragging program is never
  // held; they are digested from the queue.
  QCOMPARE(window.LogCount(), 0);
  QTRY_COMPARE(window.LogCount(), 4);
  QCOMPARE(window.Display->toPlainText(), a.Entry() + "\n" + b.Entry() + "\n");
  QCOMPARE(failures.Titles, QStringList{FromUtf8(core::texts::ApplicationTitle)});
  QCOMPARE(failures.Texts,
           QStringList{"拖放的 3 项中有 1 项未能验证：\n无法验证 \"" + files.Folder() +
                       "/missing\"：" + FromUtf8(core::texts::NoSuchFile) + "."});
}

void TViewTest::dropReachesTheWindowFromEveryControl() {
  TTestFiles files;
  const TTestFile file = files.Make("dropped.bin", 10);
  TMain window;
  const std::unique_ptr<QMimeData> data(UrlDrop({QUrl::fromLocalFile(file.Path)}));
  const QList<QWidget*> controls = {&window,
                                    window.Pages,
                                    window.TabFile,
                                    window.FLabel,
                                    window.FEdit,
                                    window.FSelect,
                                    window.FDigest,
                                    window.ProgressBarCurrent,
                                    window.Display,
                                    window.Display->viewport(),
                                    window.ButtonClear,
                                    window.ButtonClose};
  int lines = 0;
  for (QWidget* control : controls) {
    QVERIFY2(SendDrop(*control, *data), qPrintable(control->objectName()));
    lines += 2;
    QTRY_COMPARE(window.LogCount(), lines);
  }
  // The path box and the log took no text of the drop.
  QVERIFY(window.FEdit->text().isEmpty());
  QCOMPARE(window.Display->toPlainText(),
           QStringList(controls.size(), file.Entry() + '\n').join(QString()));
}

void TViewTest::dropNamesKeepTheirBytes() {
  // Names arrive whole, however long, and with the bytes they have on disk.
  const QByteArray longName = "/tmp/" + QByteArray(300, 'n') + "/f.bin";
  const std::vector<std::string> names = LocalFileNamesFromUriList(
      "file:///tmp/a%20b.bin\r\n# a comment\r\nfile://localhost/tmp/%E6%96%87.bin\r\n"
      "http://example.org/x\r\nfile://otherhost/share/x\r\nfile:///tmp/latin%E9.bin\r\n"
      "file://" +
      longName + "\r\n");
  QCOMPARE(names.size(), std::size_t{4});
  QCOMPARE(names[0], std::string("/tmp/a b.bin"));
  QCOMPARE(names[1], std::string("/tmp/\xe6\x96\x87.bin"));
  QCOMPARE(names[2], std::string("/tmp/latin\xe9.bin"));
  QCOMPARE(names[3], longName.toStdString());
}

void TViewTest::dropNamesWithANulAreLeftOut() {
  // Found by the uri-list fuzzer: the system cuts a name at its NUL, so
  // "/tmp/a%00.bin" would have digested "/tmp/a" under the dropped name.
  const std::vector<std::string> names = LocalFileNamesFromUriList(
      QByteArray("file:///tmp/a%00.bin\r\nfile:///tmp/b\0.bin\r\nfile:///tmp/c.bin\r\n", 61));
  QCOMPARE(names, std::vector<std::string>{"/tmp/c.bin"});
}

void TViewTest::droppedNameThatIsNotUtf8IsShownEscaped() {
  TTestFiles files;
  const QByteArray path = QFile::encodeName(files.Folder()) + "/caf\xe9.txt";
  const int handle = open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  QVERIFY(handle >= 0);
  QCOMPARE(write(handle, "x", 1), ssize_t{1});
  close(handle);
  QMimeData data;
  data.setData("text/uri-list", "file://" + path.toPercentEncoding("/") + "\r\n");
  TMain window;
  QVERIFY(SendDrop(window, data));
  QTRY_COMPARE(window.LogCount(), 2);
  QCOMPARE(window.Display->toPlainText(),
           files.Folder() + "/caf\\xe9.txt\n" +
               QString::fromStdString(md5_test_support::OpenSslDigest("x")) + "\n");
  unlink(path.constData());  // Qt cannot name this file to remove it
}

void TViewTest::closeDuringADropLetsEveryFileFinish() {
  TTestFiles files;
  const TTestFile first = files.Make("first.bin", 10 * core::ChunkSize);
  const TTestFile second = files.Make("second.bin", 3 * core::ChunkSize);
  TMain window;
  window.show();
  int dispatched = 0;
  TDispatchHook hook([&] {
    if (++dispatched == 2) {
      QMetaObject::invokeMethod(&window, &QWidget::close, Qt::QueuedConnection);
    }
  });
  const std::unique_ptr<QMimeData> data(
      UrlDrop({QUrl::fromLocalFile(first.Path), QUrl::fromLocalFile(second.Path)}));
  // The drop's files take a while, and by this clock a dispatch is due at
  // every look: the drop dispatches many times while they are read.
  const TSlowReads slow(std::chrono::milliseconds(200));
  std::uint32_t now = 0;
  const md5_test_support::ScopedTickSource ticks([&now] { return now += 50; });
  QVERIFY(SendDrop(window, *data));
  QTRY_COMPARE(window.LogCount(), 4);
  QVERIFY(dispatched > 2);
  QVERIFY(window.Command().CloseRequested());
  QCOMPARE(window.Display->toPlainText(), first.Entry() + "\n" + second.Entry() + "\n");
  QVERIFY(window.isVisible());
}

void TViewTest::aLongLogAppendsAndClears() {
  TMain window;
  md5::TDigest digest;
  md5::DigestOfString("x", digest);
  for (int i = 0; i < 50000; ++i) {
    window.LogAdd(core::FormatDigestBlock("/some/path/file" + std::to_string(i) + ".bin", digest));
  }
  QCOMPARE(window.LogCount(), 100000);
  // The empty line after the last entry's break is not an entry's.
  QCOMPARE(window.Display->document()->blockCount(), 100001);
  window.ButtonClear->click();
  QCOMPARE(window.LogCount(), 0);
  QVERIFY(window.Display->toPlainText().isEmpty());
}

void TViewTest::theLatestEntryStaysInSightUnlessTheReaderScrolledUp() {
  TMain window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // The block drawn at the log's last visible line.
  const auto lastShown = [&window] {
    const QWidget* viewport = window.Display->viewport();
    return window.Display->cursorForPosition(QPoint(4, viewport->height() - 4)).blockNumber();
  };
  for (int i = 0; i < 40; ++i) {
    window.LogAdd("/some/path/file" + std::to_string(i) + ".bin\r\n" + std::string(32, 'a'));
  }
  // The last entry's digest, or the empty line after it, at the foot.
  QCOMPARE(window.Display->document()->blockCount(), 81);
  QVERIFY2(lastShown() >= 79, qPrintable(QString::number(lastShown())));
  QCOMPARE(window.Display->verticalScrollBar()->value(),
           window.Display->verticalScrollBar()->maximum());

  // A reader who scrolled up to an earlier entry keeps it.
  window.Display->verticalScrollBar()->setValue(3);
  window.LogAdd("/some/path/later.bin\r\n" + std::string(32, 'b'));
  QCOMPARE(window.Display->verticalScrollBar()->value(), 3);
}

void TViewTest::aCopyOfTheLogToItsEndEndsWithALineBreak_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");  // -1 for the end
  QTest::addColumn<bool>("byMenu");
  QTest::addColumn<QString>("copied");
  // The log holds "first", then "path\ndigest": positions 0, 6 and 11.
  QTest::newRow("everything, Ctrl+C") << 0 << -1 << false << "first\npath\ndigest\n";
  QTest::newRow("everything, the menu's Copy") << 0 << -1 << true << "first\npath\ndigest\n";
  QTest::newRow("the last entry") << 6 << -1 << false << "path\ndigest\n";
  QTest::newRow("a line inside") << 0 << 5 << false << "first";
  QTest::newRow("up to the last line's end but one") << 11 << 16 << true << "diges";
}

void TViewTest::aCopyOfTheLogToItsEndEndsWithALineBreak() {
  QFETCH(int, from);
  QFETCH(int, to);
  QFETCH(bool, byMenu);
  QFETCH(QString, copied);
  TMain window;
  window.show();
  window.LogAdd("first");
  window.LogAdd("path\r\ndigest");
  QTextCursor selection(window.Display->document());
  selection.setPosition(from);
  if (to < 0) {
    selection.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  } else {
    selection.setPosition(to, QTextCursor::KeepAnchor);
  }
  window.Display->setTextCursor(selection);
  window.Display->setFocus();
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  if (byMenu) {
    emit window.Display->customContextMenuRequested(QPoint(10, 10));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    bool chosen = false;
    for (QAction* action : menu->actions()) {
      if (action->objectName() == QStringLiteral("edit-copy")) {
        action->trigger();
        chosen = true;
      }
    }
    menu->close();
    QVERIFY(chosen);
  } else {
    QTest::keyClick(window.Display, Qt::Key_C, Qt::ControlModifier);
  }
  QCOMPARE(QGuiApplication::clipboard()->text(), copied);
  // The break is the log's own, and the empty line it leaves is not counted.
  QCOMPARE(window.Display->toPlainText(), QStringLiteral("first\npath\ndigest\n"));
  QCOMPARE(window.Display->document()->blockCount(), 4);
  QCOMPARE(window.LogCount(), 3);
}

void TViewTest::pagesRunTheSelfTestAndTheTrial() {
  TMain window;
  window.SetSeparators({",", "."});
  QCOMPARE(window.Pages->count(), 4);  // the check page is the fourth
  QCOMPARE(window.Pages->tabText(1), QStringLiteral("RFC 1321测试"));
  QCOMPARE(window.Pages->tabText(2), QStringLiteral("速度测试"));
  QCOMPARE(window.TSExecute->text(), QStringLiteral("执行"));
  QCOMPARE(window.TTStart->text(), QStringLiteral("开始"));
  QCOMPARE(window.TTBlockLength->text(), QStringLiteral("65536"));
  QCOMPARE(window.TTBlockCount->text(), QStringLiteral("1000"));

  window.Pages->setCurrentWidget(window.TabTestSuite);
  window.TSExecute->click();
  QCOMPARE(window.LogCount(), 16);

  window.Pages->setCurrentWidget(window.TabTimeTrial);
  window.TTBlockLength->setText("256");
  window.TTBlockCount->setText("2");
  window.TTStart->click();
  QCOMPARE(window.LogCount(), 21);
  QVERIFY(window.Display->toPlainText().contains("\n\nDigesting 2 256-byte blocks ...\n"));

  // A refusal reaches the box with the application's title.
  TFailureCapture failures;
  window.SetFailureDisplay(failures.Display());
  window.TTBlockLength->setText("");
  window.TTStart->click();
  QCOMPARE(failures.Titles, QStringList{FromUtf8(core::texts::ApplicationTitle)});
  QCOMPARE(failures.Texts, QStringList{"请填写块长度 (0 至 2147483647)"});
  QCOMPARE(window.LogCount(), 21);
}

void TViewTest::separatorsComeFromTheRegionalSettings() {
  TMain window;
  const QLocale system = QLocale::system();
  const platform::NumberSeparators expected = platform::SeparatorsFromSettings(
      system.groupSeparator().toStdString(), system.decimalPoint().toStdString());
  QCOMPARE(window.Separators().Thousands, expected.Thousands);
  QCOMPARE(window.Separators().Decimal, expected.Decimal);
  if (qEnvironmentVariable("LC_ALL") == "de_DE.UTF-8") {
    QCOMPARE(window.Separators().Thousands, std::string("."));
    QCOMPARE(window.Separators().Decimal, std::string(","));
    // And the trial's report uses them.
    window.Pages->setCurrentWidget(window.TabTimeTrial);
    window.TTBlockLength->setText("1000");
    window.TTBlockCount->setText("2");
    window.TTStart->click();
    QVERIFY2(window.Display->toPlainText().startsWith("Digesting 2 1.000-byte blocks ...\n"),
             qPrintable(window.Display->toPlainText()));
  }
  // A change of the settings is read again.
  window.SetSeparators({"x", "y"});
  QEvent change(QEvent::LocaleChange);
  QCoreApplication::sendEvent(&window, &change);
  QCOMPARE(window.Separators().Thousands, expected.Thousands);
}

QTEST_MAIN(TViewTest)
#include "tst_view.moc"
