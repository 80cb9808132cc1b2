// The save-file dialog behind a small seam, so tests need not drive a real one.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

#include "core/digest_kind.h"

class QWidget;

namespace window {

class TSaveDialog {
 public:
  virtual ~TSaveDialog() = default;

  // Runs the dialog modally, opened on the file saved last time, offering a
  // list of each of `kinds` (the first chosen). True when the user confirmed
  // a name (an existing file only after agreeing to replace it); FileName
  // then gives its full path, which ends as the kind chosen's lists do.
  bool Execute(QWidget* parent, const std::vector<core::TDigestKind>& kinds = {});

  QString FileName() const { return Confirmed; }

 protected:
  // Shows the dialog with `fileName` preselected; on confirm, sets it to the
  // chosen name and returns true. Writes nothing to disk but what the caller
  // saves.
  virtual bool Run(QWidget* parent, QString& fileName);
  // The kinds offered in this run; MD5 alone where none was given.
  std::vector<core::TDigestKind> Kinds;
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
