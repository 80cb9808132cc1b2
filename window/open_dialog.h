// The open-file dialog behind a small seam, so tests need not drive a real one.
#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

class TOpenDialog {
 public:
  virtual ~TOpenDialog() = default;

  // Runs the dialog modally, opened on the file confirmed last time. True when
  // the user confirmed an existing file; FileName then gives its full path.
  bool Execute(QWidget* parent);

  // The full path confirmed in the last successful run; empty before one.
  QString FileName() const { return Confirmed; }

 protected:
  // Shows the dialog with `fileName` preselected; on confirm, sets it to the
  // chosen file and returns true. Writes nothing to disk.
  virtual bool Run(QWidget* parent, QString& fileName);

 private:
  QString Confirmed;
  // The dialog's layout, history and size from its last run, for this run of
  // the program only.
  QByteArray State;
  QByteArray Geometry;
};
