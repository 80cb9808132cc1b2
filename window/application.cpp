// The Qt application object: its title, its translations, its last-resort guard.
#include "window/application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <exception>

#include "window/failure_display.h"

namespace window {
namespace {

QString& TitleText() {
  static QString title;
  return title;
}

}  // namespace

bool LoadQtTranslations() {
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  LoadQtTranslations();
}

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

}  // namespace window
