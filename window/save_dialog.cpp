#include "window/save_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include "core/texts.h"
#include "window/dialog_settings.h"

namespace window {

bool TSaveDialog::Execute(QWidget* parent) {
  QString fileName = Confirmed;
  if (!Run(parent, fileName)) {
    return false;
  }
  Confirmed = fileName;
  return true;
}

bool TSaveDialog::Run(QWidget* parent, QString& fileName) {
  KeepSettingsOffTheDisk();
  QFileDialog dialog(parent);
  // The desktop's own dialog would keep its recent files and places on disk.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  SetFilters(dialog,
             {QString::fromUtf8(core::texts::SavedListFilter.data(),
                                static_cast<qsizetype>(core::texts::SavedListFilter.size())),
              QString::fromUtf8(core::texts::AllFilesFilter.data(),
                                static_cast<qsizetype>(core::texts::AllFilesFilter.size()))});
  dialog.setDefaultSuffix(QStringLiteral("md5"));
  // History, places, columns and size as the user left them in this run.
  if (!State.isEmpty()) {
    dialog.restoreState(State);
    dialog.restoreGeometry(Geometry);
  }
  dialog.selectFile(fileName.isEmpty() ? QDir::current().filePath(QStringLiteral("checksums.md5"))
                                       : fileName);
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
