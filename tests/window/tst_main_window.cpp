// The main window as the user meets it: layout, keys, browse, clear, close.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

#include "window/application.h"
#include "window/md5_test_main.h"
#include "window/screen_cursor.h"
#include "window_fixture.h"

class TMainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { platform::TApplication::SetTitle(QStringLiteral("MarluneMD5验证工具")); }

  void controlsStandWhereTheFormPutsThem_data();
  void controlsStandWhereTheFormPutsThem();
  void windowIsFixedAndCaptioned();
  void logIsReadOnlyFixedPitchAndUnwrapped();
  void tabCycleAndFirstFocus();

  void keys_data();
  void keys();

  void browseCancelKeepsTheText();
  void browseConfirmedSetsThePathAndOpensThereNextTime();
  void clearEmptiesOnlyTheLog();
  void closeBoxRecordsAQuitAndKeepsTheWindow();
  void dropsReachTheWindowFromEveryControl();
  void platformDialogsSpeakTheUsersLanguage();
};

void TMainWindowTest::controlsStandWhereTheFormPutsThem_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QString>("text");
  QTest::newRow("Pages") << "Pages" << QRect(8, 8, 401, 322) << QString();
  QTest::newRow("FLabel") << "FLabel" << QRect(8, 8, 26, 13) << "文件";
  QTest::newRow("FEdit") << "FEdit" << QRect(64, 8, 169, 21) << QString();
  QTest::newRow("FSelect") << "FSelect" << QRect(240, 7, 65, 23) << "浏览...";
  QTest::newRow("FDigest") << "FDigest" << QRect(320, 7, 65, 23) << "验证";
  QTest::newRow("ProgressBarCurrent") << "ProgressBarCurrent" << QRect(8, 32, 377, 25) << QString();
  QTest::newRow("Display") << "Display" << QRect(20, 96, 377, 222) << QString();
  QTest::newRow("ButtonClear") << "ButtonClear" << QRect(8, 338, 65, 23) << "清除";
  QTest::newRow("ButtonClose") << "ButtonClose" << QRect(344, 338, 65, 23) << "关闭";
}

void TMainWindowTest::controlsStandWhereTheFormPutsThem() {
  QFETCH(QString, name);
  QFETCH(QRect, geometry);
  QFETCH(QString, text);
  TMain window;
  auto* control = window.findChild<QWidget*>(name);
  QVERIFY2(control != nullptr, qPrintable(name));
  QCOMPARE(control->geometry(), geometry);
  if (!qobject_cast<QLabel*>(control)) {  // a label is read out by its text
    QVERIFY(!control->accessibleName().isEmpty());
  }
  if (auto* button = qobject_cast<QPushButton*>(control)) {
    QCOMPARE(button->text(), text);
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    QCOMPARE(label->text(), text);
    QCOMPARE(label->buddy(), window.FEdit);
  }
}

void TMainWindowTest::windowIsFixedAndCaptioned() {
  TMain window;
  QCOMPARE(window.windowTitle(), QStringLiteral("MarluneMD5验证工具(本工具支持文件拖放)"));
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

void TMainWindowTest::logIsReadOnlyFixedPitchAndUnwrapped() {
  TMain window;
  QVERIFY(window.Display->isReadOnly());
  QCOMPARE(window.Display->lineWrapMode(), QPlainTextEdit::NoWrap);
  QCOMPARE(window.Display->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QCOMPARE(window.Display->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QVERIFY(QFontInfo(window.Display->font()).fixedPitch());
  QVERIFY(window.Display->toPlainText().isEmpty());
  QCOMPARE(window.LogCount(), 0);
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
  TMain window;
  auto dialog = std::make_unique<TFakeOpenDialog>();
  dialog->Confirm = false;
  TFakeOpenDialog* fake = dialog.get();
  window.SetOpenDialog(std::move(dialog));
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
  } else if (!fake->Primed.isEmpty()) {
    happened = "browse";
  } else if (window.LogCount() == 0) {
    happened = "clear";
  } else if (window.LogCount() == 3) {
    happened = "verify";
    QCOMPARE(window.Display->toPlainText(), "earlier entry\n" + file.Entry());
  }
  QCOMPARE(happened, effect);
  QVERIFY(window.isVisible());
}

void TMainWindowTest::browseCancelKeepsTheText() {
  TMain window;
  auto dialog = std::make_unique<TFakeOpenDialog>();
  dialog->Confirm = false;
  window.SetOpenDialog(std::move(dialog));
  window.FEdit->setText("typed");
  window.FSelect->click();
  QCOMPARE(window.FEdit->text(), QStringLiteral("typed"));
  QCOMPARE(window.LogCount(), 0);
}

void TMainWindowTest::browseConfirmedSetsThePathAndOpensThereNextTime() {
  TTestFiles files;
  const TTestFile first = files.Make("first.bin", 5);
  TMain window;
  auto dialog = std::make_unique<TFakeOpenDialog>();
  TFakeOpenDialog* fake = dialog.get();
  window.SetOpenDialog(std::move(dialog));
  window.FEdit->setText("typed");

  fake->Answer = first.Path;
  window.FSelect->click();
  QCOMPARE(window.FEdit->text(), first.Path);
  QCOMPARE(window.LogCount(), 0);  // nothing is digested until Verify

  window.FEdit->setText("something else");
  fake->Confirm = false;
  window.FSelect->click();
  // Opened on the file confirmed before, not on the box's text.
  QCOMPARE(fake->Primed, QStringList({QString(), first.Path}));
  QCOMPARE(window.FEdit->text(), QStringLiteral("something else"));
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
  QVERIFY(platform::LoadQtTranslations());
  QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("打开"));
}

QTEST_MAIN(TMainWindowTest)
#include "tst_main_window.moc"
