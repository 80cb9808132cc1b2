// The save-file dialog behind a small seam, so tests need not drive a real one.
#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace window {

class TSaveDialog {
 public:
  virtual ~TSaveDialog() = default;

  // Runs the dialog modally, opened on the file saved last time. True when the
  // user confirmed a name (an existing file only after agreeing to replace
  // it); FileName then gives its full path.
  bool Execute(QWidget* parent);

  QString FileName() const { return Confirmed; }

 protected:
  // Shows the dialog with `fileName` preselected; on confirm, sets it to the
  // chosen name and returns true. Writes nothing to disk but what the caller
  // saves.
  virtual bool Run(QWidget* parent, QString& fileName);
  // Asks whether the existing file a save to `fileName` replaces (a link's
  // target) may be replaced; the question names that file.
  static bool ReplaceConfirmed(QWidget* parent, const QString& fileName);

 private:
  QString Confirmed;
  // The dialog's layout, history and size from its last run, for this run of
  // the program only.
  QByteArray State;
  QByteArray Geometry;
};

}  // namespace window
