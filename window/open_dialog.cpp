#include "window/open_dialog.h"

#include <QFileDialog>

#include "window/dialog_settings.h"

namespace window {

bool TOpenDialog::Execute(QWidget* parent, const QStringList& filters) {
  QString fileName = Confirmed;
  if (!Run(parent, filters, fileName)) {
    return false;
  }
  Confirmed = fileName;
  return true;
}

bool TOpenDialog::Run(QWidget* parent, const QStringList& filters, QString& fileName) {
  KeepSettingsOffTheDisk();
  QFileDialog dialog(parent);
  // The desktop's own dialog would keep its recent files and places on disk.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  SetFilters(dialog, filters);
  // History, places, columns and size as the user left them in this run.
  if (!State.isEmpty()) {
    dialog.restoreState(State);
    dialog.restoreGeometry(Geometry);
  }
  if (!fileName.isEmpty()) {
    dialog.selectFile(fileName);
  }
  const bool confirmed = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  State = dialog.saveState();
  Geometry = dialog.saveGeometry();
  if (!confirmed) {
    return false;
  }
  fileName = dialog.selectedFiles().constFirst();
  return true;
}

}  // namespace window
