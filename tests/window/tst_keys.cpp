// The keyboard reaches the form model from the real controls: what each key
// does in the trial's fields, where Browse leaves the focus, and that the
// pages switch from every control. The rules themselves are the model's
// (tests/core/form_model_test.cpp); these check that the window delivers.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include "window/md5_test_main.h"
#include "window_fixture.h"

namespace {

using window::TMain;

struct TKey {
  Qt::Key Key;
  Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
};
using TKeys = QList<TKey>;

void Press(QWidget* target, const TKeys& keys) {
  for (const TKey& key : keys) {
    QTest::keyClick(target, key.Key, key.Modifiers);
  }
}

}  // namespace

Q_DECLARE_METATYPE(TKey)

class TKeysTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetApplicationTitle(); }

  void trialFieldKeys_data();
  void trialFieldKeys();
  void trialFieldsEditAsAnyLineEdit_data();
  void trialFieldsEditAsAnyLineEdit();
  void trialFieldsDropATypedLetterAndARefusedPaste();
  void browseMovesTheFocusToVerifyOnlyWhenConfirmed_data();
  void browseMovesTheFocusToVerifyOnlyWhenConfirmed();
  void pagesSwitchFromEveryControl_data();
  void pagesSwitchFromEveryControl();
  void everyPageTabHasAnAccessibleName();
};

// Keys that act beyond the field: the focus moves, the trial starts, the
// window closes.
void TKeysTest::trialFieldKeys_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QString>("focusAfter");  // empty: the field keeps it
  QTest::addColumn<QString>("effect");
  const QStringList fields = {"TTBlockLength", "TTBlockCount"};
  const QStringList next = {"TTBlockCount", "TTStart"};
  const QStringList previous = {"ButtonClose", "TTBlockLength"};
  for (int i = 0; i < fields.size(); ++i) {
    const QByteArray f = fields[i].toUtf8();
    QTest::newRow(f + " Tab") << fields[i] << int(Qt::Key_Tab) << int(Qt::NoModifier) << next[i]
                              << "none";
    QTest::newRow(f + " Shift+Tab")
        << fields[i] << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << previous[i] << "none";
    QTest::newRow(f + " Enter") << fields[i] << int(Qt::Key_Return) << int(Qt::NoModifier)
                                << QString() << "trial";
    QTest::newRow(f + " keypad Enter")
        << fields[i] << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << QString() << "trial";
    QTest::newRow(f + " Escape") << fields[i] << int(Qt::Key_Escape) << int(Qt::NoModifier)
                                 << QString() << "quit";
  }
}

void TKeysTest::trialFieldKeys() {
  QFETCH(QString, field);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(QString, focusAfter);
  QFETCH(QString, effect);
  TMain window;
  window.SetSeparators({",", "."});
  window.Pages->setCurrentWidget(window.TabTimeTrial);
  window.TTBlockLength->setText("16");
  window.TTBlockCount->setText("3");
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  auto* control = window.findChild<QLineEdit*>(field);
  control->setFocus();
  QCOMPARE(QApplication::focusWidget(), control);

  QTest::keyClick(control, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

  QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter.isEmpty() ? field : focusAfter);
  QString happened = "none";
  if (window.Command().CloseRequested()) {
    happened = "quit";
  } else if (window.LogCount() == 4) {  // the heading and three lines
    happened = "trial";
    QVERIFY(window.Display->toPlainText().startsWith("Digesting 3 16-byte blocks ...\n"));
  }
  QCOMPARE(happened, effect);
  QCOMPARE(window.TTBlockLength->text(), QStringLiteral("16"));
  QCOMPARE(window.TTBlockCount->text(), QStringLiteral("3"));
}

// Editing keys do in the trial's fields what they do in any line edit: the
// same text, cursor, selection and clipboard as a plain QLineEdit given the
// same keys.
void TKeysTest::trialFieldsEditAsAnyLineEdit_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<TKeys>("keys");
  const QList<QPair<QByteArray, TKeys>> rows = {
      {"Delete", {{Qt::Key_Delete}}},
      {"Left", {{Qt::Key_Left}}},
      {"Right", {{Qt::Key_Right}}},
      {"Shift+Left", {{Qt::Key_Left, Qt::ShiftModifier}}},
      {"Up", {{Qt::Key_Up}}},
      {"Down", {{Qt::Key_Down}}},
      {"Home", {{Qt::Key_Home}}},
      {"End", {{Qt::Key_End}}},
      {"Shift+End", {{Qt::Key_End, Qt::ShiftModifier}}},
      {"Ctrl+A", {{Qt::Key_A, Qt::ControlModifier}}},
      {"Ctrl+A Ctrl+C", {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_C, Qt::ControlModifier}}},
      {"Shift+Home Ctrl+X", {{Qt::Key_Home, Qt::ShiftModifier}, {Qt::Key_X, Qt::ControlModifier}}},
      {"Ctrl+V", {{Qt::Key_V, Qt::ControlModifier}}},
      {"Delete Ctrl+Z", {{Qt::Key_Delete}, {Qt::Key_Z, Qt::ControlModifier}}},
      {"Ctrl+X Ctrl+Z",
       {{Qt::Key_End, Qt::ShiftModifier},
        {Qt::Key_X, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier}}},
  };
  for (const QString field : {"TTBlockLength", "TTBlockCount"}) {
    for (const auto& [name, keys] : rows) {
      QTest::newRow(field.toUtf8() + " " + name) << field << keys;
    }
  }
}

void TKeysTest::trialFieldsEditAsAnyLineEdit() {
  QFETCH(QString, field);
  QFETCH(TKeys, keys);
  TMain window;
  window.Pages->setCurrentWidget(window.TabTimeTrial);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  auto* control = window.findChild<QLineEdit*>(field);
  QLineEdit reference;
  const auto run = [&](QLineEdit* edit) {
    QApplication::clipboard()->setText("78");
    edit->setText("123456");
    edit->setCursorPosition(3);
    Press(edit, keys);
    return QStringList{edit->text(), QString::number(edit->cursorPosition()), edit->selectedText(),
                       QApplication::clipboard()->text()};
  };
  const QStringList expected = run(&reference);
  control->setFocus();
  QCOMPARE(run(control), expected);
  QCOMPARE(QApplication::focusWidget(), control);
  QCOMPARE(window.LogCount(), 0);
  QVERIFY(!window.Command().CloseRequested());
}

void TKeysTest::trialFieldsDropATypedLetterAndARefusedPaste() {
  TMain window;
  window.Pages->setCurrentWidget(window.TabTimeTrial);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  for (QLineEdit* field : {window.TTBlockLength, window.TTBlockCount}) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "1a2");
    QCOMPARE(field->text(), QStringLiteral("12"));
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), QStringLiteral("1"));
    QApplication::clipboard()->setText("x9");
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->text(), QStringLiteral("1"));
    QApplication::clipboard()->setText("9");
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->text(), QStringLiteral("19"));
  }
  QCOMPARE(window.LogCount(), 0);
}

void TKeysTest::browseMovesTheFocusToVerifyOnlyWhenConfirmed_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("confirm");
  QTest::addColumn<QString>("focusAfter");
  QTest::newRow("Space, OK") << int(Qt::Key_Space) << true << "FDigest";
  QTest::newRow("Enter, OK") << int(Qt::Key_Return) << true << "FDigest";
  QTest::newRow("Space, Cancel") << int(Qt::Key_Space) << false << "FSelect";
  QTest::newRow("Enter, Cancel") << int(Qt::Key_Return) << false << "FSelect";
}

void TKeysTest::browseMovesTheFocusToVerifyOnlyWhenConfirmed() {
  QFETCH(int, key);
  QFETCH(bool, confirm);
  QFETCH(QString, focusAfter);
  TTestFiles files;
  const TTestFile file = files.Make("chosen.bin", 5);
  TDialogAnswers dialogs;
  if (confirm) {
    dialogs.Answers[core::TDialog::OpenFile] = file.Path;
  }
  TMain window;
  window.SetDialogAnswer(dialogs.Answer());
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  window.FSelect->setFocus();
  QTest::keyClick(window.FSelect, Qt::Key(key));
  QCOMPARE(dialogs.Asked, QList<core::TDialog>{core::TDialog::OpenFile});
  QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
  QCOMPARE(window.FEdit->text(), confirm ? file.Path : QString());
  // After OK, the next Enter verifies the chosen file.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCOMPARE(window.LogCount(), confirm ? 2 : 0);
  QCOMPARE(dialogs.Asked.size(), confirm ? 1 : 2);
}

void TKeysTest::pagesSwitchFromEveryControl_data() {
  constexpr int PageCount = 4;  // the file page, self-test, trial and check pages
  QTest::addColumn<QString>("control");
  QTest::addColumn<int>("page");  // where the control is used
  QTest::addColumn<TKey>("key");
  QTest::addColumn<int>("pageAfter");
  const QList<QPair<QString, int>> controls = {
      {"FEdit", 0},         {"FSelect", 0},      {"FDigest", 0},     {"TSExecute", 1},
      {"TTBlockLength", 2}, {"TTBlockCount", 2}, {"TTStart", 2},     {"Display", 0},
      {"Display", 2},       {"ButtonClear", 0},  {"ButtonClear", 1}, {"ButtonClose", 0},
      {"ButtonClose", 2}};
  const QList<QPair<QByteArray, QPair<TKey, int>>> keys = {
      {"Ctrl+Tab", {{Qt::Key_Tab, Qt::ControlModifier}, 1}},
      {"Ctrl+Shift+Tab", {{Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier}, -1}},
      {"Ctrl+PgDn", {{Qt::Key_PageDown, Qt::ControlModifier}, 1}},
      {"Ctrl+PgUp", {{Qt::Key_PageUp, Qt::ControlModifier}, -1}},
  };
  for (const auto& [control, page] : controls) {
    for (const auto& [name, key] : keys) {
      QTest::newRow(control.toUtf8() + " on page " + QByteArray::number(page) + " " + name)
          << control << page << key.first << (page + key.second + PageCount) % PageCount;
    }
  }
}

void TKeysTest::pagesSwitchFromEveryControl() {
  QFETCH(QString, control);
  QFETCH(int, page);
  QFETCH(TKey, key);
  QFETCH(int, pageAfter);
  TMain window;
  window.LogAdd("entry");
  window.Pages->setCurrentIndex(page);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  auto* widget = window.findChild<QWidget*>(control);
  widget->setFocus();
  QCOMPARE(QApplication::focusWidget(), widget);
  QTest::keyClick(widget, key.Key, key.Modifiers);
  QCOMPARE(window.Pages->currentIndex(), pageAfter);
  // Nothing else happened.
  QCOMPARE(window.Display->toPlainText(), QStringLiteral("entry\n"));
  QVERIFY(!window.Command().CloseRequested());
}

void TKeysTest::everyPageTabHasAnAccessibleName() {
  TMain window;
  QCOMPARE(window.Pages->count(), 4);
  for (int i = 0; i < window.Pages->count(); ++i) {
    QCOMPARE(window.Pages->tabBar()->accessibleTabName(i), window.Pages->tabText(i));
    QVERIFY(!window.Pages->tabText(i).isEmpty());
  }
}

QTEST_MAIN(TKeysTest)
#include "tst_keys.moc"
