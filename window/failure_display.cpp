#include "window/failure_display.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/failure_text.h"
#include "window/application.h"

namespace platform {
namespace {

FailureDisplay& CurrentDisplay() {
  static FailureDisplay display;
  return display;
}

void ShowMessageBox(const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setWindowModality(Qt::ApplicationModal);
  // The text can be selected and copied: a drop's list of names not digested
  // is something a user may want to keep.
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box.exec();
}

}  // namespace

void ShowFailure(const std::string& message) {
  const QString text = QString::fromUtf8(WithFullStop(message));
  const FailureDisplay& display = CurrentDisplay();
  if (display) {
    display(TApplication::Title(), text);
  } else {
    ShowMessageBox(TApplication::Title(), text);
  }
}

void SetFailureDisplay(FailureDisplay display) {
  CurrentDisplay() = std::move(display);
}

}  // namespace platform
