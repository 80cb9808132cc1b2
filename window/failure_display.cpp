// The failure box on Qt: a message box sized to its caption, long paths wrapped.
#include "window/failure_display.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "platform/failure_text.h"
#include "window/application.h"

namespace window {
namespace {

// Room a title bar takes beside its text, for the icon, the buttons and the
// margins, in heights of the title's font.
constexpr int TitleBarRoom = 8;
// What QMessageBox gives its text before it wraps it, less the icon's column.
constexpr int WrapWidthLimit = 500;
constexpr int IconColumn = 100;

// QMessageBox wraps its text between words only, so a run with no break in it,
// such as a long path, would go on past the box's right edge. Such a run gets
// a zero-width space between its characters, where it may then wrap.
QString BreakableAnywhere(const QString& text, const QFontMetrics& metrics, int width) {
  QString result;
  QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
  qsizetype start = 0;
  for (qsizetype end = lines.toNextBoundary(); end != -1; end = lines.toNextBoundary()) {
    const QString run = text.mid(start, end - start);
    start = end;
    if (metrics.horizontalAdvance(run) <= width) {
      result += run;
      continue;
    }
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, run);
    qsizetype from = 0;
    for (qsizetype to = characters.toNextBoundary(); to != -1; to = characters.toNextBoundary()) {
      if (from > 0) {
        result += QChar(0x200B);
      }
      result += run.mid(from, to - from);
      from = to;
    }
  }
  return result;
}

void ShowMessageBox(const QString& title, const QString& text) {
  QWidget* const owner = QApplication::activeWindow();
  const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  const int screenWidth = screen != nullptr ? screen->availableGeometry().width() : 1024;
  const QFont font = QApplication::font("QMessageBox");
  const int wrapWidth = std::min(screenWidth / 2, WrapWidthLimit) - IconColumn;
  QMessageBox box(QMessageBox::Critical, title,
                  BreakableAnywhere(text, QFontMetrics(font), wrapWidth), QMessageBox::Ok, owner);
  box.setWindowModality(Qt::ApplicationModal);
  // The text can be selected and copied: a drop's list of names not digested
  // is something a user may want to keep.
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Wide enough for the whole title in a bold title bar: the box is only as
  // wide as its text otherwise, and a short text cut the title off.
  QFont titleFont = font;
  titleFont.setBold(true);
  const QFontMetrics titleMetrics(titleFont);
  const int titleWidth = std::min(
      titleMetrics.horizontalAdvance(title) + TitleBarRoom * titleMetrics.height(), screenWidth);
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  box.exec();
}

}  // namespace

void ShowFailure(const std::string& message) {
  ShowMessageBox(TApplication::Title(), QString::fromUtf8(platform::WithFullStop(message)));
}

}  // namespace window
