// The application object: Qt's, with the program's title and a backstop for
// failures that escape every handler.
#pragma once

#include <QApplication>
#include <QString>

namespace window {

// Loads Qt's own translations for the user's language, so the platform's
// dialogs (the open-file dialog, the message box's button) speak it too.
// False when none are installed for that language.
bool LoadQtTranslations();

class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);

  // The title: the caption of the program's message boxes. It is kept apart
  // from Qt's display name, which Qt would append to every window caption.
  static QString Title();
  static void SetTitle(const QString& title);

  // Last resort only: every handler of the window runs inside a guard of its
  // own. An exception must never unwind through Qt's frames.
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace window
