// The main window as the user meets it: layout, keys, browse, clear, close;
// and what the form model says of focus, enabled states, the page and the
// default button, shown on the real widgets.
#include <QDirIterator>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTextLayout>
#include <QtTest>

#include "core/form.h"
#include "window/application.h"
#include "window/md5_test_main.h"
#include "window/open_dialog.h"
#include "window/screen_cursor.h"
#include "window_fixture.h"

namespace {

using core::form::TId;
using window::TMain;

// Every file and folder under `folder` with its size and time of change.
QStringList FolderListing(const QString& folder) {
  QStringList listing;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    listing << info.filePath() + QLatin1Char(' ') + QString::number(info.size()) +
                   QLatin1Char(' ') + info.lastModified().toString(Qt::ISODateWithMs);
  }
  listing.sort();
  return listing;
}

// The lowest row of `area` in `image` that holds a dark pixel; -1 for none.
int InkBottom(const QImage& image, const QRect& area) {
  for (int y = area.bottom(); y >= area.top(); --y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (qGray(image.pixel(x, y)) < 96) {
        return y;
      }
    }
  }
  return -1;
}

QRect RectIn(const QWidget& window, const QWidget& control) {
  return QRect(control.mapTo(&window, QPoint(0, 0)), control.size());
}

// Where the real widgets differ from what the form model says: the page, the
// log, the enabled states, the focus and the default button.
QStringList Misfits(TMain& window) {
  const core::TFormModel& model = window.Model();
  QStringList misfits;
  if (window.Pages->currentIndex() != static_cast<int>(model.Page())) {
    misfits << "page";
  }
  if (window.Display->isVisibleTo(&window) != model.Visible(TId::Display)) {
    misfits << "log";
  }
  if (!model.Focus() || window.focusWidget() != window.Control(*model.Focus())) {
    misfits << "focus on " + (window.focusWidget() ? window.focusWidget()->objectName() : "none");
  }
  for (const core::form::TControl& control : core::form::Controls) {
    const QWidget* widget = window.Control(control.Id);
    const QString name = QString::fromUtf8(control.Name.data());
    if (widget->isEnabled() != model.Enabled(control.Id)) {
      misfits << name + " enabled";
    }
    const auto* button = qobject_cast<const QPushButton*>(widget);
    if (button && button->isDefault() != (model.DefaultButton(model.Focus()) == control.Id)) {
      misfits << name + " default";
    }
  }
  return misfits;
}

}  // namespace

class TMainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { window::TApplication::SetTitle(QStringLiteral("MarluneMD5验证工具")); }

  void controlsStandWhereTheFormPutsThem_data();
  void controlsStandWhereTheFormPutsThem();
  void windowIsFixedAndCaptioned();
  void logIsReadOnlyAndUnwrapped();
  void labelStandsOnThePathBoxBaseline();
  void focusOnVerifyCanBeSeen();
  void selfTestDescriptionWrapsBetweenWords();
  void tabCycleAndFirstFocus();
  void widgetsShowWhatTheModelSays();

  void keys_data();
  void keys();

  void browseCancelKeepsTheText();
  void browseConfirmedSetsThePathAndOpensThereNextTime();
  void realDialogKeepsItsStateInMemoryOnly();
  void clearEmptiesOnlyTheLog();
  void closeBoxRecordsAQuitAndKeepsTheWindow();
  void dropsReachTheWindowFromEveryControl();
  void platformDialogsSpeakTheUsersLanguage();
};

void TMainWindowTest::controlsStandWhereTheFormPutsThem_data() {
  QTest::addColumn<int>("id");
  for (const core::form::TControl& control : core::form::Controls) {
    QTest::newRow(control.Name.data()) << static_cast<int>(control.Id);
  }
}

void TMainWindowTest::controlsStandWhereTheFormPutsThem() {
  QFETCH(int, id);
  const core::form::TControl& form = core::form::Control(static_cast<TId>(id));
  const QRect geometry(form.Rect.X, form.Rect.Y, form.Rect.Width, form.Rect.Height);
  const QString text = QString::fromUtf8(form.Text.data(), qsizetype(form.Text.size()));
  TMain window;
  auto* control = window.findChild<QWidget*>(QString::fromUtf8(form.Name.data()));
  QVERIFY(control != nullptr);
  QCOMPARE(control, window.Control(form.Id));
  if (control == window.FLabel) {
    // Moved up or down to the baseline of its buddy beside it, in its row.
    QCOMPARE(control->x(), geometry.x());
    QCOMPARE(control->width(), geometry.width());
    QVERIFY(control->y() >= window.FEdit->y());
    QVERIFY(control->geometry().bottom() <= window.FEdit->geometry().bottom());
    QCOMPARE(window.FLabel->buddy(), window.FEdit);
  } else {
    QCOMPARE(control->geometry(), geometry);
  }
  if (!qobject_cast<QLabel*>(control)) {  // a label is read out by its text
    QVERIFY(!control->accessibleName().isEmpty());
  }
  if (auto* button = qobject_cast<QPushButton*>(control)) {
    QCOMPARE(button->text(), text);
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    // Less the word joiners that the Qt form adds for its line breaking.
    QCOMPARE(label->text().remove(QChar(0x2060)), text);
  } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
    QCOMPARE(field->text(), text);
  }
}

void TMainWindowTest::windowIsFixedAndCaptioned() {
  TMain window;
  QCOMPARE(window.windowTitle(), QStringLiteral("MarluneMD5验证工具(本工具支持文件拖放)"));
  // The taskbar and the icon show the application's title, not the caption.
  QCOMPARE(window.windowIconText(), QStringLiteral("MarluneMD5验证工具"));
  QCOMPARE(window.size(), QSize(417, 369));
  QCOMPARE(window.minimumSize(), window.maximumSize());
  QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
  QVERIFY(window.windowIcon().availableSizes().contains(QSize(48, 48)));
  QCOMPARE(window.Pages->tabText(0), QStringLiteral("MD5文件"));
  QCOMPARE(window.Pages->currentWidget(), window.TabFile);
  // The log lies over the page control, above it, a child of the window.
  QCOMPARE(window.Display->parentWidget(), &window);
  QVERIFY(window.children().indexOf(window.Display) > window.children().indexOf(window.Pages));
  QCOMPARE(window.ProgressBarCurrent->minimum(), 0);
  QCOMPARE(window.ProgressBarCurrent->maximum(), 100);
  QCOMPARE(window.ProgressBarCurrent->value(), 0);
  QCOMPARE(window.FEdit->property("inputMethodName").toString(),
           QStringLiteral("中文 (简体) - 谷歌拼音输入法"));
  QCOMPARE(window.Display->property("inputMethodName").toString(),
           QStringLiteral("中文 (简体) - 谷歌拼音输入法"));
}

void TMainWindowTest::logIsReadOnlyAndUnwrapped() {
  TMain window;
  QVERIFY(window.Display->isReadOnly());
  QCOMPARE(window.Display->lineWrapMode(), QPlainTextEdit::NoWrap);
  QCOMPARE(window.Display->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QCOMPARE(window.Display->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QVERIFY(window.Display->toPlainText().isEmpty());
  QCOMPARE(window.LogCount(), 0);
}

void TMainWindowTest::labelStandsOnThePathBoxBaseline() {
  TMain window;
  // A letter with a flat foot shows where each line of text has its baseline.
  window.FLabel->setText("H");
  window.FEdit->setText("H");
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  window.FSelect->setFocus();  // no text cursor in the path box
  const QImage image = window.grab().toImage();
  const QRect edit = RectIn(window, *window.FEdit);
  // Inside the path box's frame, where its text begins.
  const int editFoot = InkBottom(image, edit.adjusted(3, 3, -edit.width() / 2, -3));
  const int labelFoot = InkBottom(image, RectIn(window, *window.FLabel));
  QVERIFY(editFoot > 0 && labelFoot > 0);
  QVERIFY2(qAbs(editFoot - labelFoot) <= 1,
           qPrintable(QString("label %1, path box %2").arg(labelFoot).arg(editFoot)));
}

void TMainWindowTest::focusOnVerifyCanBeSeen() {
  TMain window;
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QVERIFY(window.FDigest->isDefault());
  const QImage unfocused = window.FDigest->grab().toImage();
  QTest::keyClick(window.FEdit, Qt::Key_Tab);
  QTest::keyClick(window.FSelect, Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), window.FDigest);
  QVERIFY(window.FDigest->grab().toImage() != unfocused);
}

namespace {

// Where each further line begins when `text` is wrapped at `width`, counted
// in the characters that are seen (word joiners left out).
QList<int> LineStarts(const QString& text, const QFont& font, int width) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  QList<int> starts;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    if (line.textStart() > 0) {
      starts << int(text.left(line.textStart()).remove(QChar(0x2060)).size());
    }
  }
  layout.endLayout();
  return starts;
}

}  // namespace

// Chinese has no blanks between words; the description must still not be
// wrapped inside one. Fonts differ from desktop to desktop, so every width
// from a third of the label's up to its own is tried.
void TMainWindowTest::selfTestDescriptionWrapsBetweenWords() {
  TMain window;
  auto* label = window.findChild<QLabel*>("TSLabel");
  QVERIFY(label != nullptr && label->wordWrap());
  const QString seen = label->text().remove(QChar(0x2060));
  QCOMPARE(seen, QStringLiteral("计算RFC 1321附录A.5中七个测试字符串的MD5值，结果写入下方记录。"));
  const QStringList words = {"计算",   "RFC", "1321", "附录", "A.5",  "七个", "测试",
                             "字符串", "MD5", "结果", "写入", "下方", "记录"};
  const int labelWidth = label->contentsRect().width();
  QVERIFY(!LineStarts(label->text(), label->font(), labelWidth).isEmpty());
  for (int width = labelWidth / 3; width <= labelWidth; ++width) {
    for (const int lineStart : LineStarts(label->text(), label->font(), width)) {
      for (const QString& word : words) {
        const int at = int(seen.indexOf(word));
        QVERIFY2(lineStart <= at || lineStart >= at + word.size(),
                 qPrintable(QString("%1 is broken at %2 px").arg(word).arg(width)));
      }
    }
  }
}

void TMainWindowTest::tabCycleAndFirstFocus() {
  TMain window;
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QCOMPARE(QApplication::focusWidget(), window.FEdit);
  QStringList cycle;
  for (int i = 0; i < 6; ++i) {
    cycle << QApplication::focusWidget()->objectName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  QCOMPARE(cycle,
           QStringList({"FEdit", "FSelect", "FDigest", "Display", "ButtonClear", "ButtonClose"}));
  QCOMPARE(QApplication::focusWidget(), window.FEdit);
}

void TMainWindowTest::widgetsShowWhatTheModelSays() {
  TTestFiles files;
  const TTestFile file = files.Make("a.bin", 3 * core::ChunkSize);
  const QString list = files.Folder() + "/list.md5";
  QFile out(list);
  QVERIFY(out.open(QIODevice::WriteOnly));
  out.write((file.Digest + "  a.bin\n" + file.Digest + "  a.bin\n").toUtf8());
  out.close();
  TDialogAnswers dialogs;
  dialogs.Answers[core::TDialog::OpenList] = list;
  TMain window;
  window.SetDialogAnswer(dialogs.Answer());
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QCOMPARE(Misfits(window), QStringList());
  QTest::keyClick(window.FEdit, Qt::Key_Tab);  // onto Browse, the default now
  QCOMPARE(Misfits(window), QStringList());
  QTest::keyClick(window.FSelect, Qt::Key_PageUp, Qt::ControlModifier);
  QCOMPARE(window.Pages->currentWidget(), window.TabCheck);
  QCOMPARE(Misfits(window), QStringList());
  QTest::keyClicks(QApplication::focusWidget(), file.Digest);
  window.Control(TId::CEdit)->setFocus();
  QTest::keyClicks(QApplication::focusWidget(), file.Path);
  QVERIFY(window.Model().Enabled(TId::CVerify));
  QCOMPARE(Misfits(window), QStringList());

  // While a list is checked, and after.
  QStringList during;
  const TDispatchHook hook([&] {
    if (during.isEmpty()) {
      during = Misfits(window) << "checked";
    }
  });
  QTest::keyClick(window.Control(TId::CListSelect), Qt::Key_Space);
  QCOMPARE(during, QStringList{"checked"});
  QCOMPARE(Misfits(window), QStringList());

  // A click on a tab: the tab control switches, the model follows.
  QTabBar* tabs = window.Pages->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
  QCOMPARE(window.Pages->currentWidget(), window.TabFile);
  QCOMPARE(window.Model().Page(), core::form::TPage::File);
  QCOMPARE(QApplication::focusWidget(), window.FEdit);
  QCOMPARE(Misfits(window), QStringList());
}

// What Enter and Escape do with the focus in each control.
void TMainWindowTest::keys_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("effect");
  const QStringList controls = {"FEdit",   "FSelect",     "FDigest",
                                "Display", "ButtonClear", "ButtonClose"};
  const QStringList onEnter = {"verify", "browse", "verify", "none", "clear", "quit"};
  for (int i = 0; i < controls.size(); ++i) {
    QTest::newRow(qPrintable(controls[i] + " Enter"))
        << controls[i] << int(Qt::Key_Return) << onEnter[i];
    QTest::newRow(qPrintable(controls[i] + " keypad Enter"))
        << controls[i] << int(Qt::Key_Enter) << onEnter[i];
    QTest::newRow(qPrintable(controls[i] + " Escape"))
        << controls[i] << int(Qt::Key_Escape) << (controls[i] == "Display" ? "none" : "quit");
  }
}

void TMainWindowTest::keys() {
  QFETCH(QString, focus);
  QFETCH(int, key);
  QFETCH(QString, effect);
  TTestFiles files;
  const TTestFile file = files.Make("a.bin", 10);
  TDialogAnswers dialogs;  // cancelled
  TMain window;
  window.SetDialogAnswer(dialogs.Answer());
  window.LogAdd("earlier entry");
  window.FEdit->setText(file.Path);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  auto* control = window.findChild<QWidget*>(focus);
  control->setFocus();
  QCOMPARE(QApplication::focusWidget(), control);

  QTest::keyClick(control, Qt::Key(key));

  QString happened = "none";
  if (window.Command().CloseRequested()) {
    happened = "quit";
  } else if (!dialogs.Asked.isEmpty()) {
    happened = "browse";
  } else if (window.LogCount() == 0) {
    happened = "clear";
  } else if (window.LogCount() == 3) {
    happened = "verify";
    QCOMPARE(window.Display->toPlainText(), "earlier entry\n" + file.Entry() + "\n");
  }
  QCOMPARE(happened, effect);
  QVERIFY(window.isVisible());
}

void TMainWindowTest::browseCancelKeepsTheText() {
  TDialogAnswers dialogs;  // cancelled
  TMain window;
  window.SetDialogAnswer(dialogs.Answer());
  window.FEdit->setText("typed");
  window.FSelect->click();
  QCOMPARE(dialogs.Asked, QList<core::TDialog>{core::TDialog::OpenFile});
  QCOMPARE(window.FEdit->text(), QStringLiteral("typed"));
  QCOMPARE(window.LogCount(), 0);
}

namespace {

// The open-file dialog with its run answered, to see what it opens on.
class TPrimedDialog : public window::TOpenDialog {
 public:
  QStringList Primed;  // the file name each run opened on
  QString Answer;      // empty: cancelled

 protected:
  bool Run(QWidget* /*parent*/, const QStringList& /*filters*/, QString& fileName) override {
    Primed << fileName;
    if (Answer.isEmpty()) {
      return false;
    }
    fileName = Answer;
    return true;
  }
};

}  // namespace

void TMainWindowTest::browseConfirmedSetsThePathAndOpensThereNextTime() {
  TTestFiles files;
  const TTestFile first = files.Make("first.bin", 5);
  TDialogAnswers dialogs;
  dialogs.Answers[core::TDialog::OpenFile] = first.Path;
  TMain window;
  window.SetDialogAnswer(dialogs.Answer());
  window.FEdit->setText("typed");
  window.FSelect->click();
  QCOMPARE(window.FEdit->text(), first.Path);
  QCOMPARE(window.LogCount(), 0);  // nothing is digested until Verify
  window.FEdit->setText("something else");
  dialogs.Answers.clear();
  window.FSelect->click();
  QCOMPARE(window.FEdit->text(), QStringLiteral("something else"));

  // The dialog opens on the file confirmed before, not on the box's text;
  // through the window the real dialog shows it (the test below).
  TPrimedDialog dialog;
  dialog.Answer = first.Path;
  QVERIFY(dialog.Execute(nullptr));
  dialog.Answer.clear();
  QVERIFY(!dialog.Execute(nullptr));
  QCOMPARE(dialog.Primed, QStringList({QString(), first.Path}));
  QCOMPARE(dialog.FileName(), first.Path);
}

// The dialog's folders and history must not reach the user's configuration
// folder: the program keeps no state. Its own CTest entry runs this with an
// empty configuration folder of its own and checks it is still empty after.
void TMainWindowTest::realDialogKeepsItsStateInMemoryOnly() {
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  const QStringList before = FolderListing(config);
  TTestFiles files;
  const TTestFile file = files.Make("chosen.bin", 3);
  // A quit that an earlier test requested ends every modal loop at once until
  // the application's own loop has run and ended.
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  {
    TMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.FSelect->setFocus();
    bool widgetDialog = false;
    AnswerFileDialog([&](QFileDialog& dialog) {
      widgetDialog = dialog.testOption(QFileDialog::DontUseNativeDialog);
      // selectFile goes to the file's folder, but leaves the name box as it
      // is while the box has the focus, which it gets once the dialog is
      // active: the path is typed there as well, as a user would, or the
      // accept that follows finds no name and the dialog stays open.
      dialog.selectFile(file.Path);
      if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        name->setText(file.Path);
      }
      static_cast<QDialog&>(dialog).accept();
    });
    window.FSelect->click();
    QVERIFY(widgetDialog);
    QCOMPARE(window.FEdit->text(), file.Path);
    // Active again only once the dialog has returned, the window has the
    // focus where Browse put it, on Verify.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), window.FDigest);

    QString openedOn;
    QStringList history;
    AnswerFileDialog([&](QFileDialog& dialog) {
      openedOn = dialog.selectedFiles().value(0);
      history = dialog.history();
      dialog.reject();
    });
    window.FEdit->setText("typed");
    window.FSelect->click();
    QCOMPARE(openedOn, file.Path);
    QVERIFY2(history.contains(files.Folder()), qPrintable(history.join(", ")));
    QCOMPARE(window.FEdit->text(), QStringLiteral("typed"));
  }
  QCOMPARE(FolderListing(config), before);
}

void TMainWindowTest::clearEmptiesOnlyTheLog() {
  TTestFiles files;
  const TTestFile file = files.Make("c.bin", 100);
  TMain window;
  window.ButtonClear->click();  // on an empty log: nothing happens
  QCOMPARE(window.LogCount(), 0);
  window.FEdit->setText(file.Path);
  window.FDigest->click();
  window.SetPosition(42);
  window.ButtonClear->click();
  QCOMPARE(window.Display->toPlainText(), QString());
  QCOMPARE(window.LogCount(), 0);
  QCOMPARE(window.ProgressBarCurrent->value(), 42);
  QCOMPARE(window.FEdit->text(), file.Path);
}

void TMainWindowTest::closeBoxRecordsAQuitAndKeepsTheWindow() {
  TMain window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QVERIFY(!window.close());  // the close box and Alt+F4 come here
  QVERIFY(window.Command().CloseRequested());
  QVERIFY(window.isVisible());
  TMain other;
  other.ButtonClose->click();
  QVERIFY(other.Command().CloseRequested());
}

void TMainWindowTest::dropsReachTheWindowFromEveryControl() {
  TMain window;
  // Only the window takes drops; the path box and the log pass them up to it
  // instead of taking the dropped text.
  QVERIFY(window.acceptDrops());
  for (QWidget* control : {static_cast<QWidget*>(window.FEdit),
                           static_cast<QWidget*>(window.Display), window.Display->viewport()}) {
    QVERIFY2(!control->acceptDrops(), qPrintable(control->objectName()));
  }
}

void TMainWindowTest::platformDialogsSpeakTheUsersLanguage() {
  if (!QLocale::system().name().startsWith("zh")) {
    QSKIP("runs in its own entry with a Chinese locale");
  }
  QVERIFY(window::LoadQtTranslations());
  QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("打开"));
}

QTEST_MAIN(TMainWindowTest)
#include "tst_main_window.moc"
