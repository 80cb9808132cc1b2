// The failure box as the user sees it: its whole title, and a long path kept
// inside the box.
#include <QLabel>
#include <QMessageBox>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "window/application.h"
#include "window/failure_display.h"

namespace {

const QString Title = QStringLiteral("MarluneMD5验证工具");

// What the box showed.
struct TBoxLook {
  int Width = 0;
  QFont TextFont;
  QString Text;
  int TextWidth = 0;  // the width the text is wrapped to
  int TextRight = 0;  // the right edge of the text's label in the box
};

// Shows `message` in the real failure box, notes how it looks, and closes it.
TBoxLook ShowAndLook(const std::string& message) {
  TBoxLook look;
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, &look] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
      return;
    }
    timer->stop();
    timer->deleteLater();
    look.Width = box->width();
    if (const auto* label = box->findChild<QLabel*>("qt_msgbox_label")) {
      look.TextFont = label->font();
      look.Text = label->text();
      look.TextWidth = label->contentsRect().width();
      look.TextRight = label->geometry().right();
    }
    box->accept();
  });
  timer->start(10);
  window::ShowFailure(message);
  return look;
}

}  // namespace

class TFailureBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { window::TApplication::SetTitle(Title); }
  void shortTextLeavesRoomForTheWholeTitle();
  void longPathWrapsInsideTheBox();
};

void TFailureBoxTest::shortTextLeavesRoomForTheWholeTitle() {
  const TBoxLook look = ShowAndLook("x");
  QFont bold = QApplication::font("QMessageBox");
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  // The title in bold, and beside it at least an icon and a close button.
  QVERIFY2(look.Width >= metrics.horizontalAdvance(Title) + 4 * metrics.height(),
           qPrintable(QString("%1 px wide").arg(look.Width)));
}

void TFailureBoxTest::longPathWrapsInsideTheBox() {
  const std::string path = "/home/用户/下载/" + std::string(400, 'a') + ".iso";
  const TBoxLook look = ShowAndLook("Cannot open file \"" + path + "\". Input/output error");
  QVERIFY(look.TextWidth > 0);
  QVERIFY2(look.TextRight < look.Width,
           qPrintable(QString("%1 of %2").arg(look.TextRight).arg(look.Width)));
  QTextLayout layout(look.Text, look.TextFont);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  int lines = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(look.TextWidth);
    QVERIFY2(line.naturalTextWidth() <= look.TextWidth,
             qPrintable(QString("line %1 is %2 px, the text %3 px")
                            .arg(lines)
                            .arg(line.naturalTextWidth())
                            .arg(look.TextWidth)));
    ++lines;
  }
  layout.endLayout();
  QVERIFY(lines > 2);
  // Only invisible break points were added: the text reads as it was.
  QCOMPARE(QString(look.Text).remove(QChar(0x200B)),
           QString::fromStdString("Cannot open file \"" + path + "\". Input/output error."));
}

QTEST_MAIN(TFailureBoxTest)
#include "tst_failure_box.moc"
