#include "window/open_dialog.h"

#include <QFileDialog>
#include <QStringList>

bool TOpenDialog::Execute(QWidget* parent) {
  QString fileName = Confirmed;
  if (!Run(parent, fileName)) {
    return false;
  }
  Confirmed = fileName;
  return true;
}

bool TOpenDialog::Run(QWidget* parent, QString& fileName) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // "*" lists every file; "*.*" would hide names without a dot here.
  dialog.setNameFilter(QStringLiteral("Any File (*)"));
  if (!fileName.isEmpty()) {
    dialog.selectFile(fileName);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return false;
  }
  fileName = dialog.selectedFiles().constFirst();
  return true;
}
