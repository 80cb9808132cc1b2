// The open-file dialog behind a small seam, so tests need not drive a real one.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QWidget;

namespace window {

class TOpenDialog {
 public:
  virtual ~TOpenDialog() = default;

  // Runs the dialog modally, opened on the file confirmed last time, with
  // `filters` in its type box, the first chosen. Each is shown as given and
  // ends in the patterns it matches in brackets, as Windows writes them (';'
  // between them, "*.*" for every name; see core/texts.h). True when the
  // user confirmed an existing file; FileName then gives its full path.
  bool Execute(QWidget* parent, const QStringList& filters = {QStringLiteral("Any File (*)")});

  // The full path confirmed in the last successful run; empty before one.
  QString FileName() const { return Confirmed; }

 protected:
  // Shows the dialog with `filters` and `fileName` preselected; on confirm,
  // sets it to the chosen file and returns true. Writes nothing to disk.
  virtual bool Run(QWidget* parent, const QStringList& filters, QString& fileName);

 private:
  QString Confirmed;
  // The dialog's layout, history and size from its last run, for this run of
  // the program only.
  QByteArray State;
  QByteArray Geometry;
};

}  // namespace window
