// Every text the check page shows, at its longest, measured in the window's
// own fonts: it fits its control, or is cut with an ellipsis and whole in its
// tip. Run at a scale of 1.5 too (tst_page_texts_scaled), as at 144 dpi. And
// what the page tells a screen reader, and the bars and the log it shares
// with the file page.
#include <QAccessible>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QtTest>

#include "core/check_commands.h"
#include "core/check_result.h"
#include "core/form.h"
#include "core/texts.h"
#include "window/check_page.h"
#include "window/check_rows_model.h"
#include "window/md5_test_main.h"
#include "window_fixture.h"

namespace {

using core::form::TArrangement;
using window::TCheckPage;
using window::TMain;

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const QString Ellipsis = QStringLiteral("…");

// A label's text with its line breaks taken out: what it says.
QString Lines(QString text) {
  return text.remove(QLatin1Char('\n'));
}

// A plain label's text as drawn: whole and inside its room, on as many
// lines as it holds; or on one line cut with an ellipsis, whole in its tip.
QString Unfit(const QLabel& label, const QString& whole) {
  const QFontMetrics metrics(label.font());
  const QRect room = label.contentsRect();
  const QString shown = label.text();
  const QRect drawn = metrics.boundingRect(QRect(0, 0, room.width(), 10000),
                                           label.wordWrap() ? Qt::TextWordWrap : 0, shown);
  if (drawn.width() > room.width() || drawn.height() > room.height()) {
    return QStringLiteral("%1 x %2 in %3 x %4: %5")
        .arg(drawn.width())
        .arg(drawn.height())
        .arg(room.width())
        .arg(room.height())
        .arg(shown);
  }
  if (Lines(shown) != whole && (!shown.endsWith(Ellipsis) || label.toolTip() != whole)) {
    return QStringLiteral("cut without an ellipsis or a tip: ") + shown;
  }
  return {};
}

// The verdict's digests as the label lays its rich text out.
QString UnfitLines(const QLabel& label) {
  QTextDocument document;
  document.setDocumentMargin(0);
  document.setDefaultFont(label.font());
  const QRect room = label.contentsRect();
  if (label.wordWrap()) {
    document.setTextWidth(room.width());
  }
  document.setHtml(label.text());
  if (document.idealWidth() > room.width() || document.size().height() > room.height()) {
    return QStringLiteral("%1 x %2 in %3 x %4: %5")
        .arg(document.idealWidth())
        .arg(document.size().height())
        .arg(room.width())
        .arg(room.height())
        .arg(label.text());
  }
  return {};
}

// A long file name: `letter` many times, then ".iso".
std::string LongName(char letter) {
  std::string name(200, letter);
  name.append(".iso");
  return name;
}

std::string Digest(std::size_t digits, char last = '0') {
  std::string hex(digits - 1, 'a');
  return hex + last;
}

constexpr std::size_t Most = 999999;  // six digits

}  // namespace

class TPageTextsTest : public QObject {
  Q_OBJECT

 private slots:
  void summaryShowsWholeInEveryArrangement_data();
  void summaryShowsWholeInEveryArrangement();
  void noteFitsOrIsCut_data();
  void noteFitsOrIsCut();
  void verdictFitsItsRoom_data();
  void verdictFitsItsRoom();
  void statusFitsOrIsCut();
  void aStoppedListsSummaryShowsWhole();
  void summaryIsToldToAScreenReader();
  void filePagesBarKeepsToTheFilePage();
  void eachEntryBeginsAtTheLogsLeftEdge();
};

void TPageTextsTest::summaryShowsWholeInEveryArrangement_data() {
  QTest::addColumn<int>("arrangement");
  QTest::addColumn<QString>("summary");
  const std::string most = core::CountsText({Most, Most, Most, Most, Most});
  const std::string four = core::CountsText({1234, 5678, 9012, 3456, 7890});
  const std::string stopped = core::texts::StoppedRemark();
  // While a list is shown the summary has two lines under the status line.
  QTest::newRow("list, six digits, stopped") << int(TArrangement::List) << Text(most + stopped);
  QTest::newRow("list, four digits, stopped") << int(TArrangement::List) << Text(four + stopped);
  QTest::newRow("list, one digit")
      << int(TArrangement::List) << Text(core::CountsText({4, 1, 1, 0, 1}));
  // Beside the switch once a row is opened or files compared: two lines.
  QTest::newRow("verdict, six digits, stopped")
      << int(TArrangement::Verdict) << Text(most + stopped);
  QTest::newRow("verdict, four digits, stopped")
      << int(TArrangement::Verdict) << Text(four + stopped);
  QTest::newRow("pair, six digits, stopped") << int(TArrangement::Pair) << Text(most + stopped);
}

void TPageTextsTest::summaryShowsWholeInEveryArrangement() {
  QFETCH(int, arrangement);
  QFETCH(QString, summary);
  TMain window;
  TCheckPage& page = window.CheckPage();
  window.Pages->setCurrentWidget(window.TabCheck);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  window.ArrangeCheckPage(static_cast<TArrangement>(arrangement));
  page.ShowSummary(summary.toStdString());
  QVERIFY(page.CSummary->isVisible());
  QVERIFY(window.TabCheck->rect().contains(page.CSummary->geometry()));
  // Nothing of it under another control: the table above the switch's row,
  // the switch beside it.
  for (const QWidget* other :
       {static_cast<const QWidget*>(page.CTable), static_cast<const QWidget*>(page.CProblemsOnly),
        static_cast<const QWidget*>(page.CListSelect)}) {
    QVERIFY2(!other->isVisible() || !other->geometry().intersects(page.CSummary->geometry()),
             qPrintable(other->objectName()));
  }
  const QString unfit = Unfit(*page.CSummary, summary);
  QVERIFY2(unfit.isEmpty(), qPrintable(unfit));
  QCOMPARE(Lines(page.CSummary->text()), summary);
  // No count parted from its word: a line ends after a comma.
  for (qsizetype at = page.CSummary->text().indexOf(QLatin1Char('\n')); at >= 0;
       at = page.CSummary->text().indexOf(QLatin1Char('\n'), at + 1)) {
    QVERIFY2(at > 0 && page.CSummary->text()[at - 1] == u'，', qPrintable(page.CSummary->text()));
  }
  QCOMPARE(page.CSummary->toolTip(), summary);
  // Arranged anew, it is fitted to its new room, whole again.
  window.ArrangeCheckPage(TArrangement::List);
  QCOMPARE(Lines(page.CSummary->text()), summary);
  window.ArrangeCheckPage(TArrangement::Verdict);
  const QString moved = Unfit(*page.CSummary, summary);
  QVERIFY2(moved.isEmpty(), qPrintable(moved));
  QCOMPARE(Lines(page.CSummary->text()), summary);
}

void TPageTextsTest::noteFitsOrIsCut_data() {
  QTest::addColumn<QString>("note");
  const core::TDigestKindInfo& sha512 = core::KindInfo(core::TDigestKind::Sha512);
  const std::string longName = LongName('n');
  QTest::newRow("drop's unused names") << Text(core::texts::UnusedDropNames(Most));
  QTest::newRow("list not taken") << Text(core::texts::ListNotTaken("/home/user/" + longName));
  QTest::newRow("digest of no kind") << Text(core::texts::DigestOfNoKind(129));
  QTest::newRow("too short") << Text(core::texts::DigestTooShort(127, sha512));
  QTest::newRow("too long") << Text(core::texts::DigestTooLong(129, sha512));
  QTest::newRow("not a hex digit") << Text(core::texts::NotAHexDigit(128, "“x”"));
  QTest::newRow("empty") << Text(core::texts::ExpectedEmpty());
  QTest::newRow("not one line") << Text(core::texts::ExpectedNotOneLine);
  QTest::newRow("pasted name not found") << Text(core::texts::PastedNameNotFound(longName));
  QTest::newRow("clipboard's kind not taken")
      << Text(core::texts::ClipboardKindNotTaken(core::texts::Sha224Digits, "SHA-224"));
  QTest::newRow("from the clipboard") << Text(core::texts::FromClipboard(sha512));
  QTest::newRow("kind taken") << Text(core::texts::KindTaken(sha512));
}

void TPageTextsTest::noteFitsOrIsCut() {
  QFETCH(QString, note);
  TMain window;
  TCheckPage& page = window.CheckPage();
  window.Pages->setCurrentWidget(window.TabCheck);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  page.ShowExpectedNote(note.toStdString(), core::TNoteKind::Problem);
  const QString unfit = Unfit(*page.CExpectedProblem, note);
  QVERIFY2(unfit.isEmpty(), qPrintable(unfit));
  QCOMPARE(page.CExpectedProblem->toolTip(), note);
  QCOMPARE(page.CExpected->accessibleDescription(), note);
}

void TPageTextsTest::verdictFitsItsRoom_data() {
  QTest::addColumn<int>("result");
  QTest::addColumn<int>("kind");
  QTest::addColumn<bool>("pair");
  QTest::addColumn<QString>("reason");
  const QString busy = QStringLiteral("The file is in use by another process");
  const QString longest = Text(core::texts::DigestOfNoKind(129));
  for (const core::TCheckResult result :
       {core::TCheckResult::Match, core::TCheckResult::Mismatch, core::TCheckResult::Missing,
        core::TCheckResult::Unreadable}) {
    const std::string word(core::ResultWord(result));
    for (const core::TDigestKindInfo& kind : core::DigestKinds) {
      QTest::newRow((word + " " + std::string(kind.Name)).c_str())
          << int(result) << int(kind.Kind) << false
          << (result == core::TCheckResult::Unreadable ? busy : QString());
    }
    QTest::newRow((word + " of two files").c_str())
        << int(result) << int(core::TDigestKind::Md5) << true
        << (result == core::TCheckResult::Unreadable ? busy : QString());
  }
  QTest::newRow("unreadable, a long reason")
      << int(core::TCheckResult::Unreadable) << int(core::TDigestKind::Md5) << false
      << busy + QStringLiteral(", and another, and another one besides");
  QTest::newRow("malformed line") << int(core::TCheckResult::Malformed)
                                  << int(core::TDigestKind::Md5) << false << longest;
}

void TPageTextsTest::verdictFitsItsRoom() {
  QFETCH(int, result);
  QFETCH(int, kind);
  QFETCH(bool, pair);
  QFETCH(QString, reason);
  const auto digestKind = static_cast<core::TDigestKind>(kind);
  const std::size_t digits = core::KindInfo(digestKind).Digits;
  core::TVerdict verdict;
  verdict.Result = static_cast<core::TCheckResult>(result);
  verdict.Kind = digestKind;
  verdict.Path = LongName('p');
  verdict.Reason = reason.toStdString();
  if (verdict.Result == core::TCheckResult::Malformed) {
    verdict.Path = core::texts::LineName(Most);
  } else if (verdict.Result != core::TCheckResult::Missing) {
    verdict.Expected = Digest(digits);
  }
  if (verdict.Result == core::TCheckResult::Match) {
    verdict.Computed = verdict.Expected;
  } else if (verdict.Result == core::TCheckResult::Mismatch) {
    verdict.Computed = Digest(digits, '1');
    verdict.FirstDifference = static_cast<int>(digits) - 1;
  }
  if (pair) {
    verdict.SecondPath = LongName('s');
  }
  TMain window;
  TCheckPage& page = window.CheckPage();
  window.Pages->setCurrentWidget(window.TabCheck);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  window.ArrangeCheckPage(pair ? TArrangement::Pair : TArrangement::Verdict);
  page.ShowVerdict(verdict);

  // The heading whole, every glyph of it: a cut one reads as another.
  const core::TVerdictLooks looks = core::VerdictLooks(verdict);
  QCOMPARE(page.CVerdict->text(), Text(looks.Heading));
  const int heading = QFontMetrics(page.CVerdict->font()).horizontalAdvance(page.CVerdict->text());
  QVERIFY2(heading <= page.CVerdict->contentsRect().width(),
           qPrintable(QStringLiteral("%1 wide in %2: %3")
                          .arg(heading)
                          .arg(page.CVerdict->contentsRect().width())
                          .arg(page.CVerdict->text())));
  const QString unfit = UnfitLines(*page.CDigests);
  QVERIFY2(unfit.isEmpty(), qPrintable(unfit));
  // A reason too long for its line is cut with an ellipsis, whole in the tip;
  // what is wrong with a list's line is shown whole.
  const QString lines = page.CDigests->text();
  if (!reason.isEmpty()) {
    QVERIFY2(lines.contains(reason.toHtmlEscaped()) ||
                 (verdict.Result != core::TCheckResult::Malformed && lines.contains(Ellipsis)),
             qPrintable(lines));
    QVERIFY(page.CDigests->toolTip().contains(reason));
  }
  for (const QLabel* label : {page.CVerdict, page.CDigests}) {
    QVERIFY(window.TabCheck->rect().contains(label->geometry()));
    QVERIFY(label->geometry().bottom() < page.CListSelect->geometry().top());
  }
  const QString shot = qEnvironmentVariable("VERDICT_SHOTS");
  if (!shot.isEmpty()) {
    window.grab().save(shot + QLatin1Char('/') + QTest::currentDataTag() + QStringLiteral(".png"));
  }
}

void TPageTextsTest::statusFitsOrIsCut() {
  TMain window;
  TCheckPage& page = window.CheckPage();
  window.Pages->setCurrentWidget(window.TabCheck);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  window.ArrangeCheckPage(TArrangement::List);
  for (const std::string& status :
       {core::texts::CheckingStatus(Most, Most, LongName('n')),
        core::texts::CheckedStatus(Most, Most, true) +
            core::texts::Remark(core::texts::SignatureNotChecked),
        std::string(core::texts::StoppingStatus), std::string(core::texts::ClosingStatus)}) {
    page.ShowStatus(status);
    const QString whole = Text(status);
    const QFontMetrics metrics(page.CStatus->font());
    QVERIFY2(metrics.horizontalAdvance(page.CStatus->text()) <= page.CStatus->width(),
             qPrintable(page.CStatus->text()));
    QVERIFY(page.CStatus->text() == whole || page.CStatus->text().contains(Ellipsis));
    QCOMPARE(page.CStatus->toolTip(), whole);
  }
  // Stop's caption while it stops.
  page.CStop->setText(Text(core::texts::StoppingCaption));
  QVERIFY(QFontMetrics(page.CStop->font()).horizontalAdvance(page.CStop->text()) <
          page.CStop->width());
}

// A real list of thousands of names, stopped part way: its summary, four-digit
// counts and the stop's note, shows whole under the status line, and beside
// the switch once a verdict takes the room. With PAGE_SHOTS set, the page is
// saved there as an image in each.
void TPageTextsTest::aStoppedListsSummaryShowsWhole() {
  TTestFiles files;
  QString lines;
  for (int line = 0; line < 1000; ++line) {
    lines += QStringLiteral("not a line of a list\n");
  }
  for (int name = 0; name < 1500; ++name) {
    lines += QStringLiteral("%1  gone%2.bin\n").arg(QString(32, QLatin1Char('0'))).arg(name);
  }
  for (int name = 0; name < 1200; ++name) {
    const TTestFile file = files.Make(QStringLiteral("f%1.bin").arg(name), name % 7);
    lines += file.Digest + QStringLiteral("  f%1.bin\n").arg(name);
  }
  for (int name = 0; name < 2000; ++name) {
    lines += QStringLiteral("%1  later%2.bin\n").arg(QString(32, QLatin1Char('1'))).arg(name);
  }
  const QString list = files.Folder() + QStringLiteral("/MD5SUMS");
  {
    QFile out(list);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(lines.toUtf8());
  }
  TDialogAnswers dialogs;
  dialogs.Answers[core::TDialog::OpenList] = list;
  TMain window;
  window.SetDialogAnswer(dialogs.Answer());
  TCheckPage& page = window.CheckPage();
  window.Pages->setCurrentWidget(window.TabCheck);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // Stop pressed while the last of the listed files are read, as a user
  // would: each read takes a while.
  const TSlowReads slow(std::chrono::milliseconds(10));
  const TDispatchHook hook([&] {
    if (page.CStop->isEnabled() && page.Rows().rowCount() >= 3500) {
      page.CStop->click();
    }
  });
  page.CListSelect->click();
  QTRY_VERIFY(page.CListSelect->isEnabled());
  const QString summary = page.CSummary->toolTip();
  QVERIFY2(summary.endsWith(Text(core::texts::StoppedRemark())), qPrintable(summary));
  QVERIFY2(summary.contains(QStringLiteral("格式错误 1,000")), qPrintable(summary));
  QVERIFY2(summary.contains(QStringLiteral("缺失 1,")), qPrintable(summary));
  QCOMPARE(Lines(page.CSummary->text()), summary);
  const QString unfit = Unfit(*page.CSummary, summary);
  QVERIFY2(unfit.isEmpty(), qPrintable(unfit));
  QVERIFY(page.CSummary->isVisible());
  const QString shot = qEnvironmentVariable("PAGE_SHOTS");
  if (!shot.isEmpty()) {
    window.grab().save(shot + QStringLiteral("/stopped_list.png"));
  }

  // A file verified after it takes the verdict's room: the summary stands
  // beside the switch, whole still, clear of the table and the switch.
  const QString locked = files.Folder() + QStringLiteral("/Locked.bin");
  page.CExpected->setText(QString(32, QLatin1Char('a')));
  page.CEdit->setText(locked);
  page.CVerify->click();
  QVERIFY(page.CVerdict->isVisible());
  QVERIFY(!page.CStatus->isVisible());
  // Drawn as a file another program holds would be, which Linux does not do.
  core::TVerdict unreadable;
  unreadable.Result = core::TCheckResult::Unreadable;
  unreadable.Path = locked.toStdString();
  unreadable.Expected = std::string(32, 'a');
  unreadable.Reason = "The file is in use by another process";
  page.ShowVerdict(unreadable);
  QCOMPARE(page.CSummary->toolTip(), summary);
  QCOMPARE(Lines(page.CSummary->text()), summary);
  const QString beside = Unfit(*page.CSummary, summary);
  QVERIFY2(beside.isEmpty(), qPrintable(beside));
  QVERIFY(page.CSummary->isVisible());
  QVERIFY(window.TabCheck->rect().contains(page.CSummary->geometry()));
  QVERIFY(!page.CSummary->geometry().intersects(page.CTable->geometry()));
  QVERIFY(!page.CSummary->geometry().intersects(page.CProblemsOnly->geometry()));
  if (!shot.isEmpty()) {
    window.grab().save(shot + QStringLiteral("/unreadable_after_list.png"));
  }
}

void TPageTextsTest::summaryIsToldToAScreenReader() {
  TMain window;
  TCheckPage& page = window.CheckPage();
  window.Pages->setCurrentWidget(window.TabCheck);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const std::string summary = core::CountsText({4, 1, 1, 0, 1}) + core::texts::StoppedRemark();
  page.ShowSummary(summary);
  QAccessibleInterface* told = QAccessible::queryAccessibleInterface(page.CSummary);
  QVERIFY(told != nullptr);
  QCOMPARE(told->text(QAccessible::Name), QStringLiteral("校验清单的汇总"));
  QCOMPARE(told->text(QAccessible::Description), Text(summary));
}

// A list checked on the check page moves that page's bar only: the file
// page's stays where its own work left it.
void TPageTextsTest::filePagesBarKeepsToTheFilePage() {
  TTestFiles files;
  const TTestFile file = files.Make(QStringLiteral("file.bin"), 100000);
  const TTestFile listed = files.Make(QStringLiteral("listed.bin"), 100000);
  const QString list = files.Folder() + QStringLiteral("/list.md5");
  {
    QFile out(list);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write((listed.Digest + QStringLiteral("  listed.bin\n")).toUtf8());
  }
  TDialogAnswers dialogs;
  dialogs.Answers[core::TDialog::OpenList] = list;
  TMain window;
  window.SetDialogAnswer(dialogs.Answer());
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  window.Command().DoCalc(file.Bytes);
  QCOMPARE(window.ProgressBarCurrent->value(), 100);
  window.ProgressBarCurrent->setValue(40);  // as a drop left it, part done
  window.Pages->setCurrentWidget(window.TabCheck);
  window.CheckPage().CListSelect->click();
  QTRY_COMPARE(window.CheckPage().CProgress->value(), 100);
  QCOMPARE(window.ProgressBarCurrent->value(), 40);
}

void TPageTextsTest::eachEntryBeginsAtTheLogsLeftEdge() {
  TMain window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QScrollBar* across = window.Display->horizontalScrollBar();
  window.LogAdd(std::string(400, 'x'));
  QVERIFY(across->maximum() > 0);
  across->setValue(across->maximum());  // read to the end of the long line
  window.LogAdd("/short/path\r\n9e107d9d372bb6826bd81d3542a419d6");
  QCOMPARE(across->value(), across->minimum());
}

QTEST_MAIN(TPageTextsTest)
#include "tst_page_texts.moc"
