// The check page on the window: its field's message, Verify, the verdict, the
// table and summary, and how it shares the window with the other pages.
#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include "core/check_commands.h"
#include "core/form.h"
#include "core/texts.h"
#include "window/check_page.h"
#include "window/check_rows_model.h"
#include "window/md5_test_main.h"
#include "window_fixture.h"

namespace {

using window::TCheckPage;
using window::TMain;

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString DigitChanged(QString hex, int at) {
  hex[at] = hex[at] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
  return hex;
}

QString LastDigitChanged(const QString& hex) {
  return DigitChanged(hex, 31);
}

// The digits marked in the digests' rich text, in order.
QStringList MarkedDigits(const QString& html) {
  QStringList marked;
  const QRegularExpression span(QStringLiteral("underline\">(.)</span>"));
  for (auto match = span.globalMatch(html); match.hasNext();) {
    marked << match.next().captured(1);
  }
  return marked;
}

// How many different widths the characters of `text` advance by in `font`.
int DistinctAdvances(const QFont& font, const QString& text) {
  const QFontMetricsF metrics(font);
  QList<qreal> advances;
  for (const QChar character : text) {
    if (!advances.contains(metrics.horizontalAdvance(character))) {
      advances << metrics.horizontalAdvance(character);
    }
  }
  return static_cast<int>(advances.size());
}

// The choices of a file dialog's type box, as it shows them.
QStringList TypeChoices(QFileDialog& dialog) {
  QStringList choices;
  if (auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
    for (int i = 0; i < types->count(); ++i) {
      choices << types->itemText(i);
    }
  }
  return choices;
}

// A checksum list "list.md5" among the files; its path, or empty when it
// could not be written.
QString WriteList(TTestFiles& files, const QString& lines) {
  const QString path = files.Folder() + QStringLiteral("/list.md5");
  QFile list(path);
  if (!list.open(QIODevice::WriteOnly) || list.write(lines.toUtf8()) < 0) {
    return {};
  }
  return path;
}

// The list dialog's first choice, as the page gives it: core_tests hold its
// patterns to the names the page takes for lists.
QString ListFilter() {
  return QString::fromUtf8(core::texts::ListFileFilter.data(),
                           static_cast<qsizetype>(core::texts::ListFileFilter.size()));
}

// The names a file dialog lists in its folder, sorted.
QStringList Listed(QFileDialog& dialog) {
  QStringList names;
  if (auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"))) {
    const QModelIndex folder = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(folder); ++row) {
      names << view->model()->index(row, 0, folder).data().toString();
    }
  }
  names.sort();
  return names;
}

}  // namespace

class TCheckPageTest : public QObject {
  Q_OBJECT

 private slots:
  void fieldSaysWhatIsWrongAsItIsTyped_data();
  void fieldSaysWhatIsWrongAsItIsTyped();
  void pastedLineFillsAnEmptyPath();
  void clipboardsNoteIsGreyAndAProblemRed();
  void verdictShowsTheResultBothDigestsAndWhereTheyPart_data();
  void verdictShowsTheResultBothDigestsAndWhereTheyPart();
  void verdictOfEveryKindFitsItsRoomAndKeepsTheMarkedDigit_data();
  void verdictOfEveryKindFitsItsRoomAndKeepsTheMarkedDigit();
  void enterOnThePageVerifiesItsFile();
  void verdictOfADigestTypedIntoDuringTheReadIsNotShown();
  void tableAndSummaryOfAList();
  void tableSortsFiltersCopiesAndTakesTheVerdictsRoom();
  void escapeInTheTableLeavesItsRowsAndTheWindow();
  void barOfThePageShowsThePagesOwnWorkOnly();
  void stopEndsTheCheckAtOnce();
  void dropOnThePageGoesToThePage();
  void logGivesThePageItsRoomAndStillRecords();
  void tabCycleOnThePage();
  void saveWritesTheDigestsThroughTheDialog();
  void eachDialogOffersItsFilters_data();
  void eachDialogOffersItsFilters();
  void listDialogShowsTheListsThenEveryFile();
};

void TCheckPageTest::fieldSaysWhatIsWrongAsItIsTyped_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("problem");
  QTest::addColumn<bool>("verify");
  const QString digest = QStringLiteral("9E107D9D372BB6826BD81D3542A419D6");
  QTest::newRow("nothing") << QString() << false << false;
  QTest::newRow("blanks") << QStringLiteral("   ") << false << false;
  QTest::newRow("too short") << digest.left(31) << true << false;
  QTest::newRow("too long") << digest + QLatin1Char('0') << true << false;
  QTest::newRow("not hex") << QStringLiteral("x") + digest.mid(1) << true << false;
  QTest::newRow("upper case with blanks")
      << QStringLiteral("  ") + digest + QStringLiteral(" ") << false << true;
  QTest::newRow("lower case") << digest.toLower() << false << true;
}

void TCheckPageTest::fieldSaysWhatIsWrongAsItIsTyped() {
  QFETCH(QString, typed);
  QFETCH(bool, problem);
  QFETCH(bool, verify);
  TFailureCapture failures;  // the path names no file
  TMain window;
  window.SetFailureDisplay(failures.Display());
  TCheckPage& page = window.CheckPage();
  page.CEdit->setText(QStringLiteral("/some/file"));
  window.Pages->setCurrentWidget(window.TabCheck);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QVERIFY(!page.CVerify->isEnabled());

  page.CExpected->setFocus();
  QTest::keyClicks(page.CExpected, typed);

  QCOMPARE(!page.CExpectedProblem->text().isEmpty(), problem);
  QCOMPARE(page.CExpectedProblem->isVisible(), true);
  QCOMPARE(page.CVerify->isEnabled(), verify);
  // A disabled Verify is not pressed by Enter either.
  QTest::keyClick(page.CExpected, Qt::Key_Return);
  QCOMPARE(page.CVerdict->text().isEmpty(), !verify);
}

void TCheckPageTest::pastedLineFillsAnEmptyPath() {
  TTestFiles files;
  const TTestFile file = files.Make(QStringLiteral("some file.iso"), 10);
  TMain window;
  TCheckPage& page = window.CheckPage();
  // A name that is nowhere to be found is said under the field.
  page.CExpected->setText(file.Digest + QStringLiteral("  elsewhere.iso"));
  QCOMPARE(page.CEdit->text(), QString());
  QVERIFY(!page.CVerify->isEnabled());
  QVERIFY(page.CExpectedProblem->text().contains(QStringLiteral("elsewhere.iso")));
  // A full path that is there fills the box.
  page.CExpected->setText(file.Digest + QStringLiteral("  ") + file.Path);
  QCOMPARE(page.CEdit->text(), file.Path);
  QVERIFY(page.CVerify->isEnabled());
  QVERIFY(page.CExpectedProblem->text().isEmpty());
}

// The note that the clipboard's digest was taken tells of no problem: it is
// drawn in the hints' grey, and what is then typed wrong in red again.
void TCheckPageTest::clipboardsNoteIsGreyAndAProblemRed() {
  const auto colour = [](core::TColour c) { return QColor(c.Red, c.Green, c.Blue); };
  QGuiApplication::clipboard()->setText(QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
  // Emptied however the test ends: the tests after it find an empty clipboard.
  struct TClearClipboard {
    ~TClearClipboard() { QGuiApplication::clipboard()->clear(); }
  } clear;
  TMain window;
  TCheckPage& page = window.CheckPage();
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  window.Pages->setCurrentWidget(window.TabCheck);
  QCOMPARE(page.CExpected->text(), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
  QCOMPARE(
      page.CExpectedProblem->text(),
      QString::fromStdString(core::texts::FromClipboard(core::KindInfo(core::TDigestKind::Md5))));
  QCOMPARE(page.CExpectedProblem->palette().color(page.CExpectedProblem->foregroundRole()),
           colour(core::HintColour()));
  QVERIFY(core::HintColour().Red != core::ProblemColour().Red);
  page.CExpected->setText(QStringLiteral("9001"));
  QVERIFY(!page.CExpectedProblem->text().isEmpty());
  QCOMPARE(page.CExpectedProblem->palette().color(page.CExpectedProblem->foregroundRole()),
           colour(core::ProblemColour()));
}

void TCheckPageTest::verdictShowsTheResultBothDigestsAndWhereTheyPart_data() {
  QTest::addColumn<int>("changed");  // the digit changed, from 0; -1 for none
  QTest::newRow("match") << -1;
  QTest::newRow("mismatch in the last digit") << 31;
  QTest::newRow("mismatch from the sixth digit") << 5;
}

void TCheckPageTest::verdictShowsTheResultBothDigestsAndWhereTheyPart() {
  QFETCH(int, changed);
  const bool match = changed < 0;
  TTestFiles files;
  const TTestFile file = files.Make(QStringLiteral("file.bin"), 100000);
  const QString expected = match ? file.Digest : DigitChanged(file.Digest, changed);
  TMain window;
  TCheckPage& page = window.CheckPage();
  window.Pages->setCurrentWidget(window.TabCheck);
  page.CExpected->setText(expected.toUpper());
  page.CEdit->setText(file.Path);

  page.CVerify->click();

  const core::TCheckResult result =
      match ? core::TCheckResult::Match : core::TCheckResult::Mismatch;
  const QString word = Text(core::ResultWord(result));
  QCOMPARE(page.CVerdict->text(), Text(core::ResultMark(result)) + QLatin1Char(' ') + word);
  QVERIFY(page.CVerdict->font().pixelSize() >= 20);
  QCOMPARE(page.CVerdict->accessibleName(), QStringLiteral("校验结果"));
  const QString description = page.CVerdict->accessibleDescription();
  QVERIFY2(description.startsWith(word), qPrintable(description));
  QVERIFY2(description.contains(expected) && description.contains(file.Digest),
           qPrintable(description));
  // Where the two part, counted from 1 as a reader counts.
  const QString parts = QStringLiteral("自第 %1 位起不同").arg(changed + 1);
  QVERIFY2(match ? !description.contains(QStringLiteral("位起不同")) : description.contains(parts),
           qPrintable(description));
  QCOMPARE(page.CProgress->value(), 100);

  // Both digests one above the other, digit under digit: every hex digit
  // advances alike as drawn, whatever fixed-pitch flag the font carries.
  const QString html = page.CDigests->text();
  QCOMPARE(DistinctAdvances(page.CDigests->font(), QStringLiteral("0123456789abcdef")), 1);
  QTextDocument document;
  document.setHtml(html);
  const QStringList lines =
      document.toPlainText().split(QRegularExpression(QStringLiteral("[\\n\\x{2028}]")));
  QCOMPARE(lines.size(), 2);
  QVERIFY2(lines[0].endsWith(expected), qPrintable(lines[0]));
  QVERIFY2(lines[1].endsWith(file.Digest), qPrintable(lines[1]));
  QCOMPARE(
      MarkedDigits(html),
      match ? QStringList() : QStringList({expected.mid(changed, 1), file.Digest.mid(changed, 1)}));

  // The file page's entry, then the verdict, each ending with its break.
  const QStringList log = window.Display->toPlainText().split(QLatin1Char('\n'));
  QCOMPARE(log.size(), 4);
  QCOMPARE(log[3], QString());
  QCOMPARE(log[0] + QLatin1Char('\n') + log[1], file.Entry());
  QVERIFY2(log[2].contains(word), qPrintable(log[2]));

  // A verdict stands only for the digest shown above it.
  page.CExpected->setText(file.Digest.left(5));
  QVERIFY(page.CVerdict->text().isEmpty());
  QVERIFY(page.CVerdict->accessibleDescription().isEmpty());
}

void TCheckPageTest::verdictOfEveryKindFitsItsRoomAndKeepsTheMarkedDigit_data() {
  QTest::addColumn<int>("kind");
  for (const core::TDigestKind kind : {core::TDigestKind::Md5, core::TDigestKind::Sha1,
                                       core::TDigestKind::Sha256, core::TDigestKind::Sha512}) {
    QTest::newRow(core::KindInfo(kind).Name.data()) << static_cast<int>(kind);
  }
}

// Whatever the kind, two digests that part near their end show in the
// verdict's room as the label lays them out: each line within it, whole up
// to SHA-256's 64 digits, a longer one cut with the differing digit still
// shown; the full digests in the tooltip and what a screen reader hears.
// Run at a scale of 1.5 too (tst_check_page_scaled), as at 144 dpi.
void TCheckPageTest::verdictOfEveryKindFitsItsRoomAndKeepsTheMarkedDigit() {
  QFETCH(int, kind);
  const core::TDigestKindInfo& info = core::KindInfo(static_cast<core::TDigestKind>(kind));
  const auto digits = static_cast<int>(info.Digits);
  QString expected;
  for (int at = 0; at < digits; ++at) {
    expected += QLatin1Char("0123456789abcdef"[(at * 7 + at / 16) % 16]);
  }
  const int changed = digits - 4;
  const QString computed = DigitChanged(expected, changed);
  TMain window;
  TCheckPage& page = window.CheckPage();
  window.Pages->setCurrentWidget(window.TabCheck);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const auto formRect = [](core::form::TId id) {
    const core::form::TRect r = core::form::Control(id).Rect;
    return QRect(r.X, r.Y, r.Width, r.Height);
  };
  const QRect room =
      formRect(core::form::TId::CVerdict).united(formRect(core::form::TId::CDigests));

  core::TVerdict verdict{core::TCheckResult::Mismatch,
                         "release.iso",
                         expected.toStdString(),
                         computed.toStdString(),
                         changed,
                         "",
                         "",
                         info.Kind};
  page.ShowVerdict(verdict);

  // Inside the verdict's room, which nothing else gives up.
  QVERIFY(room.contains(page.CVerdict->geometry()));
  QVERIFY(room.contains(page.CDigests->geometry()));
  QVERIFY(!page.CVerdict->geometry().intersects(page.CDigests->geometry()));
  QCOMPARE(page.CListSelect->geometry(), formRect(core::form::TId::CListSelect));
  QCOMPARE(page.CTable->geometry(), formRect(core::form::TId::CTable));
  // The heading names the kind and fits; the lines fit as laid out.
  QVERIFY2(
      page.CVerdict->text().contains(info.Name.data()) == (info.Kind != core::TDigestKind::Md5),
      qPrintable(page.CVerdict->text()));
  QVERIFY(page.CVerdict->font().pixelSize() >= core::WideVerdictPixels);
  QVERIFY2(page.CVerdict->sizeHint().width() <= page.CVerdict->width(),
           qPrintable(QStringLiteral("%1 > %2")
                          .arg(page.CVerdict->sizeHint().width())
                          .arg(page.CVerdict->width())));
  QVERIFY2(page.CDigests->sizeHint().width() <= page.CDigests->width(),
           qPrintable(QStringLiteral("%1 > %2")
                          .arg(page.CDigests->sizeHint().width())
                          .arg(page.CDigests->width())));
  QVERIFY2(page.CDigests->sizeHint().height() <= page.CDigests->height(),
           qPrintable(QStringLiteral("%1 > %2")
                          .arg(page.CDigests->sizeHint().height())
                          .arg(page.CDigests->height())));

  const QString html = page.CDigests->text();
  QTextDocument document;
  document.setHtml(html);
  const QStringList lines =
      document.toPlainText().split(QRegularExpression(QStringLiteral("[\\n\\x{2028}]")));
  QCOMPARE(lines.size(), 2);
  const QString ellipsis = Text(core::texts::LeftOutDigits);
  for (int at = 0; at < 2; ++at) {
    const QString& digest = at == 0 ? expected : computed;
    const QString shown = lines[at].section(QLatin1Char(' '), -1);
    if (digits <= 64) {
      QCOMPARE(shown, digest);
    } else {
      // Cut, its start and end kept, and the digits about the mark.
      QVERIFY2(shown.contains(ellipsis), qPrintable(shown));
      QVERIFY(shown.startsWith(digest.left(4)));
      QVERIFY2(shown.endsWith(digest.right(4)), qPrintable(shown));
      QVERIFY2(shown.contains(digest.mid(changed - 2, 4)), qPrintable(shown));
    }
  }
  QCOMPARE(MarkedDigits(html), QStringList({expected.mid(changed, 1), computed.mid(changed, 1)}));
  QCOMPARE(page.CDigests->font().pixelSize() >= core::SmallestDigitPixels, true);

  for (const QString& whole : {page.CVerdict->accessibleDescription(), page.CVerdict->toolTip(),
                               page.CDigests->toolTip()}) {
    QVERIFY2(whole.contains(expected) && whole.contains(computed), qPrintable(whole));
    QVERIFY2(whole.contains(QStringLiteral("自第 %1 位起不同").arg(changed + 1)),
             qPrintable(whole));
    QVERIFY2(whole.contains(info.Name.data()) == (info.Kind != core::TDigestKind::Md5),
             qPrintable(whole));
  }
  const QString shot = qEnvironmentVariable("VERDICT_SHOTS");
  if (!shot.isEmpty()) {
    window.grab().save(shot + QLatin1Char('/') + QTest::currentDataTag() + QStringLiteral(".png"));
  }
}

void TCheckPageTest::enterOnThePageVerifiesItsFile() {
  TTestFiles files;
  const TTestFile file = files.Make(QStringLiteral("file.bin"), 10);
  TMain window;
  TCheckPage& page = window.CheckPage();
  window.FEdit->setText(QStringLiteral("/file/page/path/left/alone"));
  window.Pages->setCurrentWidget(window.TabCheck);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  page.CEdit->setText(file.Path);
  page.CExpected->setFocus();
  QTest::keyClicks(page.CExpected, file.Digest);

  QTest::keyClick(page.CExpected, Qt::Key_Return);

  QCOMPARE(page.CVerdict->text(), Text(core::ResultMark(core::TCheckResult::Match)) +
                                      QLatin1Char(' ') +
                                      Text(core::ResultWord(core::TCheckResult::Match)));
  QCOMPARE(window.LogCount(), 3);
}

void TCheckPageTest::verdictOfADigestTypedIntoDuringTheReadIsNotShown() {
  // Found by the soak test: a key typed into the field while a long file was
  // read cleared the verdict, and the finished read then showed the verdict
  // for the digest no longer in the field.
  TTestFiles files;
  const TTestFile file = files.Make(QStringLiteral("file.bin"), 100000);
  TMain window;
  TCheckPage& page = window.CheckPage();
  window.Pages->setCurrentWidget(window.TabCheck);
  page.CExpected->setText(file.Digest);
  page.CEdit->setText(file.Path);
  int dispatches = 0;
  const TDispatchHook hook([&] {
    if (++dispatches == 1) {
      QTest::keyClick(page.CExpected, 'F');
    }
  });

  page.CVerify->click();

  QVERIFY(dispatches > 1);
  QCOMPARE(page.CExpected->text(), file.Digest + QLatin1Char('F'));
  QVERIFY2(page.CVerdict->text().isEmpty(), qPrintable(page.CVerdict->text()));
  QVERIFY(page.CDigests->text().isEmpty());
  QCOMPARE(window.LogCount(), 3);  // the entry and the verdict's line
}

void TCheckPageTest::tableAndSummaryOfAList() {
  TTestFiles files;
  const TTestFile good = files.Make(QStringLiteral("good.bin"), 100);
  const TTestFile bad = files.Make(QStringLiteral("bad.bin"), 200);
  const QString listPath =
      WriteList(files, good.Digest + "  good.bin\n" + LastDigitChanged(bad.Digest) + "  bad.bin\n" +
                           good.Digest + "  gone.bin\n" + "no digest here\n");
  QVERIFY(!listPath.isEmpty());
  TDialogAnswers dialogs;
  dialogs.Answers[core::TDialog::OpenList] = listPath;
  TMain window;
  window.SetDialogAnswer(dialogs.Answer());
  TCheckPage& page = window.CheckPage();
  window.Pages->setCurrentWidget(window.TabCheck);

  page.CListSelect->click();

  const QAbstractItemModel* model = page.CTable->model();
  QCOMPARE(model->rowCount(), 4);
  const QStringList names = {"good.bin", "bad.bin", "gone.bin", "第 4 行"};
  const std::vector<core::TCheckResult> results = {
      core::TCheckResult::Match, core::TCheckResult::Mismatch, core::TCheckResult::Missing,
      core::TCheckResult::Malformed};
  for (int row = 0; row < 4; ++row) {
    const QString shown = model->index(row, 0).data().toString();
    QCOMPARE(shown, Text(core::ResultMark(results[static_cast<std::size_t>(row)])) +
                        QLatin1Char(' ') +
                        Text(core::ResultWord(results[static_cast<std::size_t>(row)])));
    QCOMPARE(model->index(row, 1).data().toString(), names[row]);
  }
  QVERIFY(model->index(1, 2).data().toString().contains(bad.Digest));
  QVERIFY(model->index(3, 2).data().toString().contains(QStringLiteral("第 4 行")));
  QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), Text(core::texts::ResultHeading));
  const core::TCheckCounts counts{1, 1, 1, 0, 1};
  QCOMPARE(page.CSummary->text(), Text(core::CountsText(counts)));
  QCOMPARE(window.Display->toPlainText(),
           listPath + QStringLiteral("：") + page.CSummary->text() + QLatin1Char('\n'));
  QVERIFY(!page.CStop->isEnabled());
  QVERIFY(page.CListSelect->isEnabled());
}

// The binding of the table's rules: a heading's click, the switch and Ctrl+C
// reach the model and what it says shows; a list takes the verdict's room.
void TCheckPageTest::tableSortsFiltersCopiesAndTakesTheVerdictsRoom() {
  TTestFiles files;
  const TTestFile good = files.Make(QStringLiteral("good.bin"), 100);
  const TTestFile bad = files.Make(QStringLiteral("bad.bin"), 200);
  const QString listPath =
      WriteList(files, good.Digest + "  good.bin\n" + LastDigitChanged(bad.Digest) + "  bad.bin\n" +
                           good.Digest + "  gone.bin\n");
  QVERIFY(!listPath.isEmpty());
  TDialogAnswers dialogs;
  dialogs.Answers[core::TDialog::OpenList] = listPath;
  TMain window;
  window.SetDialogAnswer(dialogs.Answer());
  TCheckPage& page = window.CheckPage();
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  window.Pages->setCurrentWidget(window.TabCheck);
  QVERIFY(page.CStatus->isHidden());
  QVERIFY(!page.CVerdict->isHidden());

  page.CListSelect->click();
  const auto rect = [](core::form::TId id, bool listRoom) {
    const core::form::TRect r = *core::form::Placement(
        id, listRoom ? core::form::TArrangement::List : core::form::TArrangement::Verdict);
    return QRect(r.X, r.Y, r.Width, r.Height);
  };
  QVERIFY(page.CVerdict->isHidden());
  QVERIFY(!page.CStatus->isHidden());
  QCOMPARE(page.CTable->geometry(), rect(core::form::TId::CTable, true));
  QCOMPARE(page.CSave->geometry(), rect(core::form::TId::CSave, true));
  QCOMPARE(page.CStatus->toolTip(), Text(core::texts::CheckedStatus(3, 3, false)));
  const QRect listTable = page.CTable->geometry();
  const QRect listButton = page.CListSelect->geometry();

  const QAbstractItemModel* model = page.CTable->model();
  const auto names = [&] {
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row) {
      shown << model->index(row, 1).data().toString();
    }
    return shown;
  };
  QCOMPARE(names(), QStringList({"good.bin", "bad.bin", "gone.bin"}));
  QHeaderView* header = page.CTable->horizontalHeader();
  const QPoint nameHeading(header->sectionViewportPosition(1) + 10, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, nameHeading);
  QCOMPARE(names(), QStringList({"bad.bin", "gone.bin", "good.bin"}));
  QVERIFY(header->isSortIndicatorShown());
  QCOMPARE(header->sortIndicatorSection(), 1);
  QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);

  page.CProblemsOnly->click();
  QCOMPARE(names(), QStringList({"bad.bin", "gone.bin"}));
  page.CTable->setFocus();
  page.CTable->selectAll();
  QTest::keyClick(page.CTable, Qt::Key_C, Qt::ControlModifier);
  const QString copied = QGuiApplication::clipboard()->text();
  QVERIFY2(copied.startsWith(Text(core::texts::MismatchWord) + "\tbad.bin\t"), qPrintable(copied));
  QVERIFY2(copied.endsWith("\n" + Text(core::texts::MissingWord) + "\tgone.bin\t" +
                           Text(core::texts::NoSuchFile) + "\n"),
           qPrintable(copied));
  page.CProblemsOnly->click();
  QCOMPARE(model->rowCount(), 3);

  // A row double-clicked shows in the verdict's room, both digests in full.
  const QRect badRow = page.CTable->visualRect(model->index(0, 1));
  // The view takes a double click for its item after the press of a click.
  QTest::mouseClick(page.CTable->viewport(), Qt::LeftButton, {}, badRow.center());
  QTest::mouseDClick(page.CTable->viewport(), Qt::LeftButton, {}, badRow.center());
  QVERIFY(!page.CVerdict->isHidden());
  QCOMPARE(page.CVerdict->text(), Text(core::ResultText(core::TCheckResult::Mismatch)));
  QVERIFY(page.CDigests->text().contains(QStringLiteral("<span")));
  QCOMPARE(page.CTable->geometry(), rect(core::form::TId::CTable, false));
  // The row opened stays under the pointer, the buttons where they were.
  QCOMPARE(page.CTable->geometry(), listTable);
  QCOMPARE(page.CListSelect->geometry(), listButton);

  // 清除 on the page empties it, and gives the verdict its room back.
  window.ButtonClear->click();
  QCOMPARE(model->rowCount(), 0);
  QVERIFY(page.CSummary->text().isEmpty());
  QVERIFY(page.CStatus->isHidden());
  QVERIFY(!page.CVerdict->isHidden());
  QCOMPARE(page.CTable->geometry(), rect(core::form::TId::CTable, false));
}

// Escape in the table only leaves its rows unselected, however they were
// selected; from the page's other controls it still closes the window.
void TCheckPageTest::escapeInTheTableLeavesItsRowsAndTheWindow() {
  TTestFiles files;
  const TTestFile good = files.Make(QStringLiteral("good.bin"), 100);
  const QString listPath =
      WriteList(files, good.Digest + "  good.bin\n" + good.Digest + "  gone.bin\nno digest\n");
  QVERIFY(!listPath.isEmpty());
  TDialogAnswers dialogs;
  dialogs.Answers[core::TDialog::OpenList] = listPath;
  TMain window;
  window.SetDialogAnswer(dialogs.Answer());
  TCheckPage& page = window.CheckPage();
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  window.Pages->setCurrentWidget(window.TabCheck);
  page.CListSelect->click();
  QCOMPARE(page.CTable->model()->rowCount(), 3);

  page.CTable->setFocus();
  QTest::keyClick(page.CTable, Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(page.CTable->selectionModel()->selectedRows().size(), 3);
  QTest::keyClick(page.CTable, Qt::Key_Escape);
  QVERIFY(!window.Command().CloseRequested());
  QVERIFY(page.CTable->selectionModel()->selectedRows().isEmpty());
  QCOMPARE(page.CTable->model()->rowCount(), 3);
  QCOMPARE(QApplication::focusWidget(), page.CTable);
  // A row clicked, then Escape: the same.
  const QRect row = page.CTable->visualRect(page.CTable->model()->index(1, 1));
  QTest::mouseClick(page.CTable->viewport(), Qt::LeftButton, {}, row.center());
  QCOMPARE(page.CTable->selectionModel()->selectedRows().size(), 1);
  QTest::keyClick(page.CTable, Qt::Key_Escape);
  QVERIFY(!window.Command().CloseRequested());
  QVERIFY(page.CTable->selectionModel()->selectedRows().isEmpty());

  page.CListSelect->setFocus();
  QTest::keyClick(page.CListSelect, Qt::Key_Escape);
  QVERIFY(window.Command().CloseRequested());
}

void TCheckPageTest::barOfThePageShowsThePagesOwnWorkOnly() {
  TTestFiles files;
  const TTestFile file = files.Make(QStringLiteral("some.bin"), 100000);
  TMain window;
  TCheckPage& page = window.CheckPage();
  window.FEdit->setText(file.Path);
  window.FDigest->click();
  QCOMPARE(window.ProgressBarCurrent->value(), 100);
  QCOMPARE(page.CProgress->value(), 0);
  window.Pages->setCurrentWidget(window.TabCheck);
  page.CExpected->setText(file.Digest);
  page.CEdit->setText(file.Path);
  page.CVerify->click();
  QCOMPARE(page.CProgress->value(), 100);
}

void TCheckPageTest::stopEndsTheCheckAtOnce() {
  TTestFiles files;
  QByteArray list;
  for (const QString& name : {QStringLiteral("one.bin"), QStringLiteral("two.bin")}) {
    list += (files.Make(name, 100000).Digest + QStringLiteral("  ") + name + "\n").toUtf8();
  }
  const QString listPath = files.Folder() + QStringLiteral("/list.md5");
  QFile out(listPath);
  QVERIFY(out.open(QIODevice::WriteOnly) && out.write(list) == list.size());
  out.close();
  TMain window;
  TCheckPage& page = window.CheckPage();
  window.Pages->setCurrentWidget(window.TabCheck);
  QStringList offered;
  // Stop is pressed while the files are read, as a user would; it leaves
  // them at once.
  const TSlowReads slow(std::chrono::milliseconds(300));
  const TDispatchHook hook([&] {
    offered << QStringLiteral("%1 %2 %3")
                   .arg(page.CStop->isEnabled())
                   .arg(page.CListSelect->isEnabled())
                   .arg(page.CVerify->isEnabled());
    // The first dispatch comes before any name is checked.
    if (offered.size() > 1) {
      page.CStop->click();
    }
  });

  window.Model().Check().CheckList(QFile::encodeName(listPath).toStdString());

  QVERIFY(!offered.isEmpty());
  QCOMPARE(offered.first(), QStringLiteral("1 0 0"));
  QCOMPARE(page.CTable->model()->rowCount(), 0);
  QVERIFY2(page.CSummary->text().contains(Text(core::texts::StoppedNote)),
           qPrintable(page.CSummary->text()));
  QVERIFY(!page.CStop->isEnabled());
  QVERIFY(page.CListSelect->isEnabled());
}

void TCheckPageTest::dropOnThePageGoesToThePage() {
  TTestFiles files;
  const TTestFile file = files.Make(QStringLiteral("file.bin"), 10);
  const TTestFile sums = files.Make(QStringLiteral("MD5SUMS"), 0);
  TMain window;
  TCheckPage& page = window.CheckPage();
  window.Pages->setCurrentWidget(window.TabCheck);
  QMimeData data;

  // A file to check: it fills the path box and is not digested yet.
  data.setUrls({QUrl::fromLocalFile(file.Path)});
  QVERIFY(SendDrop(window, data));
  QTRY_COMPARE(page.CEdit->text(), file.Path);
  QCOMPARE(window.LogCount(), 0);

  // A list: it is checked (here an empty one).
  data.setUrls({QUrl::fromLocalFile(sums.Path)});
  QVERIFY(SendDrop(window, data));
  QTRY_COMPARE(page.CSummary->text(), Text(core::CountsText({})));

  // On the file page a drop digests, as it always has.
  window.Pages->setCurrentWidget(window.TabFile);
  data.setUrls({QUrl::fromLocalFile(file.Path)});
  QVERIFY(SendDrop(window, data));
  QTRY_VERIFY(window.Display->toPlainText().endsWith(file.Entry() + "\n"));
}

void TCheckPageTest::logGivesThePageItsRoomAndStillRecords() {
  TMain window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QCOMPARE(window.Pages->count(), 4);
  QCOMPARE(window.Pages->widget(3), window.TabCheck);
  QCOMPARE(window.Pages->tabText(3), QStringLiteral("校验"));
  QVERIFY(window.Display->isVisible());
  window.Pages->setCurrentWidget(window.TabCheck);
  QVERIFY(!window.Display->isVisible());
  TCheckPage& page = window.CheckPage();
  // The table lies where the log would, inside the page.
  QVERIFY(page.CTable->isVisible());
  QVERIFY(window.TabCheck->rect().contains(page.CTable->geometry()));
  QVERIFY(window.TabCheck->rect().contains(page.CSummary->geometry()));
  window.LogAdd("recorded meanwhile");
  window.Pages->setCurrentWidget(window.TabTestSuite);
  QVERIFY(window.Display->isVisible());
  QCOMPARE(window.Display->toPlainText(), QStringLiteral("recorded meanwhile\n"));
}

void TCheckPageTest::tabCycleOnThePage() {
  TTestFiles files;
  TMain window;
  window.Command().DoCalc(files.Make(QStringLiteral("file.bin"), 10).Bytes);  // Save is offered
  window.CheckPage().CEdit->setText(QStringLiteral("/some/file"));
  window.CheckPage().CExpected->setText(QStringLiteral("9e107d9d372bb6826bd81d3542a419d6"));
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
  QCOMPARE(window.Pages->currentWidget(), window.TabCheck);
  // The page's own controls in reading order, then the window's buttons; the
  // hidden log and the pages behind are left out.
  QStringList cycle;
  for (int i = 0; i < 10; ++i) {
    cycle << QApplication::focusWidget()->objectName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  QCOMPARE(cycle, QStringList({"CExpected", "CEdit", "CSelect", "CVerify", "CListSelect", "CSave",
                               "CTable", "CProblemsOnly", "ButtonClear", "ButtonClose"}));
  QCOMPARE(QApplication::focusWidget(), window.CheckPage().CExpected);
}

void TCheckPageTest::saveWritesTheDigestsThroughTheDialog() {
  TTestFiles files;
  const TTestFile file = files.Make(QStringLiteral("file.bin"), 10);
  TDialogAnswers dialogs;
  dialogs.Answers[core::TDialog::SaveList] = files.Folder() + QStringLiteral("/saved.md5");
  TMain window;
  window.SetDialogAnswer(dialogs.Answer());
  TCheckPage& page = window.CheckPage();
  window.Pages->setCurrentWidget(window.TabCheck);
  window.Command().DoCalc(file.Bytes);

  page.CSave->click();

  QFile saved(files.Folder() + QStringLiteral("/saved.md5"));
  QVERIFY(saved.open(QIODevice::ReadOnly));
  QCOMPARE(QString::fromUtf8(saved.readAll()), file.Digest + QStringLiteral("  file.bin\n"));
}

void TCheckPageTest::eachDialogOffersItsFilters_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QStringList>("filters");
  const QStringList anyFile = {QStringLiteral("Any File (*)")};
  QTest::newRow("list") << "CListSelect"
                        << QStringList({ListFilter(), QStringLiteral("所有文件 (*.*)")});
  QTest::newRow("save") << "CSave" << QStringList({"MD5 校验文件 (*.md5)", "所有文件 (*.*)"});
  QTest::newRow("file to verify") << "CSelect" << anyFile;
  QTest::newRow("file page") << "FSelect" << anyFile;
}

// The real dialogs, as each button opens its own.
void TCheckPageTest::eachDialogOffersItsFilters() {
  QFETCH(QString, button);
  QFETCH(QStringList, filters);
  // A quit that an earlier test requested ends every modal loop at once until
  // the application's own loop has run and ended.
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  TTestFiles files;
  TMain window;
  window.Command().DoCalc(files.Make(QStringLiteral("file.bin"), 10).Bytes);  // Save is offered
  auto* pressed = window.findChild<QPushButton*>(button);
  window.Pages->setCurrentWidget(pressed->parentWidget());
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QStringList offered;
  AnswerFileDialog([&](QFileDialog& dialog) {
    offered = TypeChoices(dialog);
    dialog.reject();
  });

  pressed->click();

  QCOMPARE(offered, filters);
}

// The real dialog for a list, on a folder of lists and other files: its first
// choice shows the names the page takes for lists, in any case; its second
// shows every file, with a dot in its name or without.
void TCheckPageTest::listDialogShowsTheListsThenEveryFile() {
  TTestFiles files;
  QStringList lists = {"Disk.MD5",
                       "MD5SUM",
                       "MD5SUMS",
                       "MD5SUMS.TXT",
                       "image.md5",
                       "image.md5sum",
                       "md5sum.txt",
                       "md5sums",
                       "pool.md5sums",
                       "SHA256SUMS",
                       "Image.SHA1",
                       "image.sha256",
                       "x.sha384sum",
                       "y.sha512sums",
                       "sha1sums.txt",
                       "SHA512SUM",
                       "CHECKSUM",
                       "checksums.txt",
                       "Fedora-39-x86_64-CHECKSUM"};
  lists.sort();
  // A publisher's signature beside its list is no list.
  const QStringList others = {"README",         "image.iso",        "image.md5.txt",
                              "SHA256SUMS.gpg", "image.sha256.asc", "CHECKSUM.txt"};
  for (const QString& name : lists + others) {
    files.Make(name, 0);
  }
  QStringList every = lists + others;
  every.sort();
  // A quit that an earlier test requested ends every modal loop at once until
  // the application's own loop has run and ended.
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  TMain window;
  window.Pages->setCurrentWidget(window.TabCheck);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QStringList choices;
  QString chosen;
  QStringList listedFirst;
  QStringList listedSecond;
  // Each step waits for the folder to be read, up to 500 answers.
  int stage = 0;
  int waited = 0;
  AnswerFileDialog([&](QFileDialog& dialog) {
    const QStringList listed = Listed(dialog);
    if (stage == 0) {
      choices = TypeChoices(dialog);
      chosen = dialog.selectedNameFilter();
      dialog.setDirectory(files.Folder());
    } else if (stage == 1) {
      if (listed != lists && ++waited < 500) {
        return;
      }
      listedFirst = listed;
      dialog.selectNameFilter(choices.value(1));
    } else {
      if (listed != every && ++waited < 500) {
        return;
      }
      listedSecond = listed;
      dialog.reject();
    }
    ++stage;
    waited = 0;
  });

  window.CheckPage().CListSelect->click();

  QCOMPARE(choices, QStringList({ListFilter(), QStringLiteral("所有文件 (*.*)")}));
  QCOMPARE(chosen, choices.value(0));
  QCOMPARE(listedFirst, lists);
  QCOMPARE(listedSecond, every);
}

QTEST_MAIN(TCheckPageTest)
#include "tst_check_page.moc"
