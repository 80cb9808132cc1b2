#include "application.h"

#include <exception>

#include "failure_display.h"

namespace platform {
namespace {

QString& TitleText() {
  static QString title;
  return title;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

QString TApplication::Title() {
  return TitleText();
}

void TApplication::SetTitle(const QString& title) {
  TitleText() = title;
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  RunGuarded([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace platform
