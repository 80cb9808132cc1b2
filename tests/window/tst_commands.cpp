// The self-test, the time trial, its key filter and the separator rule.
#include <sys/resource.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>
#include <set>

#include "window/application.h"
#include "feeding.h"
#include "known_answers.h"
#include "core/self_test.h"
#include "window/md5_test_main.h"
#include "window/screen_cursor.h"
#include "platform/tick_count.h"
#include "scoped_tick_source.h"
#include "window_fixture.h"

namespace {

// Joins with a bare line feed and no trailing one, which matches what toPlainText() returns, so
// whole logs can be compared as one string.
QString Lines(const QStringList& lines) {
  return lines.join(QLatin1Char('\n'));
}

// The digest of a counting-pattern trial: from the shared vectors, or from
// OpenSSL for a run too long to keep there.
QString PatternDigest(int blockLength, int blockCount) {
  // A pair found here returns at once. Any other pair falls through and its message is built
  // below.
  for (const auto& answer : md5_test_support::KnownAnswers()) {
    if (answer.BlockLength == blockLength && answer.BlockCount == blockCount) {
      return QString::fromStdString(answer.Digest);
    }
  }
  // Byte i of a block is i % 256, so a block of 300 holds 0 to 255 and then 0 to 43. The cast to
  // size_t needs a length that is not negative; rows with negative figures use EmptyDigest
  // instead.
  std::string block(static_cast<std::size_t>(blockLength), '\0');
  for (int i = 0; i < blockLength; ++i) {
    block[static_cast<std::size_t>(i)] = static_cast<char>(i % 256);
  }
  // The pattern starts again at 0 in each block, so two blocks of 300 are not the same message as
  // one block of 600. The whole message is held in memory, 65,536,000 bytes for 1,000 blocks of
  // 65536.
  std::string message;
  for (int i = 0; i < blockCount; ++i) {
    message += block;
  }
  return QString::fromStdString(md5_test_support::OpenSslDigest(message));
}

// MD5 of no bytes at all. Every trial row whose length or count is zero or negative expects it,
// since nothing is digested there.
const QString EmptyDigest = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");

// Thousands first, then decimal. Tests that compare formatted numbers set these on the window,
// because a new window takes its separators from the system and the expected text would then vary
// with the locale.
platform::NumberSeparators Plain() {
  return {",", "."};
}

}  // namespace

// QtTest runs the private slots in the order declared and calls trialReport and
// trialRefusesWhatItCannotDo once for each row of their _data slot. Each test that needs a window
// builds its own TMain, so no log, field or separator carries over from one to the next.
class TCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the first test. The title has to be in place by then, because
  // trialRefusesWhatItCannotDo compares the title of the failure box with it.
  void initTestCase() { platform::TApplication::SetTitle(QStringLiteral("MarluneMD5验证工具")); }

  void selfTestOnAnEmptyLogAndAgain();
  void digestBlockOfAnEmptySubject();
  void separatorCommandAddsOnlyToALogWithLines();

  void trialReport_data();
  void trialReport();
  void trialStartsWithASeparatorAndTouchesNeitherBarNorEvents();
  void trialOutOfMemoryEndsAfterTheHeading();

  void keyFilterKeepsDigitsAndBackspace();
  void trialFieldsTakeDigitsOnly();
  void trialStartsFromItsPage();
  void trialRefusesWhatItCannotDo_data();
  void trialRefusesWhatItCannotDo();

  void separatorsComeFromTheRegionalSettings();
};

void TCommandsTest::selfTestOnAnEmptyLogAndAgain() {
  TMain window;
  // Sixteen lines: the heading, seven subjects with a digest each, and the summary. The first
  // subject is the empty string, so its line is the blank one after the heading and not a
  // separator.
  const QString report =
      Lines({"Executing RFC 1321 test suite ...", "", "d41d8cd98f00b204e9800998ecf8427e", "a",
             "0cc175b9c0f1b6a831c399e269772661", "abc", "900150983cd24fb0d6963f7d28e17f72",
             "message digest", "f96b697d7cb7938d525a2f31aaf161d0", "abcdefghijklmnopqrstuvwxyz",
             "c3fcd3d76192e4007dfb496cca67e13b",
             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
             "d174ab98d277d9f5a5611c2c9f419d9f", QString("1234567890").repeated(8),
             "57edf4a22be3c955ac49da2e2107b67a", "全部 7 项与 RFC 1321 一致"});
  // The self-test must leave the progress bar alone; the spy has to stay empty through both runs.
  QSignalSpy written(&window, &TMain::PositionWritten);
  window.TSExecuteClick();
  QCOMPARE(window.Display->toPlainText(), report);
  QCOMPARE(window.LogCount(), 16);
  window.TSExecuteClick();
  // A run on a log that has lines puts one empty line before its report, hence two line feeds
  // between the copies and 16 + 1 + 16 = 33 lines.
  QCOMPARE(window.Display->toPlainText(), report + "\n\n" + report);
  QCOMPARE(window.LogCount(), 33);
  QVERIFY(written.isEmpty());
}

void TCommandsTest::digestBlockOfAnEmptySubject() {
  md5::TDigest digest;
  md5::DigestOfString("", digest);
  // The block is subject, CR LF, digest. An empty subject still keeps its line break, which gives
  // the self-test its blank line.
  QCOMPARE(core::FormatDigestBlock("", digest), "\r\n" + EmptyDigest.toStdString());
  // The same digest object is filled again, so DigestOfString must overwrite the earlier result
  // rather than add to it.
  md5::DigestOfString("abc", digest);
  QCOMPARE(core::FormatDigestBlock("abc", digest),
           std::string("abc\r\n900150983cd24fb0d6963f7d28e17f72"));
}

void TCommandsTest::separatorCommandAddsOnlyToALogWithLines() {
  TMain window;
  // On an empty log the command adds nothing, so a log never opens with a blank line.
  window.SDigestClick();
  QCOMPARE(window.LogCount(), 0);
  QCOMPARE(window.Display->toPlainText(), QString());
  window.LogAdd("x");
  // Separators are not merged: two clicks add two empty lines, which makes three lines with "x".
  window.SDigestClick();
  window.SDigestClick();
  QCOMPARE(window.LogCount(), 3);
  QCOMPARE(window.Display->toPlainText(), QStringLiteral("x\n\n"));
}

void TCommandsTest::trialReport_data() {
  QTest::addColumn<int>("blockLength");
  QTest::addColumn<int>("blockCount");
  // The two ticks are the millisecond counts handed out at the start and the end of the trial.
  // They are unsigned, so the difference stays right when the count wraps.
  QTest::addColumn<uint>("startTick");
  QTest::addColumn<uint>("endTick");
  // Two entries, thousands then decimal; trialReport reads them by index.
  QTest::addColumn<QStringList>("separators");
  QTest::addColumn<QStringList>("report");
  const QStringList plain = {",", "."};
  // 250 - 100 = 150 ms gives 0.150 seconds. With no bytes digested the speed is n/a, even though
  // time has passed.
  QTest::newRow("no blocks") << 1024 << 0 << 100u << 250u << plain
                             << QStringList{"Digesting 0 1,024-byte blocks ...",
                                            "   Digest = " + EmptyDigest,
                                            "   Time   = 0.150 seconds", "   Speed  = n/a"};
  // The heading still names the 5 blocks asked for, although 5 × 0 bytes leave nothing to digest.
  QTest::newRow("length 0") << 0 << 5 << 0u << 7u << plain
                            << QStringList{"Digesting 5 0-byte blocks ...",
                                           "   Digest = " + EmptyDigest,
                                           "   Time   = 0.007 seconds", "   Speed  = n/a"};
  // Negative figures count as 0 in the heading as well as in the digest.
  QTest::newRow("negative figures")
      << -5 << -3 << 0u << 1u << plain
      << QStringList{"Digesting 0 0-byte blocks ...", "   Digest = " + EmptyDigest,
                     "   Time   = 0.001 seconds", "   Speed  = n/a"};
  // Each figure is raised to 0 by itself: the count becomes 0 while the length still shows as 256.
  QTest::newRow("negative count") << 256 << -1 << 0u << 1u << plain
                                  << QStringList{"Digesting 0 256-byte blocks ...",
                                                 "   Digest = " + EmptyDigest,
                                                 "   Time   = 0.001 seconds", "   Speed  = n/a"};
  // 256 bytes in 3 ms: 85,333.33 bytes per second.
  QTest::newRow("one block of 256")
      << 256 << 1 << 1000u << 1003u << plain
      << QStringList{"Digesting 1 256-byte blocks ...", "   Digest = " + PatternDigest(256, 1),
                     "   Time   = 0.003 seconds", "   Speed  = 85,333 bytes/second"};
  QTest::newRow("one block of 1") << 1 << 1 << 0u << 1000u << plain
                                  << QStringList{"Digesting 1 1-byte blocks ...",
                                                 "   Digest = " + PatternDigest(1, 1),
                                                 "   Time   = 1.000 seconds",
                                                 "   Speed  = 1 bytes/second"};
  // 600 bytes in 2,000 ms make 300 bytes per second. A length above 256 also checks that the
  // pattern wraps inside a block.
  QTest::newRow("two blocks of 300")
      << 300 << 2 << 5u << 2005u << plain
      << QStringList{"Digesting 2 300-byte blocks ...", "   Digest = " + PatternDigest(300, 2),
                     "   Time   = 2.000 seconds", "   Speed  = 300 bytes/second"};
  // 196,608 bytes are digested but 77 - 77 is 0 ms, so the speed must be n/a instead of a division
  // by zero.
  QTest::newRow("tick count stands still")
      << 65536 << 3 << 77u << 77u << plain
      << QStringList{"Digesting 3 65,536-byte blocks ...", "   Digest = " + PatternDigest(65536, 3),
                     "   Time   = 0.000 seconds", "   Speed  = n/a"};
  // 1000 bytes in 16 ms, across the wrap of the count.
  QTest::newRow("tick count wraps")
      << 1000 << 1 << 4294967290u << 10u << plain
      << QStringList{"Digesting 1 1,000-byte blocks ...", "   Digest = " + PatternDigest(1000, 1),
                     "   Time   = 0.016 seconds", "   Speed  = 62,500 bytes/second"};
  // 333,333 and one third bytes per second; 2.5 rounds away from zero.
  QTest::newRow("1000 bytes in 3 ms")
      << 500 << 2 << 0u << 3u << plain
      << QStringList{"Digesting 2 500-byte blocks ...", "   Digest = " + PatternDigest(500, 2),
                     "   Time   = 0.003 seconds", "   Speed  = 333,333 bytes/second"};
  QTest::newRow("5 bytes in 2 s") << 5 << 1 << 0u << 2000u << plain
                                  << QStringList{"Digesting 1 5-byte blocks ...",
                                                 "   Digest = " + PatternDigest(5, 1),
                                                 "   Time   = 2.000 seconds",
                                                 "   Speed  = 3 bytes/second"};
  // 65,536,000 bytes in 1,234.567 seconds come to about 53,084.2 bytes per second, shown as
  // 53,084. The time needs both separators.
  QTest::newRow("the page's figures")
      << 65536 << 1000 << 0u << 1234567u << plain
      << QStringList{"Digesting 1,000 65,536-byte blocks ...",
                     "   Digest = " + PatternDigest(65536, 1000), "   Time   = 1,234.567 seconds",
                     "   Speed  = 53,084 bytes/second"};
  // The same run with the separators exchanged; both must be applied to the figures of the
  // heading, the time and the speed.
  QTest::newRow("German separators")
      << 65536 << 1000 << 0u << 1234567u << QStringList{".", ","}
      << QStringList{"Digesting 1.000 65.536-byte blocks ...",
                     "   Digest = " + PatternDigest(65536, 1000), "   Time   = 1.234,567 seconds",
                     "   Speed  = 53.084 bytes/second"};
  // With an empty decimal separator the three decimals follow the seconds directly, so 1234.567
  // shows as 1234567.
  QTest::newRow("no separators") << 65536 << 1000 << 0u << 1234567u << QStringList{"", ""}
                                 << QStringList{"Digesting 1000 65536-byte blocks ...",
                                                "   Digest = " + PatternDigest(65536, 1000),
                                                "   Time   = 1234567 seconds",
                                                "   Speed  = 53084 bytes/second"};
}

void TCommandsTest::trialReport() {
  QFETCH(int, blockLength);
  QFETCH(int, blockCount);
  QFETCH(uint, startTick);
  QFETCH(uint, endTick);
  QFETCH(QStringList, separators);
  QFETCH(QStringList, report);
  TMain window;
  // Has to come before the start, since the heading is already formatted with them.
  window.SetSeparators({separators[0].toStdString(), separators[1].toStdString()});
  std::vector<std::uint32_t> readings = {startTick, endTick};
  std::size_t next = 0;
  // The source captures readings and next by reference, so both are declared before it and outlive
  // it.
  md5_test_support::ScopedTickSource ticks([&] {
    // A third reading stops the program instead of running past the end of the vector. The check
    // on next below catches a trial that reads fewer than two.
    if (next >= readings.size()) {
      qFatal("the tick count was read more than twice");
    }
    return readings[next++];
  });
  window.TTStartClick(blockLength, blockCount);
  // The log was empty, so the report starts with its heading and no separator comes before it.
  QCOMPARE(window.Display->toPlainText(), Lines(report));
  QCOMPARE(next, std::size_t{2});
  QCOMPARE(platform::ScreenCursor(), platform::TCursor::crDefault);
}

void TCommandsTest::trialStartsWithASeparatorAndTouchesNeitherBarNorEvents() {
  TMain window;
  window.SetSeparators(Plain());
  window.LogAdd("before");
  QSignalSpy written(&window, &TMain::PositionWritten);
  int dispatched = 0;
  TDispatchHook hook([&] { ++dispatched; });
  // A constant count is enough here, as the figures for time and speed are not checked.
  md5_test_support::ScopedTickSource ticks([] { return 5u; });
  window.TTStartClick(16, 2);
  // "before", the separator and the four lines of the report.
  QCOMPARE(window.LogCount(), 6);
  QVERIFY(window.Display->toPlainText().startsWith("before\n\nDigesting 2 16-byte blocks ...\n"));
  // Unlike a file digest, the trial neither writes the bar nor dispatches events while it runs, so
  // no other command can start inside it.
  QVERIFY(written.isEmpty());
  QCOMPARE(dispatched, 0);
}

void TCommandsTest::trialOutOfMemoryEndsAfterTheHeading() {
#if defined(__SANITIZE_ADDRESS__)
  QSKIP("the address sanitizer reserves more address space than the limit allows");
#endif
  TFailureCapture failures;
  TMain window;
  window.SetSeparators(Plain());
  window.LogAdd("before");
  // Let the process have little more address space than it holds now, so the
  // block of 1 GiB cannot be had.
  rlimit saved{};
  getrlimit(RLIMIT_AS, &saved);
  QFile status("/proc/self/statm");
  QVERIFY(status.open(QIODevice::ReadOnly));
  // The first field of statm is the size of the address space in pages.
  const qint64 pages = status.readAll().split(' ').at(0).toLongLong();
  rlimit tight = saved;
  // Room for 256 MiB more than is mapped now: enough for ordinary work, too little for the block
  // of 1 << 30 bytes. Only the soft limit is lowered, so the process may raise it again
  // afterwards.
  tight.rlim_cur = static_cast<rlim_t>(pages * getpagesize() + (qint64{256} << 20));
  QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
  // The window lives in this thread, so the call runs directly and has ended before the limit is
  // put back. RunGuarded turns the failed allocation into the box that is checked below.
  QMetaObject::invokeMethod(
      window.TTStart, [&] { platform::RunGuarded([&] { window.TTStartClick(1 << 30, 1); }); });
  // Comes before the checks: a failing QCOMPARE leaves the function at once and would keep the
  // limit in force for the tests that follow.
  setrlimit(RLIMIT_AS, &saved);
  QCOMPARE(failures.Texts, QStringList{"Out of memory."});
  // The separator and the heading are logged before the block is allocated and they stay; digest,
  // time and speed never appear.
  QCOMPARE(window.Display->toPlainText(),
           QStringLiteral("before\n\nDigesting 1 1,073,741,824-byte blocks ..."));
  QCOMPARE(platform::ScreenCursor(), platform::TCursor::crDefault);
}

void TCommandsTest::keyFilterKeepsDigitsAndBackspace() {
  TMain window;
  std::set<int> kept;
  for (int value = 0; value < 256; ++value) {
    char key = static_cast<char>(value);
    // The filter changes the key in place and sets it to 0 to refuse it. Value 0 itself therefore
    // never counts as kept.
    window.TTKeyPress(window.TTBlockLength, key);
    if (key != 0) {
      QCOMPARE(key, static_cast<char>(value));  // kept keys pass unchanged
      kept.insert(value);
    }
  }
  // 8 is backspace, 48 to 57 are the digits '0' to '9'. Nothing else among the 256 values may
  // pass.
  QCOMPARE(kept, (std::set<int>{8, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57}));
}

void TCommandsTest::trialFieldsTakeDigitsOnly() {
  TMain window;
  // The fields must be on the current page of an active window, or they cannot take the focus and
  // the keys.
  window.Pages->setCurrentWidget(window.TabTimeTrial);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  for (QLineEdit* field : {window.TTBlockLength, window.TTBlockCount}) {
    field->setFocus();
    field->selectAll();
    // The selected default is replaced by the first digit; letters, blanks and punctuation between
    // the digits are dropped one by one.
    QTest::keyClicks(field, "1a2-3.4 5,6/7:8=9");
    QCOMPARE(field->text(), QStringLiteral("123456789"));
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), QStringLiteral("12345678"));
    // A paste is taken or refused whole: "x9" leaves the field as it was and does not shrink to
    // "9".
    QApplication::clipboard()->setText("x9");
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->text(), QStringLiteral("12345678"));
    QApplication::clipboard()->setText("9");
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->text(), QStringLiteral("123456789"));
  }
  QCOMPARE(window.LogCount(), 0);
}

void TCommandsTest::trialStartsFromItsPage() {
  TMain window;
  window.SetSeparators(Plain());
  QCOMPARE(window.Pages->count(), 4);  // the check page is the fourth
  QCOMPARE(window.Pages->tabText(1), QStringLiteral("RFC 1321测试"));
  QCOMPARE(window.Pages->tabText(2), QStringLiteral("速度测试"));
  QCOMPARE(window.TSExecute->text(), QStringLiteral("执行"));
  QCOMPARE(window.TTStart->text(), QStringLiteral("开始"));
  // The starting figures, 65536 × 1000, are the ones that the row "the page's figures" runs.
  QCOMPARE(window.TTBlockLength->text(), QStringLiteral("65536"));
  QCOMPARE(window.TTBlockCount->text(), QStringLiteral("1000"));

  window.TSExecute->click();
  QCOMPARE(window.LogCount(), 16);

  window.TTBlockLength->setText("256");
  window.TTBlockCount->setText("2");
  window.TTStart->click();
  // 16 lines of the self-test, one separator and four lines of the trial.
  QCOMPARE(window.LogCount(), 21);
  QVERIFY(window.Display->toPlainText().contains("\n\nDigesting 2 256-byte blocks ...\n"));

  // Enter in either field starts the trial.
  window.Pages->setCurrentWidget(window.TabTimeTrial);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  for (QLineEdit* field : {window.TTBlockLength, window.TTBlockCount}) {
    // The fields still hold 256 and 2, so every start adds the same five lines, separator
    // included.
    const int before = window.LogCount();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(window.LogCount(), before + 5);
  }
}

void TCommandsTest::trialRefusesWhatItCannotDo_data() {
  QTest::addColumn<QString>("blockLength");
  QTest::addColumn<QString>("blockCount");
  QTest::addColumn<QString>("failure");
  QTest::newRow("empty length") << ""
                                << "1000"
                                << "请填写块长度 (0 至 2147483647)";
  QTest::newRow("empty count") << "16"
                               << ""
                               << "请填写块数 (0 至 2147483647)";
  // One more than 2147483647, the largest signed 32-bit value.
  QTest::newRow("length beyond 32 bits") << "2147483648"
                                         << "1"
                                         << "块长度太大 (0 至 2147483647)";
  // Too large even for an unsigned 32-bit number, so the text must not be cut down to 32 bits
  // before the check.
  QTest::newRow("count beyond 32 bits") << "1"
                                        << "9999999999"
                                        << "块数太大 (0 至 2147483647)";
  // Each figure is within range, but 65,536 × 32,768 is 2,147,483,648, one byte beyond the limit.
  QTest::newRow("total beyond the limit")
      << "65536"
      << "32768"
      << "块长度与块数之积不能超过 2,147,483,647 字节 (现为 65,536 × 32,768)";
  // The product is about 4.6 × 10^18, so it has to be reckoned in 64 bits; in 32 bits it would
  // wrap and could slip under the limit.
  QTest::newRow("the largest figures")
      << "2147483647"
      << "2147483647"
      << "块长度与块数之积不能超过 2,147,483,647 字节 (现为 2,147,483,647 × 2,147,483,647)";
}

void TCommandsTest::trialRefusesWhatItCannotDo() {
  QFETCH(QString, blockLength);
  QFETCH(QString, blockCount);
  QFETCH(QString, failure);
  TFailureCapture failures;
  TMain window;
  window.SetSeparators(Plain());
  window.LogAdd("before");
  window.TTBlockLength->setText(blockLength);
  window.TTBlockCount->setText(blockCount);
  // Goes through the button, so the texts of the fields are parsed and checked before TTStartClick
  // would get its numbers.
  window.TTStart->click();
  QCOMPARE(failures.Texts, QStringList{failure});
  QCOMPARE(failures.Titles, QStringList{"MarluneMD5验证工具"});
  // A refusal comes before anything is logged, the separator included.
  QCOMPARE(window.Display->toPlainText(), QStringLiteral("before"));
  QCOMPARE(platform::ScreenCursor(), platform::TCursor::crDefault);
}

void TCommandsTest::separatorsComeFromTheRegionalSettings() {
  TMain window;
  const QLocale system = QLocale::system();
  // The window is expected to pass the system's strings through the same function, so this holds
  // under any locale.
  const platform::NumberSeparators expected = platform::SeparatorsFromSettings(
      system.groupSeparator().toStdString(), system.decimalPoint().toStdString());
  QCOMPARE(window.Separators().Thousands, expected.Thousands);
  QCOMPARE(window.Separators().Decimal, expected.Decimal);
  // Under the German locale the values are known outright, so here they are checked without going
  // through SeparatorsFromSettings.
  if (qEnvironmentVariable("LC_ALL") == "de_DE.UTF-8") {
    QCOMPARE(window.Separators().Thousands, std::string("."));
    QCOMPARE(window.Separators().Decimal, std::string(","));
  }
  // A change of the settings is read again.
  window.SetSeparators({"x", "y"});
  QEvent change(QEvent::LocaleChange);
  // sendEvent delivers the event before it returns, so the result can be checked on the next line.
  QCoreApplication::sendEvent(&window, &change);
  QCOMPARE(window.Separators().Thousands, expected.Thousands);
}

// Supplies main() with a QApplication, which the windows need. The moc file below belongs here
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TCommandsTest)
#include "tst_commands.moc"
