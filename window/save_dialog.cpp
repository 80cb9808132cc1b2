#include "window/save_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QStringList>

namespace {

// QFileDialog keeps its folders, history and layout in the user's "QtProject"
// settings and writes them to QtProject.conf when it is destroyed; nothing
// turns that off. This program keeps no state, so the user scope of the
// settings is pointed below /dev/null, which is no folder: reading finds
// nothing there and writing fails, without a file or folder being made.
void KeepSettingsOffTheDisk() {
  static const bool pointed = [] {
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
      QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
    }
    return true;
  }();
  static_cast<void>(pointed);
}

}  // namespace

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
  dialog.setNameFilters(
      {QStringLiteral("MD5 checksum list (*.md5)"), QStringLiteral("Any File (*)")});
  dialog.setDefaultSuffix(QStringLiteral("md5"));
  if (!State.isEmpty()) {
    dialog.restoreState(State);
  }
  dialog.selectFile(fileName.isEmpty() ? QDir::current().filePath(QStringLiteral("checksums.md5"))
                                       : fileName);
  const bool confirmed = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  State = dialog.saveState();
  if (!confirmed) {
    return false;
  }
  fileName = dialog.selectedFiles().constFirst();
  return true;
}
